/*
 * Splits a batch's edits by the slide part they target, and writes each slide's replacement counts
 * back into the batch summary. group_edits_by_slide walks the batch once. It keeps the position of
 * the single reorder edit and files every other edit's batch index under its slide's part name in
 * an ordered map. The group's edit pointers point into the caller's `edits` vector, so that vector
 * must outlive the SlideGroups.
 */
#include "velbrix_core/package_mutation_batch/slide_groups.hpp"

#include <cstdint>
#include <map>
#include <variant>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_batch/edit_checks.hpp"

namespace velbrix {

namespace {

// The slide an edit names (a reorder names none).
std::uint64_t slide_of(const EditOperation& edit) {
    return std::visit(
        [](const auto& e) -> std::uint64_t {
            // Alternatives that have a slide_index field yield it, and the rest yield 0; reorders
            // never reach here because group_edits_by_slide skips them first.
            if constexpr (requires { e.slide_index; }) return e.slide_index;
            else return 0;
        },
        edit);
}

}  // namespace

Result<SlideGroups> group_edits_by_slide(const std::vector<EditOperation>& edits,
                                         const std::vector<std::string>& slides) {
    SlideGroups groups;
    std::map<std::string_view, std::vector<std::size_t>> by_part;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (std::holds_alternative<ReorderSlidesEdit>(edits[i])) {
            if (groups.reorder) return edit_failure(i, edits[i], failure(Message::BatchReorderRepeated).error());
            groups.reorder = i;
            continue;
        }
        const std::uint64_t slide = slide_of(edits[i]);
        if (slide >= slides.size())
            return edit_failure(i, edits[i], failure(Message::SlideIndexNotFound, {std::to_string(slide)}).error());
        // Keyed by part name rather than index, so groups come out in part-name order, and two
        // indices naming the same part share one group.
        by_part[slides[slide]].push_back(i);
    }
    for (auto& [part, indices] : by_part) {
        groups.parts.emplace_back(part);
        auto& listed = groups.edits.emplace_back();
        for (std::size_t i : indices) listed.push_back(&edits[i]);
        groups.indices.push_back(std::move(indices));
    }
    return groups;
}

void count_slide_edits(EditBatchSummary& summary, const SlideGroups& groups, std::size_t group,
                       const SlideEditsResult& slide) {
    const std::vector<std::size_t>& indices = groups.indices[group];
    // counts[k] belongs to the k-th edit of the group, whose batch position is indices[k].
    for (std::size_t k = 0; k < indices.size(); ++k) summary.edit_replacements[indices[k]] = slide.counts[k];
    summary.replacements += slide.count;
}

}  // namespace velbrix
