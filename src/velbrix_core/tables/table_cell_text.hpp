#pragma once
// The text of one table cell: the cell keeps exactly the new text, one paragraph per line,
// in the formatting of its first paragraph and run.

#include <cstdint>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/table_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

// The cell's paragraphs become the lines of `replacement`, each in the form of the cell's
// first paragraph (its properties, its first run's properties, its end properties); a cell
// without a text body gets one. Count 1, or 0 when the cell does not exist.
[[nodiscard]] Result<SlideEdit> replace_table_cell_text_in_slide(std::string_view slide_xml,
                                                                 std::uint64_t table_index, std::uint64_t row_index,
                                                                 std::uint64_t col_index, std::string_view replacement);

// The same on the slide at `slide_index` of a package, written to `output`.
[[nodiscard]] Result<TableCellReplacementSummary> replace_table_cell_text(
    std::string_view input, std::string_view output, std::uint64_t slide_index, std::uint64_t table_index,
    std::uint64_t row_index, std::uint64_t col_index, std::string_view replacement);

}  // namespace velbrix
