/*
 * Reads a worksheet's cells without writing anything. CellScanner walks the worksheet XML in one
 * pass. It places each row and cell by its r attribute or, lacking one, right after the previous
 * row or cell, and read_cell_children collects each cell's value text and formula flag.
 * read_worksheet_cells then replaces shared-string indices with item texts, reading only the items
 * the cells refer to. read_workbook_tables walks every sheet the workbook names and reads the
 * layout of each table part attached to it.
 */
#include "velbrix_core/workbook_cell_update/worksheet_cells.hpp"

#include <unordered_set>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/workbook_cell_update/shared_string_table.hpp"
#include "velbrix_core/workbook_cell_update/workbook_part.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Text of character data, references and CDATA sections.
void append_text(std::string& out, const xml::Event& e) {
    // Text and CDATA bodies are copied as they are. A reference is expanded, and one that cannot
    // be expanded adds nothing.
    if (e.kind == EventKind::Text || e.kind == EventKind::CData) out += e.body;
    else if (e.kind == EventKind::Reference) out += xml_reference_content(e).value_or(std::string());
}

// Reads what a cell holds up to its end tag (its start tag just read): f and v children, and
// the t texts anywhere inside an is child.
[[nodiscard]] Result<void> read_cell_children(xml::Tokenizer& reader, WorksheetCell& cell) {
    // Where the current event lies: directly in the cell, inside its v, inside its is, or inside
    // another child such as f, whose text is ignored.
    enum class Place : std::uint8_t { InCell, InValue, InInline, Other };
    Place place = Place::InCell;
    // Depth 1 is the cell's own content. Each start tag raises it and each end tag lowers it;
    // reaching 0 means the cell's end tag.
    std::size_t depth = 1;
    std::size_t text_depth = 0;  // inside a t of the is child: its depth
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) return failure(Message::WorksheetCellUnterminated);
        if (depth == 1 && event->is_tag_open()) {
            const std::string_view local = xml::local_name(event->name);
            // Only direct children count, and a v or is counts as a value even when it is empty.
            cell.has_formula = cell.has_formula || local == "f";
            if (local == "v" || local == "is") cell.has_value = true;
            // An empty-element child opens nothing, so place stays InCell after it.
            if (event->kind == EventKind::Start)
                place = local == "v" ? Place::InValue : local == "is" ? Place::InInline : Place::Other;
        } else if (place == Place::InValue) {
            append_text(cell.value, *event);
        } else if (place == Place::InInline) {
            // text_depth is the depth of the t's contents, so t texts nested in runs are found
            // too. For example, a t opening at depth 3 collects the text at depth 4.
            if (is_start_named(*event, "t")) text_depth = depth + 1;
            else if (text_depth != 0 && depth == text_depth) append_text(cell.value, *event);
        }
        if (event->kind == EventKind::Start) ++depth;
        if (event->kind != EventKind::End) continue;
        // The cell's end tag ends the read, and the tokenizer is left just past it for the
        // scanner.
        if (--depth == 0) return {};
        // Closing a direct child returns to the cell level, so the next child is classified
        // afresh.
        if (depth == 1) place = Place::InCell;
        // The t that set text_depth has closed; further text in the is is ignored until another t
        // opens.
        if (depth + 1 == text_depth) text_depth = 0;
    }
}

// The sheet's cells in order, each placed by its r or after the one before it.
class CellScanner {
public:
    explicit CellScanner(std::string_view worksheet_xml) : reader_(worksheet_xml) {}

    [[nodiscard]] Result<std::vector<WorksheetCell>> scan() {
        while (true) {
            auto event = reader_.next();
            if (!event) return pass(event);
            if (event->kind == EventKind::Eof) return std::move(cells_);
            if (is_open_named(*event, "row")) {
                if (auto placed = on_row(*event); !placed) return pass(placed);
            } else if (is_open_named(*event, "c")) {
                if (auto read = on_cell(*event); !read) return pass(read);
            }
        }
    }

private:
    [[nodiscard]] Result<void> on_row(const xml::Event& e) {
        const auto index = xml::attribute(e, "r");
        // A row without r follows the one before it; the first such row is row 1, since row_
        // starts at 0.
        const auto row = index ? parse_u32(*index) : std::optional<std::uint32_t>(row_ + 1);
        if (!row) return failure(Message::WorksheetRowWithoutIndex);
        row_ = *row;
        // Columns restart for each row, so a first cell without r is column 1.
        last_column_ = 0;
        return {};
    }

    [[nodiscard]] Result<void> on_cell(const xml::Event& e) {
        const auto reference = xml::attribute(e, "r");
        // Example: after C5, a cell in row 5 with no r is placed at D5.
        const auto position = reference ? parse_cell_reference(*reference)
                                        : std::optional<CellPosition>(CellPosition{row_, last_column_ + 1});
        if (!position) return failure(Message::WorksheetCellWithoutReference);
        // A cell before any row has row_ 0 and is refused, as is a cell whose r names another row.
        if (position->row != row_) return failure(Message::WorksheetCellOutsideRow);
        last_column_ = position->column;
        WorksheetCell cell{*position, false, false, {}, xml::attribute(e, "t") == "s"};
        if (e.kind == EventKind::Start)
            if (auto read = read_cell_children(reader_, cell); !read) return pass(read);
        // A t="s" cell without a v or is holds no index, so it is not marked as shared.
        cell.shared_string = cell.shared_string && cell.has_value;
        cells_.push_back(std::move(cell));
        return {};
    }

    xml::Tokenizer reader_;
    std::uint32_t row_ = 0;
    std::uint32_t last_column_ = 0;
    std::vector<WorksheetCell> cells_;
};

// The shared-string cells' values replaced by their items' texts ("" for an index the part
// does not have).
[[nodiscard]] Result<void> resolve_shared_strings(const PackageReader& reader, const std::optional<std::string>& part,
                                                  std::vector<WorksheetCell>& cells) {
    // Only the indices the cells use are collected, so only those items are kept from the
    // shared-string part.
    std::unordered_set<std::uint64_t> wanted;
    for (const WorksheetCell& cell : cells)
        if (cell.shared_string)
            if (const auto index = parse_u64(cell.value)) wanted.insert(*index);
    // When there is no index to look up, or no shared-string part, the cells are left as scanned.
    if (wanted.empty() || !part) return {};
    auto xml = read_required_archive_bytes(reader, *part);
    if (!xml) return pass(xml);
    auto items = read_shared_string_items(*part, *xml, wanted);
    if (!items) return pass(items);
    for (WorksheetCell& cell : cells) {
        if (!cell.shared_string) continue;
        const auto index = parse_u64(cell.value);
        const auto found = index ? items->find(*index) : items->end();
        // An index that does not parse, or that the part lacks, yields empty text; every shared
        // cell is unmarked either way.
        cell.value = found == items->end() ? std::string() : found->second;
        cell.shared_string = false;
    }
    return {};
}

}  // namespace

Result<std::vector<WorksheetCell>> scan_worksheet_cells(std::string_view worksheet_xml) {
    return CellScanner(worksheet_xml).scan();
}

Result<std::vector<WorksheetCell>> read_worksheet_cells(ByteView xlsx, std::string_view sheet_name) {
    auto sheet = open_sheet(xlsx, sheet_name);
    if (!sheet) return pass(sheet);
    auto cells = scan_worksheet_cells(sheet->worksheet_xml);
    if (!cells) return pass(cells);
    if (auto resolved = resolve_shared_strings(sheet->reader, sheet->parts.shared_strings, *cells); !resolved)
        return pass(resolved);
    return cells;
}

Result<std::vector<SheetTable>> read_workbook_tables(ByteView xlsx) {
    auto reader = PackageReader::open_buffer(std::string(xlsx.bytes));
    if (!reader) return pass(reader);
    auto workbook = locate_workbook(*reader);
    if (!workbook) return pass(workbook);
    auto names = read_sheet_names(workbook->workbook_xml);
    if (!names) return pass(names);
    std::vector<SheetTable> tables;
    for (const std::string& name : *names) {
        // A sheet that cannot be reached (external, or without its part) holds no table here.
        auto parts = locate_workbook_parts(*reader, name);
        // A failure to locate a sheet's parts skips that sheet, while a failure reading its tables
        // or their layouts fails the whole call.
        if (!parts) continue;
        auto sheet_tables = read_sheet_tables(*reader, parts->worksheet);
        if (!sheet_tables) return pass(sheet_tables);
        for (const NamedPart& part : *sheet_tables) {
            auto layout = read_table_layout(part.bytes);
            if (!layout) return pass(layout);
            tables.push_back({name, part.name, std::move(*layout)});
        }
    }
    return tables;
}

}  // namespace velbrix
