#pragma once
// The workbook part: finding a sheet by its name (and the parts that reading or updating it
// needs), and asking for a full recalculation when the workbook is next opened.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/base/byte_buffer.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"

namespace velbrix {

// The names of the workbook's sheets, in order.
[[nodiscard]] Result<std::vector<std::string>> read_sheet_names(std::string_view workbook_xml);

// The relationship id (r:id) of the first sheet named exactly `sheet_name`; nothing when
// there is no such sheet or it has no relationship id.
[[nodiscard]] Result<std::optional<std::string>> find_sheet_relationship_id(std::string_view workbook_xml,
                                                                            std::string_view sheet_name);

// The parts of a workbook package that reading or updating one sheet needs.
struct WorkbookParts {
    std::string workbook;
    std::string workbook_xml;
    std::string worksheet;
    std::optional<std::string> shared_strings;  // present in the package
    bool has_calc_chain = false;                // Excel's list of formula cells
};

// The workbook part (through the package's officeDocument relationship) and its text, the
// sheet's parts left empty: "workbook part is missing".
[[nodiscard]] Result<WorkbookParts> locate_workbook(const PackageReader& reader);

// The workbook part (through the package's officeDocument relationship) and the parts of the
// sheet named `sheet_name`: "workbook part is missing", "sheet {} was not found", "sheet {}
// relationship is missing", or the sheet's external target refused.
[[nodiscard]] Result<WorkbookParts> locate_workbook_parts(const PackageReader& reader, std::string_view sheet_name);

// A workbook package given as bytes, opened at one sheet: its reader, the sheet's parts and
// the worksheet's text ("sheet part {} is missing" when the package lacks it).
struct OpenSheet {
    PackageReader reader;
    WorkbookParts parts;
    std::string worksheet_xml;
};
[[nodiscard]] Result<OpenSheet> open_sheet(ByteView xlsx, std::string_view sheet_name);

// The workbook with fullCalcOnLoad="1" on its calcPr (a new calcPr in its place among the
// workbook's children when there is none); nothing when it is already set.
[[nodiscard]] Result<std::optional<std::string>> request_full_calculation(std::string_view workbook_xml);

}  // namespace velbrix
