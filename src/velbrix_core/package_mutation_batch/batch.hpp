#pragma once
// Edit batches: a list of edits applied to one package in one rewrite. Edits are checked
// whole before the package is opened, grouped by slide, applied to each slide's XML in
// batch order, shape and group-child deletions last (with the animations that target the
// deleted shapes and the relationships only they used), then at most one slide reorder;
// parts that nothing refers to any more leave the package.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// InvalidInput when an edit's value is outside what the file format can hold (sizes,
// colours, levels, alignments, spacings, margins, coordinates, texts), or a value is given
// while its set_ flag is false. `position` is the edit's place in the batch, for messages.
[[nodiscard]] Result<void> check_edit(std::uint64_t position, const EditOperation& edit);

// One slide's edits applied: the XML, the slide's count, each edit's own count (in the
// order of `edits`) and the relationship ids that only deleted shapes used.
struct SlideEditsResult {
    std::string xml;
    std::uint64_t count = 0;
    std::vector<std::uint64_t> counts;
    RelationshipIdSet removed_relationships;
};
[[nodiscard]] Result<SlideEditsResult> apply_slide_edit_operations(std::string_view slide_xml,
                                                                   const std::vector<const EditOperation*>& edits);

// The relationship ids a tag names (prefixed attributes embed, link, id), added to `ids`.
void collect_relationship_ids(const xml::Event& tag, RelationshipIdSet& ids);
// Every relationship id the document names, up to its end or its first XML error.
[[nodiscard]] RelationshipIdSet relationship_ids_in_xml(std::string_view xml_text);

// The slide's animation and build entries that target one of `shape_ids`, with the time
// nodes, condition and build lists they leave empty.
[[nodiscard]] Result<std::string> drop_animation_targets(std::string_view slide_xml,
                                                         const std::set<std::uint64_t>& shape_ids);

[[nodiscard]] Result<EditBatchSummary> apply_edit_batch(std::string_view input, std::string_view output,
                                                        const std::vector<EditOperation>& edits);
// The same with the batch as the module receives it, read from its JSON text beforehand.
[[nodiscard]] Result<EditBatchSummary> apply_edit_batch_from_json(std::string_view input, std::string_view output,
                                                                  const JsonArg<std::vector<EditOperation>>& edits);

}  // namespace velbrix
