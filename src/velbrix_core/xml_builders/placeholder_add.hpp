#pragma once
// Placeholder shapes added to a slide: one, a list, or those its layout gives it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"

namespace velbrix {

[[nodiscard]] Result<PlaceholderShapeAddSummary> add_slide_placeholder_shape(
    std::string_view input, std::string_view output, std::uint64_t slide_index, std::string_view placeholder_type,
    std::string_view placeholder_orient, std::optional<std::string_view> placeholder_size,
    std::optional<std::string_view> placeholder_idx);

[[nodiscard]] Result<PlaceholderShapeBatchAddSummary> add_slide_placeholder_shapes(
    std::string_view input, std::string_view output, std::uint64_t slide_index,
    JsonArg<std::vector<PlaceholderShapeSpec>> placeholders);

// The layout's placeholders that the slide does not have yet (same type and index).
[[nodiscard]] Result<PlaceholderShapeBatchAddSummary> add_slide_layout_placeholders(std::string_view input,
                                                                                    std::string_view output,
                                                                                    std::uint64_t slide_index,
                                                                                    std::uint64_t layout_index);

}  // namespace velbrix
