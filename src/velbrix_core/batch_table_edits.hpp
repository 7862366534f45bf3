/*
 * Declares the table edits an edit batch can dispatch. Each takes a slide's XML as a view and the
 * index of a table in it, and returns the resulting SlideEdit or an error. Which implementation
 * answers these calls is fixed at build time in batch_table_edits.cpp.
 */
#pragma once
// The table edits an edit batch dispatches to: cell text, merges, style flags, rows and
// columns of the table counted `table_index` in the slide.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/slide_edit.hpp"

namespace velbrix::batch_tables {

[[nodiscard]] Result<SlideEdit> replace_cell_text(std::string_view slide_xml, std::uint64_t table_index,
                                                  std::uint64_t row_index, std::uint64_t col_index,
                                                  std::string_view replacement);
// The row and column bounds come in as two pairs, min then max; kind and paragraphs are passed on
// as given.
[[nodiscard]] Result<SlideEdit> set_cell_merge(std::string_view slide_xml, std::uint64_t table_index,
                                               std::uint64_t row_min, std::uint64_t row_max, std::uint64_t col_min,
                                               std::uint64_t col_max, std::string_view kind,
                                               const std::vector<std::string>& paragraphs);
// std::less<> lets the map be searched by string_view without building a std::string.
[[nodiscard]] Result<SlideEdit> set_style_flags(std::string_view slide_xml, std::uint64_t table_index,
                                                const std::map<std::string, bool, std::less<>>& flags);
[[nodiscard]] Result<SlideEdit> insert_row(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t row_index);
[[nodiscard]] Result<SlideEdit> delete_row(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t row_index);
[[nodiscard]] Result<SlideEdit> insert_column(std::string_view slide_xml, std::uint64_t table_index,
                                              std::uint64_t col_index);
[[nodiscard]] Result<SlideEdit> delete_column(std::string_view slide_xml, std::uint64_t table_index,
                                              std::uint64_t col_index);

}  // namespace velbrix::batch_tables
