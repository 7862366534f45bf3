#pragma once
// Text content editing: search and replace over slide text, and setting the text of a
// shape, a paragraph, a run or a group child; appending paragraphs and runs; line breaks.
//
// The in-slide operations (names ending in _in_slide) take a slide's XML and return the
// rewritten XML with their change count; edit batches call them directly. The package
// operations read one package and write the whole output with the re-encoding copy.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/text_records.hpp"
#include "velbrix_core/models/shape_index.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

// ---- search and replace ----------------------------------------------------------------

// Every non-overlapping occurrence of `search` in the text nodes of "t" elements replaced;
// count = matches. References, CDATA and attributes are never searched. XmlTextDecode when a
// text node of a "t" element is not UTF-8.
[[nodiscard]] Result<SlideEdit> replace_text_nodes(std::string_view slide_xml, std::string_view search,
                                                   std::string_view replacement);

// All slide parts (by name) without an index, else the slide at that position of the
// slide order. An empty search still rewrites the package, with 0 replacements.
[[nodiscard]] Result<TextReplacementSummary> replace_slide_text_inner(std::string_view input, std::string_view output,
                                                                      std::optional<std::uint64_t> slide_index,
                                                                      std::string_view search,
                                                                      std::string_view replacement);
[[nodiscard]] Result<TextReplacementSummary> replace_slide_text(std::string_view input, std::string_view output,
                                                                std::string_view search, std::string_view replacement);
[[nodiscard]] Result<TextReplacementSummary> replace_slide_text_at_index(std::string_view input,
                                                                         std::string_view output,
                                                                         std::uint64_t slide_index,
                                                                         std::string_view search,
                                                                         std::string_view replacement);

// ---- in-slide text setting -------------------------------------------------------------
// Shapes are the sp start tags of the whole slide (groups included); groups are the grpSp
// start tags of the whole slide and their children the direct sp children; paragraphs and
// runs are counted inside the addressed shape or paragraph. All indices from 0.

// The shape's paragraphs become one plain paragraph per line of `text`; count = paragraphs
// removed (at least 1). A shape without a text body is left as it is.
[[nodiscard]] Result<SlideEdit> set_shape_text_at_index_in_slide(std::string_view slide_xml,
                                                                 TextShapeIndex shape_index, std::string_view text);

// The paragraph holds exactly `text` (not split at line feeds) in its first text node; its
// other text nodes, references and CDATA are dropped; runs and properties stay. Count =
// nodes touched; a paragraph without text content is left as it is.
[[nodiscard]] Result<SlideEdit> set_shape_paragraph_text_at_index_in_slide(std::string_view slide_xml,
                                                                           TextShapeIndex shape_index,
                                                                           std::uint64_t paragraph_index,
                                                                           std::string_view text);

// The content of the first text element of the run counted `run_index` over the whole
// slide; count 1.
[[nodiscard]] Result<SlideEdit> replace_text_run_at_index_in_slide(std::string_view slide_xml,
                                                                   std::uint64_t run_index, std::string_view text);

// A paragraph with one run holding `text` at the end of the shape's text body; count 1.
[[nodiscard]] Result<SlideEdit> append_shape_paragraph_text_in_slide(std::string_view slide_xml,
                                                                     TextShapeIndex shape_index,
                                                                     std::string_view text);

// A run holding `text` after the last run of the paragraph (before its end-of-paragraph
// properties); count 1.
[[nodiscard]] Result<SlideEdit> append_shape_text_run_in_slide(std::string_view slide_xml, TextShapeIndex shape_index,
                                                               std::uint64_t paragraph_index, std::string_view text);

// <a:br/> before the run counted `run_slot` of the paragraph (self-closing paragraphs
// counted too), or after its last run when the slot equals the number of runs; count 1.
// InvalidInput "run slot out of range" beyond that.
[[nodiscard]] Result<SlideEdit> insert_shape_paragraph_line_break_in_slide(std::string_view slide_xml,
                                                                           TextShapeIndex shape_index,
                                                                           std::uint64_t paragraph_index,
                                                                           std::uint64_t run_slot);

// As set_shape_text_at_index_in_slide, for a direct sp child of a group.
[[nodiscard]] Result<SlideEdit> set_group_shape_child_text_in_slide(std::string_view slide_xml,
                                                                    std::uint64_t group_index,
                                                                    ContainerChildIndex child_index, std::string_view text);

// As the paragraph operation, for a direct sp child of a group; also fills the first empty
// text element, and appends a paragraph when the index is one past the last.
[[nodiscard]] Result<SlideEdit> set_group_shape_child_paragraph_text_in_slide(std::string_view slide_xml,
                                                                              std::uint64_t group_index,
                                                                              ContainerChildIndex child_index,
                                                                              std::uint64_t paragraph_index,
                                                                              std::string_view text);

// The run of the paragraph of a group child gets `text`; a run index one past the last
// appends a run.
[[nodiscard]] Result<SlideEdit> set_group_shape_child_run_text_in_slide(std::string_view slide_xml,
                                                                        std::uint64_t group_index,
                                                                        ContainerChildIndex child_index,
                                                                        std::uint64_t paragraph_index,
                                                                        std::uint64_t run_index,
                                                                        std::string_view text);

// ---- package operations ----------------------------------------------------------------
// Only a slide index out of range fails the request ("slide index {} was not found"); a
// shape, paragraph or run index that matches nothing writes the package with 0 replacements.

[[nodiscard]] Result<ShapeTextSetSummary> set_slide_shape_text_at_index(std::string_view input,
                                                                        std::string_view output,
                                                                        std::uint64_t slide_index,
                                                                        TextShapeIndex shape_index,
                                                                        std::string_view replacement);
[[nodiscard]] Result<ParagraphTextSetSummary> set_slide_shape_paragraph_text_at_index(
    std::string_view input, std::string_view output, std::uint64_t slide_index, TextShapeIndex shape_index,
    std::uint64_t paragraph_index, std::string_view replacement);
[[nodiscard]] Result<TextRunReplacementSummary> replace_slide_text_run_at_index(std::string_view input,
                                                                                std::string_view output,
                                                                                std::uint64_t slide_index,
                                                                                std::uint64_t run_index,
                                                                                std::string_view replacement);

}  // namespace velbrix
