#pragma once
// Shapes with a geometry of their own (p:sp): auto shapes of the preset table, text boxes
// and freeforms. Each kind is one builder (id -> XML) and one operation that places it at a
// group target.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/base/drawing_geometry.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// The word that names new shapes of a preset ("Rectangle", "Auto Shape"), or InvalidInput
// "unsupported auto shape preset geometry: {}".
[[nodiscard]] Result<std::string_view> auto_shape_display_name(std::string_view preset);

// Unsigned offsets and extents checked against the schema's range.
[[nodiscard]] Result<ShapeGeometry> unsigned_geometry(std::uint64_t x, std::uint64_t y, std::uint64_t cx,
                                                      std::uint64_t cy);

[[nodiscard]] std::string auto_shape_xml(std::uint64_t id, std::string_view display_name, std::string_view preset,
                                         const ShapeGeometry& g, std::optional<std::string_view> text,
                                         std::span<const AdjustmentGuide> guides);
[[nodiscard]] std::string text_box_shape_xml(std::uint64_t id, const ShapeGeometry& g,
                                             std::optional<std::string_view> text);
[[nodiscard]] Result<std::string> freeform_shape_xml(std::uint64_t id, const ShapeGeometry& g, std::int64_t path_w,
                                                     std::int64_t path_h,
                                                     std::span<const FreeformPathOperation> operations,
                                                     std::optional<std::string_view> text);

// A text box at the target; without text its body holds one empty paragraph.
[[nodiscard]] Result<TextBoxAddSummary> add_slide_text_box_impl(std::string_view input, std::string_view output,
                                                                std::uint64_t slide_index, GroupTarget target,
                                                                std::uint64_t x_emu, std::uint64_t y_emu,
                                                                std::uint64_t cx_emu, std::uint64_t cy_emu,
                                                                std::optional<std::string_view> text);

// An auto shape at the target; the preset is checked before anything is opened.
[[nodiscard]] Result<AutoShapeAddSummary> add_slide_auto_shape_impl(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view preset_geometry, std::uint64_t x_emu, std::uint64_t y_emu, std::uint64_t cx_emu,
    std::uint64_t cy_emu, std::optional<std::string_view> text, JsonArg<std::vector<AdjustmentGuide>> guides);

// A freeform at the target, its path in its own path_w x path_h space.
[[nodiscard]] Result<FreeformShapeAddSummary> add_slide_freeform_shape_impl(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::int64_t x_emu, std::int64_t y_emu, std::int64_t cx_emu, std::int64_t cy_emu, std::int64_t path_w,
    std::int64_t path_h, JsonArg<std::vector<FreeformPathOperation>> operations, std::optional<std::string_view> text);

}  // namespace velbrix
