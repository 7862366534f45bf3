#pragma once
// Slide deletion: removes slides from the slide-id list and the presentation relationships,
// drops every part that only the deleted slides reach (by reachability over the package's
// relationship graph) with their content-type overrides and section entries, and can put
// the surviving slides in a new order, all in one re-encoding package copy.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/slide_records.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

using PartSet = std::set<std::string, std::less<>>;

struct SlideRemovals {
    PartSet parts;          // parts not written
    PartSet rels_parts;     // their relationship parts, not written either
};

// Parts reached from the deleted slides (the slides included) and not from the package
// root, the presentation or a surviving slide, in the stored order of `entries`. Only
// relationships without a TargetMode are followed.
[[nodiscard]] SlideRemovals compute_slide_removals(const std::vector<std::string>& entries,
                                                   const RelationshipGraph& graph,
                                                   const std::vector<std::string>& targets,
                                                   const std::vector<std::string>& survivors);

// Drops the elements that refer to one of `ids` through a prefixed attribute (r:id,
// r:embed, ...): hyperlinks to a deleted slide, custom-show entries and the like.
[[nodiscard]] Result<ElementRemoval> drop_relationship_references(std::string_view xml, const RelationshipIdSet& ids);

// The slide-id list without the entries of `deleted_ids`; with `ordered_ids`, the kept
// entries in that order (entries not named there are dropped).
[[nodiscard]] Result<std::string> rewrite_presentation_xml_for_slide_deletion(
    std::string_view presentation_xml, const RelationshipIdSet& deleted_ids,
    const std::optional<std::vector<std::string>>& ordered_ids);

[[nodiscard]] Result<std::string> rewrite_relationships_for_slide_deletion(std::string_view rels_bytes,
                                                                           const RelationshipIdSet& deleted_ids);

// The presentation XML without the slide-id elements of `slide_ids` that remain outside the
// slide-id list: the entries of the sections in the extension list.
[[nodiscard]] Result<std::string> drop_section_entries(std::string_view presentation_xml,
                                                       const std::set<std::string, std::less<>>& slide_ids);

[[nodiscard]] Result<SlideDeleteSummary> delete_slides(std::string_view input, std::string_view output,
                                                       const std::vector<std::string>& target_slide_parts,
                                                       const std::optional<std::vector<std::string>>& ordered_survivor_parts);

// delete_slides with one target and no survivor order.
[[nodiscard]] Result<SlideDeleteSummary> delete_slide(std::string_view input, std::string_view output,
                                                      std::string_view target_slide_part);

}  // namespace velbrix
