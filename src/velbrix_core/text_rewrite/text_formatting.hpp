#pragma once
// Text formatting in a slide: character formatting of runs (bold, italic, underline, size,
// Latin font, solid colour), paragraph properties (alignment, level, spacing) and default
// run properties, and the body properties of a text frame (margins, wrap, anchor, auto-fit).
//
// Each edit changes one properties element of the addressed run, paragraph or text body,
// held whole while it is edited: attributes in place, new children at their place in the
// schema's child order, a child of the same kind replaced where it stands. Everything else
// passes through byte for byte. An index that addresses nothing counts 0.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_index.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

// The patches (TextRunFormattingPatch, ParagraphFontPatch, ParagraphSpacingPatch,
// TextFramePropertiesPatch) are the edit batch's records.

// The number of properties a patch touches.
[[nodiscard]] std::uint64_t setting_count(const TextRunFormattingPatch& patch);
[[nodiscard]] std::uint64_t setting_count(const ParagraphFontPatch& patch);

// The element (a:rPr or a:defRPr, whole) with the patch applied.
[[nodiscard]] Result<std::string> apply_font_patch(std::string_view properties_xml, const ParagraphFontPatch& patch);

// ---- runs: counted by their start tags over the whole slide, from 0 ----------------------

// One attribute of the run properties ("b", "i", "sz", ...) set, or removed without a value.
[[nodiscard]] Result<SlideEdit> set_text_run_optional_attribute_at_index_in_slide(
    std::string_view slide_xml, std::uint64_t run_index, std::string_view name, std::optional<std::string> value);
// u="sng" for true, "none" for false, removed without a value.
[[nodiscard]] Result<SlideEdit> set_text_run_underline_at_index_in_slide(std::string_view slide_xml,
                                                                         std::uint64_t run_index,
                                                                         std::optional<bool> underline);
[[nodiscard]] Result<SlideEdit> set_text_run_font_name_at_index_in_slide(std::string_view slide_xml,
                                                                         std::uint64_t run_index,
                                                                         std::optional<std::string> name);

// Several patches in one pass: patches of the same run merge in list order (a later set
// property wins). `counts` holds each entry's own count, in list order.
struct FormattingBatchEdit {
    std::string xml;
    std::uint64_t count = 0;
    std::vector<std::uint64_t> counts;
};
[[nodiscard]] Result<FormattingBatchEdit> set_text_run_formatting_batch_in_slide(
    std::string_view slide_xml, const std::vector<std::pair<std::uint64_t, TextRunFormattingPatch>>& entries);

// ---- paragraphs of the sp counted `shape_index` (groups included) ----------------------

// Alignment and level attributes of a:pPr, and its spacing children; count = settings touched.
[[nodiscard]] Result<SlideEdit> set_shape_paragraph_properties_in_slide(
    std::string_view slide_xml, TextShapeIndex shape_index, std::uint64_t paragraph_index, bool set_alignment,
    const std::optional<std::string>& alignment, bool set_level, std::uint64_t level,
    const ParagraphSpacingPatch& spacing);

// The paragraph's a:defRPr; count = settings touched.
[[nodiscard]] Result<SlideEdit> set_shape_paragraph_font_properties_in_slide(std::string_view slide_xml,
                                                                             TextShapeIndex shape_index,
                                                                             std::uint64_t paragraph_index,
                                                                             const ParagraphFontPatch& patch);

// ---- text frames ---------------------------------------------------------------------

// InvalidInput for a margin name, wrap, anchor or auto-fit text that a body cannot hold.
[[nodiscard]] Result<void> check_text_frame_patch(const TextFramePropertiesPatch& patch);

// The a:bodyPr of the sp's text body; count = settings touched.
[[nodiscard]] Result<SlideEdit> set_text_frame_properties_in_slide(std::string_view slide_xml,
                                                                   TextShapeIndex shape_index,
                                                                   const TextFramePropertiesPatch& patch);

}  // namespace velbrix
