// Workbook cell updates, piece by piece: references, the update set, stored text, the
// worksheet and shared-string rewrites, table headers and the calculation request. Each
// case is a tiny input and the exact output or error expected.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/models/workbook_records.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/workbook_cell_update/cell_reference.hpp"
#include "velbrix_core/workbook_cell_update/cell_update_set.hpp"
#include "velbrix_core/workbook_cell_update/shared_string_table.hpp"
#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"
#include "velbrix_core/workbook_cell_update/table_header_sync.hpp"
#include "velbrix_core/workbook_cell_update/workbook_part.hpp"
#include "velbrix_core/workbook_cell_update/worksheet_rewriter.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

using namespace velbrix;

namespace {

// Checks the workbook cell-update pieces with small literal inputs, each paired with the exact
// output or error text expected. The number, text and empty builders make updates, and update_set
// turns a list of them into a CellUpdateSet. That set is the input both WorksheetCellRewriter and
// rename_table_columns take. Worksheet cases go through run_sheet_cases, which pairs the rewriter
// with an optional SharedStringTable and also checks the strings added and dropped. The other
// cases call reference parsing, number validation, JSON reading, text escaping, shared-string
// parsing, sheet lookup, the calculation request and the external-relationship check directly.
WorkbookCellUpdate number(std::string ref, std::string value) {
    return {std::move(ref), {WorkbookCellKind::Number, std::move(value)}};
}
// Builds a String-kind update; the worksheet cases show it written through the shared-string table
// when one is given, else as an inline string.
WorkbookCellUpdate text(std::string ref, std::string value) {
    return {std::move(ref), {WorkbookCellKind::String, std::move(value)}};
}
// Builds an Empty-kind update with empty text; collect_cell_updates lists these in the set's
// emptied positions, not in its values.
WorkbookCellUpdate empty(std::string ref) { return {std::move(ref), {WorkbookCellKind::Empty, {}}}; }

// A failed collection records a non-fatal failure and yields a default, empty set, so the calling
// case goes on with no updates rather than stopping.
CellUpdateSet update_set(const WorkbookCellUpdates& updates) {
    auto set = collect_cell_updates(updates);
    // The ternary reads error() only when the set holds no value; the message names the rejected
    // reference or value.
    EXPECT_TRUE(set.has_value()) << (set ? "" : set.error().display());
    return set.value_or(CellUpdateSet{});
}

// The display form of an error, or the value.
template <class T>
std::string shown(const Result<T>& result, std::string (*show)(const T&)) {
    return result ? show(*result) : result.error().display();
}

// ws_open and ws_close bracket every worksheet fixture, so inputs and expected outputs share one
// root element and namespace.
const std::string ws_open = "<worksheet xmlns=\"main\">";
const std::string ws_close = "</worksheet>";
// The before text goes between the root's opening tag and sheetData, where dimension or cols
// fixtures live; sheet("<row r=\"1\"/>", "<dimension ref='A1'/>") gives the root, the dimension,
// then sheetData holding that row.
std::string sheet(const std::string& rows, const std::string& before = "") {
    return ws_open + before + "<sheetData>" + rows + "</sheetData>" + ws_close;
}

}  // namespace

// ---- references ------------------------------------------------------------------------

TEST(CellReference, ParsesWithinTheSheetsLimits) {
    // An expected value of nullopt means the text must be refused.
    struct Case {
        std::string text;
        std::optional<CellPosition> expected;
    };
    // References ignore case and accept $ markers, and columns count in base 26 with no zero
    // digit: AA is 26 + 1 = 27. XFD1048576 is the largest accepted cell, so XFE1 (column 16385)
    // and A1048577 fail. One + before the row digits is accepted, but -, a doubled + or a + with
    // no digits is not. A non-ASCII letter, four letters or a row of 0 is refused as well.
    const std::vector<Case> cases = {
        {"B2", CellPosition{2, 2}},       {"$b$2", CellPosition{2, 2}},   {"b2", CellPosition{2, 2}},
        {"A+3", CellPosition{3, 1}},      {"AA10", CellPosition{10, 27}}, {"XFD1048576", CellPosition{1048576, 16384}},
        {"A0", std::nullopt},             {"2B", std::nullopt},           {"ABCD1", std::nullopt},
        {"A1B", std::nullopt},            {"A", std::nullopt},            {"1", std::nullopt},
        {"A-1", std::nullopt},            {"A+", std::nullopt},           {"A++1", std::nullopt},
        {"XFE1", std::nullopt},           {"ZZZ1", std::nullopt},         {"A1048577", std::nullopt},
        {"A2000000", std::nullopt},       {"A99999999999", std::nullopt}, {"", std::nullopt},
        {"É1", std::nullopt},
    };
    // Streaming the text names the failing input, since the loop checks every case in one test.
    for (const Case& c : cases) EXPECT_EQ(parse_cell_reference(c.text), c.expected) << c.text;
    // cell_reference takes the row and then the column, reversing the parse: 28 = 1 × 26 + 2 gives
    // AB, 702 = 26 × 26 + 26 gives ZZ, and 703 is the first three-letter column, AAA.
    EXPECT_EQ(cell_reference(3, 28), "AB3");
    EXPECT_EQ(cell_reference(1, 16384), "XFD1");
    EXPECT_EQ(cell_reference(7, 26), "Z7");
    EXPECT_EQ(cell_reference(7, 702), "ZZ7");
    EXPECT_EQ(cell_reference(7, 703), "AAA7");
}

// ---- the update set --------------------------------------------------------------------

TEST(CellUpdateSet, NumbersMustBeFiniteDecimals) {
    // Accepted forms allow a sign, a missing digit on either side of the point and an exponent.
    // 1e-400 and 0.000e999999 pass because their value is finite, and 1.7976931348623157e308 is
    // the largest finite double.
    const std::vector<std::string> accepted = {"1e3", "-0.5", ".5", "5.", "+7", "1E+3", "0", "1e-400", "1.7e308",
                                               "1.7976931348623157e308", "0.000e999999"};
    // Refused forms include words, a comma decimal, any surrounding space, hex, a bare point or
    // sign and an unfinished exponent. Values that overflow, such as 1.8e308 or 1e99999999, are
    // refused too.
    const std::vector<std::string> refused = {"inf", "NaN", "1,5", "", " 1", "1 ", "e3", ".", "-", "1e", "1e+",
                                              "0x10", "1.8e308", "1e99999999", "--1", "1.2.3"};
    for (const auto& t : accepted) EXPECT_TRUE(is_finite_decimal(t)) << t;
    for (const auto& t : refused) EXPECT_FALSE(is_finite_decimal(t)) << t;
}

TEST(CellUpdateSet, LaterUpdatesWinAndErrorsComeFirst) {
    // Trace: b2 names the same cell as B2, so the later text "x" wins. The number 5 for C3
    // replaces the earlier empty. The empty for $D$4 cancels D4's number. A1 stands alone. The set
    // thus holds A1, B2 and C3 as values and D4 as emptied.
    auto set = update_set({number("B2", "1"), text("b2", "x"), empty("C3"), number("C3", "5"), number("D4", "5"),
                           empty("$D$4"), number("A1", "2")});
    // Values come out sorted by row and then column, not in input order: A1 at {1, 1} is first
    // though it was given last.
    ASSERT_EQ(set.values.size(), 3u);
    EXPECT_EQ(set.values[0].position, (CellPosition{1, 1}));
    EXPECT_EQ(set.values[1].value.kind, WorkbookCellKind::String);
    EXPECT_EQ(set.values[1].value.text, "x");
    EXPECT_EQ(set.values[2].value.text, "5");
    // Positions are {row, column}; D4 is {4, 4}, and a cell whose last update is an empty appears
    // only here, never among the values.
    EXPECT_EQ(set.emptied, (std::vector<CellPosition>{{4, 4}}));

    struct Case {
        WorkbookCellUpdates updates;
        std::string error;
    };
    // Each reference is checked before its value, and the value message quotes the reference as
    // written, $ signs included. The last case shows that one bad update fails the whole list even
    // after a good one, and that an empty string is not a finite number.
    const std::vector<Case> cases = {
        {{number("A0", "1")}, "invalid input: invalid cell reference: A0"},
        {{text("ZZZ1", "x")}, "invalid input: invalid cell reference: ZZZ1"},
        {{empty("A2000000")}, "invalid input: invalid cell reference: A2000000"},
        {{number("$B$2", "inf")}, "invalid input: cell $B$2 value is not a finite number: inf"},
        {{number("B2", "1"), number("B3", "")}, "invalid input: cell B3 value is not a finite number: "},
    };
    for (const Case& c : cases) {
        auto result = collect_cell_updates(c.updates);
        ASSERT_FALSE(result.has_value()) << c.error;
        EXPECT_EQ(result.error().display(), c.error);
    }
}

TEST(CellUpdateSet, CellsJsonIsReadIntoUpdates) {
    // Each update is a three-element array of reference, kind code and value, with the codes n, s
    // and e. For e the value given is dropped, leaving empty text.
    auto parsed = parse_json_arg<WorkbookCellUpdates>(R"([["B2", "n", "1"], ["C3", "s", "x"], ["D4", "e", "ignored"]])");
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    // The parse result wraps the updates in a value field, reached through the arrow.
    ASSERT_EQ(parsed->value.size(), 3u);
    EXPECT_EQ(parsed->value[1].reference, "C3");
    EXPECT_EQ(parsed->value[1].value.text, "x");
    EXPECT_EQ(parsed->value[2].value.kind, WorkbookCellKind::Empty);
    EXPECT_EQ(parsed->value[2].value.text, "");

    struct Case {
        std::string json;
        std::string message;
    };
    // Kind codes are exact single letters, so N and number fail. Each entry must have exactly
    // three string elements, and the top level must be an array of arrays. Most messages end with
    // the line and column where parsing stopped. A leading byte-order mark is refused at column 1.
    const std::vector<Case> cases = {
        {R"([["B2", "N", "1"]])", "unsupported workbook cell kind: N"},
        {R"([["B2", "number", "1"]])", "unsupported workbook cell kind: number"},
        {R"([["B2", "n"]])", "invalid length 2, expected struct WorkbookCellUpdateSpec with 3 elements at line 1 column 12"},
        {R"([["B2", "n", "1", "x"]])",
         "invalid length 4, expected struct WorkbookCellUpdateSpec with 3 elements at line 1 column 22"},
        {R"([["B2", "n", 1]])", "invalid type: integer `1`, expected a string at line 1 column 14"},
        {R"({"B2": 1})", "invalid type: map, expected a sequence at line 1 column 9"},
        {R"([{"reference": "B2", "kind": "n", "value": "1"}])", "invalid type: map, expected a sequence at line 1 column 47"},
        {R"([["B2", "n", "1"])", "EOF while parsing a list at line 1 column 17"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
    };
    for (const Case& c : cases) {
        auto result = parse_json_arg<WorkbookCellUpdates>(c.json);
        ASSERT_FALSE(result.has_value()) << c.json;
        EXPECT_EQ(result.error(), c.message) << c.json;
    }
    // The kind's message is exactly the system's text, nothing around it.
    EXPECT_EQ(parse_json_arg<WorkbookCellUpdates>(R"([["B2", "x", ""]])").error(), "unsupported workbook cell kind: x");
}

// ---- stored text -----------------------------------------------------------------------

TEST(SpreadsheetText, EscapesWhatXmlCannotHold) {
    struct Case {
        std::string text;
        TextPlace place;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain <&>", TextPlace::Element, "plain <&>"},
        {std::string("a\x01z", 3), TextPlace::Element, "a_x0001_z"},
        {std::string("\0", 1), TextPlace::Element, "_x0000_"},
        {"tab\tline\nreturn\r", TextPlace::Element, "tab\tline\nreturn_x000D_"},
        {"tab\tline\nreturn\r", TextPlace::Attribute, "tab_x0009_line_x000A_return_x000D_"},
        {"_x0041_", TextPlace::Element, "_x005F_x0041_"},
        {"_x004", TextPlace::Element, "_x004"},
        {"_xABCD", TextPlace::Element, "_x005F_xABCD"},
        {"_X0041_", TextPlace::Element, "_X0041_"},
        {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD", TextPlace::Element, "_xFFFE_|_xFFFF_|\xEF\xBF\xBD"},
        {"Ünïcödé €", TextPlace::Element, "Ünïcödé €"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode_spreadsheet_text(c.text, c.place), c.expected) << c.text;

    // write_text_element escapes markup through the writer and encodes control characters. It adds
    // xml:space="preserve" only when the text has edge spaces, and writes empty text as an open
    // and a close tag rather than a self-closing one.
    xml::EventWriter writer;
    write_text_element(writer, "x:t", " a<b ");
    write_text_element(writer, "t", "a\x02");
    write_text_element(writer, "t", "");
    EXPECT_EQ(writer.take(), "<x:t xml:space=\"preserve\"> a&lt;b </x:t><t>a_x0002_</t><t></t>");
}

// ---- the worksheet ---------------------------------------------------------------------

namespace {

// with_strings decides whether the rewriter gets a shared-string table; added and dropped are the
// string counts the rewrite must report, and they are checked only on success.
struct SheetCase {
    std::string what;
    WorkbookCellUpdates updates;
    std::string input;
    std::string expected;  // the new worksheet, or the error's display form
    bool with_strings = false;
    std::uint64_t added = 0;
    std::uint64_t dropped = 0;
};

// Each case gets a fresh table, so indexes handed out by one case never leak into the next.
void run_sheet_cases(const std::vector<SheetCase>& cases) {
    for (const SheetCase& c : cases) {
        const CellUpdateSet set = update_set(c.updates);
        SharedStringTable strings;
        // The table is given ten existing items, so strings appended during a case take indexes
        // from 10 upward, as the Q, R, Q case shows.
        strings.item_count = 10;
        // A null table pointer makes the rewriter write text as inline strings instead of
        // shared-string indexes.
        auto result = WorksheetCellRewriter(c.input, set, c.with_strings ? &strings : nullptr).rewrite();
        if (!result) {
            EXPECT_EQ(result.error().display(), c.expected) << c.what;
            continue;
        }
        EXPECT_EQ(result->xml, c.expected) << c.what;
        EXPECT_EQ(result->strings_added, c.added) << c.what;
        EXPECT_EQ(result->strings_dropped, c.dropped) << c.what;
    }
}

}  // namespace

TEST(WorksheetRewrite, PlacesCellsAndRowsInOrder) {
    // Cells A2 and D2 leave a gap at C2 and room after the last cell at F2, so both insertion
    // points can be tried on one row.
    const std::string row2 = "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"D2\"><v>4</v></c></row>";
    // New cells are placed in column order and new rows in row order. A self-closing sheetData or
    // row is opened with its attributes kept, and existing element prefixes are reused for what is
    // written. Rows and cells lacking r take the position after the one before, so the second bare
    // cell is B1 and is overwritten in place without gaining an r. With no updates the input comes
    // back byte for byte, single quotes and spacing included.
    const std::vector<SheetCase> cases = {
        {"no updates: byte for byte", {}, sheet(row2, "<dimension ref='A2:D2' />"),
         sheet(row2, "<dimension ref='A2:D2' />")},
        {"between two cells", {number("C2", "3")}, sheet(row2),
         sheet("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>3</v></c><c r=\"D2\"><v>4</v></c></row>")},
        {"after the last cell", {number("F2", "6")}, sheet(row2),
         sheet("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"D2\"><v>4</v></c><c r=\"F2\"><v>6</v></c></row>")},
        {"a new row between rows", {number("B5", "1e3")},
         sheet("<row r=\"2\"><c r=\"A2\"/></row><row r=\"7\"><c r=\"A7\"/></row>"),
         sheet("<row r=\"2\"><c r=\"A2\"/></row><row r=\"5\"><c r=\"B5\"><v>1e3</v></c></row>"
               "<row r=\"7\"><c r=\"A7\"/></row>")},
        {"new rows before the first and after the last", {number("A1", "1"), number("A9", "9")},
         sheet("<row r=\"2\"><c r=\"A2\"/></row>"),
         sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"/></row>"
               "<row r=\"9\"><c r=\"A9\"><v>9</v></c></row>")},
        {"an empty sheetData opens", {number("A1", "-0.5")}, ws_open + "<sheetData/>" + ws_close,
         ws_open + "<sheetData><row r=\"1\"><c r=\"A1\"><v>-0.5</v></c></row></sheetData>" + ws_close},
        {"an empty row opens", {number("B3", "2")}, sheet("<row r=\"3\" ht=\"20\"/><row r=\"4\"/>"),
         sheet("<row r=\"3\" ht=\"20\"><c r=\"B3\"><v>2</v></c></row><row r=\"4\"/>")},
        {"prefixed elements", {number("B1", "2"), text("C2", "x")},
         "<x:worksheet xmlns:x=\"main\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"/></x:row></x:sheetData></x:worksheet>",
         "<x:worksheet xmlns:x=\"main\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"/><x:c r=\"B1\"><x:v>2</x:v></x:c></x:row>"
         "<x:row r=\"2\"><x:c r=\"C2\" t=\"inlineStr\"><x:is><x:t>x</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>"},
        {"rows and cells without r follow their predecessors", {number("B1", "5"), number("C2", "6"), number("A3", "7")},
         sheet("<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>"),
         sheet("<row><c><v>1</v></c><c><v>5</v></c></row><row><c><v>3</v></c><c r=\"C2\"><v>6</v></c></row>"
               "<row r=\"3\"><c r=\"A3\"><v>7</v></c></row>")},
        {"a cell without r after one with r", {number("E4", "1")},
         sheet("<row r=\"4\"><c r=\"C4\"/><c><v>2</v></c></row>"),
         sheet("<row r=\"4\"><c r=\"C4\"/><c><v>2</v></c><c r=\"E4\"><v>1</v></c></row>")},
        {"content after sheetData kept", {number("A1", "1")},
         ws_open + "<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>" + ws_close,
         ws_open + "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                   "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>" + ws_close},
    };
    run_sheet_cases(cases);
}

TEST(WorksheetRewrite, WritesValuesOverOldCells) {
    // When an old cell is overwritten, its style s is kept but its type and the vm and cm
    // attributes are removed. In the Q, R, Q case Q takes index 10, R takes 11 and the second Q
    // reuses 10, yet three strings count as added because each cell written counts; the old
    // shared-string B1 counts as one dropped. Emptied cells keep only r and s in their original
    // quoting, a t="str" cell counts as no drop, and an absent Z9 is not created. A cell holding a
    // formula refuses the whole rewrite when it is set or emptied, but is copied unchanged when it
    // is not updated.
    const std::vector<SheetCase> cases = {
        {"shared string cell to a number keeps its style", {number("B2", "7")},
         sheet("<row r=\"2\"><c r=\"B2\" s=\"4\" t=\"s\"><v>3</v></c></row>"),
         sheet("<row r=\"2\"><c r=\"B2\" s=\"4\"><v>7</v></c></row>"), true, 0, 1},
        {"strings through the table: Q, R, Q", {text("A1", "Q"), text("B1", "R"), text("C1", "Q")},
         sheet("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"),
         sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>10</v></c><c r=\"B1\" t=\"s\"><v>11</v></c>"
               "<c r=\"C1\" t=\"s\"><v>10</v></c></row>"),
         true, 3, 1},
        {"inline strings without a table, escaped", {text("A1", " a<&\x01"), text("B1", "x")},
         sheet("<row r=\"1\"><c r=\"A1\" t=\"n\" vm=\"1\" cm=\"2\" s=\"1\"><v>1</v></c></row>"),
         sheet("<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a&lt;&amp;_x0001_</t></is></c>"
               "<c r=\"B1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")},
        {"emptied cells keep r and s only", {empty("A1"), empty("B1"), empty("Z9")},
         sheet("<row r=\"1\"><c r=\"A1\" s=\"2\" t=\"s\"><v>1</v></c><c r='B1' t=\"str\"/></row>"),
         sheet("<row r=\"1\"><c r=\"A1\" s=\"2\"/><c r='B1'/></row>"), true, 0, 1},
        {"an empty-element cell gets a value", {number("A1", "3")}, sheet("<row r=\"1\"><c r=\"A1\" s=\"5\"/></row>"),
         sheet("<row r=\"1\"><c r=\"A1\" s=\"5\"><v>3</v></c></row>")},
        {"a rich inline string replaced whole", {number("A1", "3")},
         sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>"),
         sheet("<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>")},
        {"a formula cell refused", {number("B1", "3")},
         sheet("<row r=\"1\"><c r=\"A1\"><f>B1*2</f><v>4</v></c><c r=\"B1\"><f>1+1</f><v>2</v></c></row>"),
         "invalid input: worksheet cell to update holds a formula"},
        {"a shared formula cell refused when emptied", {empty("B1")},
         sheet("<row r=\"1\"><c r=\"B1\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>"),
         "invalid input: worksheet cell to update holds a formula"},
        {"an unrelated formula cell copied", {number("B1", "3")},
         sheet("<row r=\"1\"><c r=\"A1\"><f>B1*2</f><v>4</v></c></row>"),
         sheet("<row r=\"1\"><c r=\"A1\"><f>B1*2</f><v>4</v></c><c r=\"B1\"><v>3</v></c></row>")},
    };
    run_sheet_cases(cases);
}

TEST(WorksheetRewrite, UpdatesDimensionSpansAndStyles) {
    // The dimension grows to the bounding box of old range and new cells: A1:C3 with E7 becomes
    // A1:E7. Emptied cells never enlarge it, and an unparsable ref is left as is. A row's spans
    // become one min:max range covering new columns: 1:3 plus column E gives 1:5, and 1:3 5:6
    // merges to 1:6 even with no updates. A new cell takes its row's s only where the row has
    // customFormat="1", otherwise the covering col style, and style 0 adds no s.
    const std::vector<SheetCase> cases = {
        {"dimension grows", {number("E7", "1")}, sheet("", "<dimension ref=\"A1:C3\"/>"),
         sheet("<row r=\"7\"><c r=\"E7\"><v>1</v></c></row>", "<dimension ref=\"A1:E7\"/>")},
        {"single-cell dimension unchanged", {number("A1", "1")}, sheet("", "<dimension ref=\"A1\"/>"),
         sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<dimension ref=\"A1\"/>")},
        {"unparsable dimension left alone", {number("B2", "1")}, sheet("", "<dimension ref=\"junk\"/>"),
         sheet("<row r=\"2\"><c r=\"B2\"><v>1</v></c></row>", "<dimension ref=\"junk\"/>")},
        {"emptied cells do not count", {empty("H9")}, sheet("", "<dimension ref=\"A1:B2\"/>"),
         sheet("", "<dimension ref=\"A1:B2\"/>")},
        {"spans cover the new column", {number("E2", "1")},
         sheet("<row r=\"2\" spans=\"1:3\" x=\"y\"><c r=\"A2\"/></row>"),
         sheet("<row r=\"2\" spans=\"1:5\" x=\"y\"><c r=\"A2\"/><c r=\"E2\"><v>1</v></c></row>")},
        {"several ranges become one", {}, sheet("<row r=\"2\" spans=\"1:3 5:6\"/>"),
         sheet("<row r=\"2\" spans=\"1:6\"/>")},
        {"new cells take the row's style, else the column's", {number("B1", "1"), number("B2", "2"), number("C2", "3")},
         sheet("<row r=\"1\" s=\"7\" customFormat=\"1\"><c r=\"A1\"/></row><row r=\"2\" s=\"8\"><c r=\"A2\"/></row>",
               "<cols><col min=\"2\" max=\"2\" style=\"3\"/><col min=\"3\" max=\"4\" style=\"0\"/></cols>"),
         sheet("<row r=\"1\" s=\"7\" customFormat=\"1\"><c r=\"A1\"/><c r=\"B1\" s=\"7\"><v>1</v></c></row>"
               "<row r=\"2\" s=\"8\"><c r=\"A2\"/><c r=\"B2\" s=\"3\"><v>2</v></c><c r=\"C2\"><v>3</v></c></row>",
               "<cols><col min=\"2\" max=\"2\" style=\"3\"/><col min=\"3\" max=\"4\" style=\"0\"/></cols>")},
        {"a new row takes column styles only", {number("B5", "1")},
         sheet("<row r=\"1\" s=\"7\" customFormat=\"1\"/>", "<cols><col min=\"1\" max=\"3\" style=\"3\"/></cols>"),
         sheet("<row r=\"1\" s=\"7\" customFormat=\"1\"/><row r=\"5\"><c r=\"B5\" s=\"3\"><v>1</v></c></row>",
               "<cols><col min=\"1\" max=\"3\" style=\"3\"/></cols>")},
    };
    run_sheet_cases(cases);
}

TEST(WorksheetRewrite, RefusesWhatItCannotPlace) {
    // Rows and cells must place themselves: a non-numeric row index, an unusable cell reference or
    // a cell whose row differs from its row's index stops the rewrite. A missing sheetData is an
    // error only when values must be written; with only emptied cells the sheet comes back
    // unchanged. XML faults report the byte position.
    const std::vector<SheetCase> cases = {
        {"row index not a number", {number("A1", "1")}, sheet("<row r=\"x\"/>"),
         "invalid input: worksheet row has no index"},
        {"cell reference unusable", {number("A1", "1")}, sheet("<row r=\"1\"><c r=\"1A\"/></row>"),
         "invalid input: worksheet cell has no reference"},
        {"cell outside its row", {number("A1", "1")}, sheet("<row r=\"1\"><c r=\"A2\"/></row>"),
         "invalid input: worksheet cell reference is outside its row"},
        {"no sheetData", {number("A1", "1")}, ws_open + ws_close, "invalid input: worksheet has no sheetData"},
        {"no sheetData, only emptied cells", {empty("A1")}, ws_open + ws_close, ws_open + ws_close},
        {"malformed", {number("A1", "1")}, sheet("<row r=\"1\"></c></row>"),
         "xml error: mismatched end tag: expected </row>, found </c> at position 46"},
        {"cut short inside sheetData", {number("A1", "1")}, ws_open + "<sheetData><row r=\"1\">",
         "xml error: unexpected end of input inside sheetData"},
    };
    run_sheet_cases(cases);
}

// A merged range shows only its top-left cell: a value for another cell it covers is
// refused, naming the range; emptying such a cell is fine (it shows nothing either way).
TEST(WorksheetRewrite, RefusesValuesHiddenByAMerge) {
    // Turns space-separated ranges into mergeCell elements after an empty sheetData; "A1:B1 D5:F6"
    // gives two. On the last range find returns npos, and the min clamps it to the string's end.
    const auto merged = [](const std::string& refs) {
        std::string merges;
        for (std::size_t at = 0; at < refs.size();) {
            const auto end = std::min(refs.find(' ', at), refs.size());
            merges += "<mergeCell ref=\"" + refs.substr(at, end - at) + "\"/>";
            at = end + 1;
        }
        return ws_open + "<sheetData/><mergeCells>" + merges + "</mergeCells>" + ws_close;
    };
    // Builds the expected sheet: the given rows inside sheetData, followed by the one merge left
    // as it was.
    const auto written = [](const std::string& rows, const std::string& refs) {
        return ws_open + "<sheetData>" + rows + "</sheetData><mergeCells><mergeCell ref=\"" + refs +
               "\"/></mergeCells>" + ws_close;
    };
    // fill replaces the {} markers in order with the cell, the normalized range and its top-left
    // corner.
    const std::string in_merge = "invalid input: cell {} lies inside the merged range {}, which shows only the value "
                                 "of its top-left cell {}";
    const auto refused = [&](const std::string& cell, const std::string& range, const std::string& corner) {
        return fill(in_merge, {cell, range, corner});
    };
    // The top-left cell may be written, and every other cell in the range, as a number or as a
    // string, is refused. Corners given backwards, C4:B2, are named as B2:C4 with B2 as the
    // corner. With several merges the refusal names E5, not Z9 given first, because the set is
    // checked in row order. Cells just outside a merge are written, and a one-cell or unreadable
    // merge ref blocks nothing.
    const std::vector<SheetCase> cases = {
        {"the top-left cell", {number("A2", "1")}, merged("A2:O2"),
         written("<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>", "A2:O2")},
        {"a covered cell", {number("B2", "1")}, merged("A2:O2"), refused("B2", "A2:O2", "A2")},
        {"a covered cell, as a string", {text("O2", "x")}, merged("A2:O2"), refused("O2", "A2:O2", "A2")},
        {"a block, its last cell", {number("A1", "1"), number("C4", "2")}, merged("B2:C4"), refused("C4", "B2:C4", "B2")},
        {"corners written backwards", {number("C3", "1")}, merged("C4:B2"), refused("C3", "B2:C4", "B2")},
        {"among several merges", {number("Z9", "1"), number("E5", "1")}, merged("A1:B1 D5:F6 Y9:Z9"),
         refused("E5", "D5:F6", "D5")},
        {"around a merge: left, right, above, below",
         {number("A3", "1"), number("D3", "2"), number("B2", "3"), number("C5", "4")}, merged("B3:C4"),
         written("<row r=\"2\"><c r=\"B2\"><v>3</v></c></row><row r=\"3\"><c r=\"A3\"><v>1</v></c>"
                 "<c r=\"D3\"><v>2</v></c></row><row r=\"5\"><c r=\"C5\"><v>4</v></c></row>",
                 "B3:C4")},
        {"emptying a covered cell", {empty("B2")}, merged("A2:O2"), written("", "A2:O2")},
        {"a one-cell or unreadable ref", {number("B2", "1")}, merged("B2 B2:x"),
         ws_open + "<sheetData><row r=\"2\"><c r=\"B2\"><v>1</v></c></row></sheetData><mergeCells>"
                   "<mergeCell ref=\"B2\"/><mergeCell ref=\"B2:x\"/></mergeCells>" + ws_close},
    };
    run_sheet_cases(cases);
}

// ---- shared strings --------------------------------------------------------------------

TEST(SharedStrings, ReusesPlainItemsAndAppendsTheRest) {
    // Items in order: 0 plain a&b, 1 rich runs, 2 rich with phonetic data, 3 " s " with preserved
    // spaces, 4 a second a&b. The uniqueCount of 4 disagrees with the five si items present.
    const std::string part = "<?xml version=\"1.0\"?>\n<sst xmlns=\"main\" count=\"7\" uniqueCount=\"4\">"
                             "<si><t>a&amp;b</t></si><si><r><t>rich</t></r></si><si><t>rich</t><rPh/></si>"
                             "<si><t xml:space=\"preserve\"> s </t></si><si><t>a&amp;b</t></si></sst>";
    // The list names the strings to look up; only plain items whose text matches are indexed, so
    // rich and absent add nothing.
    auto table = SharedStringTable::parse("xl/sharedStrings.xml", part, {"a&b", "rich", " s ", "absent"});
    ASSERT_TRUE(table.has_value());
    // item_count counts the si elements read, 5, not the uniqueCount attribute.
    EXPECT_EQ(table->item_count, 5u);
    EXPECT_EQ(table->index.size(), 2u);
    // a&b maps to its first occurrence, 0, not the duplicate at 4.
    EXPECT_EQ(table->index_of("a&b"), 0u);
    EXPECT_EQ(table->index_of(" s "), 3u);
    // Neither rich item is plain, so rich is appended at 5, the next free index; asking again
    // returns 5 instead of appending twice.
    EXPECT_EQ(table->index_of("rich"), 5u);
    EXPECT_EQ(table->index_of("new\x01"), 6u);
    EXPECT_EQ(table->index_of("rich"), 5u);
    // The third argument is the change in references: count goes from 7 to 9, while uniqueCount
    // becomes the item total of 7. Appended items go before </sst>, and the control character is
    // encoded.
    auto rewritten = SharedStringTable::rewrite(*table, part, 2);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(*rewritten, "<?xml version=\"1.0\"?>\n<sst xmlns=\"main\" count=\"9\" uniqueCount=\"7\">"
                          "<si><t>a&amp;b</t></si><si><r><t>rich</t></r></si><si><t>rich</t><rPh/></si>"
                          "<si><t xml:space=\"preserve\"> s </t></si><si><t>a&amp;b</t></si>"
                          "<si><t>rich</t></si><si><t>new_x0001_</t></si></sst>");
}

TEST(SharedStrings, RootCountsAndForms) {
    struct Case {
        std::string part;
        std::int64_t change;
        std::vector<std::string> appended;
        std::string expected;
    };
    // A count below zero stops at 0 (1 - 3 gives 0), and a self-closing root is opened to take
    // items. '+5' is read as 5 and written back as 6 in the original quotes. Counts that do not
    // parse, such as many or -, are left as they are, and a missing count is not added. Content
    // after the root is kept, and new items go before extLst, whose nested sst is not mistaken for
    // the root.
    const std::vector<Case> cases = {
        {"<sst count=\"1\"/>", -3, {}, "<sst count=\"0\"></sst>"},
        {"<x:sst xmlns:x='m' count='+5' uniqueCount='1'/>", 1, {"q"},
         "<x:sst xmlns:x='m' count='6' uniqueCount='1'><x:si><x:t>q</x:t></x:si></x:sst>"},
        {"<sst count=\"many\"><si><t>a</t></si></sst>", 1, {}, "<sst count=\"many\"><si><t>a</t></si></sst>"},
        {"<sst count=\"-\"></sst>", 1, {}, "<sst count=\"-\"></sst>"},
        {"<sst><si><t>a</t></si></sst><!--end-->", 1, {"b"},
         "<sst><si><t>a</t></si><si><t>b</t></si></sst><!--end-->"},
        {"<sst><si><t>a</t></si><extLst><ext><sst></sst></ext></extLst></sst>", 1, {"b"},
         "<sst><si><t>a</t></si><si><t>b</t></si><extLst><ext><sst></sst></ext></extLst></sst>"},
        {"<sst><extLst/></sst>", 1, {"b"}, "<sst><si><t>b</t></si><extLst/></sst>"},
    };
    for (const Case& c : cases) {
        auto table = SharedStringTable::parse("xl/sharedStrings.xml", c.part, {});
        ASSERT_TRUE(table.has_value()) << c.part;
        for (const auto& s : c.appended) (void)table->index_of(s);
        auto rewritten = SharedStringTable::rewrite(*table, c.part, c.change);
        ASSERT_TRUE(rewritten.has_value()) << c.part;
        EXPECT_EQ(*rewritten, c.expected);
    }
    // XML faults from parse surface as the error's display form, with the byte position.
    EXPECT_EQ(SharedStringTable::parse("xl/sharedStrings.xml", "<sst><si><t>a</si></sst>", {}).error().display(),
              "xml error: mismatched end tag: expected </t>, found </si> at position 13");
}

// A table whose items the reader cannot count (another format's items, a root other than
// sst) is refused rather than given an index that names another item; extLst is skipped.
TEST(SharedStrings, RefusesTablesItCannotRead) {
    struct Case {
        std::string part;
        std::string expected;  // item count, or the error
    };
    const std::string unreadable = "invalid input: shared-string part xl/sharedStrings.xml cannot be read: it holds {} "
                                   "where sst and its si items are expected";
    const std::vector<Case> cases = {
        {"<sst count=\"2\" uniqueCount=\"2\"><sstItem><t>Lorem</t></sstItem><sstItem><t>ipsum</t></sstItem></sst>",
         fill(unreadable, {"sstItem"})},
        {"<sst><si><t>a</t></si><x:sstItem xmlns:x=\"m\"/></sst>", fill(unreadable, {"x:sstItem"})},
        {"<sst><si><t>a</t></si><t>stray</t></sst>", fill(unreadable, {"t"})},
        {"<strings><si><t>a</t></si></strings>", fill(unreadable, {"strings"})},
        {"<?xml version=\"1.0\"?><!--c--><sst><si><t>a</t></si>\n<si/><extLst><ext><si/><foo/></ext></extLst></sst>",
         "2"},
        {"<x:sst xmlns:x=\"m\"><x:si><x:t>a</x:t></x:si></x:sst>", "1"},
        {"<sst/>", "0"},
    };
    for (const Case& c : cases) {
        auto table = SharedStringTable::parse("xl/sharedStrings.xml", c.part, {"a"});
        // dec turns the count into decimal text so that both a count and an error can be compared
        // with one string.
        EXPECT_EQ(table ? dec(table->item_count) : table.error().display(), c.expected) << c.part;
    }
}

// ---- table headers ---------------------------------------------------------------------

TEST(TableHeaders, RenameColumnsOrRefuse) {
    // The table covers B2:D5, so row 2 is the header, and columns B, C and D are the three
    // tableColumn entries in order.
    const std::string table =
        "<table xmlns=\"main\" id=\"1\" name=\"Table1\" displayName=\"Table1\" ref=\"B2:D5\">"
        "<autoFilter ref=\"B2:D5\"/><tableColumns count=\"3\"><tableColumn id=\"1\" name=\" \"/>"
        "<tableColumn id=\"2\" name=\"Series 1\"/><tableColumn id=\"3\" name=\"Series 2\" dataDxfId=\"0\"/>"
        "</tableColumns><tableStyleInfo name=\"TableStyleMedium9\"/></table>";
    // Replaces only the first occurrence of from, which must be present in the table XML.
    auto renamed = [&](const std::string& from, const std::string& to) {
        std::string out = table;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    struct Case {
        std::string what;
        WorkbookCellUpdates updates;
        std::string expected;  // the new part, "unchanged", or the error
    };
    // Header names are escaped as attribute text, so &, < and > become entities and newlines and
    // control characters become _xHHHH_ forms. Setting a name to its current text makes no change.
    // Swapping two names passes, so duplicates are judged on the final names, and they are judged
    // without regard to case. Cells outside row 2 or columns B to D are ignored, and a header set
    // to a number or emptied is refused.
    const std::vector<Case> cases = {
        {"a header renamed", {text("C2", "Revenue & <costs>")},
         renamed("name=\"Series 1\"", "name=\"Revenue &amp; &lt;costs&gt;\"")},
        {"control and line characters escaped", {text("D2", "a\nb\x01")},
         renamed("<tableColumn id=\"3\" name=\"Series 2\" dataDxfId=\"0\"/>",
                 "<tableColumn id=\"3\" name=\"a_x000A_b_x0001_\" dataDxfId=\"0\"/>")},
        {"the same text: unchanged", {text("C2", "Series 1")}, "unchanged"},
        {"names swapped", {text("C2", "Series 2"), text("D2", "Series 1")},
         renamed("name=\"Series 1\"/><tableColumn id=\"3\" name=\"Series 2\"",
                 "name=\"Series 2\"/><tableColumn id=\"3\" name=\"Series 1\"")},
        {"cells outside the header row", {number("C3", "1"), text("A2", "x"), empty("E2"), empty("C6")}, "unchanged"},
        {"a header set to a number", {number("C2", "1")},
         "invalid input: cell C2 is a header of table Table1 and must hold text"},
        {"a header emptied", {empty("B2")}, "invalid input: cell B2 is a header of table Table1 and must hold text"},
        {"a duplicate name", {text("D2", "series 1")},
         "invalid input: cell D2 would give table Table1 two columns named series 1"},
    };
    for (const Case& c : cases) {
        auto result = rename_table_columns(table, update_set(c.updates));
        // The result holds an error, no value for no change, or the new table XML.
        const std::string got = !result ? result.error().display() : *result ? **result : "unchanged";
        EXPECT_EQ(got, c.expected) << c.what;
    }
    const std::string without_header = renamed("ref=\"B2:D5\">", "ref=\"B2:D5\" headerRowCount=\"0\">");
    // With headerRowCount="0" row 2 has no header, so a number for C2 is accepted and nothing
    // changes.
    EXPECT_FALSE(rename_table_columns(without_header, update_set({number("C2", "1")})).value().has_value());
}

// ---- the workbook ----------------------------------------------------------------------

TEST(WorkbookPart, FindsSheetsByExactName) {
    // Names are compared exactly and with case, after entities are decoded: A&amp;B is found by
    // A&B. A sheet without r:id, or a name with no match, yields no value rather than an error.
    const std::string workbook = "<workbook xmlns:r=\"rel\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                                 "<sheet name=\"data\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"A&amp;B\" r:id=\"rId3\"/>"
                                 "<sheet name=\"NoId\" sheetId=\"4\"/></sheets></workbook>";
    EXPECT_EQ(find_sheet_relationship_id(workbook, "data").value(), "rId2");
    EXPECT_EQ(find_sheet_relationship_id(workbook, "Data").value(), "rId1");
    EXPECT_EQ(find_sheet_relationship_id(workbook, "A&B").value(), "rId3");
    EXPECT_EQ(find_sheet_relationship_id(workbook, "DATA").value(), std::nullopt);
    EXPECT_EQ(find_sheet_relationship_id(workbook, "NoId").value(), std::nullopt);
}

TEST(WorkbookPart, RequestsFullCalculation) {
    struct Case {
        std::string input;
        std::string expected;  // "unchanged" when already set
    };
    // An existing calcPr gets fullCalcOnLoad="1", added or replacing "0", and its attributes come
    // back in double quotes. The value "true" counts as already set, so nothing changes. A missing
    // calcPr is added with the root's prefix after sheets, definedNames and mc:AlternateContent
    // and before oleSize, webPublishing and extLst. An oleSize inside extLst does not count as
    // such a marker.
    const std::vector<Case> cases = {
        {"<workbook><sheets/><calcPr calcId=\"1\"/></workbook>",
         "<workbook><sheets/><calcPr calcId=\"1\" fullCalcOnLoad=\"1\"/></workbook>"},
        {"<workbook><calcPr fullCalcOnLoad=\"0\" x='y'></calcPr></workbook>",
         "<workbook><calcPr fullCalcOnLoad=\"1\" x=\"y\"></calcPr></workbook>"},
        {"<workbook><calcPr fullCalcOnLoad=\"true\"/></workbook>", "unchanged"},
        {"<x:workbook><x:sheets/><x:oleSize ref=\"A1\"/><x:extLst/></x:workbook>",
         "<x:workbook><x:sheets/><x:calcPr fullCalcOnLoad=\"1\"/><x:oleSize ref=\"A1\"/><x:extLst/></x:workbook>"},
        {"<workbook><sheets><sheet/></sheets></workbook>",
         "<workbook><sheets><sheet/></sheets><calcPr fullCalcOnLoad=\"1\"/></workbook>"},
        {"<workbook><extLst><ext><oleSize/></ext></extLst></workbook>",
         "<workbook><calcPr fullCalcOnLoad=\"1\"/><extLst><ext><oleSize/></ext></extLst></workbook>"},
        {"<workbook><definedNames/><mc:AlternateContent/><webPublishing/></workbook>",
         "<workbook><definedNames/><mc:AlternateContent/><calcPr fullCalcOnLoad=\"1\"/><webPublishing/></workbook>"},
    };
    for (const Case& c : cases) {
        auto result = request_full_calculation(c.input);
        ASSERT_TRUE(result.has_value()) << c.input;
        // No value means the part needed no change, shown as "unchanged" so that one comparison
        // covers both outcomes.
        EXPECT_EQ(result->value_or("unchanged"), c.expected);
    }
}

TEST(WorkbookPart, ExternalRelationshipsInAnyCase) {
    // Only the target mode varies; the id, type and target stay fixed.
    const auto rel = [](std::optional<std::string> mode) {
        return RelationshipSummary{"rId1", "t/worksheet", "http://example.com/sheet1.xml", std::move(mode)};
    };
    // The mode External matches in any case, while a missing mode, Internal, Externals or an empty
    // string is not external.
    for (const char* mode : {"External", "external", "EXTERNAL"}) EXPECT_TRUE(is_external_relationship(rel(mode))) << mode;
    for (const auto& mode : {std::optional<std::string>(), std::optional<std::string>("Internal"),
                             std::optional<std::string>("Externals"), std::optional<std::string>("")}) {
        EXPECT_FALSE(is_external_relationship(rel(mode))) << mode.value_or("(none)");
    }
}
