#pragma once
// Keeping Excel tables consistent with their header cells: a header cell set to a new text
// renames its table column; one set to a number, emptied, or given the name of another
// column of the same table is refused (Excel would repair the file by dropping the table).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/workbook_cell_update/cell_reference.hpp"
#include "velbrix_core/workbook_cell_update/cell_update_set.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"

namespace velbrix {

// A table as its part states it: its name (displayName, else name), its ref's corner cells,
// its header and totals row counts and its column names (stored form).
struct TableLayout {
    std::string name;
    std::optional<CellPosition> first;
    std::optional<CellPosition> last;
    std::uint32_t header_rows = 1;
    std::uint32_t totals_rows = 0;
    std::vector<std::string> columns;
};
[[nodiscard]] Result<TableLayout> read_table_layout(std::string_view table_xml);

// The table part with `ref` as the ref of the table and of its autoFilter.
[[nodiscard]] std::string set_table_ref(std::string_view table_xml, std::string_view ref);

// The table parts of the worksheet (through its table relationships; external ones skipped).
[[nodiscard]] Result<std::vector<NamedPart>> read_sheet_tables(const PackageReader& reader,
                                                               std::string_view worksheet_part);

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
