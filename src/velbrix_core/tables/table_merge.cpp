/*
 * Merges or splits a rectangular cell range of an existing table, and sets the table-style flags
 * on its a:tblPr, both as streaming edits over the slide's events. set_table_cell_merge_in_slide
 * reads the table's merge flags with inspect_slide_table, and plan_merge turns them into a
 * MergePlan: a merge cutting through an existing merged region is refused, while a split also
 * takes in every region it partly overlaps. CellMergeEdit follows the events with a TableCursor,
 * rewrites the span and merge attributes of each covered cell and, for a merge, replaces each
 * covered cell's text body, giving the anchor the joined paragraphs. StyleFlagsEdit rewrites the
 * table's a:tblPr or inserts one before the grid, a row or an extLst.
 */
#include "velbrix_core/tables/table_merge.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/tables/table_reader.hpp"
#include "velbrix_core/tables/table_cells.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"

namespace velbrix {

namespace {

struct MergeKindName {
    std::string_view name;
    MergeKind kind;
};
constexpr MergeKindName merge_kinds[] = {{"merge", MergeKind::Merge}, {"split", MergeKind::Split}};

// The table-style flags in the order they are written.
constexpr std::string_view style_flags[] = {"firstCol", "firstRow", "bandRow", "lastCol", "lastRow", "bandCol"};

// Only the first row (or column) of the range carries the span, and only when it exceeds 1: rows
// 2..4 give row 2 rowSpan "3" and rows 3 and 4 none.
[[nodiscard]] std::optional<std::string> span_value(bool first, std::uint64_t span) {
    if (!first || span <= 1) return std::nullopt;
    return dec(span);
}
// A cleared flag removes the attribute rather than writing "0".
[[nodiscard]] std::optional<std::string> flag_value(bool set) {
    return set ? std::optional<std::string>("1") : std::nullopt;
}

// Inclusive rectangles intersect when they overlap on both axes.
[[nodiscard]] bool overlaps(const CellRange& a, const CellRange& b) {
    return a.row_min <= b.row_max && b.row_min <= a.row_max && a.col_min <= b.col_max && b.col_min <= a.col_max;
}
// Both corners inside means the whole rectangle is inside.
[[nodiscard]] bool contains(const CellRange& outer, const CellRange& inner) {
    return outer.holds(inner.row_min, inner.col_min) && outer.holds(inner.row_max, inner.col_max);
}

// The regions of the table's merged cells: each origin with its spans.
std::vector<CellRange> merged_regions(const TableInspection& table) {
    std::vector<CellRange> regions;
    for (std::uint64_t r = 0; r < table.cells.size(); ++r) {
        for (std::uint64_t c = 0; c < table.cells[r].size(); ++c) {
            const CellMergeFlags& f = table.cells[r][c];
            // Cells without a span above 1, including hMerge and vMerge continuation cells, start
            // no region.
            if (f.row_span <= 1 && f.grid_span <= 1) continue;
            // Spans of 0 count as 1: an origin at (1, 2) with rowSpan 2 and gridSpan 3 gives rows
            // 1..2, columns 2..4.
            regions.push_back({r, r + std::max<std::uint64_t>(f.row_span, 1) - 1, c,
                               c + std::max<std::uint64_t>(f.grid_span, 1) - 1});
        }
    }
    return regions;
}

// Which cells an edit rewrites: the range, and for a split also every merged region it
// touches.
struct MergePlan {
    MergeKind kind;
    CellRange range;
    // Merged regions the range partly overlaps; filled only for a split.
    std::vector<CellRange> split_regions;
    // The anchor cell's paragraphs, joined with line feeds.
    std::string anchor_text;

    [[nodiscard]] bool covers(std::uint64_t row, std::uint64_t col) const {
        if (range.holds(row, col)) return true;
        return std::ranges::any_of(split_regions, [&](const CellRange& r) { return r.holds(row, col); });
    }
};

Result<MergePlan> plan_merge(const TableInspection& table, MergeKind kind, const CellRange& range) {
    // The caller ensures min <= max, so checking the maxima against the grid's counts bounds the
    // whole range.
    if (range.row_max >= table.row_count || range.col_max >= table.column_count)
        return failure(Message::TableCellOutside,
                       {dec(range.row_max), dec(range.col_max), dec(table.row_count), dec(table.column_count)});
    MergePlan plan{kind, range, {}, {}};
    for (const CellRange& region : merged_regions(table)) {
        // Regions wholly inside the range are already rewritten through the range, and disjoint
        // ones are left alone; only partial overlaps matter.
        if (!overlaps(region, range) || contains(range, region)) continue;
        if (kind == MergeKind::Merge) return failure(Message::TableMergeCutsMerge);
        plan.split_regions.push_back(region);
    }
    return plan;
}

struct CellMergeEdit {
    TableCursor at;
    const MergePlan& plan;
    bool text_pending = false;  // a merged cell's text body is still to come
    std::string_view text;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        at.step(e);
        // The cursor steps first, so rows() and cells() already include this row and cell.
        if (at.in_table() && at.in_row() && is_open_named(e, "tc")) {
            const std::uint64_t row = at.rows() - 1;
            const std::uint64_t col = at.cells() - 1;
            // rewrite_cell writes the tag itself, so the original tag is not written as well.
            if (plan.covers(row, col)) return rewrite_cell(e, io.writer, row, col);
        }
        // The first text body after a covered merge cell gets new content; the paragraphs it drops
        // are added to the count.
        if (text_pending && is_start_named(e, "txBody")) {
            text_pending = false;
            io.writer.write(e);
            auto removed = rewrite_text_body_content(io.reader, io.writer, text);
            if (!removed) return pass(removed);
            count += *removed;
            return {};
        }
        // A covered cell without a text body must not pass its pending text on to a later cell.
        if (is_end_named(e, "tc")) text_pending = false;
        io.writer.write(e);
        return {};
    }

    Result<void> rewrite_cell(const xml::Event& e, xml::EventWriter& writer, std::uint64_t row, std::uint64_t col) {
        const bool in_range = plan.range.holds(row, col);
        // Cells of split regions outside the range lose all four merge attributes.
        const auto attributes = in_range ? table_cell_merge_attributes(plan.kind, row, col, plan.range)
                                         : table_cell_merge_attributes(MergeKind::Split, row, col, plan.range);
        writer.write_raw(rewrite_event_optional_attributes(e, attributes));
        ++count;
        // An empty-element cell has no text body to replace.
        text_pending = plan.kind == MergeKind::Merge && e.kind == xml::EventKind::Start;
        const bool anchor = row == plan.range.row_min && col == plan.range.col_min;
        // Only the anchor gets the text; other covered cells get an empty view and keep one empty
        // paragraph.
        text = anchor ? std::string_view(plan.anchor_text) : std::string_view();
        return {};
    }
};

struct StyleFlagsEdit {
    TableCursor at;
    std::vector<OptionalAttribute> attributes;
    bool done = false;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        at.step(e);
        // Acts once, on the first suitable event inside the addressed table.
        if (!done && at.in_table()) {
            // An existing a:tblPr keeps every flag not named in the request.
            if (is_open_named(e, "tblPr")) {
                io.writer.write_raw(rewrite_event_optional_attributes(e, attributes));
                mark_done();
                return {};
            }
            // No a:tblPr came before the grid, a row or an extLst, so a new self-closing one is
            // written ahead of this event, which is then written below.
            if (is_open_named(e, "tblGrid") || is_open_named(e, "tr") || is_open_named(e, "extLst")) {
                write_new_properties(io.writer);
                mark_done();
            }
        }
        io.writer.write(e);
        return {};
    }

    void write_new_properties(xml::EventWriter& writer) const {
        std::vector<xml::Attribute> set;
        // Cleared flags are simply left out of a new a:tblPr.
        for (const OptionalAttribute& a : attributes)
            if (a.value) set.push_back({a.name, *a.value});
        writer.write_start("a:tblPr", set, true);
    }

    void mark_done() {
        done = true;
        count = 1;
    }
};

}  // namespace

std::vector<OptionalAttribute> table_cell_merge_attributes(MergeKind kind, std::uint64_t row, std::uint64_t col,
                                                           const CellRange& range) {
    // A split strips all four attributes from every cell it covers.
    if (kind == MergeKind::Split)
        return {{"rowSpan", std::nullopt}, {"gridSpan", std::nullopt}, {"hMerge", std::nullopt}, {"vMerge", std::nullopt}};
    // Merging rows 0..1, columns 0..2: cell (0, 0) gets rowSpan 2 and gridSpan 3, cell (0, 1)
    // rowSpan 2 and hMerge 1, cell (1, 1) hMerge 1 and vMerge 1.
    return {{"rowSpan", span_value(row == range.row_min, range.row_max - range.row_min + 1)},
            {"gridSpan", span_value(col == range.col_min, range.col_max - range.col_min + 1)},
            {"hMerge", flag_value(col != range.col_min)},
            {"vMerge", flag_value(row != range.row_min)}};
}

Result<SlideEdit> set_table_cell_merge_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                std::uint64_t row_min, std::uint64_t row_max, std::uint64_t col_min,
                                                std::uint64_t col_max, std::string_view kind,
                                                const std::vector<std::string>& paragraphs) {
    // An inverted range is refused before the kind is even looked up.
    if (row_min > row_max || col_min > col_max) return failure(Message::TableMergeRangeInvalid);
    const auto named = std::ranges::find(merge_kinds, kind, &MergeKindName::name);
    if (named == std::end(merge_kinds)) return failure(Message::TableMergeKindUnknown, {kind});
    auto table = inspect_slide_table(slide_xml, table_index);
    if (!table) {
        // Any InvalidInput from the reader is taken as a missing table: the slide is returned
        // unchanged with count 0.
        if (table.error().kind == ErrorKind::InvalidInput) return SlideEdit{std::string(slide_xml), 0};
        return pass(table);
    }
    auto plan = plan_merge(*table, named->kind, CellRange{row_min, row_max, col_min, col_max});
    if (!plan) return pass(plan);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // Paragraphs are joined with line feeds and split again when written, so a paragraph
        // holding a line feed becomes several.
        if (i > 0) plan->anchor_text += '\n';
        plan->anchor_text += paragraphs[i];
    }
    // The cursor numbers tables as inspect_slide_table does, so the plan and the edit address the
    // same table.
    return run_slide_edit(slide_xml, CellMergeEdit{TableCursor{table_index}, *plan, false, {}});
}

Result<SlideEdit> set_table_style_flags_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                 const std::map<std::string, bool, std::less<>>& flags) {
    // Every name is checked before any attribute is built, so one unknown name changes nothing.
    for (const auto& [name, value] : flags)
        if (std::ranges::find(style_flags, name) == std::end(style_flags))
            return failure(Message::TableStyleFlagUnsupported, {name});
    std::vector<OptionalAttribute> attributes;
    // Walking style_flags keeps the written order fixed, whatever order the map holds.
    for (std::string_view name : style_flags) {
        const auto flag = flags.find(name);
        if (flag != flags.end()) attributes.push_back({std::string(name), flag_value(flag->second)});
    }
    // When the table does not exist, the cursor never enters it and the count stays 0.
    return run_slide_edit(slide_xml, StyleFlagsEdit{TableCursor{table_index}, std::move(attributes)});
}

}  // namespace velbrix
