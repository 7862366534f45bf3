/*
 * Validates a call's cell updates and collapses them into a CellUpdateSet. collect_cell_updates
 * parses each reference, checks each number with is_finite_decimal, and folds the updates into two
 * maps keyed by position, so a later update of a cell replaces an earlier one, whether it writes a
 * value or empties the cell. Because std::map orders by CellPosition, both output vectors come out
 * sorted. That order is what lets empties use a binary search.
 */
#include "velbrix_core/workbook_cell_update/cell_update_set.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// The decimal exponent of the mantissa's leading digit (123.4 and 0 give 2; 0.001 gives -3).
long magnitude_of(std::string_view mantissa, long exponent) {
    // With no nonzero digit the magnitude is LONG_MIN, so an all-zero mantissa always counts as
    // tiny.
    const auto first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return LONG_MIN;
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    // The digit count before the point gives the power; a first digit after the point needs no
    // extra -1, e.g. "5" gives 0+1-0-1 = 0, and "0.001" gives 0+1-4-0 = -3.
    return exponent + static_cast<long>(point) - static_cast<long>(first) - (first > point ? 0 : 1);
}

}  // namespace

// The syntax scan comes first because from_chars alone would also take forms such as "inf", "nan"
// or a bare "." that are not finite decimals.
bool is_finite_decimal(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t mantissa_start = at;
    const std::size_t whole_end = skip_digits(text, at);
    std::size_t mantissa_end = whole_end;
    if (mantissa_end < text.size() && text[mantissa_end] == '.') mantissa_end = skip_digits(text, mantissa_end + 1);
    const std::string_view mantissa = text.substr(mantissa_start, mantissa_end - mantissa_start);
    if (mantissa.empty() || mantissa == ".") return false;
    long exponent = 0;
    at = mantissa_end;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t digits = at + 1;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
        const std::size_t end = skip_digits(text, digits);
        if (end == digits) return false;
        // Far beyond any double either way: no need for the exact value.
        const std::string_view exponent_digits = text.substr(digits, std::min<std::size_t>(end - digits, 6));
        std::from_chars(exponent_digits.data(), exponent_digits.data() + exponent_digits.size(), exponent);
        // Exponents longer than six digits become ±999999, which is still enough to decide
        // overflow or underflow in magnitude_of.
        if (end - digits > 6) exponent = 999999;
        if (text[at + 1] == '-') exponent = -exponent;
        at = end;
    }
    if (at != text.size()) return false;
    // Leading "+" is not for from_chars. Out of range: overflow is not finite, underflow
    // merely rounds towards zero.
    const std::string_view unsigned_text = text.substr(text.front() == '+' ? 1 : 0);
    const char* end = unsigned_text.data() + unsigned_text.size();
    double value = 0;
    const auto parsed = std::from_chars(unsigned_text.data(), end, value);
    if (parsed.ec == std::errc()) return parsed.ptr == end;
    // For example, "1e400" has magnitude 400 and fails, while "1e-400" has magnitude -400 and is
    // accepted as a value that rounds to zero.
    return parsed.ec == std::errc::result_out_of_range && magnitude_of(mantissa, exponent) < 0;
}

bool CellUpdateSet::empties(CellPosition position) const {
    return std::binary_search(emptied.begin(), emptied.end(), position);
}

bool CellUpdateSet::has_strings() const {
    return std::any_of(values.begin(), values.end(),
                       [](const PendingValue& v) { return v.value.kind == WorkbookCellKind::String; });
}

Result<CellUpdateSet> collect_cell_updates(const WorkbookCellUpdates& updates) {
    // The values are pointers into `updates`, which outlives this call; each value is copied into
    // the set before returning.
    std::map<CellPosition, const WorkbookCellValue*> values;
    std::map<CellPosition, bool> emptied;
    for (const WorkbookCellUpdate& update : updates) {
        const auto position = parse_cell_reference(update.reference);
        if (!position) return failure(Message::CellReferenceInvalid, {update.reference});
        if (update.value.kind == WorkbookCellKind::Number && !is_finite_decimal(update.value.text)) {
            return failure(Message::CellNumberNotFinite, {update.reference, update.value.text});
        }
        // Each position is kept in at most one map: B2=5, then B2 emptied, then B2="x" leaves only
        // "x" in values.
        if (update.value.kind == WorkbookCellKind::Empty) {
            values.erase(*position);
            emptied[*position] = true;
        } else {
            emptied.erase(*position);
            values[*position] = &update.value;
        }
    }
    CellUpdateSet set;
    set.values.reserve(values.size());
    // Map iteration order gives the sorted order that CellUpdateSet promises.
    for (const auto& [position, value] : values) set.values.push_back(PendingValue{position, *value});
    for (const auto& [position, flag] : emptied) set.emptied.push_back(position);
    return set;
}

}  // namespace velbrix
