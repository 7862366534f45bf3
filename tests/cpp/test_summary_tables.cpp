// Table readers: cell texts of every table, and the grid, rows and merge flags of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/summary_shape_extract/table_summary.hpp"
#include "velbrix_core/tables/table_reader.hpp"
#include "xml_test_support.hpp"

using namespace velbrix;
using velbrix::testing::first_event;

namespace {

// Builds one a:tc holding a single run with the given text, which is pasted in unescaped. A
// non-empty attrs must begin with a space because it is joined straight onto the tag name.
std::string cell(const std::string& text, const std::string& attrs = "") {
    return "<a:tc" + attrs + "><a:txBody><a:bodyPr/><a:p><a:r><a:t>" + text + "</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>";
}

std::string row(const std::string& cells, const std::string& h = "370840") {
    return "<a:tr h=\"" + h + "\">" + cells + "</a:tr>";
}

// Wraps rows in a graphicFrame. The default grid declares two columns, but the cases show
// col_count follows the widest row rather than the grid: a three-cell row gives 3, and no rows
// gives 0.
std::string table(const std::string& rows, const std::string& grid = "<a:gridCol w=\"100\"/><a:gridCol w=\"200\"/>") {
    return "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tblPr/><a:tblGrid>" + grid + "</a:tblGrid>" + rows +
           "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

}  // namespace

TEST(ExtractTables, CellTextsRowsAndColumns) {
    struct Case {
        std::string name;
        std::string xml;
        // One entry per expected table, holding rows, each row holding its cell texts in order.
        std::vector<std::vector<std::vector<std::string>>> tables;
        std::vector<std::uint64_t> col_counts;
    };
    // The second paragraph ends in an a:br. The expected text "A\nB\v" shows paragraphs joined by
    // a line feed and a break read as a vertical tab.
    const std::string two_paragraphs =
        "<a:tc><a:txBody><a:p><a:r><a:t>A</a:t></a:r></a:p><a:p><a:r><a:t>B</a:t></a:r><a:br/></a:p></a:txBody></a:tc>";
    // An hMerge cell with no body is still listed, with empty text. An unclosed a:tbl ends the
    // listing without an error and keeps the tables read before it. Input with no table gives an
    // empty list.
    const std::vector<Case> cases = {
        {"two frames in order", table(row(cell("a"))) + table(row(cell("b"))), {{{"a"}}, {{"b"}}}, {1, 1}},
        {"widest row counts", table(row(cell("1") + cell("2")) + row(cell("3") + cell("4") + cell("5"))),
         {{{"1", "2"}, {"3", "4", "5"}}}, {3}},
        {"paragraphs joined by line feed", table(row(two_paragraphs)), {{{"A\nB\v"}}}, {1}},
        {"merged cells listed", table(row(cell("m", " gridSpan=\"2\"") + "<a:tc hMerge=\"1\"/>")), {{{"m", ""}}}, {2}},
        {"table without rows", table(""), {{}}, {0}},
        {"unterminated table ends the listing", table(row(cell("a"))) + "<a:tbl><a:tr>", {{{"a"}}}, {1}},
        {"no table", "<p:sp></p:sp>", {}, {}},
    };
    for (const Case& c : cases) {
        const auto tables = extract_tables(c.xml);
        // ASSERT leaves the case on a size mismatch, so the index i below is valid for c.tables
        // and c.col_counts.
        ASSERT_EQ(tables.size(), c.tables.size()) << c.name;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            EXPECT_EQ(tables[i].rows, c.tables[i]) << c.name;
            EXPECT_EQ(tables[i].row_count, c.tables[i].size()) << c.name;
            EXPECT_EQ(tables[i].col_count, c.col_counts[i]) << c.name;
        }
    }
}

TEST(ExtractTables, InvalidUtf8IsReadLeniently) {
    // The lone 0xFF byte is not valid UTF-8 and comes back as the replacement character U+FFFD,
    // encoded as EF BF BD.
    const auto tables = extract_tables(table(row(cell("a\xFF"))));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].rows[0][0], "a\xEF\xBF\xBD");
}

TEST(InspectSlideTable, LocatesByIndexAndReadsGridRowsAndMerges) {
    // The second table has a gridCol without w and a second row whose h is not a number. Its only
    // cell is self-closing, with rowSpan written with a plus sign.
    const std::string slide =
        "<p:spTree>" + table(row(cell("x")), "<a:gridCol w=\"1\"/>") +
        table(row(cell("m", " gridSpan=\"2\"") + cell("", " hMerge=\"1\""), "10") + "<a:tr h=\"x\"><a:tc rowSpan=\"+3\" vMerge=\"true\"/></a:tr>",
              "<a:gridCol w=\"100\"/><a:gridCol/>") +
        "</p:spTree>";
    auto second = inspect_slide_table(slide, 1);
    // The streamed message is only evaluated when the assertion fails, so error() is called only
    // when there is no value.
    ASSERT_TRUE(second.has_value()) << second.error().display();
    // A gridCol without w reads as width 0, and the non-numeric h="x" below reads as height 0.
    EXPECT_EQ(second->column_widths, (std::vector<std::uint64_t>{100, 0}));
    EXPECT_EQ(second->row_heights, (std::vector<std::uint64_t>{10, 0}));
    EXPECT_EQ(second->column_count, 2u);
    EXPECT_EQ(second->row_count, 2u);
    // From the cases, the fields run as row span, grid span, vertical merge, then horizontal
    // merge. Each row lists only the cells it holds, so the second row has one entry.
    const std::vector<std::vector<CellMergeFlags>> cells = {
        {{1, 2, false, false}, {1, 1, false, true}},
        {{3, 1, true, false}},
    };
    EXPECT_EQ(second->cells, cells);

    auto first = inspect_slide_table(slide, 0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->column_widths, (std::vector<std::uint64_t>{1}));
}

TEST(InspectSlideTable, GridColumnsOutsideTheGridAreNotCounted) {
    // The gridCol placed before a:tblGrid is skipped, so only the width 7 from inside the grid is
    // read.
    const std::string slide = "<a:tbl><a:gridCol w=\"5\"/><a:tblGrid><a:gridCol w=\"7\"/></a:tblGrid></a:tbl>";
    auto t = inspect_slide_table(slide, 0);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->column_widths, (std::vector<std::uint64_t>{7}));
}

TEST(InspectSlideTable, Failures) {
    struct Case {
        std::string slide;
        std::uint64_t index;
        std::string display;
    };
    const std::vector<Case> cases = {
        {table(row(cell("a"))) + table(row(cell("b"))), 2, "invalid input: table index 2 was not found"},
        {"<p:spTree></p:spTree>", 0, "invalid input: table index 0 was not found"},
        {"<a:tbl><a:tr></a:tc></a:tbl>", 0, "xml error: "},
        {"<a:tbl></a:tbl><p:sp></p:x>", 5, "xml error: "},
    };
    for (const Case& c : cases) {
        auto t = inspect_slide_table(c.slide, c.index);
        ASSERT_FALSE(t.has_value()) << c.slide;
        EXPECT_TRUE(t.error().display().starts_with(c.display)) << t.error().display();
    }
}

TEST(CellMergeFlagsTest, AttributesReadExactly) {
    struct Case {
        std::string tag;
        CellMergeFlags expected;
    };
    const std::vector<Case> cases = {
        {"<a:tc>", {1, 1, false, false}},
        {"<a:tc gridSpan=\"2\">", {1, 2, false, false}},
        {"<a:tc hMerge=\"1\"/>", {1, 1, false, true}},
        {"<a:tc rowSpan=\"+4\" vMerge=\"true\">", {4, 1, true, false}},
        {"<a:tc rowSpan=\"-1\" gridSpan=\"two\" vMerge=\"on\" hMerge=\"TRUE\">", {1, 1, false, false}},
        {"<a:tc a:gridSpan=\"3\" rowspan=\"2\">", {1, 1, false, false}},  // qualified names compared exactly
        {"<a:tc gridSpan=\"2\xFF\">", {1, 1, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_cell_merge_flags(first_event(c.tag)), c.expected) << c.tag;
}
