/*
 * Builds a new table graphic frame from a request of rows, columns, position, size and optional
 * cell texts, and inserts it into a slide. Both exported entry points go through
 * add_slide_table_impl, which checks the request before opening any file and then edits the chosen
 * slide through SlideEditor. add_table_to_slide_xml checks again and hands table_xml to
 * insert_new_shape, which supplies the new shape id. table_xml spreads cx and cy evenly over the
 * columns and rows, gives each cell the first cell text naming it, and writes every cell without a
 * form. The reported table index is the number of tables on the slide before the insertion.
 */
#include "velbrix_core/tables/table_create.hpp"

#include <optional>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/tables/table_cells.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

namespace {

// The seven {} slots take, in order, the shape id, x, y, cx, cy, the grid and the rows, as
// table_shape_xml passes them; the name reuses the first argument.
constexpr std::string_view table_template =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"{}\" name=\"Table {0}\"/><p:cNvGraphicFramePr>"
    "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr><p:xfrm>"
    "<a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></p:xfrm><a:graphic>"
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
    "<a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId>"
    "</a:tblPr><a:tblGrid>{}</a:tblGrid>{}</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";

// The frame within the schema's coordinates (so every column width and row height is too),
// then the grid and the cells it is given.
Result<void> check_table_request(std::uint64_t rows, std::uint64_t cols, std::uint64_t x, std::uint64_t y,
                                 std::uint64_t cx, std::uint64_t cy, const std::vector<CellText>& cell_texts) {
    // The frame is checked first, so a bad frame is reported even when the size is also zero.
    if (auto frame = check_frame_emu(x, y, cx, cy); !frame) return frame;
    // Zero rows or columns are refused here, before table_xml divides cx by cols and cy by rows.
    if (rows == 0 || cols == 0) return failure(Message::TableSizeZero);
    // Every cell text must lie inside the grid, or texts_by_cell would index past its vector: with
    // 2 rows and 3 columns, cell (1, 3) is refused.
    for (const CellText& cell : cell_texts)
        if (cell.row >= rows || cell.col >= cols)
            return failure(Message::TableCellOutside, {dec(cell.row), dec(cell.col), dec(rows), dec(cols)});
    // The size limit comes last; it also bounds the slot vector and the writer's reserve in
    // table_xml.
    return check_table_size(rows, cols);
}

// For each cell, row by row, the first cell text naming it.
std::vector<const std::string*> texts_by_cell(std::uint64_t rows, std::uint64_t cols,
                                              const std::vector<CellText>& cell_texts) {
    // One slot per cell in row-major order; a null slot becomes an empty cell.
    std::vector<const std::string*> texts(rows * cols, nullptr);
    for (const CellText& cell : cell_texts) {
        // Row-major index: with 3 columns, cell (1, 2) is slot 1 * 3 + 2 = 5.
        const std::string*& slot = texts[cell.row * cols + cell.col];
        // Duplicate entries for one cell are ignored after the first; the slots point into
        // cell_texts, which must outlive the returned vector.
        if (slot == nullptr) slot = &cell.text;
    }
    return texts;
}

// The grid and the rows: equal columns and rows, the remainders of cx and cy dropped.
std::string table_xml(std::uint64_t shape_id, std::uint64_t rows, std::uint64_t cols, std::uint64_t x,
                      std::uint64_t y, std::uint64_t cx, std::uint64_t cy, const std::vector<CellText>& cell_texts) {
    // Width is truncated: cx 1000 over 3 columns gives 333 each, 999 in all, while the frame
    // extent keeps 1000.
    const std::string grid_column = fill("<a:gridCol w=\"{}\"/>", {dec(cx / cols)});
    std::string grid;
    grid.reserve(grid_column.size() * cols);
    for (std::uint64_t c = 0; c < cols; ++c) grid += grid_column;
    // Height likewise: cy 500 over 3 rows gives rows of 166.
    const std::string row_start = fill("<a:tr h=\"{}\">", {dec(cy / rows)});
    const auto texts = texts_by_cell(rows, cols, cell_texts);
    // Reserves a rough 128 bytes per cell.
    xml::EventWriter body(rows * cols * 128);
    for (std::uint64_t r = 0; r < rows; ++r) {
        body.write_raw(row_start);
        for (std::uint64_t c = 0; c < cols; ++c) {
            const std::string* text = texts[r * cols + c];
            // An empty CellForm writes the cell of a new table; a null slot gives an empty view,
            // so the cell holds one empty paragraph.
            write_table_cell(body, {}, text ? std::string_view(*text) : std::string_view());
        }
        body.write_raw("</a:tr>");
    }
    // The grid and the written rows fill the last two slots of the template.
    return table_shape_xml(shape_id, x, y, cx, cy, grid, body.text());
}

// The number of table elements of the slide.
Result<std::uint64_t> count_tables(std::string_view slide_xml) {
    // Counts tbl opening tags in document order, so the count is the index the new table is
    // reported under.
    xml::Tokenizer reader(slide_xml);
    std::uint64_t tables = 0;
    while (true) {
        auto event = reader.next();
        // A tokenizer error ends the count and is passed on.
        if (!event) return pass(event);
        if (event->kind == xml::EventKind::Eof) return tables;
        if (is_open_named(*event, "tbl")) ++tables;
    }
}

}  // namespace

std::string table_shape_xml(std::uint64_t shape_id, std::uint64_t x, std::uint64_t y, std::uint64_t cx,
                            std::uint64_t cy, std::string_view grid, std::string_view rows) {
    return fill(table_template, {dec(shape_id), dec(x), dec(y), dec(cx), dec(cy), grid, rows});
}

Result<ShapeInsertion> add_table_to_slide_xml(std::string_view slide_xml, std::uint64_t rows, std::uint64_t cols,
                                              std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy,
                                              const std::vector<CellText>& cell_texts) {
    // Checked again because this function is public and can be called without
    // add_slide_table_impl.
    if (auto checked = check_table_request(rows, cols, x, y, cx, cy, cell_texts); !checked)
        return pass(checked);
    // insert_new_shape chooses the id and asks the lambda for the shape text.
    return insert_new_shape(slide_xml, GroupTarget::top_level(), [&](std::uint64_t id) -> Result<std::string> {
        return table_xml(id, rows, cols, x, y, cx, cy, cell_texts);
    });
}

Result<TableAddSummary> add_slide_table_impl(std::string_view input, std::string_view output,
                                             std::uint64_t slide_index, std::uint64_t rows, std::uint64_t cols,
                                             std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy,
                                             const std::vector<CellText>& cell_texts) {
    // The request is checked before any file is touched.
    if (auto checked = check_table_request(rows, cols, x, y, cx, cy, cell_texts); !checked)
        return pass(checked);
    // The editor is opened only after the request has passed its checks.
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    struct Added {
        std::uint64_t table_index;
        std::uint64_t shape_id;
    };
    auto done = editor->edit_slide(
        SlideRef::at(slide_index),
        SlideEditing{SlideChange::NewShapes, [&](OpenSlide& slide, SlideEditor&) -> Result<Added> {
                         // Counted before insertion, so the existing tables give the new table's
                         // index.
                         auto table_index = count_tables(slide.xml);
                         if (!table_index) return pass(table_index);
                         auto inserted = add_table_to_slide_xml(slide.xml, rows, cols, x, y, cx, cy, cell_texts);
                         if (!inserted) return pass(inserted);
                         // The slide text is replaced only when insertion succeeded.
                         slide.xml = std::move(inserted->xml);
                         return Added{*table_index, inserted->shape_id};
                     }});
    if (!done) return pass(done);
    return TableAddSummary{std::string(output), slide_index, std::move(done->slide_part), done->value.table_index,
                           done->value.shape_id, rows,      cols,                        done->facts};
}

Result<TableAddSummary> add_slide_table(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        std::uint64_t rows, std::uint64_t cols, std::uint64_t x, std::uint64_t y,
                                        std::uint64_t cx, std::uint64_t cy) {
    // An empty list of cell texts leaves every cell empty.
    return add_slide_table_impl(input, output, slide_index, rows, cols, x, y, cx, cy, {});
}

Result<TableAddSummary> add_slide_table_with_cell_texts(std::string_view input, std::string_view output,
                                                        std::uint64_t slide_index, std::uint64_t rows,
                                                        std::uint64_t cols, std::uint64_t x, std::uint64_t y,
                                                        std::uint64_t cx, std::uint64_t cy,
                                                        const JsonArg<std::vector<CellText>>& cell_texts) {
    // The cell texts come already parsed from the JSON argument.
    return add_slide_table_impl(input, output, slide_index, rows, cols, x, y, cx, cy, cell_texts.value);
}

}  // namespace velbrix
