#pragma once
// The workbook behind a new chart: a minimal SpreadsheetML package of our own writing with
// one sheet, "Sheet1", holding the chart's data, so that PowerPoint can open it for editing.

#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_sheet_layout.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

// The name of the one sheet.
inline constexpr std::string_view chart_sheet_name = "Sheet1";

// The .xlsx bytes of a workbook whose sheet holds `cells` (numbers as written, texts as
// shared strings, empty cells left out): content types, package and workbook relationships,
// workbook, worksheet, shared strings and the smallest styles part Excel accepts.
[[nodiscard]] Result<std::string> chart_workbook_xlsx(const std::vector<CellValue>& cells);

}  // namespace velbrix
