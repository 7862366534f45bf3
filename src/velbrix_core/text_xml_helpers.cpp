/*
 * Writes fresh runs and paragraphs from text, and rewrites the content of an existing text body or
 * run while keeping its own tags. Text goes to the writer's write_text as given, with lines split
 * only at line feeds. rewrite_text_body_content and write_replaced_run_body read from the
 * tokenizer right after the caller has written the element's start tag, and they consume events
 * through its end tag. Both pass reader failures on unchanged, and the body rewriter turns an
 * early end of input into a decode error.
 */
#include "velbrix_core/text_xml_helpers.hpp"

#include <string>

#include "velbrix_core/xml_package_helpers/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// "t" under the run's prefix.
std::string run_text_name(const xml::Event& run_start) {
    // The prefix comes from the run's name, so "a:r" gives "a:t" and "r" gives "t".
    const std::string_view prefix = xml::element_prefix(run_start.name);
    return prefix.empty() ? std::string("t") : std::string(prefix) + ":t";
}

bool is_named(const xml::Event& e, std::string_view local) { return xml::local_name(e.name) == local; }

}  // namespace

void write_text_run(xml::EventWriter& writer, std::string_view text) {
    writer.write_raw("<a:r><a:t>");
    writer.write_text(text);
    writer.write_raw("</a:t></a:r>");
}

void write_replacement_paragraphs(xml::EventWriter& writer, std::string_view text) {
    while (true) {
        const auto line_end = text.find('\n');
        // Every line gets exactly one run, even an empty one. "a\nb" gives two paragraphs, ""
        // gives one paragraph with an empty run, and a "\r" before a line feed stays in the run
        // text.
        writer.write_raw("<a:p>");
        write_text_run(writer, text.substr(0, line_end));
        writer.write_raw("</a:p>");
        if (line_end == std::string_view::npos) return;
        text.remove_prefix(line_end + 1);
    }
}

std::string replacement_paragraphs_xml(std::string_view text) {
    xml::EventWriter writer(text.size() + 32);
    write_replacement_paragraphs(writer, text);
    return writer.take();
}

// An empty-element tag becomes an open start tag here, so the caller must write its end tag.
void write_as_start_tag(xml::EventWriter& writer, const xml::Event& tag) {
    writer.write_raw("<");
    writer.write_raw(tag.name);
    writer.write_raw(tag.attrs);
    writer.write_raw(">");
}

void write_run_text_element(xml::EventWriter& writer, const xml::Event& run_start, std::string_view text) {
    const std::string name = run_text_name(run_start);
    writer.write_raw("<");
    writer.write_raw(name);
    writer.write_raw(">");
    writer.write_text(text);
    writer.write_end(name);
}

void write_text_only_run(xml::EventWriter& writer, const xml::Event& run_start, std::string_view text) {
    write_as_start_tag(writer, run_start);
    write_run_text_element(writer, run_start, text);
    writer.write_end(run_start.name);
}

// Paragraph children, open or empty, are dropped and counted, and every other event is copied. The
// new paragraphs therefore land just before the body's end tag. The count is 1 when the body held
// no paragraphs.
Result<std::uint64_t> rewrite_text_body_content(xml::Tokenizer& reader, xml::EventWriter& writer,
                                                std::string_view text) {
    std::uint64_t removed = 0;
    while (true) {
        auto event = reader.next();
        if (!event) return std::unexpected(std::move(event.error()));
        const xml::Event& e = *event;
        switch (e.kind) {
            case EventKind::Eof:
                return text_decode_error("unexpected end of XML while rewriting text body");
            case EventKind::Start:
                if (is_named(e, "p")) {
                    // An open paragraph is skipped with all its content.
                    if (auto skipped = skip_current_element(reader); !skipped) return std::unexpected(skipped.error());
                    ++removed;
                    continue;
                }
                break;
            case EventKind::Empty:
                if (is_named(e, "p")) {
                    ++removed;
                    continue;
                }
                break;
            case EventKind::End:
                if (is_named(e, "txBody")) {
                    write_replacement_paragraphs(writer, text);
                    writer.write(e);
                    return removed == 0 ? 1 : removed;
                }
                break;
            default: break;
        }
        writer.write(e);
    }
}

// Only the first direct text element gets the new text. Its character data is dropped, and the
// text is written when depth returns to 0 at its end tag. An empty one is expanded to hold the
// text, and a run without one gains a text element before its end tag.
Result<void> write_replaced_run_body(xml::Tokenizer& reader, xml::EventWriter& writer, const xml::Event& run_start,
                                     std::string_view text) {
    // Depth below the run: 0 for its direct children. Once the first direct text element
    // has its new text, everything else passes through.
    enum class State : std::uint8_t { Looking, InText, Written };
    State state = State::Looking;
    std::size_t depth = 0;
    while (true) {
        auto event = reader.next();
        if (!event) return std::unexpected(std::move(event.error()));
        const xml::Event& e = *event;
        const bool first_text_element = depth == 0 && state == State::Looking && is_named(e, "t");
        switch (e.kind) {
            case EventKind::Eof: return {};
            case EventKind::Start:
                if (first_text_element) state = State::InText;
                ++depth;
                break;
            case EventKind::Empty:
                if (first_text_element) {
                    write_as_start_tag(writer, e);
                    writer.write_text(text);
                    writer.write_end(e.name);
                    state = State::Written;
                    continue;
                }
                break;
            case EventKind::Text:
            case EventKind::CData:
            case EventKind::Reference:
                if (state == State::InText) continue;
                break;
            case EventKind::End:
                // Depth 0 here means the run's own end tag.
                if (depth == 0) {
                    if (state != State::Written) write_run_text_element(writer, run_start, text);
                    writer.write(e);
                    return {};
                }
                --depth;
                if (depth == 0 && state == State::InText) {
                    writer.write_text(text);
                    state = State::Written;
                }
                break;
            default: break;
        }
        writer.write(e);
    }
}

}  // namespace velbrix
