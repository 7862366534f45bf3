#pragma once
// Where the children of a group land on the slide: a group maps its child coordinate space
// (chOff, chExt) onto the place it is given.

#include <cstdint>
#include <string_view>

#include "velbrix_core/models/summary_records.hpp"

namespace velbrix {

// What a group passes to its children: where the group is placed on the slide and the
// child coordinate space (chOff, chExt) that maps onto that place.
struct GroupMapping {
    TransformSummary placed;
    std::int64_t child_x = 0;
    std::int64_t child_y = 0;
    std::int64_t child_cx = 0;
    std::int64_t child_cy = 0;
};

// The mapping a group placed at `placed` passes to its children, read from its head (the
// block through its "p:grpSpPr"): without a child space, its own place.
[[nodiscard]] GroupMapping group_mapping(std::string_view head, const TransformSummary& placed);

// Where a shape with its own transform lands after a group's mapping.
[[nodiscard]] TransformSummary map_through_group(const TransformSummary& own, const GroupMapping& mapping);

}  // namespace velbrix
