#pragma once
// The validated updates of one call: the values to write, sorted by position, and the
// positions to empty. Later updates of a cell win.

#include <cstdint>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/workbook_records.hpp"
#include "velbrix_core/workbook_cell_update/cell_reference.hpp"

namespace velbrix {

struct PendingValue {
    CellPosition position;
    WorkbookCellValue value;  // a number or a string
};

struct CellUpdateSet {
    std::vector<PendingValue> values;   // sorted by position
    std::vector<CellPosition> emptied;  // sorted

    [[nodiscard]] bool empties(CellPosition position) const;
    [[nodiscard]] bool has_strings() const;
};

// Checks every update in list order (reference, then a number's value) before anything
// else happens: "invalid cell reference: {}", "cell {} value is not a finite number: {}".
[[nodiscard]] Result<CellUpdateSet> collect_cell_updates(const WorkbookCellUpdates& updates);

// A finite decimal number: optional sign, digits with an optional fraction (or a fraction
// alone), an optional exponent.
[[nodiscard]] bool is_finite_decimal(std::string_view text);

}  // namespace velbrix
