/*
 * Turns chart data into worksheet cells and range formulas, and reads such formulas back.
 * standard_layout chooses the category or XY layout by the data's shape and feeds a LayoutWriter.
 * The writer places each cell at an offset from the origin, widens the layout's block to cover it,
 * and builds the formulas each series gets. range_formula writes absolute, sheet-qualified
 * references and quotes the sheet name only when needs_quotes asks for it. parse_range_formula
 * reads a sheet prefix with read_sheet, then one cell or one colon-separated pair.
 */
#include "velbrix_core/charts/chart_sheet_layout.hpp"

#include <cstdint>
#include <utility>

namespace velbrix {

namespace {

// Rows and columns are counted from origin itself, so offset(origin, 0, 0) is origin.
CellPosition offset(CellPosition origin, std::size_t rows, std::size_t columns) {
    return {origin.row + static_cast<std::uint32_t>(rows), origin.column + static_cast<std::uint32_t>(columns)};
}

// The values of one column below its header, or nothing when there are none.
std::optional<std::string> column_formula(std::string_view sheet, CellPosition header, std::size_t count) {
    // The header sits at row 0 and the values at rows 1..count. With header B1 and count 3 this
    // gives Sheet1!$B$2:$B$4.
    if (count == 0) return std::nullopt;
    return range_formula(sheet, offset(header, 1, 0), offset(header, count, 0));
}

WorkbookCellValue number_cell(const ChartPoint& point) {
    if (!point) return {WorkbookCellKind::Empty, {}};
    return {WorkbookCellKind::Number, point->text};
}

WorkbookCellValue label_cell(const ChartLabel& label) {
    return {label.is_number ? WorkbookCellKind::Number : WorkbookCellKind::String, label.text};
}

WorkbookCellValue name_cell(const std::optional<std::string>& name) {
    if (!name) return {WorkbookCellKind::Empty, {}};
    return {WorkbookCellKind::String, *name};
}

// Gathers a layout's cells and formulas relative to one origin; `layout` is read out once all
// cells are put.
class LayoutWriter {
public:
    LayoutWriter(std::string_view sheet, CellPosition origin) : sheet_(sheet), origin_(origin) {
        layout.first = layout.last = origin;
    }

    // The block starts as the single origin cell and only grows, so layout.last is the furthest
    // row and column put so far.
    void put(std::size_t row, std::size_t column, WorkbookCellValue value) {
        const CellPosition at = offset(origin_, row, column);
        if (at.row > layout.last.row) layout.last.row = at.row;
        if (at.column > layout.last.column) layout.last.column = at.column;
        layout.cells.push_back({cell_reference(at), std::move(value)});
    }
    void put_column(std::size_t column, const std::vector<ChartPoint>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) put(1 + i, column, number_cell(points[i]));
    }
    [[nodiscard]] std::optional<std::string> column(std::size_t column, std::size_t count) const {
        return column_formula(sheet_, offset(origin_, 0, column), count);
    }
    [[nodiscard]] std::string header(std::size_t column) const {
        const CellPosition at = offset(origin_, 0, column);
        return range_formula(sheet_, at, at);
    }
    [[nodiscard]] std::string_view sheet() const { return sheet_; }
    [[nodiscard]] CellPosition origin() const { return origin_; }
    SheetLayout layout;

private:
    std::string_view sheet_;
    CellPosition origin_;
};

void lay_out_categories(const ChartData& data, LayoutWriter& out) {
    const std::size_t levels = data.level_count();
    for (std::size_t i = 0; i < data.categories.size(); ++i)
        for (std::size_t level = 0; level < levels; ++level)
            out.put(1 + i, level, label_cell(data.categories[i].levels[level]));
    // One rectangle covers every category level. With 4 categories, 2 levels and origin A1 it is
    // A2:B5; with no categories the series get no categories formula.
    std::optional<std::string> categories;
    if (!data.categories.empty())
        categories = range_formula(out.sheet(), offset(out.origin(), 1, 0),
                                   offset(out.origin(), data.categories.size(), levels - 1));
    for (std::size_t s = 0; s < data.series.size(); ++s) {
        const ChartSeriesData& series = data.series[s];
        // Series columns follow the category columns. With one level, series 0 goes in column B
        // (name B1) and series 1 in column C.
        const std::size_t column = levels + s;
        out.put(0, column, name_cell(series.name));
        out.put_column(column, series.values);
        out.layout.ranges.push_back(
            {out.header(column), categories, out.column(column, series.values.size()), std::nullopt, std::nullopt});
    }
}

void lay_out_xy(const ChartData& data, LayoutWriter& out) {
    const bool bubble = data.shape() == ChartDataShape::Bubble;
    const std::size_t width = bubble ? 3 : 2;
    for (std::size_t s = 0; s < data.series.size(); ++s) {
        const ChartSeriesData& series = data.series[s];
        // Each series takes `width` adjacent columns. For bubble series 1 from A1: x in D, y in E,
        // sizes in F, and the name in E1 above the y column.
        const std::size_t x = s * width;
        const std::size_t count = series.values.size();
        out.put(0, x + 1, name_cell(series.name));
        // x_values, and sizes for bubble data, are dereferenced without a check, so the data must
        // carry them.
        out.put_column(x, *series.x_values);
        out.put_column(x + 1, series.values);
        // Every formula of the series uses the y count, so x and size columns are sized like the
        // values.
        SeriesRanges ranges{out.header(x + 1), std::nullopt, out.column(x + 1, count), out.column(x, count),
                            std::nullopt};
        if (bubble) {
            out.put_column(x + 2, *series.sizes);
            ranges.sizes = out.column(x + 2, count);
        }
        out.layout.ranges.push_back(std::move(ranges));
    }
}

// A sheet name needs quotes unless it is letters, digits, "_" and "." not starting with a digit
// and not itself a cell reference.
bool needs_quotes(std::string_view sheet) {
    // A digit first, as in "2024", forces quotes, as does an empty name.
    if (sheet.empty() || (sheet.front() >= '0' && sheet.front() <= '9')) return true;
    for (char c : sheet) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '.' || static_cast<unsigned char>(c) >= 0x80;
        if (!plain) return true;
    }
    // A name like "A1" is all plain characters yet would read as a cell, so it is quoted.
    return parse_cell_reference(sheet).has_value();
}

std::string quoted_sheet(std::string_view sheet) {
    if (!needs_quotes(sheet)) return std::string(sheet);
    // Embedded apostrophes are doubled: It's becomes 'It''s'.
    std::string out = "'";
    for (char c : sheet) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::string absolute_reference(CellPosition at) {
    return "$" + column_letters(at.column) + "$" + std::to_string(at.row);
}

// The sheet part of a formula and where its cells start: 'It''s'! or Sheet1!.
std::optional<std::pair<std::string, std::size_t>> read_sheet(std::string_view formula) {
    // For 'It''s'!$A$1 the doubled quote yields one apostrophe, the closing quote at index 6 is
    // followed by '!', and the cells start at 8.
    if (formula.starts_with('\'')) {
        std::string sheet;
        for (std::size_t i = 1; i < formula.size(); ++i) {
            if (formula[i] != '\'') {
                sheet += formula[i];
                continue;
            }
            if (i + 1 < formula.size() && formula[i + 1] == '\'') {
                sheet += '\'';
                ++i;
                continue;
            }
            // A closing quote not followed by '!', or a quoted empty name, is rejected.
            if (i + 1 < formula.size() && formula[i + 1] == '!' && !sheet.empty()) return std::pair{sheet, i + 2};
            return std::nullopt;
        }
        return std::nullopt;
    }
    const std::size_t bang = formula.find('!');
    if (bang == std::string_view::npos || bang == 0) return std::nullopt;
    const std::string_view sheet = formula.substr(0, bang);
    // An unquoted prefix is accepted only if range_formula would also leave it unquoted, so "My
    // Sheet!A1" is refused.
    if (needs_quotes(sheet)) return std::nullopt;
    return std::pair{std::string(sheet), bang + 1};
}

}  // namespace

SheetLayout standard_layout(const ChartData& data, std::string_view sheet, CellPosition origin) {
    LayoutWriter out(sheet, origin);
    if (data.shape() == ChartDataShape::Categories)
        lay_out_categories(data, out);
    else
        lay_out_xy(data, out);
    return std::move(out.layout);
}

std::string range_formula(std::string_view sheet, CellPosition first, CellPosition last) {
    std::string out = quoted_sheet(sheet) + "!" + absolute_reference(first);
    // A single cell is written without a colon, as Sheet1!$B$1.
    if (last != first) out += ":" + absolute_reference(last);
    return out;
}

std::string range_formula(const SheetRange& range) { return range_formula(range.sheet, range.first, range.last); }

std::optional<SheetRange> parse_range_formula(std::string_view formula) {
    auto sheet = read_sheet(formula);
    if (!sheet) return std::nullopt;
    const std::string_view cells = formula.substr(sheet->second);
    // With no colon, substr(0, npos) takes the whole text and the range is that one cell.
    const std::size_t colon = cells.find(':');
    const auto first = parse_cell_reference(cells.substr(0, colon));
    if (!first) return std::nullopt;
    const auto last = colon == std::string_view::npos ? first : parse_cell_reference(cells.substr(colon + 1));
    // Reversed ranges such as $B$5:$B$2 are refused, so first is always top-left of last.
    if (!last || last->row < first->row || last->column < first->column) return std::nullopt;
    return SheetRange{std::move(sheet->first), *first, *last};
}

}  // namespace velbrix
