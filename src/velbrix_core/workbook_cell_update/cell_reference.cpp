/*
 * Converts between A1-style cell references and numeric row and column positions, and rejects any
 * position outside the sheet limits.
 */
#include "velbrix_core/workbook_cell_update/cell_reference.hpp"

#include <algorithm>
#include <limits>

#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Bijective base 26: A = 1, Z = 26, AA = 27.
std::uint32_t column_number(std::string_view letters) {
    std::uint32_t column = 0;
    // Lower-cases each letter with | 0x20 and adds it in bijective base 26, so "AB" gives 1 * 26 +
    // 2 = 28.
    for (char c : letters) column = column * 26 + static_cast<std::uint32_t>((c | 0x20) - 'a' + 1);
    return column;
}

}  // namespace

std::optional<std::uint32_t> parse_u32(std::string_view digits) {
    const auto value = parse_u64(digits);
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<CellPosition> parse_cell_reference(std::string_view text) {
    // Dollar signs of absolute references are dropped first, so "$B$3" parses as "B3".
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '$') plain += c;
    // The row starts at the first digit, or at the "+" that may lead it (A+3 is row 3).
    const auto split = plain.find_first_of("+0123456789");
    // A split at 0 means there are no column letters.
    if (split == std::string::npos || split == 0) return std::nullopt;
    const std::string_view letters = std::string_view(plain).substr(0, split);
    const std::string_view row_text = std::string_view(plain).substr(split);
    // Allowing at most three letters keeps column_number far inside 32 bits before the
    // max_sheet_column check.
    if (letters.empty() || letters.size() > 3 || !std::all_of(letters.begin(), letters.end(), is_ascii_letter)) {
        return std::nullopt;
    }
    const auto row = parse_u32(row_text);
    const std::uint32_t column = column_number(letters);
    // Row 0 is rejected, as are a row or column beyond the sheet limits.
    if (!row || *row == 0 || *row > max_sheet_row || column > max_sheet_column) return std::nullopt;
    return CellPosition{*row, column};
}

std::string column_letters(std::uint32_t column) {
    std::string letters;
    while (column > 0) {
        // column_letters(28): 27 % 26 = 1 gives 'B' and column becomes 1, then 0 gives 'A', for
        // "AB". Column 0 gives the empty string.
        const std::uint32_t digit = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

std::string cell_reference(std::uint32_t row, std::uint32_t column) {
    return column_letters(column) + std::to_string(row);
}

}  // namespace velbrix
