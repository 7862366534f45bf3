#pragma once
// Records of text editing: replacement and text setting summaries.

#include <cstdint>
#include <string>

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// Search and replace over all slides or over one.
struct TextReplacementSummary {
    std::string path;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

inline void write_json(JsonWriter& w, const TextReplacementSummary& r) {
    w.begin_object();
    w.field("path", r.path);
    w.field("replacements", r.replacements);
    write_package_facts(w, r.facts);
    w.end_object();
}

// The whole text of one shape set.
struct ShapeTextSetSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t shape_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

inline void write_json(JsonWriter& w, const ShapeTextSetSummary& r) {
    w.begin_object();
    w.field("path", r.path);
    w.field("slide_index", r.slide_index);
    w.field("shape_index", r.shape_index);
    w.field("replacements", r.replacements);
    write_package_facts(w, r.facts);
    w.end_object();
}

// The text of one paragraph of a shape set.
struct ParagraphTextSetSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t shape_index = 0;
    std::uint64_t paragraph_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

inline void write_json(JsonWriter& w, const ParagraphTextSetSummary& r) {
    w.begin_object();
    w.field("path", r.path);
    w.field("slide_index", r.slide_index);
    w.field("shape_index", r.shape_index);
    w.field("paragraph_index", r.paragraph_index);
    w.field("replacements", r.replacements);
    write_package_facts(w, r.facts);
    w.end_object();
}

// The text of one run of a slide (counted over the whole slide) set.
struct TextRunReplacementSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

inline void write_json(JsonWriter& w, const TextRunReplacementSummary& r) {
    w.begin_object();
    w.field("path", r.path);
    w.field("slide_index", r.slide_index);
    w.field("run_index", r.run_index);
    w.field("replacements", r.replacements);
    write_package_facts(w, r.facts);
    w.end_object();
}

}  // namespace velbrix
