/*
 * Runs the edit-while-writing path. Each slide part's XML goes through its group's edits as the
 * package is written, and the `xml` member of each result is what gets stored. Afterwards the
 * per-slide counts and the package facts are copied into the summary.
 */
#include "velbrix_core/package_mutation_batch/batch_while_writing.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "velbrix_core/parallel/batch_part_work.hpp"

namespace velbrix {

Result<EditBatchSummary> apply_while_writing(SlideEditor& editor, const SlideGroups& groups, EditBatchSummary summary) {
    auto edited = rewrite_parts_while_writing<SlideEditsResult>(
        editor, groups.parts, &SlideEditsResult::xml,
        [&](std::size_t group, const std::string& xml) { return groups.apply(group, xml); }, CopyPolicy::RawCopy);
    if (!edited) return pass(edited);
    for (std::size_t group = 0; group < groups.parts.size(); ++group)
        count_slide_edits(summary, groups, group, edited->results[group]);
    summary.facts = edited->facts;
    return summary;
}

}  // namespace velbrix
