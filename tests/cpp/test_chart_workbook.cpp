// The workbook behind a chart: reading a sheet's cells, planning the ranges of new data, and
// writing the data into tiny workbooks made here, each case the sheet before, the chart's
// old ranges and new data, and the sheet (or the error) after.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/charts/chart_workbook.hpp"
#include "velbrix_core/workbook_cell_update/worksheet_cells.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "zip_fixture.hpp"

using namespace velbrix;

namespace {

// A cell as the cases write it: "B2=n:1.5", "B1=s:Sales" (inline), "C1=i:0" (shared string
// 0), "B3=f:SUM(B1:B2)" (a formula with a cached value), "B4=" (present, holding nothing).
struct CellSpec {
    // Cell reference in A1 form, such as "B2". The worksheet builder parses it to find the cell's
    // row, so it must be a valid reference.
    std::string reference;
    // Everything after the first '=': a two-character kind prefix followed by the value, or empty
    // for a present but empty cell.
    std::string content;
};

// Splits each text at its first '='. "B4=" gives an empty content. A text with no '=' gets the
// whole text as both reference and content, because npos + 1 wraps to 0.
std::vector<CellSpec> specs(const std::vector<std::string>& texts) {
    std::vector<CellSpec> cells;
    for (const std::string& t : texts) {
        const auto eq = t.find('=');
        cells.push_back({t.substr(0, eq), t.substr(eq + 1)});
    }
    return cells;
}

// The first two characters of the content pick the XML form. Any other prefix, including empty
// content, falls through to a styled cell with no value or formula.
std::string cell_xml(const CellSpec& cell) {
    const std::string kind = cell.content.substr(0, 2);
    const std::string value = cell.content.size() > 2 ? cell.content.substr(2) : "";
    // A plain number: the value goes straight into <v> with no type attribute.
    if (kind == "n:") return fill("<c r=\"{}\"><v>{}</v></c>", {cell.reference, value});
    if (kind == "s:") return fill("<c r=\"{}\" t=\"inlineStr\"><is><t>{}</t></is></c>", {cell.reference, value});
    // A shared-string index: only the index is written, so reading the text back depends on the
    // workbook's shared strings.
    if (kind == "i:") return fill("<c r=\"{}\" t=\"s\"><v>{}</v></c>", {cell.reference, value});
    // Every formula cell gets a cached value of 0, whatever the formula is.
    if (kind == "f:") return fill("<c r=\"{}\"><f>{}</f><v>0</v></c>", {cell.reference, value});
    // s="1" makes the cell present but empty, so held_cells skips it while the scanner still
    // reports it.
    return fill("<c r=\"{}\" s=\"1\"/>", {cell.reference});
}

// Cells in row order.
std::string worksheet(const std::vector<std::string>& cells) {
    std::string rows;
    // Row 0 means no row is open yet. Real rows start at 1, so the first cell always opens one.
    std::uint32_t row = 0;
    for (const CellSpec& cell : specs(cells)) {
        // Dereferences the parse result without a check: every case must write valid references.
        const std::uint32_t r = parse_cell_reference(cell.reference)->row;
        // A new <row> opens only when the row changes. Cells must therefore be grouped by row in
        // ascending order, or one row number would produce two row elements.
        if (r != row) {
            if (row != 0) rows += "</row>";
            rows += fill("<row r=\"{}\">", {dec(r)});
            row = r;
        }
        rows += cell_xml(cell);
    }
    // Closes the last open row. An empty cell list leaves sheetData empty, as in the
    // past-the-last-row case.
    if (row != 0) rows += "</row>";
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// Relationship type used for both sheet entries of the workbook.
const std::string sheet_rel_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// A table part on `ref` with the named columns, as PowerPoint writes its chart data.
std::string table_part(const std::string& name, const std::string& ref, const std::vector<std::string>& columns) {
    std::string listed;
    // Table column ids are numbered from 1 in the order the names are given.
    for (std::size_t i = 0; i < columns.size(); ++i)
        listed += fill("<tableColumn id=\"{}\" name=\"{}\"/>", {dec(i + 1), columns[i]});
    // The ref attribute comes last and is followed directly by autoFilter with the same ref.
    // WritesTheDataOfATable searches for exactly that text to read back the table's range.
    return fill("<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"{}\" "
                "displayName=\"{}\" ref=\"{}\"><autoFilter ref=\"{}\"/><tableColumns count=\"{}\">{}</tableColumns>"
                "</table>",
                {name, name, ref, ref, dec(columns.size()), listed});
}

// Sheet1 with `cells` (and the table part `table`, when given), and a sheet "Other" holding
// A1 "keep"; shared strings with one item.
std::string workbook(const std::vector<std::string>& cells, const std::string& table = "") {
    // Namespace of the package relationship parts. It is separate from the office relationship
    // types, which the relationship Type attributes build on.
    const std::string rels_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Sheet1 is always the first sheet and Other the second. The shared-string table holds a
    // single item, "old & shared" after entity decoding, at index 0. With no table given, sheet1's
    // relationships are empty, but xl/tables/table1.xml is still written with empty content.
    return velbrix::testing::zip_bytes({
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", fill("<Relationships xmlns=\"{}\"><Relationship Id=\"rId1\" Type=\"{}/officeDocument\" "
                             "Target=\"xl/workbook.xml\"/></Relationships>",
                             {rels_ns, office})},
        {"xl/workbook.xml", fill("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                 "xmlns:r=\"{}\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                                 "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>",
                                 {office})},
        {"xl/_rels/workbook.xml.rels",
         fill("<Relationships xmlns=\"{}\"><Relationship Id=\"rId1\" Type=\"{}\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"{}\" Target=\"worksheets/sheet2.xml\"/>"
              "<Relationship Id=\"rId3\" Type=\"{}/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>",
              {rels_ns, sheet_rel_type, sheet_rel_type, office})},
        {"xl/worksheets/sheet1.xml", worksheet(cells)},
        {"xl/worksheets/sheet2.xml", worksheet({"A1=s:keep"})},
        {"xl/sharedStrings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" "
                                 "uniqueCount=\"1\"><si><t>old &amp; shared</t></si></sst>"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         table.empty() ? fill("<Relationships xmlns=\"{}\"/>", {rels_ns})
                       : fill("<Relationships xmlns=\"{}\"><Relationship Id=\"rId1\" Type=\"{}/table\" "
                              "Target=\"../tables/table1.xml\"/></Relationships>",
                              {rels_ns, office})},
        {"xl/tables/table1.xml", table},
    });
}

// The cells of a sheet that hold something, as the cases write them (formulas as "f:").
std::vector<std::string> held_cells(const std::string& xlsx, const std::string& sheet) {
    // Reads through the whole package, so shared-string indices resolve to their text.
    auto cells = read_worksheet_cells(ByteView{xlsx}, sheet);
    // EXPECT rather than ASSERT: on failure the error is reported and the function goes on with an
    // empty list.
    EXPECT_TRUE(cells.has_value()) << (cells ? "" : cells.error().display());
    std::vector<std::string> shown;
    for (const WorksheetCell& cell : cells.value_or(std::vector<WorksheetCell>{})) {
        // Skips cells with neither a value nor a formula. This hides styled empty cells and cells
        // the update emptied, so expected lists name only cells that hold data.
        if (!cell.has_value && !cell.has_formula) continue;
        // A formula cell shows "f:" followed by its cached value, not the formula text.
        shown.push_back(cell_reference(cell.position) + "=" + (cell.has_formula ? "f:" : "") + cell.value);
    }
    return shown;
}

// Returns "" when the package cannot be opened or the table part cannot be read, so the later
// search for the table's ref then fails.
std::string table_xml(const std::string& xlsx) {
    auto reader = PackageReader::open_buffer(xlsx);
    if (!reader) return "";
    return read_required_archive_bytes(*reader, "xl/tables/table1.xml").value_or("");
}

// On a parse error the JSON and the message are reported and an empty ChartData is returned, so
// the case fails on its own expectations instead of crashing.
ChartData chart_data(const std::string& json) {
    auto parsed = parse_json_arg<ChartData>(json);
    EXPECT_TRUE(parsed.has_value()) << json << ": " << (parsed ? "" : parsed.error());
    return parsed ? parsed->value : ChartData{};
}

// Empty text means the series has no such range (nullopt). Anything else becomes a Sheet1 formula.
std::optional<std::string> formula(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>("Sheet1!" + text);
}

// One series' ranges on Sheet1, "" for none: name, categories, values, x values, sizes.
SeriesRanges on_sheet(const std::string& name, const std::string& categories, const std::string& values,
                      const std::string& x_values = "", const std::string& sizes = "") {
    // The order of the arguments matches the order of the SeriesRanges members being initialised.
    return {formula(name), formula(categories), formula(values), formula(x_values), formula(sizes)};
}

// Each range prints as its formula or "-" when absent, always five fields separated by spaces, so
// expected strings compare whole.
std::string shown(const SeriesRanges& r) {
    const auto one = [](const std::optional<std::string>& f) { return f.value_or("-"); };
    return one(r.name) + " " + one(r.categories) + " " + one(r.values) + " " + one(r.x_values) + " " + one(r.sizes);
}

std::vector<std::string> shown(const std::vector<SeriesRanges>& ranges) {
    std::vector<std::string> out;
    for (const SeriesRanges& r : ranges) out.push_back(shown(r));
    return out;
}

// A category chart of two series on A1:C3 (categories a, b; names S1, S2).
const std::vector<std::string> two_series = {"B1=s:S1", "C1=s:S2", "A2=s:a", "B2=n:1", "C2=n:2",
                                             "A3=s:b", "B3=n:3", "C3=n:4"};
// Names in row 1, shared categories in A2:A3, and the values of each series in its own column, B
// and C.
const std::vector<SeriesRanges> two_series_ranges = {on_sheet("$B$1", "$A$2:$A$3", "$B$2:$B$3"),
                                                     on_sheet("$C$1", "$A$2:$A$3", "$C$2:$C$3")};

// Two XY series stacked as python-pptx writes them: a header row, the points, a spacer row.
const std::vector<std::string> stacked_xy = {"B1=s:S1", "A2=n:1", "B2=n:10", "A3=n:2", "B3=n:20",
                                             "B5=s:S2", "A6=n:3", "B6=n:30", "A7=n:4", "B7=n:40"};
// x values in column A, y values in column B. The second block's header is row 5, leaving row 4 as
// the empty spacer row.
const std::vector<SeriesRanges> stacked_xy_ranges = {on_sheet("$B$1", "", "$B$2:$B$3", "$A$2:$A$3"),
                                                     on_sheet("$B$5", "", "$B$6:$B$7", "$A$6:$A$7")};

}  // namespace

// ---- reading cells ---------------------------------------------------------------------

TEST(WorksheetCells, ReadsPlacesValuesAndFormulas) {
    // Each expected entry is the reference, then "v" if a value was read and "f" if a formula was,
    // then the text.
    struct Case {
        std::string rows;
        std::vector<std::string> expected;  // reference, value (v), formula (f), then the text
    };
    // Cases in order: a styled empty cell shows neither flag; inline rich-text runs are joined
    // with entities decoded; a shared formula with no <v> has only "f"; cells without r follow on
    // from A in their row, and a row without r follows the row before it (4 then 5); a t="s" cell
    // gives its raw index, since no shared strings are resolved here; a CDATA value is read as
    // text.
    const std::vector<Case> cases = {
        {"<row r=\"2\"><c r=\"B2\"><v>1.5</v></c><c r=\"C2\" s=\"3\"/></row>", {"B2 v 1.5", "C2  "}},
        {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>x &amp; </t></r><r><t>y</t></r></is></c></row>",
         {"A1 v x & y"}},
        {"<row r=\"1\"><c r=\"A1\"><f>SUM(B1:B2)</f><v>3</v></c><c r=\"B1\"><f t=\"shared\" si=\"0\"/></c></row>",
         {"A1 vf 3", "B1 f "}},
        {"<row r=\"4\"><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C5\" t=\"s\"><v>7</v></c></row>",
         {"A4 v 1", "B4 v 2", "C5 v 7"}},
        {"<row r=\"1\"><c r=\"A1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v><![CDATA[ab]]></v></c></row>", {"A1 vf ab"}},
    };
    for (const Case& c : cases) {
        // A bare worksheet with no namespace is enough for the scanner.
        auto cells = scan_worksheet_cells("<worksheet><sheetData>" + c.rows + "</sheetData></worksheet>");
        ASSERT_TRUE(cells.has_value()) << c.rows << ": " << cells.error().display();
        std::vector<std::string> got;
        for (const WorksheetCell& cell : *cells)
            got.push_back(cell_reference(cell.position) + " " + (cell.has_value ? "v" : "") +
                          (cell.has_formula ? "f" : "") + " " + cell.value);
        EXPECT_EQ(got, c.expected) << c.rows;
    }
}

TEST(WorksheetCells, RefusesCellsItCannotPlace) {
    struct Case {
        std::string rows;
        std::string error;
    };
    // The first three cases are malformed references or positions. In the last, the input ends
    // inside a cell, because the wrapper below never closes sheetData.
    const std::vector<Case> cases = {
        {"<row r=\"x\"><c r=\"A1\"/></row>", "invalid input: worksheet row has no index"},
        {"<row r=\"1\"><c r=\"1A\"/></row>", "invalid input: worksheet cell has no reference"},
        {"<row r=\"1\"><c r=\"A2\"/></row>", "invalid input: worksheet cell reference is outside its row"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v>", "xml error: unexpected end of input inside a cell"},
    };
    for (const Case& c : cases) {
        // No closing tags are added, so every case ends in truncated XML; the first three must
        // fail before reaching the end.
        auto cells = scan_worksheet_cells("<worksheet><sheetData>" + c.rows);
        ASSERT_FALSE(cells.has_value()) << c.rows;
        EXPECT_EQ(cells.error().display(), c.error);
    }
}

TEST(WorksheetCells, ResolvesSharedStringsOfANamedSheet) {
    // Inline text, shared item 0, index 5 (past the single shared item), and a number.
    const std::string xlsx = workbook({"A1=s:inline", "B1=i:0", "C1=i:5", "D1=n:2"});
    // Index 5 has no shared item, yet the cell still counts as holding a value and shows empty
    // text.
    EXPECT_EQ(held_cells(xlsx, "Sheet1"), (std::vector<std::string>{"A1=inline", "B1=old & shared", "C1=", "D1=2"}));
    EXPECT_EQ(held_cells(xlsx, "Other"), (std::vector<std::string>{"A1=keep"}));
    // A sheet name the workbook does not list is an error, not an empty result.
    auto missing = read_worksheet_cells(ByteView{xlsx}, "Nope");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().display(), "invalid input: sheet Nope was not found");
}

// ---- planning ranges without a workbook ------------------------------------------------

TEST(ChartRangePlan, GrowsShrinksAndAddsInPlace) {
    struct Case {
        std::string what;
        std::vector<SeriesRanges> old;
        std::string data;
        std::vector<std::string> expected;
    };
    // Opening of a three-category data JSON; each case appends its series and the closing
    // brackets.
    const std::string three = R"({"categories": ["a", "b", "c"], "series": [)";
    // Cases traced: three categories stretch each range down to row 4, and the added third series
    // takes the next column, D. A series without a name loses its name range ("-"). A two-level
    // category widens the category range to A2:B2. Series in rows grow rightwards to D, and a new
    // series takes row 3.
    const std::vector<Case> cases = {
        {"same size",
         two_series_ranges,
         R"({"categories": ["a", "b"], "series": [{"name": "x", "values": [1, 2]}, {"name": "y", "values": [3, 4]}]})",
         {"Sheet1!$B$1 Sheet1!$A$2:$A$3 Sheet1!$B$2:$B$3 - -", "Sheet1!$C$1 Sheet1!$A$2:$A$3 Sheet1!$C$2:$C$3 - -"}},
        {"more points, one series more, a name dropped",
         two_series_ranges,
         three + R"({"values": [1, 2, 3]}, {"name": "y", "values": [3, 4, 5]}, {"name": "z", "values": [1, null, 2]}]})",
         {"- Sheet1!$A$2:$A$4 Sheet1!$B$2:$B$4 - -", "Sheet1!$C$1 Sheet1!$A$2:$A$4 Sheet1!$C$2:$C$4 - -",
          "Sheet1!$D$1 Sheet1!$A$2:$A$4 Sheet1!$D$2:$D$4 - -"}},
        {"one point, one series less",
         two_series_ranges,
         R"({"categories": [["r", "a"]], "series": [{"name": "x", "values": [1]}]})",
         {"Sheet1!$B$1 Sheet1!$A$2:$B$2 Sheet1!$B$2 - -"}},
        {"series in rows",
         {on_sheet("$A$2", "$B$1:$C$1", "$B$2:$C$2")},
         three + R"({"name": "x", "values": [1, 2, 3]}, {"name": "y", "values": [4, 5, 6]}]})",
         {"Sheet1!$A$2 Sheet1!$B$1:$D$1 Sheet1!$B$2:$D$2 - -", "Sheet1!$A$3 Sheet1!$B$1:$D$1 Sheet1!$B$3:$D$3 - -"}},
        {"XY: a pair of columns added",
         stacked_xy_ranges,
         R"({"series": [{"name": "a", "x_values": [1], "values": [2]}, {"name": "b", "x_values": [1], "values": [2]},
                        {"name": "c", "x_values": [1, 2], "values": [2, 3]}]})",
         {"Sheet1!$B$1 - Sheet1!$B$2 Sheet1!$A$2 -", "Sheet1!$B$5 - Sheet1!$B$6 Sheet1!$A$6 -",
          "Sheet1!$D$5 - Sheet1!$D$6:$D$7 Sheet1!$C$6:$C$7 -"}},
        {"bubble: a column triple added",
         {on_sheet("$B$1", "", "$B$2:$B$3", "$A$2:$A$3", "$C$2:$C$3")},
         R"({"series": [{"name": "a", "x_values": [1], "values": [2], "sizes": [3]},
                        {"name": "b", "x_values": [1], "values": [2], "sizes": [3]}]})",
         {"Sheet1!$B$1 - Sheet1!$B$2 Sheet1!$A$2 Sheet1!$C$2", "Sheet1!$E$1 - Sheet1!$E$2 Sheet1!$D$2 Sheet1!$F$2"}},
        {"formulas that name no one range kept, literals stay literals",
         {{std::string("Names"), std::nullopt, std::string("(Sheet1!$B$2,Sheet1!$B$4)"), std::nullopt, std::nullopt}},
         R"({"series": [{"name": "x", "values": [1, 2]}]})",
         {"Names - (Sheet1!$B$2,Sheet1!$B$4) - -"}},
        {"past the sheet's last row",
         {on_sheet("$B$1048575", "", "$B$1048576")},
         R"({"series": [{"name": "x", "values": [1, 2]}]})",
         {"Sheet1!$B$1048575 - - - -"}},
    };
    // Planning needs only the old ranges and the new data; no workbook is read.
    for (const Case& c : cases) EXPECT_EQ(shown(plan_chart_ranges(c.old, chart_data(c.data))), c.expected) << c.what;
}

// ---- updating the workbook -------------------------------------------------------------

TEST(ChartWorkbook, WritesTheDataInPlaceOrAfresh) {
    struct Case {
        std::string what;
        std::vector<std::string> cells;
        std::vector<SeriesRanges> old;
        std::string data;
        std::vector<std::string> expected_cells;
        std::vector<std::string> expected_ranges;
        // True in the cases where the update reports that the data was written afresh at new
        // places instead of in its old ranges.
        bool moved = false;
    };
    // Same size: a null value leaves B3 empty, and the number category 7 is written as 7. More
    // points: row 4 and column D were empty, so everything stays in place. Fewer points: column C
    // and row 3 are emptied, while E1 and A4, which belong to no range, survive.
    const std::vector<Case> cases = {
        {"same size: values and names replaced",
         two_series,
         two_series_ranges,
         R"({"categories": ["a", 7], "series": [{"name": "x", "values": [1.5, null]}, {"name": "y", "values": [3, 4]}]})",
         {"B1=x", "C1=y", "A2=a", "B2=1.5", "C2=3", "A3=7", "C3=4"},
         {"Sheet1!$B$1 Sheet1!$A$2:$A$3 Sheet1!$B$2:$B$3 - -", "Sheet1!$C$1 Sheet1!$A$2:$A$3 Sheet1!$C$2:$C$3 - -"}},
        {"more points into empty cells, a series more beside them",
         two_series,
         two_series_ranges,
         R"({"categories": ["a", "b", "c"], "series": [{"name": "x", "values": [1, 2, 3]}, {"name": "y", "values": [4, 5, 6]},
                                                       {"name": "z", "values": [7, 8, 9]}]})",
         {"B1=x", "C1=y", "D1=z", "A2=a", "B2=1", "C2=4", "D2=7", "A3=b", "B3=2", "C3=5", "D3=8", "A4=c", "B4=3",
          "C4=6", "D4=9"},
         {"Sheet1!$B$1 Sheet1!$A$2:$A$4 Sheet1!$B$2:$B$4 - -", "Sheet1!$C$1 Sheet1!$A$2:$A$4 Sheet1!$C$2:$C$4 - -",
          "Sheet1!$D$1 Sheet1!$A$2:$A$4 Sheet1!$D$2:$D$4 - -"}},
        {"fewer points and a series less: their cells emptied, other cells kept",
         {"B1=s:S1", "C1=s:S2", "E1=s:note", "A2=s:a", "B2=n:1", "C2=n:2", "A3=s:b", "B3=n:3", "C3=n:4", "A4=n:9"},
         two_series_ranges,
         R"({"categories": ["a"], "series": [{"name": "x", "values": [5]}]})",
         {"B1=x", "E1=note", "A2=a", "B2=5", "A4=9"},
         {"Sheet1!$B$1 Sheet1!$A$2 Sheet1!$B$2 - -"}},
        {"stacked XY series grown into each other: written afresh side by side",
         stacked_xy,
         stacked_xy_ranges,
         R"({"series": [{"name": "p", "x_values": [1, 2, 3, 4], "values": [5, 6, 7, 8]},
                        {"name": "q", "x_values": [9], "values": [10]}]})",
         {"B1=p", "D1=q", "A2=1", "B2=5", "C2=9", "D2=10", "A3=2", "B3=6", "A4=3", "B4=7", "A5=4", "B5=8"},
         {"Sheet1!$B$1 - Sheet1!$B$2:$B$5 Sheet1!$A$2:$A$5 -", "Sheet1!$D$1 - Sheet1!$D$2 Sheet1!$C$2 -"},
         true},
        {"stacked bubble series grown over the next one's size header: afresh, the other headers kept",
         {"B1=s:S1", "C1=s:Size", "A2=n:1", "B2=n:10", "C2=n:5", "B4=s:S2", "C4=s:Size", "A5=n:3", "B5=n:30",
          "C5=n:6"},
         {on_sheet("$B$1", "", "$B$2", "$A$2", "$C$2"), on_sheet("$B$4", "", "$B$5", "$A$5", "$C$5")},
         R"({"series": [{"name": "p", "x_values": [1, 2, 3, 4], "values": [5, 6, 7, 8], "sizes": [1, 1, 1, 1]},
                        {"name": "q", "x_values": [9], "values": [10], "sizes": [2]}]})",
         {"B1=p", "C1=Size", "E1=q", "A2=1", "B2=5", "C2=1", "D2=9", "E2=10", "F2=2", "A3=2", "B3=6", "C3=1", "A4=3",
          "B4=7", "C4=1", "A5=4", "B5=8", "C5=1"},
         {"Sheet1!$B$1 - Sheet1!$B$2:$B$5 Sheet1!$A$2:$A$5 Sheet1!$C$2:$C$5",
          "Sheet1!$E$1 - Sheet1!$E$2 Sheet1!$D$2 Sheet1!$F$2"},
         true},
        {"stacked XY series grown into the spacer row only: in place",
         stacked_xy,
         stacked_xy_ranges,
         R"({"series": [{"name": "p", "x_values": [1, 2, 3], "values": [5, 6, 7]},
                        {"name": "q", "x_values": [9, 8], "values": [10, 11]}]})",
         {"B1=p", "A2=1", "B2=5", "A3=2", "B3=6", "A4=3", "B4=7", "B5=q", "A6=9", "B6=10", "A7=8", "B7=11"},
         {"Sheet1!$B$1 - Sheet1!$B$2:$B$4 Sheet1!$A$2:$A$4 -", "Sheet1!$B$5 - Sheet1!$B$6:$B$7 Sheet1!$A$6:$A$7 -"}},
    };
    for (const Case& c : cases) {
        // These workbooks have no table part, so this tests only plain ranges.
        auto update = update_chart_workbook(ByteView{workbook(c.cells)}, c.old, chart_data(c.data));
        ASSERT_TRUE(update.has_value()) << c.what << ": " << update.error().display();
        EXPECT_EQ(held_cells(update->workbook.bytes, "Sheet1"), c.expected_cells) << c.what;
        // The other sheet must come through every update unchanged.
        EXPECT_EQ(held_cells(update->workbook.bytes, "Other"), (std::vector<std::string>{"A1=keep"})) << c.what;
        EXPECT_EQ(shown(update->ranges), c.expected_ranges) << c.what;
        EXPECT_EQ(update->moved, c.moved) << c.what;
    }
}

// PowerPoint keeps a chart's data in a table: its header cells name the series.
TEST(ChartWorkbook, WritesTheDataOfATable) {
    // table_ref is the range the table part must have after the update.
    struct Case {
        std::string what;
        std::string table;
        std::vector<SeriesRanges> old;
        std::string data;
        std::vector<std::string> expected_cells;
        std::vector<std::string> expected_ranges;
        std::string table_ref;
    };
    const std::string two_points = R"({"categories": ["a", "b"], "series": [)";
    // Each case runs on two_series cells under a table over A1:C3. The header of a dropped series
    // keeps its text, and a series with no name keeps its old header, because table headers must
    // hold text. The third case shows structured references resolving: the column name matches
    // case-insensitively ("table13"), "'" escapes are undone, and a space after the comma is
    // allowed. The third category grows the table to A1:C4.
    const std::vector<Case> cases = {
        {"a series less: its header kept, its data emptied, the other header renamed",
         table_part("Table1", "A1:C3", {"Cat", "S1", "S2"}),
         two_series_ranges,
         two_points + R"({"name": "x", "values": [5, 6]}]})",
         {"B1=x", "C1=S2", "A2=a", "B2=5", "A3=b", "B3=6"},
         {"Sheet1!$B$1 Sheet1!$A$2:$A$3 Sheet1!$B$2:$B$3 - -"},
         "A1:C3"},
        {"a series without a name: its header kept",
         table_part("Table1", "A1:C3", {"Cat", "S1", "S2"}),
         two_series_ranges,
         two_points + R"({"values": [5, 6]}, {"name": "y", "values": [7, 8]}]})",
         {"B1=S1", "C1=y", "A2=a", "B2=5", "C2=7", "A3=b", "B3=6", "C3=8"},
         {"- Sheet1!$A$2:$A$3 Sheet1!$B$2:$B$3 - -", "Sheet1!$C$1 Sheet1!$A$2:$A$3 Sheet1!$C$2:$C$3 - -"},
         "A1:C3"},
        {"columns named by structured references, escapes undone, the table grown by a row",
         table_part("Table13", "A1:C3", {"Cat", "S[1]", "S#2's"}),
         {{std::string("Table13[[#Headers],[S'[1']]]"), std::string("table13[Cat]"),
           std::string("Table13[[#Data], [S'[1']]]"), std::nullopt, std::nullopt},
          {std::string("Table13[[#Headers],[S'#2''s]]"), std::string("Table13[[Cat]]"), std::string("Table13[S'#2''s]"),
           std::nullopt, std::nullopt}},
         R"({"categories": ["a", "b", "c"], "series": [{"name": "x", "values": [1, 2, 3]}, {"name": "y", "values": [4, 5, 6]}]})",
         {"B1=x", "C1=y", "A2=a", "B2=1", "C2=4", "A3=b", "B3=2", "C3=5", "A4=c", "B4=3", "C4=6"},
         {"Sheet1!$B$1 Sheet1!$A$2:$A$4 Sheet1!$B$2:$B$4 - -", "Sheet1!$C$1 Sheet1!$A$2:$A$4 Sheet1!$C$2:$C$4 - -"},
         "A1:C4"},
    };
    for (const Case& c : cases) {
        // Every case shares the same cells; only the table part and the references differ.
        auto update = update_chart_workbook(ByteView{workbook(two_series, c.table)}, c.old, chart_data(c.data));
        ASSERT_TRUE(update.has_value()) << c.what << ": " << update.error().display();
        EXPECT_EQ(held_cells(update->workbook.bytes, "Sheet1"), c.expected_cells) << c.what;
        EXPECT_EQ(shown(update->ranges), c.expected_ranges) << c.what;
        const std::string table = table_xml(update->workbook.bytes);
        // Both the table and its autoFilter must carry the new ref; the search relies on
        // table_part's attribute order.
        EXPECT_NE(table.find(fill("ref=\"{}\"><autoFilter ref=\"{}\"/>", {c.table_ref, c.table_ref})), std::string::npos)
            << c.what << ": " << table;
    }
}

TEST(ChartWorkbook, RefusesWhatWouldLoseData) {
    struct Case {
        std::string what;
        std::string xlsx;
        std::vector<SeriesRanges> old;
        std::string data;
        std::string error;
    };
    // Three categories against two_series' two rows, so the first series must grow down into row
    // 4.
    const std::string one_series = R"({"categories": ["a", "b", "c"], "series": [{"name": "x", "values": [1, 2, 3]}]})";
    const std::vector<SeriesRanges> first_series = {two_series_ranges[0]};
    // Takes the cells by value and appends one more. The appended cell must come after the others
    // in row order, for the worksheet builder.
    const auto with = [](std::vector<std::string> cells, const std::string& more) {
        cells.push_back(more);
        return workbook(cells);
    };
    // The first three cases protect existing content. A4's "total" would be overwritten. B3's
    // formula would be replaced either by new data or, when the data shrinks to one point, by
    // emptying. The next three are chart formulas this update refuses even though planning kept
    // some of them: a union of areas, a defined name, and a column the table lacks.
    const std::vector<Case> cases = {
        {"growing into other data, and that data in the way afresh",
         with(two_series, "A4=s:total"),
         first_series,
         one_series,
         "invalid input: cell Sheet1!$A$4 holds data that is not the chart's and would be overwritten by it"},
        {"a data cell holding a formula",
         workbook({"B1=s:S1", "A2=s:a", "B2=n:1", "A3=s:b", "B3=f:B2*2"}),
         first_series,
         one_series,
         "invalid input: cell Sheet1!$B$3 holds a formula that the chart's data would replace"},
        {"a left-over cell holding a formula",
         workbook({"B1=s:S1", "A2=s:a", "B2=n:1", "A3=s:b", "B3=f:B2*2"}),
         first_series,
         R"({"categories": ["a"], "series": [{"name": "x", "values": [1]}]})",
         "invalid input: cell Sheet1!$B$3 holds a formula that the chart's data would replace"},
        {"several areas",
         workbook(two_series),
         {{std::nullopt, std::nullopt, std::string("(Sheet1!$B$2,Sheet1!$B$4)"), std::nullopt, std::nullopt}},
         one_series,
         "invalid input: chart formula (Sheet1!$B$2,Sheet1!$B$4) is not a range of one sheet"},
        {"a defined name",
         workbook(two_series),
         {{std::string("SeriesName"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
         one_series,
         "invalid input: chart formula SeriesName is not a range of one sheet"},
        {"a column of a table it does not have",
         workbook(two_series, table_part("Table1", "A1:C3", {"Cat", "S1", "S2"})),
         {{std::nullopt, std::nullopt, std::string("Table1[S3]"), std::nullopt, std::nullopt}},
         one_series,
         "invalid input: chart formula Table1[S3] is not a range of one sheet"},
        {"series in rows grown past the side of their table",
         workbook({"B1=s:a", "C1=s:b", "A2=s:S", "B2=n:1", "C2=n:2"}, table_part("Table1", "A1:C2", {"x", "a", "b"})),
         {on_sheet("$A$2", "$B$1:$C$1", "$B$2:$C$2")},
         one_series,
         "invalid input: chart range Sheet1!$B$1:$D$1 runs out of table Table1 past its side, into its totals row or into another table"},
        {"stacked XY series on tables grown over the next table's header row",
         workbook({"B1=s:S1", "A2=n:1", "B2=n:10", "A3=n:2", "B3=n:20", "A5=s:X", "B5=s:S2", "A6=n:3", "B6=n:30",
                   "A7=n:4", "B7=n:40"},
                  table_part("Table2", "A5:B7", {"X", "S2"})),
         {stacked_xy_ranges[0], {std::string("Table2[[#Headers],[S2]]"), std::nullopt, std::string("Table2[S2]"),
                                 std::string("Table2[X]"), std::nullopt}},
         R"({"series": [{"name": "p", "x_values": [1, 2, 3, 4], "values": [5, 6, 7, 8]},
                        {"name": "q", "x_values": [9], "values": [10]}]})",
         "invalid input: cell Sheet1!$A$5 is a header of table Table2 and must hold text"},
        {"a sheet the workbook does not have",
         workbook(two_series),
         {{std::string("'No Sheet'!$B$1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
         one_series,
         "invalid input: sheet No Sheet was not found"},
        {"past the sheet's last row",
         workbook({}),
         {on_sheet("$B$1048575", "", "$B$1048576")},
         R"({"series": [{"name": "x", "values": [1, 2]}]})",
         "invalid input: chart data from Sheet1!$B$1048575 runs past the sheet's last row or column"},
    };
    for (const Case& c : cases) {
        auto update = update_chart_workbook(ByteView{c.xlsx}, c.old, chart_data(c.data));
        ASSERT_FALSE(update.has_value()) << c.what;
        EXPECT_EQ(update.error().display(), c.error) << c.what;
    }
    // Bytes that are no zip fail with a Zip error; only the kind is checked, not the message.
    auto not_a_workbook = update_chart_workbook(ByteView{"not a zip"}, first_series, chart_data(one_series));
    ASSERT_FALSE(not_a_workbook.has_value());
    EXPECT_EQ(not_a_workbook.error().kind, ErrorKind::Zip) << not_a_workbook.error().display();
}
