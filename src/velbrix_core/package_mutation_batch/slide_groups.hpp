#pragma once
// A batch's edits grouped by the slide they edit, and a slide's counts in the batch's summary.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/package_mutation_batch/edit_dispatch.hpp"

namespace velbrix {

// The slides a batch edits, in part-name order, each with its edits in batch order; and the
// batch's slide reorder, if it has one.
struct SlideGroups {
    std::vector<std::string> parts;
    std::vector<std::vector<std::size_t>> indices;  // into the batch
    std::vector<std::vector<const EditOperation*>> edits;
    std::optional<std::size_t> reorder;  // into the batch

    // The edits of slide `group` applied to its XML; a failure names the edit.
    [[nodiscard]] Result<SlideEditsResult> apply(std::size_t group, std::string_view xml) const {
        return apply_slide_edit_operations(xml, edits[group], indices[group]);
    }
};

// The edits grouped by slide (`slides`: the slide parts in presentation order). InvalidInput,
// naming the first edit in batch order that has one, when a slide index is past the last slide
// or a second reorder comes.
[[nodiscard]] Result<SlideGroups> group_edits_by_slide(const std::vector<EditOperation>& edits,
                                                       const std::vector<std::string>& slides);

// A slide's edits counted in the summary: each edit's own count, and the slide's in the total.
void count_slide_edits(EditBatchSummary& summary, const SlideGroups& groups, std::size_t group,
                       const SlideEditsResult& slide);

}  // namespace velbrix
