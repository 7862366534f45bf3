#include "velbrix_core/charts/chart_workbook.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/workbook_cell_update/update_workbook_cells.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "velbrix_core/workbook_cell_update/worksheet_cells.hpp"

namespace velbrix {

namespace {

// ---- the ranges of a series, by role -----------------------------------------------------

enum Role : std::size_t { Name, Categories, Values, XValues, Sizes, RoleCount };

using RangeMember = std::optional<std::string> SeriesRanges::*;
constexpr std::array<RangeMember, RoleCount> role_members = {
    &SeriesRanges::name, &SeriesRanges::categories, &SeriesRanges::values, &SeriesRanges::x_values,
    &SeriesRanges::sizes};

using SeriesPlaces = std::array<std::optional<SheetRange>, RoleCount>;

// ---- references to table columns --------------------------------------------------------

// One column of a table: `Table[Column]`, `Table[[#Data],[Column]]` or
// `Table[[#Headers],[Column]]`.
struct ColumnReference {
    std::string table;
    std::string column;
    bool header = false;
};

// One bracketed item, read from just past its '[' to just past its ']', Excel's escapes (' before
// ' [ ] #) undone; `special` when it starts with an unescaped '#'.
struct BracketedItem {
    std::string text;
    bool special = false;
};

std::optional<BracketedItem> read_item(std::string_view text, std::size_t& at) {
    BracketedItem item;
    item.special = at < text.size() && text[at] == '#';
    while (at < text.size()) {
        const char c = text[at++];
        if (c == ']') return item;
        if (c == '[' || (c == '\'' && at == text.size())) return std::nullopt;
        item.text += c == '\'' ? text[at++] : c;
    }
    return std::nullopt;
}

void skip_spaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
}

// The items between a structured reference's outer brackets (`at` just past its '[').
std::optional<std::vector<BracketedItem>> read_items(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] != '[') {
        auto item = read_item(text, at);
        if (!item || at != text.size()) return std::nullopt;
        return std::vector<BracketedItem>{std::move(*item)};
    }
    std::vector<BracketedItem> items;
    do {
        skip_spaces(text, at);
        if (at >= text.size() || text[at++] != '[') return std::nullopt;
        auto item = read_item(text, at);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
        skip_spaces(text, at);
    } while (at < text.size() && text[at] == ',' && ++at != 0);
    if (at + 1 != text.size() || text[at] != ']') return std::nullopt;
    return items;
}

std::optional<ColumnReference> parse_column_reference(std::string_view formula) {
    const std::size_t open = formula.find('[');
    if (open == 0 || open == std::string_view::npos) return std::nullopt;
    ColumnReference reference{std::string(formula.substr(0, open)), {}, false};
    if (reference.table.find_first_of("!'()$, ") != std::string::npos) return std::nullopt;
    const auto items = read_items(formula, open + 1);
    if (!items) return std::nullopt;
    bool column_seen = false;
    for (const BracketedItem& item : *items) {
        if (item.special && equals_ignoring_ascii_case(item.text, "#Headers")) reference.header = true;
        else if (item.special && !equals_ignoring_ascii_case(item.text, "#Data")) return std::nullopt;
        else if (!item.special && std::exchange(column_seen, true)) return std::nullopt;
        else if (!item.special) reference.column = item.text;
    }
    if (!column_seen) return std::nullopt;
    return reference;
}

// The cells a column reference names: the column's header cell or its data rows.
std::optional<SheetRange> resolve_column_reference(const ColumnReference& reference, const std::vector<SheetTable>& tables) {
    const auto named = std::ranges::find_if(
        tables, [&](const SheetTable& t) { return equals_ignoring_ascii_case(t.table.name, reference.table); });
    if (named == tables.end() || !named->table.first || !named->table.last) return std::nullopt;
    const TableLayout& table = named->table;
    const auto column = std::ranges::find_if(
        table.columns, [&](const std::string& name) { return equals_ignoring_ascii_case(name, reference.column); });
    if (column == table.columns.end()) return std::nullopt;
    const auto at = table.first->column + static_cast<std::uint32_t>(column - table.columns.begin());
    if (reference.header) {
        if (table.header_rows == 0) return std::nullopt;
        return SheetRange{named->sheet, {table.first->row, at}, {table.first->row, at}};
    }
    const std::uint64_t first_row = static_cast<std::uint64_t>(table.first->row) + table.header_rows;
    const std::uint64_t last_row = table.last->row - std::min(table.last->row, table.totals_rows);
    if (first_row > last_row) return std::nullopt;
    return SheetRange{named->sheet, {static_cast<std::uint32_t>(first_row), at}, {static_cast<std::uint32_t>(last_row), at}};
}

// A range of one sheet, or a column of one of `tables`.
std::optional<SheetRange> resolve_formula(std::string_view formula, const std::vector<SheetTable>& tables) {
    if (auto range = parse_range_formula(formula)) return range;
    const auto reference = parse_column_reference(formula);
    return reference ? resolve_column_reference(*reference, tables) : std::nullopt;
}

// ---- the old ranges --------------------------------------------------------------------

// The old formulas read back; the first one that is not a range of one sheet.
struct ParsedRanges {
    std::vector<SeriesPlaces> series;
    std::optional<std::string> unparsed;
};

ParsedRanges parse_ranges(const std::vector<SeriesRanges>& old_ranges, const std::vector<SheetTable>& tables) {
    ParsedRanges parsed;
    for (const SeriesRanges& ranges : old_ranges) {
        SeriesPlaces places;
        for (std::size_t role = 0; role < RoleCount; ++role) {
            const std::optional<std::string>& formula = ranges.*role_members[role];
            if (!formula) continue;
            places[role] = resolve_formula(*formula, tables);
            if (!places[role] && !parsed.unparsed) parsed.unparsed = *formula;
        }
        parsed.series.push_back(std::move(places));
    }
    return parsed;
}

SeriesRanges formulas_of(const SeriesPlaces& places) {
    SeriesRanges ranges;
    for (std::size_t role = 0; role < RoleCount; ++role)
        if (places[role]) ranges.*role_members[role] = range_formula(*places[role]);
    return ranges;
}

// How many points (along) and levels (across) the series' data has in a role; nothing where
// the data has none.
std::optional<std::pair<std::size_t, std::size_t>> extent(Role role, const ChartData& data,
                                                          const ChartSeriesData& series) {
    const auto points = [](const std::optional<std::vector<ChartPoint>>& list) {
        return list ? std::optional(std::pair<std::size_t, std::size_t>{list->size(), 1}) : std::nullopt;
    };
    switch (role) {
        case Name: return series.name ? std::optional(std::pair<std::size_t, std::size_t>{1, 1}) : std::nullopt;
        case Categories:
            if (data.shape() != ChartDataShape::Categories) return std::nullopt;
            return std::pair{data.categories.size(), data.level_count()};
        case Values: return std::pair<std::size_t, std::size_t>{series.values.size(), 1};
        case XValues: return points(series.x_values);
        case Sizes: return points(series.sizes);
        case RoleCount: break;
    }
    return std::nullopt;
}

// ---- directions ------------------------------------------------------------------------

// Which way a series' points run: down a column (series in columns) or along a row.
enum class Direction : std::uint8_t { Down, Across };

std::uint32_t along_of(CellPosition p, Direction d) { return d == Direction::Down ? p.row : p.column; }
std::uint32_t across_of(CellPosition p, Direction d) { return d == Direction::Down ? p.column : p.row; }

// `along` points and `across` levels or columns on from `first`; nothing past the sheet's edge.
std::optional<CellPosition> step(CellPosition first, Direction d, std::size_t along, std::size_t across) {
    const std::uint64_t rows = first.row + static_cast<std::uint64_t>(d == Direction::Down ? along : across);
    const std::uint64_t columns = first.column + static_cast<std::uint64_t>(d == Direction::Down ? across : along);
    if (rows > max_sheet_row || columns > max_sheet_column) return std::nullopt;
    return CellPosition{static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns)};
}

// The first range of numbers that spans several cells one way: its way. Down when none does.
Direction data_direction(const std::vector<SeriesPlaces>& series) {
    for (const SeriesPlaces& places : series) {
        for (Role role : {Values, XValues, Sizes}) {
            if (!places[role]) continue;
            const SheetRange& r = *places[role];
            if (r.first.column == r.last.column && r.first.row < r.last.row) return Direction::Down;
            if (r.first.row == r.last.row && r.first.column < r.last.column) return Direction::Across;
        }
    }
    return Direction::Down;
}

// ---- ranges grown or shrunk in place ---------------------------------------------------

// The new ranges of the series: each old one kept at its first cell and sized to the new
// data; added series next to the last, one column (or column pair, or triple) on.
class InPlacePlanner {
public:
    InPlacePlanner(const std::vector<SeriesPlaces>& old, const ChartData& data)
        : old_(old), data_(data), direction_(data_direction(old)) {}

    std::vector<SeriesPlaces> plan() {
        std::vector<SeriesPlaces> planned;
        for (std::size_t i = 0; i < data_.series.size(); ++i) {
            const ChartSeriesData& series = data_.series[i];
            planned.push_back(i < old_.size() ? kept(old_[i], series) : added(planned, series));
        }
        return planned;
    }

    [[nodiscard]] Direction direction() const { return direction_; }
    std::optional<CellPosition> beyond;  // the first cell of a range that would run past the sheet

private:
    SeriesPlaces kept(const SeriesPlaces& old, const ChartSeriesData& series) {
        SeriesPlaces places;
        for (std::size_t role = 0; role < RoleCount; ++role) {
            const auto size = extent(static_cast<Role>(role), data_, series);
            if (old[role] && size) places[role] = sized(old[role]->sheet, old[role]->first, *size);
        }
        return places;
    }

    // A series after the last: its numbers in the next free columns (x, y, size for XY data),
    // from the row where the last series' values start, its name beside the last one's, its
    // categories the last one's.
    SeriesPlaces added(const std::vector<SeriesPlaces>& planned, const ChartSeriesData& series) {
        SeriesPlaces places;
        const SeriesPlaces& last = planned.back();
        if (!last[Values]) return places;
        const SheetRange& values = *last[Values];
        std::uint32_t next = 0;
        for (const auto* list : {&old_, &planned})
            for (const SeriesPlaces& p : *list)
                for (Role role : {Name, Values, XValues, Sizes})
                    if (p[role]) next = std::max(next, across_of(p[role]->last, direction_) + 1);
        const bool xy = data_.shape() != ChartDataShape::Categories;
        const std::array<std::pair<Role, std::uint32_t>, 3> columns = {
            {{XValues, 0}, {Values, xy ? 1u : 0u}, {Sizes, 2}}};
        for (const auto& [role, offset] : columns) {
            const auto size = extent(role, data_, series);
            if (size) places[role] = sized(values.sheet, at(along_of(values.first, direction_), next + offset), *size);
        }
        places[Categories] = last[Categories];
        if (last[Name] && series.name)
            places[Name] = sized(values.sheet, at(along_of(last[Name]->first, direction_), next + (xy ? 1 : 0)), {1, 1});
        return places;
    }

    [[nodiscard]] CellPosition at(std::uint32_t along, std::uint32_t across) const {
        return direction_ == Direction::Down ? CellPosition{along, across} : CellPosition{across, along};
    }

    std::optional<SheetRange> sized(const std::string& sheet, CellPosition first,
                                    std::pair<std::size_t, std::size_t> size) {
        if (size.first == 0 || size.second == 0) return std::nullopt;
        const auto last = first.row <= max_sheet_row && first.column <= max_sheet_column
                              ? step(first, direction_, size.first - 1, size.second - 1)
                              : std::nullopt;
        if (!last) {
            if (!beyond) beyond = first;
            return std::nullopt;
        }
        return SheetRange{sheet, first, *last};
    }

    const std::vector<SeriesPlaces>& old_;
    const ChartData& data_;
    Direction direction_;
};

// ---- cells -----------------------------------------------------------------------------

WorkbookCellValue number_cell(const ChartPoint& point) {
    if (!point) return {WorkbookCellKind::Empty, {}};
    return {WorkbookCellKind::Number, point->text};
}

WorkbookCellValue label_cell(const ChartLabel& label) {
    return {label.is_number ? WorkbookCellKind::Number : WorkbookCellKind::String, label.text};
}

bool same_range(const std::optional<SheetRange>& a, const SheetRange& b) {
    return a && a->sheet == b.sheet && a->first == b.first && a->last == b.last;
}

bool same_value(const WorkbookCellValue& a, const WorkbookCellValue& b) { return a.kind == b.kind && a.text == b.text; }

// The cells to write, by sheet; `clash` when two ranges would put different values in a cell.
struct CellWrites {
    std::map<std::string, std::map<CellPosition, WorkbookCellValue>> sheets;
    bool clash = false;

    void put(const std::string& sheet, CellPosition at, const WorkbookCellValue& value) {
        auto [found, added] = sheets[sheet].try_emplace(at, value);
        if (!added && !same_value(found->second, value)) clash = true;
    }
};

// The cells of the planned ranges holding the new data.
CellWrites cells_of(const std::vector<SeriesPlaces>& planned, const ChartData& data, Direction direction) {
    CellWrites writes;
    const auto put_points = [&](const std::optional<SheetRange>& range, const std::optional<std::vector<ChartPoint>>& points) {
        if (!range || !points) return;
        for (std::size_t i = 0; i < points->size(); ++i)
            writes.put(range->sheet, *step(range->first, direction, i, 0), number_cell((*points)[i]));
    };
    for (std::size_t s = 0; s < planned.size(); ++s) {
        const SeriesPlaces& places = planned[s];
        const ChartSeriesData& series = data.series[s];
        if (places[Name]) writes.put(places[Name]->sheet, places[Name]->first, {WorkbookCellKind::String, *series.name});
        // Series that share their categories write them once.
        const auto& categories = places[Categories];
        if (categories && (s == 0 || !same_range(planned[s - 1][Categories], *categories))) {
            for (std::size_t i = 0; i < data.categories.size(); ++i)
                for (std::size_t level = 0; level < data.categories[i].levels.size(); ++level)
                    writes.put(categories->sheet, *step(categories->first, direction, i, level),
                               label_cell(data.categories[i].levels[level]));
        }
        put_points(places[Values], series.values);
        put_points(places[XValues], series.x_values);
        put_points(places[Sizes], series.sizes);
    }
    return writes;
}

std::string cell_name(const std::string& sheet, CellPosition at) { return range_formula(sheet, at, at); }

bool contains(const SheetRange& range, CellPosition p) {
    return p.row >= range.first.row && p.row <= range.last.row && p.column >= range.first.column &&
           p.column <= range.last.column;
}

bool overlaps(const SheetRange& a, const SheetRange& b) {
    return a.first.row <= b.last.row && b.first.row <= a.last.row && a.first.column <= b.last.column &&
           b.first.column <= a.last.column;
}

std::uint64_t area(const SheetRange& range) {
    return static_cast<std::uint64_t>(range.last.row - range.first.row + 1) * (range.last.column - range.first.column + 1);
}

// A sheet's cells that hold something, those of them inside the chart's old ranges, and the
// headers of its number ranges (python-pptx writes "Size" above a bubble series' sizes): the
// data may be written over a header, but a header left over is kept.
struct SheetCells {
    std::unordered_map<std::uint64_t, WorksheetCell> held;
    std::set<CellPosition> chart;
    std::set<CellPosition> headers;

    static std::uint64_t key(CellPosition p) { return (static_cast<std::uint64_t>(p.row) << 32) | p.column; }
    [[nodiscard]] const WorksheetCell* find(CellPosition p) const {
        const auto found = held.find(key(p));
        return found == held.end() ? nullptr : &found->second;
    }
    // A cell that holds something other than the chart's data.
    [[nodiscard]] bool foreign(CellPosition p) const {
        return find(p) != nullptr && !chart.contains(p) && !headers.contains(p);
    }

    // The cell before the range's first one, when it holds something.
    void mark_header(const SheetRange& range, Direction d) {
        if (along_of(range.first, d) == 1) return;
        const CellPosition before = d == Direction::Down ? CellPosition{range.first.row - 1, range.first.column}
                                                         : CellPosition{range.first.row, range.first.column - 1};
        if (find(before)) headers.insert(before);
    }

    // Each range walked cell by cell, or the held cells tested against it, whichever is fewer.
    void mark_chart_cells(const SheetRange& range) {
        if (area(range) <= held.size()) {
            for (std::uint32_t row = range.first.row; row <= range.last.row; ++row)
                for (std::uint32_t column = range.first.column; column <= range.last.column; ++column)
                    if (find({row, column})) chart.insert({row, column});
            return;
        }
        for (const auto& [key, cell] : held)
            if (contains(range, cell.position)) chart.insert(cell.position);
    }
};

[[nodiscard]] Result<std::map<std::string, SheetCells>> read_sheets(ByteView xlsx, const std::vector<SeriesPlaces>& old) {
    std::map<std::string, SheetCells> sheets;
    for (const SeriesPlaces& places : old)
        for (const auto& range : places)
            if (range) sheets.try_emplace(range->sheet);
    for (auto& [name, cells] : sheets) {
        auto read = read_worksheet_cells(xlsx, name);
        if (!read) return pass(read);
        for (WorksheetCell& cell : *read)
            if (cell.has_value || cell.has_formula) cells.held[SheetCells::key(cell.position)] = std::move(cell);
    }
    const Direction direction = data_direction(old);
    for (const SeriesPlaces& places : old) {
        for (const auto& range : places)
            if (range) sheets[range->sheet].mark_chart_cells(*range);
        for (Role role : {Values, XValues, Sizes})
            if (places[role]) sheets[places[role]->sheet].mark_header(*places[role], direction);
    }
    return sheets;
}

// Whether the in-place writes fit: no cell claimed twice, none taken from other data.
bool fits(const CellWrites& writes, const std::map<std::string, SheetCells>& sheets) {
    if (writes.clash) return false;
    for (const auto& [sheet, cells] : writes.sheets)
        for (const auto& [at, value] : cells)
            if (sheets.at(sheet).foreign(at)) return false;
    return true;
}

// ---- written afresh --------------------------------------------------------------------

// The sheet and top-left cell of the old block: the first range's sheet, its ranges' corner.
std::optional<SheetRange> old_block(const std::vector<SeriesPlaces>& old) {
    std::optional<SheetRange> block;
    for (const SeriesPlaces& places : old) {
        for (const auto& range : places) {
            if (!range) continue;
            if (!block) block = *range;
            if (range->sheet != block->sheet) continue;
            block->first = {std::min(block->first.row, range->first.row), std::min(block->first.column, range->first.column)};
        }
    }
    return block;
}

struct Layout {
    CellWrites writes;
    std::vector<SeriesRanges> ranges;
};

// The data in the standard layout from the old block's corner; refused naming the first cell
// it would take from other data.
[[nodiscard]] Result<Layout> lay_out_afresh(const SheetRange& block, const ChartData& data,
                                            const std::map<std::string, SheetCells>& sheets) {
    SheetLayout layout = standard_layout(data, block.sheet, block.first);
    Layout laid{{}, std::move(layout.ranges)};
    const SheetCells& cells = sheets.at(block.sheet);
    for (const CellValue& cell : layout.cells) {
        const auto at = parse_cell_reference(cell.reference);
        if (!at) return failure(Message::ChartDataBeyondSheet, {cell_name(block.sheet, block.first)});
        if (cells.foreign(*at)) return failure(Message::ChartCellTaken, {cell_name(block.sheet, *at)});
        laid.writes.put(block.sheet, *at, cell.value);
    }
    return laid;
}

// ---- writing ---------------------------------------------------------------------------

// The chart's old cells that the new data does not take, emptied.
void empty_leftovers(CellWrites& writes, const std::map<std::string, SheetCells>& sheets) {
    for (const auto& [sheet, cells] : sheets) {
        auto& written = writes.sheets[sheet];
        for (const CellPosition& at : cells.chart) written.try_emplace(at, WorkbookCellValue{WorkbookCellKind::Empty, {}});
    }
}

// The header cells of the sheets' tables among the cells to write: one to empty keeps its
// column's name; one to take a number is refused (its table would be lost).
[[nodiscard]] Result<void> keep_table_headers(CellWrites& writes, const std::vector<SheetTable>& tables) {
    for (const SheetTable& sheet_table : tables) {
        const TableLayout& table = sheet_table.table;
        const auto found = writes.sheets.find(sheet_table.sheet);
        if (table.header_rows == 0 || !table.first || !table.last || found == writes.sheets.end()) continue;
        auto& cells = found->second;
        auto cell = cells.lower_bound(*table.first);
        while (cell != cells.end() && cell->first <= CellPosition{table.first->row, table.last->column}) {
            const WorkbookCellKind kind = cell->second.kind;
            if (kind == WorkbookCellKind::Number && cell->first.column >= table.first->column)
                return failure(Message::TableHeaderNotText, {cell_name(sheet_table.sheet, cell->first), table.name});
            cell = kind == WorkbookCellKind::Empty && cell->first.column >= table.first->column ? cells.erase(cell)
                                                                                                : std::next(cell);
        }
    }
    return {};
}

// A cell to be written or emptied that holds a formula: its value would be lost.
[[nodiscard]] Result<void> refuse_formulas(const CellWrites& writes, const std::map<std::string, SheetCells>& sheets) {
    for (const auto& [sheet, cells] : writes.sheets) {
        const SheetCells& old = sheets.at(sheet);
        for (const auto& [at, value] : cells)
            if (const WorksheetCell* cell = old.find(at); cell && cell->has_formula)
                return failure(Message::ChartCellHoldsFormula, {cell_name(sheet, at)});
    }
    return {};
}

// A table part with its new ref.
struct GrownTable {
    std::string part;
    std::string ref;
};

// The tables whose data rows the new ranges run past, each grown down to take them; refused
// when a range that starts in a table leaves it through its side or its totals row, or the
// table would grow into another one.
[[nodiscard]] Result<std::vector<GrownTable>> grow_tables(const std::vector<SeriesRanges>& ranges,
                                                          const std::vector<SheetTable>& tables) {
    std::vector<GrownTable> grown;
    for (const SheetTable& sheet_table : tables) {
        const TableLayout& table = sheet_table.table;
        if (!table.first || !table.last) continue;
        const SheetRange area{sheet_table.sheet, *table.first, *table.last};
        std::uint32_t last_row = table.last->row;
        for (const SeriesRanges& series : ranges) {
            for (const RangeMember member : role_members) {
                const auto range = series.*member ? parse_range_formula(*(series.*member)) : std::nullopt;
                if (!range || range->sheet != area.sheet || !contains(area, range->first) || contains(area, range->last))
                    continue;
                if (range->last.column > table.last->column || table.totals_rows > 0)
                    return failure(Message::ChartRangeLeavesTable, {range_formula(*range), table.name});
                last_row = std::max(last_row, range->last.row);
            }
        }
        const SheetRange grown_area{area.sheet, *table.first, {last_row, table.last->column}};
        for (const SheetTable& other : tables) {
            if (&other == &sheet_table || other.sheet != area.sheet || !other.table.first || !other.table.last) continue;
            if (overlaps(grown_area, SheetRange{other.sheet, *other.table.first, *other.table.last}))
                return failure(Message::ChartRangeLeavesTable, {range_formula(grown_area), table.name});
        }
        if (last_row != table.last->row)
            grown.push_back({sheet_table.part,
                             cell_reference(*table.first) + ":" + cell_reference({last_row, table.last->column})});
    }
    return grown;
}

// The workbook with the grown tables' refs set (their parts as the cell update left them).
[[nodiscard]] Result<ByteBuffer> write_table_refs(ByteBuffer workbook, const std::vector<GrownTable>& grown) {
    if (grown.empty()) return workbook;
    auto reader = PackageReader::open_buffer(std::move(workbook.bytes));
    if (!reader) return pass(reader);
    WriteRequest request{*reader, {}, {}, {}, {}, CopyPolicy::InMemoryCopy};
    for (const GrownTable& table : grown) {
        auto table_xml = read_required_archive_bytes(*reader, table.part);
        if (!table_xml) return pass(table_xml);
        request.replaced.emplace(table.part, set_table_ref(*table_xml, table.ref));
    }
    auto written = write_package_to_memory(request);
    if (!written) return pass(written);
    return ByteBuffer{std::move(*written)};
}

[[nodiscard]] Result<ByteBuffer> write_cells(ByteView xlsx, const CellWrites& writes) {
    ByteBuffer workbook{std::string(xlsx.bytes)};
    for (const auto& [sheet, cells] : writes.sheets) {
        if (cells.empty()) continue;
        JsonArg<WorkbookCellUpdates> updates;
        updates.value.reserve(cells.size());
        for (const auto& [at, value] : cells) updates.value.push_back({cell_reference(at), value});
        auto updated = update_workbook_cells(ByteView{workbook.bytes}, sheet, updates);
        if (!updated) return pass(updated);
        workbook = std::move(*updated);
    }
    return workbook;
}

}  // namespace

Result<ChartWorkbookUpdate> update_chart_workbook(ByteView xlsx, const std::vector<SeriesRanges>& old_ranges,
                                                  const ChartData& data) {
    auto tables = read_workbook_tables(xlsx);
    if (!tables) return pass(tables);
    ParsedRanges parsed = parse_ranges(old_ranges, *tables);
    if (parsed.unparsed) return failure(Message::ChartFormulaNotRange, {*parsed.unparsed});
    auto sheets = read_sheets(xlsx, parsed.series);
    if (!sheets) return pass(sheets);

    InPlacePlanner planner(parsed.series, data);
    const std::vector<SeriesPlaces> planned = planner.plan();
    ChartWorkbookUpdate update;
    CellWrites writes = cells_of(planned, data, planner.direction());
    const auto block = old_block(parsed.series);
    // Without a range there is neither a block nor a cell to write.
    if (!block || (!planner.beyond && fits(writes, *sheets))) {
        for (const SeriesPlaces& places : planned) update.ranges.push_back(formulas_of(places));
    } else {
        auto laid = lay_out_afresh(*block, data, *sheets);
        if (!laid) return pass(laid);
        writes = std::move(laid->writes);
        update.ranges = std::move(laid->ranges);
        update.moved = true;
    }
    empty_leftovers(writes, *sheets);
    if (auto kept = keep_table_headers(writes, *tables); !kept) return pass(kept);
    if (auto checked = refuse_formulas(writes, *sheets); !checked) return pass(checked);
    auto grown = grow_tables(update.ranges, *tables);
    if (!grown) return pass(grown);
    auto cells_written = write_cells(xlsx, writes);
    if (!cells_written) return pass(cells_written);
    auto workbook = write_table_refs(std::move(*cells_written), *grown);
    if (!workbook) return pass(workbook);
    update.workbook = std::move(*workbook);
    return update;
}

std::vector<SeriesRanges> plan_chart_ranges(const std::vector<SeriesRanges>& old_ranges, const ChartData& data) {
    // The tables are not known here: a column of one is kept as a formula naming no one range.
    const ParsedRanges parsed = parse_ranges(old_ranges, {});
    InPlacePlanner planner(parsed.series, data);
    const std::vector<SeriesPlaces> planned = planner.plan();
    std::vector<SeriesRanges> ranges;
    for (std::size_t s = 0; s < planned.size(); ++s) {
        SeriesRanges series = formulas_of(planned[s]);
        // A formula that names no one range is kept: the cells behind it are not known here.
        for (std::size_t role = 0; role < RoleCount && s < old_ranges.size(); ++role) {
            const auto& old = old_ranges[s].*role_members[role];
            if (old && !parsed.series[s][role] && extent(static_cast<Role>(role), data, data.series[s]))
                series.*role_members[role] = *old;
        }
        ranges.push_back(std::move(series));
    }
    return ranges;
}

}  // namespace velbrix
