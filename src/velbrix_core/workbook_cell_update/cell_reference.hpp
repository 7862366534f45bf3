#pragma once
// Cell references ("B2", "$AA$10") and the positions they name.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrix {

// A cell position: row and column, both from 1. Positions sort by row, then column.
struct CellPosition {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    auto operator<=>(const CellPosition&) const = default;
};

// The sheet's limits: column XFD, row 1048576.
inline constexpr std::uint32_t max_sheet_column = 16384;
inline constexpr std::uint32_t max_sheet_row = 1048576;

// "$" removed, then 1 to 3 letters of either case and a row number (one leading "+"
// allowed), both within the sheet's limits; nothing for anything else.
[[nodiscard]] std::optional<CellPosition> parse_cell_reference(std::string_view text);

// The column letters (28 gives AB) and the reference (row 3, column 28 gives AB3).
[[nodiscard]] std::string column_letters(std::uint32_t column);
[[nodiscard]] std::string cell_reference(std::uint32_t row, std::uint32_t column);
[[nodiscard]] inline std::string cell_reference(CellPosition p) { return cell_reference(p.row, p.column); }

// A row or column number: unsigned 32-bit decimal, one leading "+" allowed.
[[nodiscard]] std::optional<std::uint32_t> parse_u32(std::string_view digits);

}  // namespace velbrix
