#pragma once
// The table reader that table edits check their targets with: a table's grid, row heights and
// the merge flags of its cells.

#include <cstdint>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// The grid, row heights and cell merge flags of the table with this index (every table
// element of the slide in document order, from 0). InvalidInput "table index {} was not
// found" when there is no such table; Xml for malformed XML before the table ends.
[[nodiscard]] Result<TableInspection> inspect_slide_table(std::string_view slide_xml, std::uint64_t table_index);

// rowSpan, gridSpan, vMerge and hMerge of a cell's start tag.
[[nodiscard]] CellMergeFlags extract_cell_merge_flags(const xml::Event& cell_start);

}  // namespace velbrix
