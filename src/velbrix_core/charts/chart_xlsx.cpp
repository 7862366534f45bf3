/*
 * Builds a minimal xlsx package in memory from a list of cells. sheet_parts sorts the non-empty
 * cells by position and writes them as worksheet rows, numbering string cells through
 * SharedStrings in order of first use. chart_workbook_xlsx then fills the fixed templates, whose
 * `{}` slots `fill` replaces in order, and zips the seven parts with deflate. Every part starts
 * with the same XML declaration.
 */
#include "velbrix_core/charts/chart_xlsx.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"

namespace velbrix {

namespace {

constexpr std::string_view xml_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

constexpr std::string_view content_types_xml =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr std::string_view package_rels_xml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// The `{}` takes chart_sheet_name, and `r:id="rId1"` must match the worksheet relationship's Id in
// workbook_rels_xml.
constexpr std::string_view workbook_xml =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"{}\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

constexpr std::string_view workbook_rels_xml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// One font, the two fills Excel reserves, one border, one cell format: less and Excel repairs it.
constexpr std::string_view styles_xml =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// The first `{}` takes the range from dimension_of and the second takes the row elements built by
// sheet_parts.
constexpr std::string_view worksheet_xml =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"{}\"/><sheetData>{}</sheetData></worksheet>";

// Zip keeps Unix permissions in the high 16 bits of the external attributes; 0100644 is a regular
// file with mode rw-r--r--.
constexpr std::uint32_t file_attributes = 0100644u << 16;

struct PlacedCell {
    CellPosition at;
    // Points into the caller's cell vector, so a PlacedCell is valid only while that vector lives,
    // which here is the length of one sheet_parts call.
    const CellValue* cell;
};

// The cells that hold something, in the order a worksheet lists them.
std::vector<PlacedCell> placed_cells(const std::vector<CellValue>& cells) {
    std::vector<PlacedCell> placed;
    for (const CellValue& cell : cells) {
        // A cell whose reference does not parse, or whose value is Empty, is dropped without an
        // error.
        const auto at = parse_cell_reference(cell.reference);
        if (at && cell.value.kind != WorkbookCellKind::Empty) placed.push_back({*at, &cell});
    }
    // The sort is stable, so two cells with the same reference keep their input order and both are
    // written.
    std::ranges::stable_sort(placed, {}, &PlacedCell::at);
    return placed;
}

// Texts numbered in order of first use.
class SharedStrings {
public:
    std::size_t index_of(const std::string& text) {
        // try_emplace gives a new text the next index and leaves a known text's index alone. For
        // example, "a", "b", "a" yield 0, 1, 0.
        const auto [at, added] = indices_.try_emplace(text, texts_.size());
        // The pointer to the map key stays valid because std::map never moves its nodes on insert,
        // so texts_ lists the texts by index without copying them.
        if (added) texts_.push_back(&at->first);
        return at->second;
    }

    [[nodiscard]] std::string xml(std::size_t uses) const {
        xml::EventWriter writer;
        // `count` is every string cell written (`uses`) and `uniqueCount` is the number of
        // distinct texts. For "a", "b", "a" these are 3 and 2.
        writer.write_raw(fill("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "count=\"{}\" uniqueCount=\"{}\">",
                              {dec(uses), dec(texts_.size())}));
        for (const std::string* text : texts_) {
            writer.write_raw("<si>");
            write_text_element(writer, "t", *text);
            writer.write_raw("</si>");
        }
        writer.write_raw("</sst>");
        return writer.take();
    }

private:
    // The transparent std::less<> lets the map compare keys without building temporary strings.
    std::map<std::string, std::size_t, std::less<>> indices_;
    std::vector<const std::string*> texts_;
};

struct SheetParts {
    std::string worksheet;
    std::string shared_strings;
};

std::string dimension_of(const std::vector<PlacedCell>& placed) {
    if (placed.empty()) return "A1";
    // Rows and columns are bounded separately. For example, cells B3 and D1 give first B1 and last
    // D3, so the result is "B1:D3".
    CellPosition first = placed.front().at, last = first;
    for (const PlacedCell& p : placed) {
        first = {std::min(first.row, p.at.row), std::min(first.column, p.at.column)};
        last = {std::max(last.row, p.at.row), std::max(last.column, p.at.column)};
    }
    // A single cell gives just its reference, such as "B2" rather than "B2:B2", and no cells give
    // "A1".
    return first == last ? cell_reference(first) : cell_reference(first) + ":" + cell_reference(last);
}

SheetParts sheet_parts(const std::vector<CellValue>& cells) {
    const std::vector<PlacedCell> placed = placed_cells(cells);
    SharedStrings strings;
    std::size_t string_uses = 0;
    std::string rows;
    std::optional<std::uint32_t> open_row;
    for (const PlacedCell& p : placed) {
        // A new row element opens each time the row changes, which relies on the sort placing each
        // row's cells together.
        if (open_row != p.at.row) {
            if (open_row) rows += "</row>";
            rows += fill("<row r=\"{}\">", {dec(p.at.row)});
            open_row = p.at.row;
        }
        const WorkbookCellValue& value = p.cell->value;
        if (value.kind == WorkbookCellKind::String) {
            ++string_uses;
            // `t="s"` marks the value as an index into the shared strings part rather than the
            // text itself.
            rows += fill("<c r=\"{}\" t=\"s\"><v>{}</v></c>", {cell_reference(p.at), dec(strings.index_of(value.text))});
        } else {
            // Other kinds are written with their text as the value and no type attribute, which
            // spreadsheet readers take as a number.
            rows += fill("<c r=\"{}\"><v>{}</v></c>", {cell_reference(p.at), value.text});
        }
    }
    if (open_row) rows += "</row>";
    // The shared strings part is produced even when no string cell exists, because the content
    // types and workbook relationships always name it.
    return {std::string(xml_declaration) + fill(worksheet_xml, {dimension_of(placed), rows}),
            std::string(xml_declaration) + strings.xml(string_uses)};
}

Result<void> add_entry(ZipWriter& zip, std::string name, std::string_view content) {
    ZipEntryHeader header;
    header.name = std::move(name);
    header.method = zip_method_deflate;
    // Every entry is deflated and carries the same regular-file attributes.
    header.external_attributes = file_attributes;
    return zip.add_content(std::move(header), content);
}

}  // namespace

Result<std::string> chart_workbook_xlsx(const std::vector<CellValue>& cells) {
    SheetParts sheet = sheet_parts(cells);
    const std::string declared = std::string(xml_declaration);
    // The worksheet and shared strings already carry the declaration from sheet_parts, so only the
    // fixed templates get `declared` prepended here.
    const std::pair<std::string_view, std::string> entries[] = {
        {"[Content_Types].xml", declared + std::string(content_types_xml)},
        {"_rels/.rels", declared + std::string(package_rels_xml)},
        {"xl/workbook.xml", declared + fill(workbook_xml, {chart_sheet_name})},
        {"xl/_rels/workbook.xml.rels", declared + std::string(workbook_rels_xml)},
        {"xl/worksheets/sheet1.xml", std::move(sheet.worksheet)},
        {"xl/sharedStrings.xml", std::move(sheet.shared_strings)},
        {"xl/styles.xml", declared + std::string(styles_xml)},
    };
    ZipWriter zip = ZipWriter::to_memory();
    for (const auto& [name, content] : entries)
        if (auto added = add_entry(zip, std::string(name), content); !added) return pass(added);
    if (auto finished = zip.finish(); !finished) return pass(finished);
    // The bytes are taken only after finish succeeds, since finish writes the zip's closing
    // directory.
    return zip.take_bytes();
}

}  // namespace velbrix
