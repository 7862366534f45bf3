#pragma once
// Merged cells and the table-style flags of an existing table.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

enum class MergeKind : std::uint8_t { Merge, Split };

// An inclusive range of cells; its anchor is (row_min, col_min).
struct CellRange {
    std::uint64_t row_min = 0;
    std::uint64_t row_max = 0;
    std::uint64_t col_min = 0;
    std::uint64_t col_max = 0;

    [[nodiscard]] bool holds(std::uint64_t row, std::uint64_t col) const {
        return row_min <= row && row <= row_max && col_min <= col && col <= col_max;
    }
};

// rowSpan, gridSpan, hMerge and vMerge of one cell of a merged or split range, each with
// its value or none (to be removed).
[[nodiscard]] std::vector<OptionalAttribute> table_cell_merge_attributes(MergeKind kind, std::uint64_t row,
                                                                         std::uint64_t col, const CellRange& range);

// Merges the range into one cell holding `paragraphs` (the other cells keep one empty
// paragraph), or splits it ("merge" or "split"). A range beyond the table or one that cuts
// through an existing merged region is refused; a split takes every merged region it
// touches apart whole. Count: cells rewritten plus, for a merge, paragraphs dropped. A table
// that does not exist: count 0.
[[nodiscard]] Result<SlideEdit> set_table_cell_merge_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                              std::uint64_t row_min, std::uint64_t row_max,
                                                              std::uint64_t col_min, std::uint64_t col_max,
                                                              std::string_view kind,
                                                              const std::vector<std::string>& paragraphs);

// Sets (true) or clears (false) the named flags on the table's a:tblPr, which is added when
// missing. Names: firstRow, firstCol, lastRow, lastCol, bandRow, bandCol. Count 1, or 0 when
// the table does not exist.
[[nodiscard]] Result<SlideEdit> set_table_style_flags_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                               const std::map<std::string, bool, std::less<>>& flags);

}  // namespace velbrix
