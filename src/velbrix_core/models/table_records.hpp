#pragma once
// Records of the table operations: the cell texts of a new table and the two results.

#include <cstdint>
#include <string>
#include <string_view>

#include "velbrix_core/json/json_reader.hpp"
#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// One cell text of a new table: [row, column, text] in JSON.
struct CellText {
    std::uint64_t row = 0;
    std::uint64_t col = 0;
    std::string text;
};

template <>
inline constexpr auto record_fields<CellText> =
    fields(field("row", &CellText::row), field("col", &CellText::col), field("text", &CellText::text));

struct TableAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::uint64_t table_index = 0;
    std::uint64_t shape_id = 0;
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<TableAddSummary> =
    fields(field("path", &TableAddSummary::path), field("slide_index", &TableAddSummary::slide_index),
           field("slide_part", &TableAddSummary::slide_part), field("table_index", &TableAddSummary::table_index),
           field("shape_id", &TableAddSummary::shape_id), field("rows", &TableAddSummary::rows),
           field("cols", &TableAddSummary::cols), flattened(&TableAddSummary::facts));

struct TableCellReplacementSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    std::uint64_t row_index = 0;
    std::uint64_t col_index = 0;
    std::uint64_t replacements = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<TableCellReplacementSummary> = fields(
    field("path", &TableCellReplacementSummary::path),
    field("slide_index", &TableCellReplacementSummary::slide_index),
    field("table_index", &TableCellReplacementSummary::table_index),
    field("row_index", &TableCellReplacementSummary::row_index),
    field("col_index", &TableCellReplacementSummary::col_index),
    field("replacements", &TableCellReplacementSummary::replacements), flattened(&TableCellReplacementSummary::facts));

namespace json {
template <>
inline constexpr std::string_view record_name<CellText> = "CellText";
// Exactly three values: an element of another length is refused, and so is an object.
template <>
inline constexpr bool array_form_only<CellText> = true;
}  // namespace json

}  // namespace velbrix
