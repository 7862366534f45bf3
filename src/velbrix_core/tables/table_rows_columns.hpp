#pragma once
// Whole rows and columns of an existing table: insert and delete. New cells take the cell
// and text formatting of their neighbour (the row above, or the first row; the column to
// the left, or the first column), and the graphic frame's size follows the grid.

#include <cstdint>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

// A row at `row_index` (the row count appends). Count 1.
[[nodiscard]] Result<SlideEdit> insert_table_row_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                          std::uint64_t row_index);
// Drops the row. Count 1.
[[nodiscard]] Result<SlideEdit> delete_table_row_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                          std::uint64_t row_index);
// A grid column and one cell per row at `col_index` (the column count appends). Count: the
// grid column plus the cells written.
[[nodiscard]] Result<SlideEdit> insert_table_column_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                             std::uint64_t col_index);
// Drops the grid column and the cell at `col_index` of every row. Count: elements dropped.
[[nodiscard]] Result<SlideEdit> delete_table_column_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                             std::uint64_t col_index);

}  // namespace velbrix
