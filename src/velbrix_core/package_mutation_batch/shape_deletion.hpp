#pragma once
// Deleting shapes and group children from a slide: each deleted element goes whole, with the
// animation and build entries that targeted its shapes (deleted_animations.hpp); the
// relationship ids it named are reported when nothing left on the slide names them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/package_edit.hpp"

namespace velbrix {

// A shape deleted by its place among the direct shape children of the shape tree (from 0),
// and the place of the deleting edit among the slide's edits.
struct ShapeDeletion {
    std::uint64_t shape_index = 0;
    std::size_t edit = 0;
};

// A direct child of a group deleted, both found by shape id.
struct GroupChildDeletion {
    std::uint64_t group_shape_id = 0;
    std::uint64_t child_shape_id = 0;
    std::size_t edit = 0;
};

struct SlideDeletions {
    std::vector<ShapeDeletion> shapes;
    std::vector<GroupChildDeletion> group_children;
};

struct DeletionsApplied {
    std::string xml;
    RelationshipIdSet removed_relationships;  // named by deleted elements only
};

// The slide without the deleted elements: the group children first, in order, then the
// shapes from the last place to the first, so that every place counts the tree as read; then
// the animations of every deleted shape. InvalidInput when an element is deleted twice or
// not found.
[[nodiscard]] Result<DeletionsApplied> apply_deletions(std::string_view slide_xml, const SlideDeletions& deletions);

}  // namespace velbrix
