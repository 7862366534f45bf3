/*
 * Applies a list of edits to one package. Every edit is checked before the package is opened; then
 * the slides are read and the edits grouped per slide part. A batch with no deletion and no
 * reorder edits each slide while the package is written. Any other batch edits all slides first,
 * applies the reorder to the presentation part, drops the relationships that only deleted shapes
 * used, and commits. Both paths fill one EditBatchSummary whose per-edit counts are indexed by
 * each edit's position in the batch.
 */
#include "velbrix_core/package_mutation_batch/batch.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "velbrix_core/package_mutation_batch/batch_while_writing.hpp"
#include "velbrix_core/package_mutation_batch/edit_checks.hpp"
#include "velbrix_core/package_mutation_batch/shape_deletion.hpp"
#include "velbrix_core/package_mutation_batch/slide_groups.hpp"
#include "velbrix_core/package_mutation_batch/unused_relationships.hpp"
#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/parallel/batch_part_work.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

// The batch's slide reorder applied to the presentation's slide-id list.
Result<void> reorder_slides(SlideEditor& editor, const ReorderSlidesEdit& reorder, std::size_t position,
                            EditBatchSummary& summary) {
    // The presentation part is read as the editor currently holds it and put back under the same
    // name. Its count of changes goes both to the total and to the reorder edit's own slot.
    auto presentation = editor.read_part(presentation_part);
    if (!presentation) return pass(presentation);
    auto reordered = reorder_slide_ids(*presentation, reorder.slide_indices);
    if (!reordered) return pass(reordered);
    summary.replacements += reordered->count;
    summary.edit_replacements[position] = reordered->count;
    editor.put_part(std::string(presentation_part), std::move(reordered->bytes));
    return {};
}

// A batch that deletes or reorders, and so decides which parts are written: every slide
// edited first, then the reorder, then the relationships and parts that deleted shapes left
// unused dropped, and the package written.
Result<EditBatchSummary> apply_then_write(SlideEditor& editor, const SlideGroups& groups,
                                          const std::vector<EditOperation>& edits, EditBatchSummary summary) {
    // Every grouped slide is edited before anything is put back, so a failing slide stops the
    // batch before the reorder or the commit.
    auto edited = work_over_parts<SlideEditsResult>(
        editor, groups.parts, [&](std::size_t group, const std::string& xml) { return groups.apply(group, xml); });
    if (!edited) return pass(edited);
    UnusedRelationships unused;
    for (std::size_t group = 0; group < groups.parts.size(); ++group) {
        SlideEditsResult& slide = (*edited)[group];
        const std::string& part = groups.parts[group];
        count_slide_edits(summary, groups, group, slide);
        editor.put_part(part, std::move(slide.xml));
        // Only slides whose deleted shapes freed relationship ids are recorded, keyed by the
        // slide's relationships part, for drop_unused_relationships below.
        if (!slide.removed_relationships.empty())
            unused[relationship_part_name(part)] = std::move(slide.removed_relationships);
    }
    // A failing reorder is reported as that edit's failure, with its position in the batch.
    if (groups.reorder) {
        const auto& reorder = std::get<ReorderSlidesEdit>(edits[*groups.reorder]);
        if (auto reordered = reorder_slides(editor, reorder, *groups.reorder, summary); !reordered)
            return edit_failure(*groups.reorder, edits[*groups.reorder], reordered.error());
    }
    auto dropped = drop_unused_relationships(editor, unused);
    if (!dropped) return pass(dropped);
    summary.replacements += *dropped;
    auto facts = editor.commit(CopyPolicy::RawCopy);
    if (!facts) return pass(facts);
    summary.facts = *facts;
    return summary;
}

}  // namespace

Result<EditBatchSummary> apply_edit_batch(std::string_view input, std::string_view output,
                                          const std::vector<EditOperation>& edits) {
    // An out-of-range value fails here, before the input package is opened.
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (auto checked = check_edit(i, edits[i]); !checked) return pass(checked);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto slides = editor->slides();
    if (!slides) return pass(slides);
    auto groups = group_edits_by_slide(edits, *slides);
    if (!groups) return pass(groups);

    // There is one zeroed count per edit, so both paths can write each edit's count at its batch
    // position.
    EditBatchSummary summary{std::string(output), edits.size(), 0, {}, std::vector<std::uint64_t>(edits.size(), 0)};
    // Deletions and a reorder change which parts are referenced, so they need the edit-first path.
    const bool decides_parts = groups->reorder || std::ranges::any_of(edits, is_deletion);
    if (!decides_parts) return apply_while_writing(*editor, *groups, std::move(summary));
    return apply_then_write(*editor, *groups, edits, std::move(summary));
}

Result<EditBatchSummary> apply_edit_batch_from_json(std::string_view input, std::string_view output,
                                                    const JsonArg<std::vector<EditOperation>>& edits) {
    return apply_edit_batch(input, output, edits.value);
}

}  // namespace velbrix
