#pragma once
// What deleted shapes leave unused in a package: their relationships, and the parts that only
// those relationships reached (pictures, media).

#include <cstdint>
#include <map>
#include <string>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

// Relationship part name -> the ids of its relationships that nothing uses any more.
using UnusedRelationships = std::map<std::string, RelationshipIdSet>;

// The relationships dropped from their relationship parts, and the parts that only they
// reached over the input's relationship graph dropped from the package. The number of
// relationships dropped.
[[nodiscard]] Result<std::uint64_t> drop_unused_relationships(SlideEditor& editor, const UnusedRelationships& unused);

}  // namespace velbrix
