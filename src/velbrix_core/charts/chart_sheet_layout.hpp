#pragma once
// Where a chart's data lies in a worksheet: the standard layout of new data, and the range
// formulas (Sheet1!$B$2:$B$5) that tie a chart's series to their cells.
//
// The standard layout, from a top-left cell: for category charts the names in the first row
// (one column per series), the categories in the first column(s) (one per level, outermost
// first), the values below each name; for XY charts a pair of columns per series, side by side
// (x, y; bubble charts x, y, size), the name above the y column.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/models/workbook_records.hpp"
#include "velbrix_core/workbook_cell_update/cell_reference.hpp"

namespace velbrix {

// The worksheet references of one series, as formulas; nothing where the series has none.
struct SeriesRanges {
    std::optional<std::string> name, categories, values, x_values, sizes;
};

// A cell of a layout: its reference ("B2") and what it is to hold.
struct CellValue {
    std::string reference;
    WorkbookCellValue value;
};

struct SheetLayout {
    std::vector<CellValue> cells;      // row by row, left to right
    std::vector<SeriesRanges> ranges;  // one per series of the data
    CellPosition first, last;          // the block the layout takes
};

// A range of one sheet, as a formula names it.
struct SheetRange {
    std::string sheet;
    CellPosition first, last;
};

// `data` laid out on `sheet` from `origin`.
[[nodiscard]] SheetLayout standard_layout(const ChartData& data, std::string_view sheet, CellPosition origin);

// 'My Sheet'!$A$2:$A$5, Sheet1!$B$1 (one cell): the sheet name quoted when it must be.
[[nodiscard]] std::string range_formula(std::string_view sheet, CellPosition first, CellPosition last);
[[nodiscard]] std::string range_formula(const SheetRange& range);

// A formula naming one rectangular range of one sheet, read back; nothing for anything else
// (several areas, defined names, functions).
[[nodiscard]] std::optional<SheetRange> parse_range_formula(std::string_view formula);

}  // namespace velbrix
