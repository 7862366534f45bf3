/*
 * Replaces the text of one table cell in a slide's XML while copying its event stream.
 * run_slide_edit feeds every event to CellTextEdit, whose TableCursor tracks which table, row and
 * cell the stream is in. When the addressed a:tc opens, the edit waits for the cell's first child
 * and then either rewrites an existing txBody or inserts a new body. rewrite_cell_text_body takes
 * over the reader until the body's end tag, keeping the children that are not paragraphs and
 * writing the new lines in the form of the first paragraph. replace_table_cell_text applies this
 * edit to one slide of a package.
 */
#include "velbrix_core/tables/table_cell_text.hpp"

#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/tables/table_cells.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Called right after a text body's start tag was written: keeps its other children, drops
// its paragraphs and writes the lines of `text` in the first paragraph's form before the
// body's end tag (which it writes too).
Result<void> rewrite_cell_text_body(xml::Tokenizer& reader, xml::EventWriter& writer, std::string_view text) {
    ParagraphForm form;
    bool form_read = false;
    std::size_t depth = 0;  // below the text body
    // Tracking depth keeps the end tags of nested children from being mistaken for the body's own
    // end tag.
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == EventKind::Eof) return failure(Message::TextBodyEndMissing);
        // Only paragraphs that are direct children of the body are replaced; anything deeper is
        // copied as it is.
        if (depth == 0 && is_open_named(e, "p")) {
            if (!form_read) {
                // read_paragraph_form consumes the first paragraph through its end tag, so it is
                // not written; only its form is kept.
                auto read = read_paragraph_form(reader, e);
                if (!read) return pass(read);
                form = *read;
                form_read = true;
            } else if (e.kind == EventKind::Start) {
                if (auto skipped = skip_current_element(reader); !skipped) return skipped;
            }
            continue;
        }
        if (e.kind == EventKind::End && depth == 0) {
            // The new paragraphs go after every kept child, such as a:bodyPr and a:lstStyle. If
            // the body had no paragraph, form is empty and the default paragraph writer is used.
            write_paragraphs_in_form(writer, form, text);
            writer.write(e);
            return {};
        }
        if (e.kind == EventKind::Start) ++depth;
        if (e.kind == EventKind::End) --depth;
        writer.write(e);
    }
}

// The addressed cell's text body is rewritten, or one is added before its first child that
// comes later (a:tcPr, a:extLst) or its end tag.
struct CellTextEdit {
    TableCursor at;
    std::uint64_t row;
    std::uint64_t col;
    std::string_view text;
    enum class State : std::uint8_t { Looking, AtFirstChild, Done };
    State state = State::Looking;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // The cursor is stepped first so that is_target_cell sees counts that include this event:
        // the second a:tc of the first row gives rows() 1 and cells() 2, which matches row 0,
        // column 1.
        at.step(e);
        switch (state) {
            case State::Looking:
                if (is_target_cell(e)) return open_cell(e, io.writer);
                break;
            case State::AtFirstChild:
                if (is_start_named(e, "txBody")) {
                    io.writer.write(e);
                    finish();
                    // The body's start tag is already written, and the rewrite consumes the events
                    // up to and including the body's end tag, so returning here keeps any of them
                    // from being written twice.
                    return rewrite_cell_text_body(io.reader, io.writer, text);
                }
                if (is_open_named(e, "txBody")) {  // <a:txBody/>: a body without content
                    // The empty tag is replaced by a full body, so it returns before the event
                    // would be written.
                    write_cell_text_body(io.writer, {}, text);
                    finish();
                    return {};
                }
                // Any other first child, such as a:tcPr, or the cell's own end tag gets the new
                // body in front of it, and then the event itself is written below.
                if (e.is_tag_open() || e.kind == EventKind::End) {
                    write_cell_text_body(io.writer, {}, text);
                    finish();
                }
                break;
            case State::Done: break;
        }
        io.writer.write(e);
        return {};
    }

    [[nodiscard]] bool is_target_cell(const xml::Event& e) const {
        // The cursor's counts are 1-based while the row and column indexes are 0-based, hence the
        // +1.
        return at.in_table() && at.in_row() && is_open_named(e, "tc") && at.rows() == row + 1 &&
               at.cells() == col + 1;
    }

    Result<void> open_cell(const xml::Event& e, xml::EventWriter& writer) {
        if (e.kind == EventKind::Start) {
            writer.write(e);
            state = State::AtFirstChild;
            return {};
        }
        // An empty <a:tc/> is expanded into a start tag, a new text body and an end tag.
        write_as_start_tag(writer, e);
        write_cell_text_body(writer, {}, text);
        writer.write_end(e.name);
        finish();
        return {};
    }

    void finish() {
        state = State::Done;
        // count stays 0 when no cell matched, which the caller reports as an edit of nothing.
        count = 1;
    }
};

}  // namespace

Result<SlideEdit> replace_table_cell_text_in_slide(std::string_view slide_xml, std::uint64_t table_index,
                                                   std::uint64_t row_index, std::uint64_t col_index,
                                                   std::string_view replacement) {
    return run_slide_edit(slide_xml, CellTextEdit{TableCursor{table_index}, row_index, col_index, replacement});
}

Result<TableCellReplacementSummary> replace_table_cell_text(std::string_view input, std::string_view output,
                                                            std::uint64_t slide_index, std::uint64_t table_index,
                                                            std::uint64_t row_index, std::uint64_t col_index,
                                                            std::string_view replacement) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto done = editor->edit_slide(
        SlideRef::at(slide_index),
        SlideEditing{SlideChange::SlideContent, [&](OpenSlide& slide, SlideEditor&) -> Result<std::uint64_t> {
                         auto edited = replace_table_cell_text_in_slide(slide.xml, table_index, row_index, col_index,
                                                                        replacement);
                         if (!edited) return pass(edited);
                         slide.xml = std::move(edited->xml);
                         return edited->count;
                     }});
    if (!done) return pass(done);
    return TableCellReplacementSummary{std::string(output), slide_index, table_index, row_index,
                                       col_index,           done->value, done->facts};
}

}  // namespace velbrix
