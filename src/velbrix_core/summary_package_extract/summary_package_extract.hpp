#pragma once
// The presentation and slide summaries (texts, shapes, tables, notes, relationships).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"

namespace velbrix {

// Every slide in presentation order, with whether the package holds a macro project.
[[nodiscard]] Result<PresentationSummary> summarize_presentation(std::string_view path);
// The same with each slide rendered as JSON together with its summary: the JSON text of the
// two is the same.
[[nodiscard]] Result<RenderedPresentationSummary> summarize_presentation_rendered(std::string_view path);
// The slide at a 0-based index; InvalidInput "slide index {} was not found" past the end.
[[nodiscard]] Result<SlideSummary> summarize_slide_at_index(std::string_view path, std::uint64_t slide_index);
// The summary of one slide part of an open package.
[[nodiscard]] Result<SlideSummary> summarize_slide_part(const PackageReader& reader, std::string_view slide_part);

// Whether an entry of the package is a macro project; Zip when an entry cannot be opened.
[[nodiscard]] Result<bool> package_has_vba(const PackageReader& reader);

// The text of every text element ("t" or "*:t") of a slide or notes part, CDATA sections
// included, without leading and trailing white space; empty texts are left out. Invalid
// UTF-8 reads as U+FFFD; malformed XML ends the list quietly.
[[nodiscard]] std::vector<std::string> extract_text_runs(std::string_view bytes);

// The texts of the slide's notes page; empty when it has none or the part is missing.
[[nodiscard]] Result<std::vector<std::string>> read_notes(const PackageReader& reader, std::string_view slide_part,
                                                          const std::vector<RelationshipSummary>& relationships);

// The top-level shapes of the slide's shape tree; InvalidInput for groups nested too deep
// (see summarize_shape_block).
[[nodiscard]] Result<std::vector<ShapeSummary>> extract_shapes(std::string_view slide_bytes);

}  // namespace velbrix
