#pragma once
// Records of the table operations: the cell texts of a new table and the two results.

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// One cell text of a new table: [row, column, text] in JSON.
struct CellText {
    std::uint64_t row = 0;
    std::uint64_t col = 0;
    std::string text;
};

// Exactly three values, the indices non-negative integers: nlohmann's own errors refuse
// anything else (an element of another length fails in at(), a negative or fractional
// index in get_ref()).
inline void from_json(const nlohmann::json& j, CellText& cell) {
    using unsigned_t = nlohmann::json::number_unsigned_t;
    const std::size_t length = j.get_ref<const nlohmann::json::array_t&>().size();
    (void)j.at(length == 3 ? 0 : std::max<std::size_t>(length, 3));
    cell.row = j.at(0).get_ref<const unsigned_t&>();
    cell.col = j.at(1).get_ref<const unsigned_t&>();
    cell.text = j.at(2).get_ref<const std::string&>();
}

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

}  // namespace velbrix
