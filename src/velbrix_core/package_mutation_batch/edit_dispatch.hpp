#pragma once
// One slide's edits of a batch: each edit made by the function that makes it, in batch order
// (consecutive run formatting in one pass), then the slide's deletions (shape_deletion.hpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

namespace velbrix {

// One slide's edits applied: the XML, the slide's count, each edit's own count (in the
// order of `edits`) and the relationship ids that only deleted shapes used. `positions` are
// the edits' places in the batch, by which a failure names the edit that failed.
struct SlideEditsResult {
    std::string xml;
    std::uint64_t count = 0;
    std::vector<std::uint64_t> counts;
    RelationshipIdSet removed_relationships;
};
[[nodiscard]] Result<SlideEditsResult> apply_slide_edit_operations(std::string_view slide_xml,
                                                                   const std::vector<const EditOperation*>& edits,
                                                                   const std::vector<std::size_t>& positions);

}  // namespace velbrix
