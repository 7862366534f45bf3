/*
 * Applies one slide's share of an edit batch to its XML and reports a count for the slide and for
 * each edit. apply_slide_edit_operations walks the edits in batch order. Each ordinary edit goes
 * through apply_edit to the function that makes it. Each run of consecutive run-formatting edits
 * goes through apply_run_formatting as one pass. Deletions are only counted during the walk and
 * are made by apply_deletions once every other edit is done. Any failure ends the slide and names
 * the edit by its place in the batch.
 */
#include "velbrix_core/package_mutation_batch/edit_dispatch.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "velbrix_core/package_mutation_batch/edit_checks.hpp"
#include "velbrix_core/package_mutation_batch/shape_deletion.hpp"
#include "velbrix_core/tables/table_cell_text.hpp"
#include "velbrix_core/tables/table_merge.hpp"
#include "velbrix_core/tables/table_rows_columns.hpp"
#include "velbrix_core/text_rewrite/shape_geometry.hpp"
#include "velbrix_core/text_rewrite/text_content.hpp"
#include "velbrix_core/text_rewrite/text_fields.hpp"
#include "velbrix_core/text_rewrite/text_formatting.hpp"

namespace velbrix {

namespace {

// Merges the given lambdas into one callable with all their operator() overloads in scope, so
// std::visit calls the one matching the held alternative; as an aggregate it needs no deduction
// guide under C++20.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// Turns an optional on/off flag into the attribute text "1" or "0"; an empty flag yields an empty
// value, which the attribute setter receives as it is.
std::optional<std::string> flag_value(const std::optional<bool>& flag) {
    if (!flag) return std::nullopt;
    return std::string(*flag ? "1" : "0");
}

// The edit made on the slide's XML by the function that makes it. Reorders and deletions are
// made by the batch and the slide's deletions; here they change nothing.
Result<SlideEdit> apply_edit(const EditOperation& edit, std::string_view xml) {
    // The visitor must name every alternative of EditOperation or std::visit does not compile;
    // every lambda yields Result<SlideEdit>, so the caller treats all kinds alike.
    return std::visit(
        Overloaded{
            [&](const SetShapeTextEdit& e) { return set_shape_text_at_index_in_slide(xml, e.shape_index, e.replacement); },
            [&](const SetGroupShapeChildTextEdit& e) {
                return set_group_shape_child_text_in_slide(xml, e.group_index, e.child_index, e.replacement);
            },
            [&](const SetGroupShapeChildParagraphTextEdit& e) {
                return set_group_shape_child_paragraph_text_in_slide(xml, e.group_index, e.child_index,
                                                                     e.paragraph_index, e.replacement);
            },
            [&](const SetGroupShapeChildRunTextEdit& e) {
                return set_group_shape_child_run_text_in_slide(xml, e.group_index, e.child_index, e.paragraph_index,
                                                               e.run_index, e.replacement);
            },
            [&](const SetParagraphTextEdit& e) {
                return set_shape_paragraph_text_at_index_in_slide(xml, e.shape_index, e.paragraph_index, e.replacement);
            },
            [&](const ReplaceTextRunEdit& e) { return replace_text_run_at_index_in_slide(xml, e.run_index, e.replacement); },
            [&](const SetTextRunBoldEdit& e) {
                return set_text_run_optional_attribute_at_index_in_slide(xml, e.run_index, "b", flag_value(e.bold));
            },
            [&](const SetTextRunItalicEdit& e) {
                return set_text_run_optional_attribute_at_index_in_slide(xml, e.run_index, "i", flag_value(e.italic));
            },
            [&](const SetTextRunUnderlineEdit& e) {
                return set_text_run_underline_at_index_in_slide(xml, e.run_index, e.underline);
            },
            [&](const SetTextRunFontSizeEdit& e) {
                std::optional<std::string> sz;
                // Integer division truncates: a size of 2540 is written as "20", and any size
                // below 127 as "0"; an empty size leaves sz empty.
                if (e.size) sz = std::to_string(*e.size / 127);
                return set_text_run_optional_attribute_at_index_in_slide(xml, e.run_index, "sz", sz);
            },
            [&](const SetTextRunFontNameEdit& e) { return set_text_run_font_name_at_index_in_slide(xml, e.run_index, e.name); },
            [&](const SetTextRunFormattingEdit& e) -> Result<SlideEdit> {
                // A one-entry pass of the batch formatter; only its xml and total count are kept,
                // and its per-entry counts are dropped.
                auto edited = set_text_run_formatting_batch_in_slide(xml, {{e.run_index, e.patch}});
                if (!edited) return pass(edited);
                return SlideEdit{std::move(edited->xml), edited->count};
            },
            [&](const AppendParagraphTextEdit& e) { return append_shape_paragraph_text_in_slide(xml, e.shape_index, e.text); },
            [&](const AppendTextRunEdit& e) {
                return append_shape_text_run_in_slide(xml, e.shape_index, e.paragraph_index, e.text);
            },
            [&](const InsertParagraphLineBreakEdit& e) {
                return insert_shape_paragraph_line_break_in_slide(xml, e.shape_index, e.paragraph_index, e.run_slot);
            },
            [&](const SetParagraphPropertiesEdit& e) {
                // An edit without spacing passes a default-built ParagraphSpacingPatch; alignment
                // and level travel with their set_ flags.
                return set_shape_paragraph_properties_in_slide(xml, e.shape_index, e.paragraph_index, e.set_alignment,
                                                               e.alignment, e.set_level, e.level,
                                                               e.spacing.value_or(ParagraphSpacingPatch{}));
            },
            [&](const SetParagraphFontPropertiesEdit& e) {
                return set_shape_paragraph_font_properties_in_slide(xml, e.shape_index, e.paragraph_index, e.patch);
            },
            [&](const SetShapeGeometryEdit& e) {
                return set_shape_geometry_at_index_in_slide(xml, e.shape_index, {e.x_emu, e.y_emu, e.cx_emu, e.cy_emu});
            },
            [&](const SetGroupShapeChildGeometryEdit& e) {
                return set_group_shape_child_geometry_in_slide(xml, e.group_index, e.child_index,
                                                               {e.x_emu, e.y_emu, e.cx_emu, e.cy_emu});
            },
            [&](const SetTextFramePropertiesEdit& e) {
                return set_text_frame_properties_in_slide(xml, e.shape_index,
                                                          e.properties.value_or(TextFramePropertiesPatch{}));
            },
            [&](const ReplaceTableCellTextEdit& e) {
                return replace_table_cell_text_in_slide(xml, e.table_index, e.row_index, e.col_index, e.replacement);
            },
            [&](const SetTableCellMergeEdit& e) {
                return set_table_cell_merge_in_slide(xml, e.table_index, e.row_min, e.row_max, e.col_min, e.col_max,
                                                     e.kind, e.paragraphs);
            },
            [&](const SetTableStyleFlagsEdit& e) { return set_table_style_flags_in_slide(xml, e.table_index, e.flags); },
            [&](const InsertTableRowEdit& e) { return insert_table_row_in_slide(xml, e.table_index, e.row_index); },
            [&](const DeleteTableRowEdit& e) { return delete_table_row_in_slide(xml, e.table_index, e.row_index); },
            [&](const InsertTableColumnEdit& e) { return insert_table_column_in_slide(xml, e.table_index, e.col_index); },
            [&](const DeleteTableColumnEdit& e) { return delete_table_column_in_slide(xml, e.table_index, e.col_index); },
            [&](const FillTextFieldsEdit& e) { return fill_text_fields_in_slide(xml, e.fields); },
            [&](const ReorderSlidesEdit&) -> Result<SlideEdit> { return SlideEdit{std::string(xml), 0}; },
            [&](const DeleteShapeEdit&) -> Result<SlideEdit> { return SlideEdit{std::string(xml), 0}; },
            [&](const DeleteGroupShapeChildEdit&) -> Result<SlideEdit> { return SlideEdit{std::string(xml), 0}; },
        },
        edit);
}

using FormattingEntry = std::pair<std::uint64_t, TextRunFormattingPatch>;

// Which of the formatting edits [first, first + entries) fails, made one at a time from the
// slide's text as the pass that failed read it: that edit's failure; the first edit's when
// none fails alone.
std::unexpected<VelbrixError> failing_formatting_edit(std::string xml, const std::vector<FormattingEntry>& entries,
                                                      std::size_t first, const VelbrixError& error,
                                                      const std::vector<const EditOperation*>& edits,
                                                      const std::vector<std::size_t>& positions) {
    // Replays the entries one at a time, each on the text the one before left, so an entry that
    // fails only after its predecessors changed the runs is still caught at its own place; with
    // entries for batch positions 4, 5 and 6 where the second fails, the failure names 5.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        auto one = set_text_run_formatting_batch_in_slide(xml, {entries[k]});
        // The k-th entry belongs to the edit at first + k among the slide's edits, which indexes
        // both edits and positions.
        if (!one) return edit_failure(positions[first + k], *edits[first + k], one.error());
        xml = std::move(one->xml);
    }
    // If every entry succeeds alone, the combined pass's error is reported against the group's
    // first edit.
    return edit_failure(positions[first], *edits[first], error);
}

// The run formatting of the consecutive formatting edits from `first`, in one pass; their
// counts go to `result`. The index after the last of them.
Result<std::size_t> apply_run_formatting(const std::vector<const EditOperation*>& edits,
                                         const std::vector<std::size_t>& positions, std::size_t first,
                                         SlideEditsResult& result) {
    std::vector<FormattingEntry> entries;
    std::size_t end = first;
    // The scan stops at the first edit of another kind: edits [formatting, formatting, text,
    // formatting] with first 0 give two entries and return 2, and the last formatting edit gets a
    // pass of its own.
    for (; end < edits.size() && std::holds_alternative<SetTextRunFormattingEdit>(*edits[end]); ++end) {
        const auto& e = std::get<SetTextRunFormattingEdit>(*edits[end]);
        entries.emplace_back(e.run_index, e.patch);
    }
    auto edited = set_text_run_formatting_batch_in_slide(result.xml, entries);
    // result.xml is copied into the by-value parameter, so the replay starts from the text the
    // failed pass read.
    if (!edited) return failing_formatting_edit(result.xml, entries, first, edited.error(), edits, positions);
    result.xml = std::move(edited->xml);
    result.count += edited->count;
    // The pass's per-entry counts are written into result.counts from index first onward, beside
    // the edits they belong to.
    std::ranges::copy(edited->counts, result.counts.begin() + static_cast<std::ptrdiff_t>(first));
    // end always exceeds first, because the caller only comes here when edits[first] is a
    // formatting edit, so the loop always moves forward.
    return end;
}

}  // namespace

Result<SlideEditsResult> apply_slide_edit_operations(std::string_view slide_xml,
                                                     const std::vector<const EditOperation*>& edits,
                                                     const std::vector<std::size_t>& positions) {
    // counts starts with one zero per edit, so each slot can be filled by index as its edit is
    // made.
    SlideEditsResult result{std::string(slide_xml), 0, std::vector<std::uint64_t>(edits.size(), 0), {}};
    bool deletes = false;
    for (std::size_t i = 0; i < edits.size();) {
        const EditOperation& edit = *edits[i];
        if (is_deletion(edit)) {  // made below; each deletes one element when they all succeed
            deletes = true;
            ++result.count;
            // Each deletion counts as one before it is made; if a deletion fails below, the whole
            // slide fails and these counts are never returned.
            result.counts[i++] = 1;
        } else if (std::holds_alternative<SetTextRunFormattingEdit>(edit)) {
            // The group's counts are all filled, and i jumps to the index after the group's last
            // edit.
            auto next = apply_run_formatting(edits, positions, i, result);
            if (!next) return pass(next);
            i = *next;
        } else {
            // Each edit works on the text the earlier edits left, so its indexes refer to the
            // slide as those edits changed it.
            auto edited = apply_edit(edit, result.xml);
            if (!edited) return edit_failure(positions[i], edit, edited.error());
            result.xml = std::move(edited->xml);
            result.count += edited->count;
            result.counts[i++] = edited->count;
        }
    }
    if (!deletes) return result;

    // Because deletions come after every other edit, the indexes in the non-deletion edits all
    // refer to the slide with its shapes still present; apply_deletions picks the deletions out of
    // edits itself.
    auto deleted = apply_deletions(result.xml, edits, positions);
    if (!deleted) return pass(deleted);
    result.xml = std::move(deleted->xml);
    result.removed_relationships = std::move(deleted->removed_relationships);
    return result;
}

}  // namespace velbrix
