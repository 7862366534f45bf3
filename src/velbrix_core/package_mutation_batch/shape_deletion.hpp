#pragma once
// Deleting shapes and group children from a slide: each deleted element goes whole, with the
// animation and build entries that targeted its shapes (deleted_animations.hpp); the
// relationship ids it named are reported when nothing left on the slide names them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

namespace velbrix {

// Whether the edit deletes a shape or a group child.
[[nodiscard]] bool is_deletion(const EditOperation& edit);

struct DeletionsApplied {
    std::string xml;
    RelationshipIdSet removed_relationships;  // named by deleted elements only
};

// The slide without the elements that the deletions among `edits` delete: the group children
// first (a direct child of a group, both found by shape id), in order; then the shapes (by
// their place among the direct shape children of the shape tree, from 0) from the last place
// to the first, so that every place counts the tree as read; then the animations of every
// deleted shape. InvalidInput when an element is deleted twice or not found, naming the edit
// by its place in the batch (`positions`, one for each of `edits`).
[[nodiscard]] Result<DeletionsApplied> apply_deletions(std::string_view slide_xml,
                                                       const std::vector<const EditOperation*>& edits,
                                                       const std::vector<std::size_t>& positions);

}  // namespace velbrix
