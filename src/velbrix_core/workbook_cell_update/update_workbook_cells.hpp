#pragma once
// Setting or emptying cells of one worksheet of a workbook package given as bytes; the
// whole new package comes back as bytes. Nothing is read from or written to disk.

#include <string_view>

#include "velbrix_core/base/byte_buffer.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/workbook_records.hpp"

namespace velbrix {

// The package with the updates applied to the sheet named `sheet_name` (exact match). The
// worksheet, and where needed the shared strings, the sheet's tables and the workbook's
// calculation properties, are rewritten; every other entry is copied raw, in its place.
[[nodiscard]] Result<ByteBuffer> update_workbook_cells(ByteView xlsx, std::string_view sheet_name,
                                                       const JsonArg<WorkbookCellUpdates>& cells);

}  // namespace velbrix
