#pragma once
// Records of text editing: replacement and text setting summaries.

#include <cstdint>
#include <string>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// Search and replace over all slides or over one.
struct TextReplacementSummary {
    std::string path;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<TextReplacementSummary> = fields(
    field("path", &TextReplacementSummary::path),
    field("replacements", &TextReplacementSummary::replacements),
    flattened(&TextReplacementSummary::facts));

// The whole text of one shape set.
struct ShapeTextSetSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t shape_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<ShapeTextSetSummary> = fields(
    field("path", &ShapeTextSetSummary::path),
    field("slide_index", &ShapeTextSetSummary::slide_index),
    field("shape_index", &ShapeTextSetSummary::shape_index),
    field("replacements", &ShapeTextSetSummary::replacements),
    flattened(&ShapeTextSetSummary::facts));

// The text of one paragraph of a shape set.
struct ParagraphTextSetSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t shape_index = 0;
    std::uint64_t paragraph_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<ParagraphTextSetSummary> = fields(
    field("path", &ParagraphTextSetSummary::path),
    field("slide_index", &ParagraphTextSetSummary::slide_index),
    field("shape_index", &ParagraphTextSetSummary::shape_index),
    field("paragraph_index", &ParagraphTextSetSummary::paragraph_index),
    field("replacements", &ParagraphTextSetSummary::replacements),
    flattened(&ParagraphTextSetSummary::facts));

// The text of one run of a slide (counted over the whole slide) set.
struct TextRunReplacementSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<TextRunReplacementSummary> = fields(
    field("path", &TextRunReplacementSummary::path),
    field("slide_index", &TextRunReplacementSummary::slide_index),
    field("run_index", &TextRunReplacementSummary::run_index),
    field("replacements", &TextRunReplacementSummary::replacements),
    flattened(&TextRunReplacementSummary::facts));

}  // namespace velbrix
