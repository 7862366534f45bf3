#pragma once
// Reading the cells of one worksheet of a workbook package given as bytes: where each cell is,
// whether it holds a value or a formula, and its value's text. One streaming pass over the
// worksheet; nothing is written.

#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/base/byte_buffer.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/workbook_cell_update/cell_reference.hpp"
#include "velbrix_core/workbook_cell_update/table_header_sync.hpp"

namespace velbrix {

struct WorksheetCell {
    CellPosition position;
    bool has_value = false;    // a v or is child
    bool has_formula = false;  // an f child
    std::string value;         // the text of v (XML unescaped) or of is; a shared string's item text
    bool shared_string = false;  // t="s": value is the item index until resolved
};

// The cells of a worksheet part, in document order; shared strings not yet resolved. A row or
// cell whose place cannot be told, a cell outside its row, or input ending inside a cell is
// refused as the cell update refuses it.
[[nodiscard]] Result<std::vector<WorksheetCell>> scan_worksheet_cells(std::string_view worksheet_xml);

// The cells of the sheet named `sheet_name` (exact match) of the package, shared strings
// resolved to their items' stored texts.
[[nodiscard]] Result<std::vector<WorksheetCell>> read_worksheet_cells(ByteView xlsx, std::string_view sheet_name);

// A table of the workbook, the name of the sheet that holds it and its part.
struct SheetTable {
    std::string sheet;
    std::string part;
    TableLayout table;
};

// The tables of every sheet of the package, sheets in workbook order.
[[nodiscard]] Result<std::vector<SheetTable>> read_workbook_tables(ByteView xlsx);

}  // namespace velbrix
