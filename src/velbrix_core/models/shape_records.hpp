#pragma once
// Records of shape construction.

#include <cstdint>
#include <string>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// An empty group added, or existing children gathered into a new group.
struct GroupShapeAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<GroupShapeAddSummary> = fields(
    field("path", &GroupShapeAddSummary::path), field("slide_index", &GroupShapeAddSummary::slide_index),
    field("slide_part", &GroupShapeAddSummary::slide_part), field("shape_id", &GroupShapeAddSummary::shape_id),
    flattened(&GroupShapeAddSummary::facts));

}  // namespace velbrix
