#pragma once
// Groups around new content: fitting a group's transform to a new child, and gathering
// existing children of a group into a new group.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// The slide text with the groups starting at `group_begins` (outermost first, each inside
// the one before) grown so that the innermost bounds `frame`, given in its child
// coordinates, and each outer one bounds the one inside it. A group keeps the mapping of
// its child coordinates onto the slide, its flips and rotation included, so every child
// stays where it is drawn (to the rounding of offsets to whole EMU); a group whose child
// extents are zero takes the frame as it is. The walk stops at a group that needs no
// change or has no transform of its own.
[[nodiscard]] Result<std::string> fit_group_extents(std::string slide_xml, std::span<const std::size_t> group_begins,
                                                    const TransformSummary& frame);

// The slide text with the container's direct children at `child_indices` gathered into a
// new group that takes the place of the first of them, holding them in document order and
// bounding them, so they stay where they are drawn.
[[nodiscard]] Result<ShapeInsertion> group_children_xml(std::string_view slide_xml, const GroupTarget& target,
                                                    std::span<const std::uint64_t> child_indices);

}  // namespace velbrix
