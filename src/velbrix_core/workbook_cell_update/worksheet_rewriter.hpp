#pragma once
// Rewriting a worksheet so that it holds the new values and emptied cells: one streaming
// pass in which every untouched byte is copied as it stands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/workbook_cell_update/cell_update_set.hpp"
#include "velbrix_core/workbook_cell_update/shared_string_table.hpp"
#include "velbrix_core/workbook_cell_update/span_copier.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

struct WorksheetRewrite {
    std::string xml;
    std::uint64_t strings_added = 0;    // cells written with a shared-string index
    std::uint64_t strings_dropped = 0;  // shared-string cells replaced or emptied
    bool has_formula = false;           // the sheet holds a formula (in a cell kept as it was)
};

// A column range of the cols element that carries a style.
struct ColumnStyle {
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    std::string_view style;
};

class WorksheetCellRewriter {
public:
    // `strings` is the workbook's table, or null when it has no shared-string part.
    WorksheetCellRewriter(std::string_view worksheet_xml, const CellUpdateSet& updates, SharedStringTable* strings);

    [[nodiscard]] Result<WorksheetRewrite> rewrite();

private:
    enum class Place : std::uint8_t { BeforeSheetData, InSheetData, InRow, AfterSheetData };

    [[nodiscard]] Result<void> on(const xml::Event& e);
    void on_before_sheet_data(const xml::Event& e);
    [[nodiscard]] Result<void> on_row(const xml::Event& e);
    [[nodiscard]] Result<void> on_cell(const xml::Event& e);

    [[nodiscard]] Result<void> refuse_covered_values(const xml::Event& merge_cell) const;
    void dimension_start(const xml::Event& e);
    void write_rows_before(std::optional<std::uint32_t> limit);
    void write_cells_in_row(std::uint32_t row, std::optional<std::uint32_t> limit);
    void write_new_cell(const PendingValue& pending);
    void write_cell(std::string_view name, std::vector<xml::Attribute> attributes, const WorkbookCellValue& value);
    void write_start(const xml::Event& e, std::string_view name, std::optional<std::string_view> value, bool empty);
    [[nodiscard]] std::string_view new_cell_style(std::uint32_t column) const;
    [[nodiscard]] std::optional<std::string> spans_for(std::string_view old_spans, std::uint32_t row) const;

    std::string_view source_;
    xml::Tokenizer reader_;
    xml::EventWriter writer_;
    SpanCopier copy_;
    const CellUpdateSet& updates_;
    std::size_t next_ = 0;  // the first pending value not yet written
    SharedStringTable* strings_;
    std::string prefix_;  // of sheetData, with its ":"
    Place place_ = Place::BeforeSheetData;
    std::uint32_t row_ = 0;          // the current (or last) row
    std::uint32_t last_column_ = 0;  // of the current row's last cell
    std::string_view row_style_;     // the current row's style, when it applies to its cells
    std::vector<ColumnStyle> column_styles_;
    WorksheetRewrite result_;
};

}  // namespace velbrix
