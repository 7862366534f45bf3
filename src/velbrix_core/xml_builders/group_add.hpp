#pragma once
// New groups on a slide: an empty one at a group target, or one gathering existing children
// of the target group.

#include <cstdint>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// An empty group at the target.
[[nodiscard]] Result<GroupShapeAddSummary> add_group_shape(std::string_view input, std::string_view output,
                                                           std::uint64_t slide_index, GroupTarget target);

// Gathers children of the target group into a new group.
[[nodiscard]] Result<GroupShapeAddSummary> group_existing_group_children(std::string_view input,
                                                                         std::string_view output,
                                                                         std::uint64_t slide_index,
                                                                         GroupTarget target,
                                                                         std::vector<std::uint64_t> child_indices);

}  // namespace velbrix
