/*
 * Finds the part that a source part's relationship of one type points to. Relationships are taken
 * from the editor in its order, and the first internal match whose resolved target the editor
 * holds wins.
 */
#include "velbrix_core/xml_package_helpers/slide/related_part.hpp"

#include <utility>

#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

namespace velbrix {

Result<std::optional<std::string>> related_part(const SlideEditor& parts, std::string_view source_part,
                                                std::string_view type_suffix) {
    auto relationships = parts.relationships(source_part);
    if (!relationships) return pass(relationships);
    for (const RelationshipSummary& r : *relationships) {
        if (!r.relationship_type.ends_with(type_suffix) || is_external_relationship(r)) continue;
        std::string part = resolve_target(source_part, r.target);
        // When the target part is absent, the search goes on to later matching relationships
        // instead of stopping.
        if (parts.has_part(part)) return std::optional<std::string>(std::move(part));
    }
    return std::optional<std::string>();
}

}  // namespace velbrix
