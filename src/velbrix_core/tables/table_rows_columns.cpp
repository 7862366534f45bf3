/*
 * Inserts and deletes whole table rows and columns in one slide's XML, using streaming edits. Each
 * public function inspects the addressed table and runs a check that refuses out-of-range indexes,
 * oversize tables and cuts through merged cells. It then locates the table layout and builds the
 * new markup (a row, or a grid column plus one cell per row) from the neighbour's size and cell
 * forms. Finally it hands an edit struct to run_slide_edit. The edit structs step a TableCursor on
 * every event before deciding, write new markup just before the event at the insertion point, and
 * rewrite the graphic frame's extent by the size added or removed.
 */
#include "velbrix_core/tables/table_rows_columns.hpp"

#include <optional>
#include <string>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/tables/table_reader.hpp"
#include "velbrix_core/tables/table_cells.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Fallback sizes for a new row or column when there is no neighbour, or when the table lists no
// size at the neighbour's index.
constexpr std::uint64_t default_row_height = 370840;
constexpr std::uint64_t default_column_width = 2743200;

// True for a cell that starts or continues any merge, horizontal or vertical; the delete checks
// refuse a row or column holding such a cell.
[[nodiscard]] bool has_merge(const CellMergeFlags& f) {
    return f.row_span > 1 || f.grid_span > 1 || f.v_merge || f.h_merge;
}

// The neighbour whose size and formatting a new row or column copies: the one before the
// index, else the first; nothing when there is none.
[[nodiscard]] std::optional<std::uint64_t> neighbour_of(std::uint64_t index, std::uint64_t count) {
    if (count == 0) return std::nullopt;
    // Examples: index 3 of count 3 gives 2, so appending copies the last. Index 0 gives 0, the row
    // or column the new one pushes along. Index 5 of count 3 gives 0.
    return index > 0 && index - 1 < count ? index - 1 : 0;
}

[[nodiscard]] std::uint64_t size_at(const std::vector<std::uint64_t>& sizes, std::optional<std::uint64_t> at,
                                    std::uint64_t fallback) {
    return at && *at < sizes.size() ? sizes[*at] : fallback;
}

// The form of the cell at `col` of a row (its first cell when it has fewer).
[[nodiscard]] CellForm cell_form_at(const std::vector<std::string_view>& row, std::uint64_t col) {
    // An empty row has no form to copy, so the default CellForm is used.
    if (row.empty()) return {};
    return read_cell_form(col < row.size() ? row[col] : row.front());
}

// The graphic frame's extent rewritten by `delta` EMU along `attribute` (cx or cy).
struct FrameResize {
    std::optional<xml::Event> extent;
    std::string_view attribute;
    std::int64_t delta = 0;

    // Writes the rewritten extent when `e` is it.
    bool write_if_extent(const xml::Event& e, xml::EventWriter& writer) const {
        // The extent is matched by the address of its raw bytes, not by their text, so only the
        // very element the layout located is rewritten. Returning true tells the caller that the
        // event is already written and must not be written again.
        if (!extent || e.raw.data() != extent->raw.data()) return false;
        writer.write_raw(resized_extent(*extent, attribute, delta));
        return true;
    }
};

[[nodiscard]] FrameResize frame_resize(const std::optional<TableLayout>& layout, std::string_view attribute,
                                       std::int64_t delta) {
    // Without a layout, or with a layout that has no frame extent, nothing ever matches and the
    // frame keeps its size.
    return {layout ? layout->frame_extent : std::nullopt, attribute, delta};
}

// ---- rows ------------------------------------------------------------------------------

struct InsertRowEdit {
    TableCursor at;
    std::uint64_t row;
    std::string new_row;
    FrameResize frame;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // The cursor steps first, so rows() already includes a row whose start tag is this event.
        at.step(e);
        if (frame.write_if_extent(e, io.writer)) return {};
        // rows() == row + 1 means this tr is the one now at `row`, and the new row goes before it.
        // With `row` equal to the row count no tr matches, so the row is written at the table's
        // end instead.
        const bool before_row = at.in_table() && is_open_named(e, "tr") && at.rows() == row + 1;
        // count doubles as the guard that writes the row once.
        if (count == 0 && (before_row || at.at_table_end())) {
            io.writer.write_raw(new_row);
            count = 1;
        }
        io.writer.write(e);
        return {};
    }
};

// ---- columns ---------------------------------------------------------------------------

// Grid columns of the addressed table counted as the stream passes them.
struct GridCursor {
    std::uint64_t seen = 0;
    bool in_grid = false;

    // Feed every event of the table; true at the gridCol counted `col`.
    bool at_column(const xml::Event& e, std::uint64_t col) {
        if (is_start_named(e, "tblGrid")) in_grid = true;
        else if (is_end_named(e, "tblGrid")) in_grid = false;
        else if (in_grid && is_open_named(e, "gridCol")) return seen++ == col;
        return false;
    }
};

// Writes the new gridCol once and one new cell in each row. count grows by one for the grid column
// and by one for each row where an insertion point is reached.
struct InsertColumnEdit {
    TableCursor at;
    GridCursor grid;
    std::uint64_t col;
    std::string grid_column;
    std::vector<std::string> new_cells;  // by row
    FrameResize frame;
    bool column_written = false;
    bool cell_written = false;  // in the current row
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        at.step(e);
        if (frame.write_if_extent(e, io.writer)) return {};
        // Only events of the addressed table can place anything, and the grid cursor is fed from
        // place_new, so it counts only this table's grid.
        if (at.in_table()) place_new(e, io.writer);
        io.writer.write(e);
        return {};
    }

    void place_new(const xml::Event& e, xml::EventWriter& writer) {
        // Computed before at_column runs, because at_column clears in_grid on the tblGrid end tag.
        // It lets a col equal to the column count append the gridCol as the grid's last child.
        const bool grid_end = grid.in_grid && is_end_named(e, "tblGrid");
        // at_column is the left operand, so it runs on every event and keeps counting even after
        // the column is written.
        if ((grid.at_column(e, col) || grid_end) && !column_written) {
            writer.write_raw(grid_column);
            column_written = true;
            ++count;
        }
        // Each row gets its own cell, so the guard is cleared at every row start.
        if (is_open_named(e, "tr")) cell_written = false;
        if (cell_written) return;
        // Before the cell at the index, or after the row's last cell (before its a:extLst or
        // its end tag) when the row has exactly that many cells.
        const bool before_cell = at.in_row() && is_open_named(e, "tc") && at.cells() == col + 1;
        // The row's end tag is accepted on its own, in case the cursor, already stepped, no longer
        // reports being in the row. Example: col 3 in a row of three cells matches after the third
        // cell closes, at the row's extension list or end tag.
        const bool row_end = (at.in_row() || is_end_named(e, "tr")) && !at.in_cell() && at.cells() == col &&
                             is_insert_point(e, "tr", "tc");
        if (!before_cell && !row_end) return;
        // rows() counts the current row, so minus one gives its index into new_cells.
        const std::uint64_t row = at.rows() - 1;
        if (row < new_cells.size()) writer.write_raw(new_cells[row]);
        cell_written = true;
        ++count;
    }
};

// ---- deletion --------------------------------------------------------------------------

enum class TableLine : std::uint8_t { Row, Column };

// Drops the addressed row, or the addressed grid column and the cell at its index in every
// row, each element with its content.
struct DeleteEdit {
    TableCursor at;
    GridCursor grid;
    TableLine line;
    std::uint64_t index;
    FrameResize frame;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        at.step(e);
        if (frame.write_if_extent(e, io.writer)) return {};
        // A dropped start tag takes its whole element with it through skip_current_element; a
        // dropped self-closing tag is simply not written. Each dropped element counts one.
        if (at.in_table() && is_dropped(e)) {
            ++count;
            if (e.kind == EventKind::Start) return skip_current_element(io.reader);
            return {};
        }
        io.writer.write(e);
        return {};
    }

    bool is_dropped(const xml::Event& e) {
        // As with insertion, rows() already counts this tr after the step, so index + 1 picks the
        // tr now at `index`.
        if (line == TableLine::Row) return is_open_named(e, "tr") && at.rows() == index + 1;
        const bool target_cell = at.in_row() && is_open_named(e, "tc") && at.cells() == index + 1;
        // at_column is evaluated first on every event so the grid count stays right. The cell test
        // uses the stepped cell count the same way as the row test.
        return grid.at_column(e, index) || target_cell;
    }
};

// ---- checks ----------------------------------------------------------------------------

Result<void> check_row_insert(const TableInspection& table, std::uint64_t r) {
    // r equal to row_count is allowed and appends.
    if (r > table.row_count) return failure(Message::TableRowOutOfRange, {dec(r), dec(table.row_count)});
    if (auto size = check_table_size(table.row_count + 1, table.column_count); !size) return size;
    const auto refuse = [&] { return failure(Message::TableRowInsertThroughMerge, {dec(r)}); };
    // A cell of row r that continues a vertical merge puts row r inside a merge from above, so a
    // new row before it would cut that merge.
    if (r < table.cells.size())
        for (const CellMergeFlags& f : table.cells[r])
            if (f.v_merge) return refuse();
    // An earlier row whose cell spans past r also crosses the insertion point. Example: a cell in
    // row 1 with row_span 3 covers rows 1 to 3. r = 2 gives 1 + 3 > 2 and is refused, r = 4 gives
    // 4 > 4, false, and is allowed, and r = 1 places the row above the merge.
    for (std::uint64_t j = 0; j < r && j < table.cells.size(); ++j)
        for (const CellMergeFlags& f : table.cells[j])
            if (f.row_span > 1 && j + f.row_span > r) return refuse();
    return {};
}

Result<void> check_row_delete(const TableInspection& table, std::uint64_t r) {
    // A table keeps at least one row. This is tested before the range, so a one-row table always
    // gets this message.
    if (table.row_count < 2) return failure(Message::TableOnlyRowDeleted);
    if (r >= table.row_count) return failure(Message::TableRowOutOfRange, {dec(r), dec(table.row_count)});
    // Any merge flag on a cell of the row refuses the deletion, horizontal ones included; a row
    // missing from table.cells is not checked.
    if (r < table.cells.size())
        for (const CellMergeFlags& f : table.cells[r])
            if (has_merge(f)) return failure(Message::TableRowDeleteThroughMerge, {dec(r)});
    return {};
}

Result<void> check_column_insert(const TableInspection& table, std::uint64_t c) {
    if (c > table.column_count) return failure(Message::TableColumnOutOfRange, {dec(c), dec(table.column_count)});
    if (auto size = check_table_size(table.row_count, table.column_count + 1); !size) return size;
    // The k-th entry of a row is treated as grid column k, and a span starting at k covers k to k
    // + grid_span - 1. Inserting strictly inside a span, or at a column that continues a
    // horizontal merge, is refused. Example: a cell at 1 with grid_span 2 refuses c = 2 (1 < 2 <
    // 3) but allows c = 1 and c = 3.
    for (const auto& row : table.cells) {
        for (std::uint64_t k = 0; k < row.size(); ++k) {
            const CellMergeFlags& f = row[k];
            if ((f.grid_span > 1 && k < c && c < k + f.grid_span) || (k == c && f.h_merge))
                return failure(Message::TableColumnInsertThroughMerge, {dec(c)});
        }
    }
    return {};
}

Result<void> check_column_delete(const TableInspection& table, std::uint64_t c) {
    if (table.column_count < 2) return failure(Message::TableOnlyColumnDeleted);
    if (c >= table.column_count) return failure(Message::TableColumnOutOfRange, {dec(c), dec(table.column_count)});
    // The error names the column and the first row whose cell at c carries any merge flag; rows
    // shorter than c + 1 are passed over.
    for (std::uint64_t r = 0; r < table.cells.size(); ++r)
        if (c < table.cells[r].size() && has_merge(table.cells[r][c]))
            return failure(Message::TableColumnDeleteThroughMerge, {dec(c), dec(r)});
    return {};
}

// The inspected table and its layout, after `check` passed.
struct CheckedTable {
    TableInspection table;
    std::optional<TableLayout> layout;
};

template <class Check>
Result<CheckedTable> inspect_and_check(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t index,
                                       Check check) {
    // The check runs before the layout is located, so a refused edit fails with the check's
    // message alone. The layout stays optional, and the callers test for it before using it.
    auto table = inspect_slide_table(slide_xml, table_index);
    if (!table) return pass(table);
    if (auto checked = check(*table, index); !checked) return pass(checked);
    auto layout = locate_table_layout(slide_xml, table_index);
    if (!layout) return pass(layout);
    return CheckedTable{std::move(*table), std::move(*layout)};
}

// Sizes become signed so a deletion can hand the frame a negative delta.
[[nodiscard]] std::int64_t signed_size(std::uint64_t size) { return static_cast<std::int64_t>(size); }

}  // namespace

Result<SlideEdit> insert_table_row_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                            std::uint64_t row_index) {
    auto checked = inspect_and_check(slide_xml, table_index, row_index, check_row_insert);
    if (!checked) return pass(checked);
    const TableInspection& table = checked->table;
    // The neighbour row supplies both the new row's height and, through the layout, the form of
    // each new cell.
    const auto neighbour = neighbour_of(row_index, table.row_count);
    const std::uint64_t height = size_at(table.row_heights, neighbour, default_row_height);
    static const std::vector<std::string_view> no_cells;
    const auto& layout = checked->layout;
    // The static empty vector gives the reference an object to bind to when there is no layout or
    // no neighbour row; cell_form_at then yields default forms.
    const auto& model = layout && neighbour && *neighbour < layout->cells.size() ? layout->cells[*neighbour] : no_cells;
    xml::EventWriter row(256 * (table.column_count + 1));
    row.write_raw(fill("<a:tr h=\"{}\">", {dec(height)}));
    // One empty cell per grid column. A model row with fewer cells lends its first cell's form to
    // the remaining ones.
    for (std::uint64_t c = 0; c < table.column_count; ++c) write_empty_table_cell(row, cell_form_at(model, c));
    row.write_raw("</a:tr>");
    // The frame grows along cy by the new row's height.
    return run_slide_edit(slide_xml, InsertRowEdit{TableCursor{table_index}, row_index, row.take(),
                                                   frame_resize(layout, "cy", signed_size(height))});
}

Result<SlideEdit> delete_table_row_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                            std::uint64_t row_index) {
    auto checked = inspect_and_check(slide_xml, table_index, row_index, check_row_delete);
    if (!checked) return pass(checked);
    // An unknown height gives 0, which leaves the frame's height unchanged.
    const std::uint64_t height = size_at(checked->table.row_heights, row_index, 0);
    return run_slide_edit(slide_xml, DeleteEdit{TableCursor{table_index}, GridCursor{}, TableLine::Row, row_index,
                                                frame_resize(checked->layout, "cy", -signed_size(height))});
}

Result<SlideEdit> insert_table_column_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                               std::uint64_t col_index) {
    auto checked = inspect_and_check(slide_xml, table_index, col_index, check_column_insert);
    if (!checked) return pass(checked);
    const TableInspection& table = checked->table;
    const auto neighbour = neighbour_of(col_index, table.column_count);
    const std::uint64_t width = size_at(table.column_widths, neighbour, default_column_width);
    std::vector<std::string> cells;
    // new_cells gets one entry per layout row, each in the form of that row's cell at the
    // neighbour column. Without a layout no cells are prepared.
    if (checked->layout) {
        for (const auto& row : checked->layout->cells) {
            xml::EventWriter cell(256);
            write_empty_table_cell(cell, cell_form_at(row, neighbour.value_or(0)));
            cells.push_back(cell.take());
        }
    }
    return run_slide_edit(slide_xml,
                          InsertColumnEdit{TableCursor{table_index}, GridCursor{}, col_index,
                                           fill("<a:gridCol w=\"{}\"/>", {dec(width)}), std::move(cells),
                                           frame_resize(checked->layout, "cx", signed_size(width))});
}

Result<SlideEdit> delete_table_column_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                               std::uint64_t col_index) {
    auto checked = inspect_and_check(slide_xml, table_index, col_index, check_column_delete);
    if (!checked) return pass(checked);
    // An unknown width gives 0, which leaves the frame's width unchanged.
    const std::uint64_t width = size_at(checked->table.column_widths, col_index, 0);
    return run_slide_edit(slide_xml, DeleteEdit{TableCursor{table_index}, GridCursor{}, TableLine::Column, col_index,
                                                frame_resize(checked->layout, "cx", -signed_size(width))});
}

}  // namespace velbrix
