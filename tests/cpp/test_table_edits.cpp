// Table edits on tiny slides: cell text, merges, style flags, rows and columns, and the XML
// of a new table. Each case is a slide fragment and the exact output expected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velbrix_core/tables/table_cell_text.hpp"
#include "velbrix_core/tables/table_cells.hpp"
#include "velbrix_core/tables/table_create.hpp"
#include "velbrix_core/tables/table_merge.hpp"
#include "velbrix_core/tables/table_rows_columns.hpp"

#include "slide_edit_cases.hpp"

using namespace velbrix;

namespace {

using velbrix::testing::Case;
using velbrix::testing::Edit;
using velbrix::testing::run_cases;

// Text-body prefix shared by test cells and by the bodies the edits are expected to write into
// cells that had none.
const std::string body_start = "<a:txBody><a:bodyPr/><a:lstStyle/>";
// The text is inserted unescaped, so expected outputs spell escaped text out, as in
// "&lt;&amp;&gt;".
std::string plain(const std::string& text) { return "<a:p><a:r><a:t>" + text + "</a:t></a:r></a:p>"; }
// A cell with extra tc attributes and paragraphs.
std::string cell(const std::string& paragraphs, const std::string& attrs = "") {
    return "<a:tc" + attrs + ">" + body_start + paragraphs + "</a:txBody><a:tcPr/></a:tc>";
}
std::string row(const std::string& cells, const std::string& h = "100") { return "<a:tr h=\"" + h + "\">" + cells + "</a:tr>"; }
// Each width becomes one gridCol, in order.
std::string grid(const std::vector<int>& widths) {
    std::string g = "<a:tblGrid>";
    for (int w : widths) g += "<a:gridCol w=\"" + std::to_string(w) + "\"/>";
    return g + "</a:tblGrid>";
}
// A bare a:tbl with no frame; the edits find tables without one, and frames are added only where
// their size must change.
std::string table(const std::string& grid_xml, const std::string& rows) {
    return "<a:tbl><a:tblPr/>" + grid_xml + rows + "</a:tbl>";
}
// cx and cy are passed as strings into a:ext. Row and column edits are expected to grow or shrink
// them by the height or width added or removed.
std::string frame(const std::string& cx, const std::string& cy, const std::string& table_xml) {
    return "<p:graphicFrame><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy +
           "\"/></p:xfrm><a:graphic><a:graphicData>" + table_xml + "</a:graphicData></a:graphic></p:graphicFrame>";
}
// A rows x cols table of cells named "rc", each row of height 100, columns of width 100.
std::string named_rows(int rows, int cols, const std::function<std::string(int, int)>& attrs = {}) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        std::string cells;
        for (int c = 0; c < cols; ++c)
            cells += cell(plain(std::to_string(r) + std::to_string(c)), attrs ? attrs(r, c) : "");
        out += row(cells);
    }
    return out;
}

Edit cell_text(std::uint64_t t, std::uint64_t r, std::uint64_t c, std::string text) {
    // Captured by value so the edit can run after the arguments are gone. t is the table index,
    // and r and c are the zero-based row and column.
    return [=](std::string_view xml) { return replace_table_cell_text_in_slide(xml, t, r, c, text); };
}
Edit merge(std::uint64_t r0, std::uint64_t r1, std::uint64_t c0, std::uint64_t c1, std::string kind,
           std::vector<std::string> paragraphs = {}) {
    // Always edits table 0. kind selects "merge" or "split", and paragraphs become the anchor
    // cell's text on a merge.
    return [=](std::string_view xml) { return set_table_cell_merge_in_slide(xml, 0, r0, r1, c0, c1, kind, paragraphs); };
}
Edit flags(std::map<std::string, bool, std::less<>> f) {
    return [=](std::string_view xml) { return set_table_style_flags_in_slide(xml, 0, f); };
}
// Takes any of the four row or column operations and runs it on table 0 at the given index.
Edit rows_columns(Result<SlideEdit> (*op)(std::string_view, std::uint64_t, std::uint64_t), std::uint64_t index) {
    return [=](std::string_view xml) { return op(xml, 0, index); };
}

}  // namespace

TEST(TableCellText, KeepsExactlyTheNewTextInTheFirstParagraphsForm) {
    const std::string bold_run = "<a:r><a:rPr b=\"1\"/><a:t>";
    // The first paragraph has alignment, a bold run A, a plain run B, a break and end properties,
    // followed by a second paragraph C.
    const std::string three_runs = "<a:p><a:pPr algn=\"ctr\"/>" + bold_run + "A</a:t></a:r><a:r><a:t>B</a:t></a:r>"
                                   "<a:br/><a:endParaRPr sz=\"900\"/></a:p>" + plain("C");
    // The expected form keeps the first paragraph's pPr, the first run's rPr and the endParaRPr.
    // It puts the whole new text in one run and drops the other runs, the break and the later
    // paragraphs. The lambda is called at once with "Z".
    const std::string formatted = [&](const std::string& text) {
        return "<a:p><a:pPr algn=\"ctr\"/>" + bold_run + text + "</a:t></a:r><a:endParaRPr sz=\"900\"/></a:p>";
    }("Z");
    const std::string one = table(grid({100}), row(cell(three_runs)));
    // "a\n\nb" gives three paragraphs, each in the first paragraph's form; the empty middle line
    // still gets a run with empty a:t.
    const std::string lines = "<a:p><a:pPr algn=\"ctr\"/>" + bold_run + "a</a:t></a:r><a:endParaRPr sz=\"900\"/></a:p>"
                              "<a:p><a:pPr algn=\"ctr\"/>" + bold_run + "</a:t></a:r><a:endParaRPr sz=\"900\"/></a:p>"
                              "<a:p><a:pPr algn=\"ctr\"/>" + bold_run + "b</a:t></a:r><a:endParaRPr sz=\"900\"/></a:p>";
    const std::string powerpoint_empty = "<a:p><a:endParaRPr lang=\"en-US\" dirty=\"0\"/></a:p>";
    const std::string references = "<a:p><a:r><a:t>a&amp;<![CDATA[<b>]]>&#65;</a:t></a:r></a:p>";
    // In these cases, a successful edit lists the expected XML and the count it reports, while a
    // failing one lists only the error text. A missing cell or table leaves the XML unchanged with
    // count 0 instead of failing; row insertion below treats a missing table as an error.
    const std::vector<Case> cases = {
        {"three runs and a break become one run", cell_text(0, 0, 0, "Z"), one,
         table(grid({100}), row(cell(formatted))), 1},
        {"a line feed makes paragraphs, each in the form", cell_text(0, 0, 0, "a\n\nb"), one,
         table(grid({100}), row(cell(lines))), 1},
        {"PowerPoint's empty cell is filled before a:endParaRPr", cell_text(0, 0, 0, "x"),
         table(grid({100}), row(cell(powerpoint_empty))),
         table(grid({100}), row(cell("<a:p><a:r><a:t>x</a:t></a:r><a:endParaRPr lang=\"en-US\" dirty=\"0\"/></a:p>"))),
         1},
        {"python-pptx's empty cell is filled", cell_text(0, 0, 0, "x"), table(grid({100}), row(cell("<a:p/>"))),
         table(grid({100}), row(cell(plain("x")))), 1},
        {"references and CDATA go with the old text", cell_text(0, 0, 0, "y"),
         table(grid({100}), row(cell(references))), table(grid({100}), row(cell(plain("y")))), 1},
        {"special characters are escaped", cell_text(0, 0, 0, "<&>"), table(grid({100}), row(cell(plain("a")))),
         table(grid({100}), row(cell(plain("&lt;&amp;&gt;")))), 1},
        {"a self-closing cell counts, and is filled", cell_text(0, 0, 1, "x"),
         table(grid({100, 100}), row("<a:tc/>" + cell(plain("b")))),
         table(grid({100, 100}), row("<a:tc/>" + cell(plain("x")))), 1},
        {"a self-closing cell gets a text body", cell_text(0, 0, 0, "x"), table(grid({100}), row("<a:tc hMerge=\"1\"/>")),
         table(grid({100}), row("<a:tc hMerge=\"1\">" + body_start + plain("x") + "</a:txBody></a:tc>")), 1},
        {"a cell without text body gets one before a:tcPr", cell_text(0, 0, 0, "x"),
         table(grid({100}), row("<a:tc><a:tcPr/></a:tc>")),
         table(grid({100}), row("<a:tc>" + body_start + plain("x") + "</a:txBody><a:tcPr/></a:tc>")), 1},
        {"the second table, second row", cell_text(1, 1, 0, "x"),
         table(grid({100}), named_rows(2, 1)) + table(grid({100}), named_rows(2, 1)),
         table(grid({100}), named_rows(2, 1)) + table(grid({100}), row(cell(plain("00"))) + row(cell(plain("x")))), 1},
        {"a cell that does not exist", cell_text(0, 0, 5, "x"), table(grid({100}), named_rows(1, 1)),
         table(grid({100}), named_rows(1, 1)), 0},
        {"a table that does not exist", cell_text(3, 0, 0, "x"), table(grid({100}), named_rows(1, 1)),
         table(grid({100}), named_rows(1, 1)), 0},
        {"end of input inside the cell's text", cell_text(0, 0, 0, "x"), "<a:tbl><a:tr><a:tc><a:txBody><a:p>",
         "xml text decode error: unexpected end of XML while rewriting text body"},
    };
    run_cases(cases);
}

TEST(TableCellMerge, WritesSpansAndCheckedRanges) {
    const std::string three = table(grid({100, 100, 100}), named_rows(3, 3));
    // Flags for merging rows 0 to 1 over all three columns. The anchor (0,0) gets rowSpan 2 and
    // gridSpan 3, the rest of row 0 gets hMerge, row 1 column 0 gets vMerge, and row 1 columns 1
    // and 2 get both. Row 2 is untouched.
    const auto merged_attrs = [](int r, int c) -> std::string {
        if (r > 1) return "";
        std::string a;
        if (r == 0) a += " rowSpan=\"2\"";
        if (c == 0) a += " gridSpan=\"3\"";
        if (c != 0) a += " hMerge=\"1\"";
        if (r != 0) a += " vMerge=\"1\"";
        return a;
    };
    std::string merged_rows;
    for (int r = 0; r < 3; ++r) {
        std::string cells;
        for (int c = 0; c < 3; ++c) {
            // The anchor holds the paragraphs P and Q, covered cells are emptied to one empty
            // paragraph, and row 2 keeps its names.
            const std::string text = r == 0 && c == 0 ? plain("P") + plain("Q")
                                     : r < 2          ? plain("")
                                                      : plain(std::to_string(r) + std::to_string(c));
            cells += cell(text, merged_attrs(r, c));
        }
        merged_rows += row(cells);
    }
    const std::string merged = table(grid({100, 100, 100}), merged_rows);
    // A 3x3 table whose top-left 2x2 block is already merged, anchored at (0,0).
    const std::string square = table(grid({100, 100, 100}), named_rows(3, 3, [](int r, int c) -> std::string {
        if (r > 1 || c > 1) return "";
        if (r == 0 && c == 0) return " rowSpan=\"2\" gridSpan=\"2\"";
        return std::string(c ? " hMerge=\"1\"" : "") + (r ? " vMerge=\"1\"" : "");
    }));
    const std::vector<Case> cases = {
        {"merge: anchor spans, covered flags, anchor paragraphs", merge(0, 1, 0, 2, "merge", {"P", "Q"}), three,
         merged, 12},
        {"split: flags removed, text kept", merge(0, 1, 0, 2, "split"), merged,
         table(grid({100, 100, 100}),
               row(cell(plain("P") + plain("Q")) + cell(plain("")) + cell(plain(""))) +
                   row(cell(plain("")) + cell(plain("")) + cell(plain(""))) + row(cell(plain("20")) + cell(plain("21")) + cell(plain("22")))),
         6},
        {"split of a covered cell splits its whole region", merge(1, 1, 1, 1, "split"), square, three, 4},
        {"a range that cuts through a merge", merge(0, 0, 1, 2, "merge"), square,
         "invalid input: table merge range cuts through merged cells"},
        {"a range beyond the rows", merge(0, 3, 0, 0, "merge"), three, "invalid input: table cell 3,0 is outside 3x3 table"},
        {"a range beyond the columns", merge(0, 0, 1, 3, "split"), three,
         "invalid input: table cell 0,3 is outside 3x3 table"},
        {"an inverted range", merge(2, 1, 0, 0, "merge"), "<not-read", "invalid input: table merge range is invalid"},
        {"an unknown kind", merge(0, 0, 0, 0, "Merge"), "<not-read", "invalid input: unknown table cell merge edit: Merge"},
        {"a table that does not exist", merge(0, 0, 0, 0, "merge"), "<p:spTree/>", "<p:spTree/>", 0},
    };
    run_cases(cases);
    // A range that holds a whole existing region merges over it.
    auto over = merge(0, 1, 0, 2, "merge", {"X"})(square);
    ASSERT_TRUE(over.has_value());
    EXPECT_EQ(over->count, 12u);  // six cells and their six paragraphs
}

TEST(TableStyleFlags, SetsClearsAndAddsProperties) {
    const std::string rest = grid({100}) + named_rows(1, 1) + "</a:tbl>";
    // A false flag removes its attribute in place, keeping the others such as rtl, and a true flag
    // is appended at the end. With no a:tblPr, one is added before the grid, and false flags write
    // nothing. Even an empty map still adds an empty a:tblPr and reports 1. An unknown flag fails
    // the whole call before the slide is read.
    const std::vector<Case> cases = {
        {"cleared in place, set appended", flags({{"firstRow", false}, {"bandCol", true}}),
         "<a:tbl><a:tblPr firstRow=\"1\" rtl=\"0\"/>" + rest, "<a:tbl><a:tblPr rtl=\"0\" bandCol=\"1\"/>" + rest, 1},
        {"added before the grid, in the fixed order", flags({{"lastRow", true}, {"firstCol", true}, {"bandRow", false}}),
         "<a:tbl>" + rest, "<a:tbl><a:tblPr firstCol=\"1\" lastRow=\"1\"/>" + rest, 1},
        {"empty flags on a table without properties", flags({}), "<a:tbl>" + rest, "<a:tbl><a:tblPr/>" + rest, 1},
        {"a start tag keeps its content", flags({{"bandRow", true}}),
         "<a:tbl><a:tblPr><a:tableStyleId>x</a:tableStyleId></a:tblPr>" + rest,
         "<a:tbl><a:tblPr bandRow=\"1\"><a:tableStyleId>x</a:tableStyleId></a:tblPr>" + rest, 1},
        {"an unknown flag", flags({{"zebra", true}, {"bandRow", true}}), "<not-read",
         "invalid input: unsupported table style flag: zebra"},
        {"a table that does not exist", flags({{"bandRow", true}}), "<p:spTree/>", "<p:spTree/>", 0},
    };
    run_cases(cases);
}

TEST(TableRows, InsertAndDelete) {
    // Row heights 300000 and 400000 sum to 700000, the frame height the framed inputs use.
    const std::string two = grid({100}) + row(cell(plain("a")), "300000") + row(cell(plain("b")), "400000");
    // The copied cell keeps the paragraph, run and cell properties but gets empty text, as in
    // styled_empty.
    const std::string styled = "<a:tc>" + body_start + "<a:p><a:pPr algn=\"r\"/><a:r><a:rPr sz=\"900\"/><a:t>a</a:t></a:r>"
                               "</a:p></a:txBody><a:tcPr anchor=\"ctr\"><a:solidFill/></a:tcPr></a:tc>";
    const std::string styled_empty = "<a:tc>" + body_start + "<a:p><a:pPr algn=\"r\"/><a:r><a:rPr sz=\"900\"/><a:t></a:t>"
                                     "</a:r></a:p></a:txBody><a:tcPr anchor=\"ctr\"><a:solidFill/></a:tcPr></a:tc>";
    // A 3x2 table whose column 0 is merged vertically over rows 0 and 1.
    const std::string spanned = grid({100, 100}) + named_rows(3, 2, [](int r, int c) -> std::string {
        if (c == 0 && r == 0) return " rowSpan=\"2\"";
        return c == 0 && r == 1 ? " vMerge=\"1\"" : "";
    });
    const auto framed = [](const std::string& cy, const std::string& t) { return frame("100", cy, "<a:tbl>" + t + "</a:tbl>"); };
    const std::vector<Case> cases = {
        {"row 0 copies row 0's height; the frame grows", rows_columns(insert_table_row_in_slide, 0), framed("700000", two),
         framed("1000000", grid({100}) + row(cell(plain("")), "300000") + row(cell(plain("a")), "300000") +
                              row(cell(plain("b")), "400000")),
         1},
        {"the row count appends after the last", rows_columns(insert_table_row_in_slide, 2), framed("700000", two),
         framed("1100000", two + row(cell(plain("")), "400000")), 1},
        {"new cells take the neighbour's formatting", rows_columns(insert_table_row_in_slide, 1),
         "<a:tbl>" + grid({100}) + row(styled) + "</a:tbl>",
         "<a:tbl>" + grid({100}) + row(styled) + row(styled_empty) + "</a:tbl>", 1},
        {"through a vertical merge", rows_columns(insert_table_row_in_slide, 1), "<a:tbl>" + spanned + "</a:tbl>",
         "invalid input: cannot insert row 1 through merged cells"},
        {"after a vertical merge", rows_columns(insert_table_row_in_slide, 2), "<a:tbl>" + spanned + "</a:tbl>",
         "<a:tbl>" + grid({100, 100}) + named_rows(2, 2, [](int r, int c) -> std::string {
             // Rows 0 and 1 keep their span, the blank row follows, and the original row 2 is the
             // part of the three-row string after the first two rows.
             if (c == 0 && r == 0) return " rowSpan=\"2\"";
             return c == 0 && r == 1 ? " vMerge=\"1\"" : "";
         }) + row(cell(plain("")) + cell(plain(""))) + named_rows(3, 2).substr(named_rows(2, 2).size()) + "</a:tbl>",
         1},
        {"insert beyond the rows", rows_columns(insert_table_row_in_slide, 3), "<a:tbl>" + two + "</a:tbl>",
         "invalid input: table row index 3 out of range (table has 2 rows)"},
        {"delete: the frame shrinks", rows_columns(delete_table_row_in_slide, 0), framed("700000", two),
         framed("400000", grid({100}) + row(cell(plain("b")), "400000")), 1},
        {"delete the only row", rows_columns(delete_table_row_in_slide, 7), "<a:tbl>" + grid({100}) + row(cell(plain("a"))) + "</a:tbl>",
         "invalid input: cannot delete the only row of a table"},
        {"delete beyond the rows", rows_columns(delete_table_row_in_slide, 2), "<a:tbl>" + two + "</a:tbl>",
         "invalid input: table row index 2 out of range (table has 2 rows)"},
        {"delete a row with merged cells", rows_columns(delete_table_row_in_slide, 1), "<a:tbl>" + spanned + "</a:tbl>",
         "invalid input: cannot delete row 1 because it contains merged cells"},
        {"a table that does not exist", rows_columns(insert_table_row_in_slide, 0), "<p:spTree/>",
         "invalid input: table index 0 was not found"},
    };
    run_cases(cases);
}

TEST(TableColumns, InsertAndDelete) {
    // Each row ends in an a:extLst, and cells added to a row must go before it.
    const std::string row_ext = "<a:extLst><a:ext uri=\"{0D1}\"/></a:extLst>";
    // Builds two rows, each holding cells a, b and c, then extra_cell, then the row's extLst.
    const auto three_rows = [&](const std::string& extra_cell) {
        std::string out;
        for (int r = 0; r < 2; ++r)
            out += "<a:tr h=\"100\">" + cell(plain("a")) + cell(plain("b")) + cell(plain("c")) + extra_cell + row_ext + "</a:tr>";
        return out;
    };
    // The grid is left open so the expected output can append a gridCol before closing it.
    const std::string widths = "<a:tblGrid><a:gridCol w=\"100\"/><a:gridCol w=\"200\"/><a:gridCol w=\"300\"/>";
    const std::string spanned = grid({100, 100, 100}) + named_rows(1, 3, [](int, int c) -> std::string {
        return c == 0 ? " gridSpan=\"2\"" : (c == 1 ? " hMerge=\"1\"" : "");
    });
    const std::string plain_three = grid({100, 100, 100}) + named_rows(3, 3);
    const std::vector<Case> cases = {
        {"appended: cells before each row's a:extLst, the frame grows", rows_columns(insert_table_column_in_slide, 3),
         frame("600", "200", "<a:tbl>" + widths + "</a:tblGrid>" + three_rows("") + "</a:tbl>"),
         frame("900", "200", "<a:tbl>" + widths + "<a:gridCol w=\"300\"/></a:tblGrid>" + three_rows(cell(plain(""))) +
                                  "</a:tbl>"),
         3},
        {"column 0 goes first and copies column 0's width", rows_columns(insert_table_column_in_slide, 0),
         "<a:tbl>" + grid({100, 200}) + row("<a:tc/>" + cell(plain("b"))) + "</a:tbl>",
         "<a:tbl>" + grid({100, 100, 200}) + row(cell(plain("")) + "<a:tc/>" + cell(plain("b"))) + "</a:tbl>", 2},
        {"through a horizontal merge", rows_columns(insert_table_column_in_slide, 1), "<a:tbl>" + spanned + "</a:tbl>",
         "invalid input: cannot insert column 1 through merged cells"},
        {"beyond the columns", rows_columns(insert_table_column_in_slide, 4), "<a:tbl>" + spanned + "</a:tbl>",
         "invalid input: table column index 4 out of range (table has 3 columns)"},
        {"delete column 1 of 3 x 3: a grid column and three cells", rows_columns(delete_table_column_in_slide, 1),
         "<a:tbl>" + plain_three + "</a:tbl>",
         "<a:tbl>" + grid({100, 100}) + row(cell(plain("00")) + cell(plain("02"))) + row(cell(plain("10")) + cell(plain("12"))) +
             row(cell(plain("20")) + cell(plain("22"))) + "</a:tbl>",
         4},
        {"delete a self-closing cell", rows_columns(delete_table_column_in_slide, 0),
         frame("200", "100", "<a:tbl>" + grid({150, 50}) + row("<a:tc/>" + cell(plain("b"))) + "</a:tbl>"),
         frame("50", "100", "<a:tbl>" + grid({50}) + row(cell(plain("b"))) + "</a:tbl>"), 2},
        {"delete the only column", rows_columns(delete_table_column_in_slide, 0),
         "<a:tbl>" + grid({100}) + named_rows(1, 1) + "</a:tbl>", "invalid input: cannot delete the only column of a table"},
        {"delete a merged column", rows_columns(delete_table_column_in_slide, 1), "<a:tbl>" + spanned + "</a:tbl>",
         "invalid input: cannot delete column 1 because it contains merged cells at row 0"},
    };
    run_cases(cases);
}

TEST(TableCreate, BuildsTheFrameGridAndCells) {
    // The slide's only id is 7, and the new frame receives id 8 and the name "Table 8". It is
    // inserted before the tree's p:extLst.
    const std::string slide = "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"7\" name=\"\"/></p:nvGrpSpPr>"
                              "<p:extLst/></p:spTree></p:cSld></p:sld>";
    // Two rows and three columns at x 10, y 20, size 1000 by 101. Two texts name cell (0,0); the
    // expected XML keeps only the first, "a\nb", as two paragraphs, and escapes "<&".
    auto added = add_table_to_slide_xml(slide, 2, 3, 10, 20, 1000, 101, {{0, 0, "a\nb"}, {0, 0, "z"}, {1, 2, "<&"}});
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->shape_id, 8u);
    const std::string empty = "<a:tc>" + body_start + plain("") + "</a:txBody><a:tcPr/></a:tc>";
    // Widths are 1000 / 3 = 333 each with the remainder dropped, and heights are 101 / 2 = 50.
    // Cells with no text get one empty paragraph.
    const std::string expected_table =
        "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"8\" name=\"Table 8\"/><p:cNvGraphicFramePr>"
        "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr><p:xfrm>"
        "<a:off x=\"10\" y=\"20\"/><a:ext cx=\"1000\" cy=\"101\"/></p:xfrm><a:graphic>"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
        "<a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId>"
        "</a:tblPr><a:tblGrid><a:gridCol w=\"333\"/><a:gridCol w=\"333\"/><a:gridCol w=\"333\"/></a:tblGrid>"
        "<a:tr h=\"50\"><a:tc>" + body_start + plain("a") + plain("b") + "</a:txBody><a:tcPr/></a:tc>" + empty + empty +
        "</a:tr><a:tr h=\"50\">" + empty + empty + "<a:tc>" + body_start + plain("&lt;&amp;") +
        "</a:txBody><a:tcPr/></a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
    EXPECT_EQ(added->xml, "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"7\" name=\"\"/></p:nvGrpSpPr>" +
                              expected_table + "<p:extLst/></p:spTree></p:cSld></p:sld>");

    struct Refusal {
        std::uint64_t rows, cols;
        std::vector<CellText> texts;
        std::string message;
    };
    const std::vector<Refusal> refusals = {
        {0, 3, {}, "invalid input: table rows and columns must be greater than zero"},
        {2, 0, {}, "invalid input: table rows and columns must be greater than zero"},
        {2, 3, {{2, 0, "x"}}, "invalid input: table cell 2,0 is outside 2x3 table"},
        {2, 3, {{0, 3, "x"}}, "invalid input: table cell 0,3 is outside 2x3 table"},
        {1000, 1000, {}, "invalid input: table of 1000x1000 cells is larger than the limit of 100000 cells"},
        {std::uint64_t(1) << 40, std::uint64_t(1) << 40, {},
         "invalid input: table of 1099511627776x1099511627776 cells is larger than the limit of 100000 cells"},
    };
    for (const Refusal& r : refusals) {
        auto refused = add_table_to_slide_xml(slide, r.rows, r.cols, 0, 0, 0, 0, r.texts);
        ASSERT_FALSE(refused.has_value()) << r.message;
        EXPECT_EQ(refused.error().display(), r.message);
    }
    // With cx 0, every column width comes out as 0.
    auto tiny = add_table_to_slide_xml(slide, 1, 1, 0, 0, 0, 0, {});
    ASSERT_TRUE(tiny.has_value());
    EXPECT_NE(tiny->xml.find("<a:gridCol w=\"0\"/>"), std::string::npos);
}

TEST(TableCreate, RefusesAFrameOutsideTheSchemaCoordinates) {
    const std::string slide = "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr/></p:spTree></p:cSld></p:sld>";
    // The upper bound named in the range messages; all four values equal to it are accepted.
    constexpr std::uint64_t largest = 27273042316900;
    constexpr std::uint64_t all_ones = ~std::uint64_t(0);
    struct Frame {
        std::uint64_t x, y, cx, cy;
        std::string message;  // empty: accepted
    };
    const std::vector<Frame> frames = {
        {largest, largest, largest, largest, ""},
        {largest + 1, 0, 10, 10, "invalid input: x_emu 27273042316901 is out of range (0 to 27273042316900)"},
        {0, all_ones, 10, 10, "invalid input: y_emu 18446744073709551615 is out of range (0 to 27273042316900)"},
        {0, 0, all_ones, 10, "invalid input: cx_emu 18446744073709551615 is out of range (0 to 27273042316900)"},
        {0, 0, 10, std::uint64_t(1) << 63,
         "invalid input: cy_emu 9223372036854775808 is out of range (0 to 27273042316900)"},
    };
    for (const Frame& f : frames) {
        auto added = add_table_to_slide_xml(slide, 2, 2, f.x, f.y, f.cx, f.cy, {{0, 0, "t"}});
        if (f.message.empty()) {
            ASSERT_TRUE(added.has_value()) << added.error().display();
            EXPECT_NE(added->xml.find("<a:gridCol w=\"13636521158450\"/>"), std::string::npos);
        } else {
            ASSERT_FALSE(added.has_value()) << f.message;
            EXPECT_EQ(added.error().display(), f.message);
        }
    }
}

TEST(TableSizeLimit, RefusesGrowingPastTheLimit) {
    // 100 x 1000 = 100000 cells, exactly at the limit, passes, while 101 x 1000 = 101000 fails.
    EXPECT_TRUE(check_table_size(100, 1000).has_value());
    EXPECT_FALSE(check_table_size(101, 1000).has_value());
    // One column more on a 50000 x 2 table passes the limit.
    std::string rows;
    // 50000 rows of two self-closing cells make 100000 cells. Appending a third column at index 2
    // would make 150000.
    for (int r = 0; r < 50000; ++r) rows += "<a:tr h=\"1\"><a:tc/><a:tc/></a:tr>";
    auto refused = insert_table_column_in_slide("<a:tbl>" + grid({1, 1}) + rows + "</a:tbl>", 0, 2);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().display(), "invalid input: table of 50000x3 cells is larger than the limit of 100000 cells");
}
