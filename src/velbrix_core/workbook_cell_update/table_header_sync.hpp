#pragma once
// Keeping Excel tables consistent with their header cells: a header cell set to a new text
// renames its table column; one set to a number, emptied, or given the name of another
// column of the same table is refused (Excel would repair the file by dropping the table).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/workbook_cell_update/cell_update_set.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"

namespace velbrix {

// The table part with its column names following the updates of its header row; nothing
// when no name changes. Invalid input "cell {} is a header of table {} and must hold text"
// or "cell {} would give table {} two columns named {}".
[[nodiscard]] Result<std::optional<std::string>> rename_table_columns(std::string_view table_xml,
                                                                      const CellUpdateSet& updates);

// The rewritten table parts of the worksheet (through its table relationships).
[[nodiscard]] Result<std::vector<NamedPart>> sync_table_headers(const PackageReader& reader,
                                                                std::string_view worksheet_part,
                                                                const CellUpdateSet& updates);

}  // namespace velbrix
