#pragma once
// The XML of shapes with a geometry of their own (p:sp): auto shapes of the preset table,
// text boxes and freeforms, each built from its id.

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

}  // namespace velbrix
