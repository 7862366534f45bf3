#pragma once
// The workbook part: finding a sheet by its name, and asking for a full recalculation when
// the workbook is next opened.

#include <optional>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// The relationship id (r:id) of the first sheet named exactly `sheet_name`; nothing when
// there is no such sheet or it has no relationship id.
[[nodiscard]] Result<std::optional<std::string>> find_sheet_relationship_id(std::string_view workbook_xml,
                                                                            std::string_view sheet_name);

// The workbook with fullCalcOnLoad="1" on its calcPr (a new calcPr in its place among the
// workbook's children when there is none); nothing when it is already set.
[[nodiscard]] Result<std::optional<std::string>> request_full_calculation(std::string_view workbook_xml);

}  // namespace velbrix
