/*
 * Shared table helpers: a cursor that follows one table's rows and cells through an XML event
 * stream, readers that capture the form of a cell's first paragraph and its cell properties, and
 * writers that rebuild paragraphs, text bodies and cells from that form. locate_table_layout
 * collects each cell's raw XML and the extent of the enclosing frame. The readers take a Tokenizer
 * that sits just after a start tag and consume the element through its end tag, so the caller must
 * not skip or write those events itself. The captured forms are views into the source text, which
 * must outlive them.
 */
#include "velbrix_core/tables/table_cells.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Written in place of the cell properties when the captured form has none.
constexpr std::string_view empty_cell_properties = "<a:tcPr/>";

[[nodiscard]] bool is_named(const xml::Event& e, std::string_view local) { return xml::local_name(e.name) == local; }

[[nodiscard]] std::unexpected<VelbrixError> end_inside_text() { return failure(Message::TextBodyEndMissing); }

// Called right after `start` was read: its whole element text, consumed through its end tag.
Result<std::string_view> read_element_text(xml::Tokenizer& reader, const xml::Event& start) {
    if (start.kind == EventKind::Empty) return start.raw;
    if (auto skipped = skip_current_element(reader); !skipped) return pass(skipped);
    // After the skip, the reader's offset sits just past the end tag, so the span from the first
    // byte of the start tag to that point is the whole element.
    const char* end = reader.source().data() + reader.offset();
    return std::string_view(start.raw.data(), static_cast<std::size_t>(end - start.raw.data()));
}

// Called right after a start tag was read: reads through its end tag and returns the text of
// its first direct child named `local` (empty when there is none).
Result<std::string_view> read_child_text(xml::Tokenizer& reader, std::string_view local) {
    std::string_view found;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        switch (e.kind) {
            case EventKind::Eof: return end_inside_text();
            case EventKind::End: return found;
            case EventKind::Start:
            case EventKind::Empty: {
                // Each child is consumed whole, so only direct children can match `local`; the
                // first match is kept.
                auto text = read_element_text(reader, e);
                if (!text) return pass(text);
                if (found.empty() && is_named(e, local)) found = *text;
                break;
            }
            default: break;
        }
    }
}

std::optional<std::uint64_t> parse_u64_attribute(const xml::Event& e, std::string_view name) {
    const auto raw = xml::attribute(e, name);
    if (!raw) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(raw->data(), raw->data() + raw->size(), value);
    // Partly numeric values such as "12x", empty values and values that overflow are all treated
    // as absent.
    if (ec != std::errc{} || end != raw->data() + raw->size()) return std::nullopt;
    return value;
}

}  // namespace

Result<void> check_table_size(std::uint64_t rows, std::uint64_t cols) {
    // Dividing avoids overflowing rows * cols. With a limit of 100 and 10 columns, at most 10 rows
    // pass. Zero columns always pass.
    if (cols != 0 && rows > max_table_cells / cols)
        return failure(Message::TableTooLarge, {dec(rows), dec(cols), dec(max_table_cells)});
    return {};
}

void TableCursor::step(const xml::Event& e) {
    // at_table_end_ is true only for the single event that closes the addressed table.
    at_table_end_ = false;
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty && e.kind != EventKind::End) return;
    const std::string_view name = xml::local_name(e.name);
    switch (state_) {
        case State::Before:
            // Every tbl tag is counted, including an empty <a:tbl/>, which uses up an index but
            // never enters InTable. The post-increment compares before counting, so table 0 is the
            // first.
            if (e.is_tag_open() && name == "tbl" && tables_seen_++ == table_ && e.kind == EventKind::Start)
                state_ = State::InTable;
            return;
        case State::After: return;
        case State::InTable: break;
    }
    if (e.kind == EventKind::End) {
        if (name == "tbl") {
            state_ = State::After;
            at_table_end_ = true;
            in_row_ = in_cell_ = false;
        } else if (name == "tr") {
            in_row_ = false;
        } else if (name == "tc") {
            in_cell_ = false;
        }
        return;
    }
    // An empty <a:tr/> still counts as a row but leaves in_row_ false, so no cell is counted for
    // it.
    if (name == "tr") {
        ++rows_;
        cells_ = 0;
        in_row_ = e.kind == EventKind::Start;
    } else if (name == "tc" && in_row_) {
        ++cells_;
        in_cell_ = e.kind == EventKind::Start;
    }
}

Result<ParagraphForm> read_paragraph_form(xml::Tokenizer& reader, const xml::Event& paragraph) {
    ParagraphForm form;
    form.paragraph = paragraph;
    if (paragraph.kind == EventKind::Empty) return form;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == EventKind::Eof) return end_inside_text();
        // Because every child is consumed whole, the next End event can only be the paragraph's
        // own end tag.
        if (e.kind == EventKind::End) return form;  // every child is consumed whole: this is the paragraph's
        if (!e.is_tag_open()) continue;
        if (is_named(e, "r") && !form.run) {
            form.run = e;
            if (e.kind == EventKind::Empty) continue;
            // read_child_text consumes the rest of the run, including its text, and keeps only the
            // rPr.
            auto properties = read_child_text(reader, "rPr");
            if (!properties) return pass(properties);
            form.run_properties = *properties;
            continue;
        }
        auto text = read_element_text(reader, e);
        if (!text) return pass(text);
        // Other children, such as later runs, are consumed and dropped.
        if (is_named(e, "pPr")) form.properties = *text;
        else if (is_named(e, "endParaRPr")) form.end_properties = *text;
    }
}

CellForm read_cell_form(std::string_view cell_element) {
    CellForm form;
    xml::Tokenizer reader(cell_element);
    bool paragraph_read = false;
    while (true) {
        auto event = reader.next();
        // A reader error or the end of input returns whatever has been gathered, so a malformed
        // cell yields a partial or empty form instead of a failure.
        if (!event || event->kind == EventKind::Eof) return form;
        const xml::Event& e = *event;
        if (!e.is_tag_open()) continue;
        // txBody is not consumed, so the first a:p is found inside it.
        if (is_named(e, "p") && !paragraph_read) {
            auto paragraph = read_paragraph_form(reader, e);
            if (!paragraph) return form;
            form.text = *paragraph;
            paragraph_read = true;
        } else if (is_named(e, "tcPr") && form.cell_properties.empty()) {
            auto text = read_element_text(reader, e);
            if (!text) return form;
            form.cell_properties = *text;
        }
    }
}

void write_paragraphs_in_form(xml::EventWriter& writer, const ParagraphForm& form, std::string_view text) {
    if (!form.paragraph) {
        write_replacement_paragraphs(writer, text);
        return;
    }
    while (true) {
        // The text is split at '\n': "a\nb" gives two paragraphs, a trailing '\n' gives a final
        // empty paragraph, and empty text gives one empty paragraph.
        const auto line_end = text.find('\n');
        const std::string_view line = text.substr(0, line_end);
        // write_as_start_tag opens even an empty <a:p/> so that content can follow it.
        write_as_start_tag(writer, *form.paragraph);
        writer.write_raw(form.properties);
        if (form.run) {
            write_as_start_tag(writer, *form.run);
            writer.write_raw(form.run_properties);
            write_run_text_element(writer, *form.run, line);
            writer.write_end(form.run->name);
        } else {
            write_text_run(writer, line);
        }
        writer.write_raw(form.end_properties);
        writer.write_end(form.paragraph->name);
        if (line_end == std::string_view::npos) return;
        text.remove_prefix(line_end + 1);
    }
}

void write_cell_text_body(xml::EventWriter& writer, const ParagraphForm& form, std::string_view text) {
    // A fresh body always gets an empty bodyPr and lstStyle ahead of its paragraphs.
    writer.write_raw("<a:txBody><a:bodyPr/><a:lstStyle/>");
    write_paragraphs_in_form(writer, form, text);
    writer.write_raw("</a:txBody>");
}

void write_empty_table_cell(xml::EventWriter& writer, const CellForm& form) { write_table_cell(writer, form, ""); }

void write_table_cell(xml::EventWriter& writer, const CellForm& form, std::string_view text) {
    writer.write_raw("<a:tc>");
    write_cell_text_body(writer, form.text, text);
    // The cell properties follow the text body inside the cell.
    writer.write_raw(form.cell_properties.empty() ? empty_cell_properties : form.cell_properties);
    writer.write_raw("</a:tc>");
}

Result<std::optional<TableLayout>> locate_table_layout(std::string_view slide_xml, std::uint64_t table_index) {
    xml::Tokenizer reader(slide_xml);
    TableCursor at(table_index);
    std::optional<xml::Event> extent;  // of the last graphic frame opened before the table
    bool in_transform = false;
    std::optional<TableLayout> layout;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == EventKind::Eof) return layout;
        if (!layout) {
            // The extent is reset at each graphicFrame start, so an extent from an earlier frame
            // is not attributed to this table.
            if (is_named(e, "graphicFrame") && e.kind == EventKind::Start) extent.reset();
            // Only an ext inside xfrm counts. Once the layout exists, the extent is frozen.
            if (is_named(e, "xfrm")) in_transform = e.kind == EventKind::Start;
            else if (in_transform && e.is_tag_open() && is_named(e, "ext")) extent = e;
        }
        at.step(e);
        if (at.at_table_end()) return layout;
        if (!at.in_table()) continue;
        // The layout is created on the tbl start event itself, because step has just set InTable.
        if (!layout) layout = TableLayout{{}, extent};
        if (e.is_tag_open() && is_named(e, "tr")) {
            // Each tr adds a row, so an empty <a:tr/> leaves an empty row. A row always exists
            // before any cell is pushed, since in_row() is only true after a tr.
            layout->cells.emplace_back();
        } else if (e.is_tag_open() && is_named(e, "tc") && at.in_row()) {
            // The cell is consumed whole, so the cursor never sees its inner events or its end
            // tag.
            auto text = read_element_text(reader, e);
            if (!text) return pass(text);
            layout->cells.back().push_back(*text);
        }
    }
}

std::string resized_extent(const xml::Event& extent, std::string_view attribute, std::int64_t delta) {
    const auto current = parse_u64_attribute(extent, attribute);
    // A missing or non-numeric attribute leaves the extent's tag unchanged.
    if (!current) return std::string(extent.raw);
    // The result is clamped at 0: a cx of 500 with a delta of -800 becomes 0.
    const std::int64_t moved = std::max<std::int64_t>(0, static_cast<std::int64_t>(*current) + delta);
    return rewrite_event_attributes(extent, {{std::string(attribute), dec(static_cast<std::uint64_t>(moved))}});
}

}  // namespace velbrix
