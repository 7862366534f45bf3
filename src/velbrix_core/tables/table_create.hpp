#pragma once
// New tables: a graphic frame holding a table of empty cells or of given cell texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/table_records.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"

namespace velbrix {

// The graphic frame of a new table: id, position, size, grid and rows.
[[nodiscard]] std::string table_shape_xml(std::uint64_t shape_id, std::uint64_t x, std::uint64_t y,
                                          std::uint64_t cx, std::uint64_t cy, std::string_view grid,
                                          std::string_view rows);

// The slide text with a new table at the end of its shape tree (before a trailing
// p:extLst), named and numbered with the next free shape id. Each cell holds the text of the
// first cell text naming it, one paragraph per line, or one empty paragraph.
[[nodiscard]] Result<ShapeInsertion> add_table_to_slide_xml(std::string_view slide_xml, std::uint64_t rows,
                                                            std::uint64_t cols, std::uint64_t x, std::uint64_t y,
                                                            std::uint64_t cx, std::uint64_t cy,
                                                            const std::vector<CellText>& cell_texts);

// A new table on the slide at `slide_index`, written to `output`.
[[nodiscard]] Result<TableAddSummary> add_slide_table_impl(std::string_view input, std::string_view output,
                                                           std::uint64_t slide_index, std::uint64_t rows,
                                                           std::uint64_t cols, std::uint64_t x, std::uint64_t y,
                                                           std::uint64_t cx, std::uint64_t cy,
                                                           const std::vector<CellText>& cell_texts);

// The two exported forms: every cell empty, or cells from a JSON list of [row, col, text].
[[nodiscard]] Result<TableAddSummary> add_slide_table(std::string_view input, std::string_view output,
                                                      std::uint64_t slide_index, std::uint64_t rows,
                                                      std::uint64_t cols, std::uint64_t x, std::uint64_t y,
                                                      std::uint64_t cx, std::uint64_t cy);
[[nodiscard]] Result<TableAddSummary> add_slide_table_with_cell_texts(
    std::string_view input, std::string_view output, std::uint64_t slide_index, std::uint64_t rows,
    std::uint64_t cols, std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy,
    const JsonArg<std::vector<CellText>>& cell_texts);

}  // namespace velbrix
