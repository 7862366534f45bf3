/*
 * Writes plain text into slide XML and rewrites the content of existing text bodies and runs.
 * write_plain_text applies the text rule. It takes a no-copy path when is_plain_already finds
 * nothing to change, and otherwise goes through plain_text. The paragraph writers split text at
 * line feeds into paragraphs and at vertical tabs into runs joined by <a:br/>. ElementText and
 * RunTags follow a reader's events: the first gathers an element's decoded text, and the second
 * remembers the tags of the open run so that write_text_breaking_run can close and reopen it.
 * rewrite_text_body_content and write_replaced_run_body must be called right after the start tag
 * they rewrite has been written, and they read events through its end tag.
 */
#include "velbrix_core/text_rewrite/text_helpers.hpp"

#include <string>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// "t" under the run's prefix.
std::string run_text_name(const xml::Event& run_start) {
    // The prefix comes from the run's qualified name, so "a:r" gives "a:t" and an unprefixed "r"
    // gives "t".
    const std::string_view prefix = xml::element_prefix(run_start.name);
    return prefix.empty() ? std::string("t") : std::string(prefix) + ":t";
}

// Compares the local part only, so "p" matches "a:p" or any other prefix.
bool is_named(const xml::Event& e, std::string_view local) { return xml::local_name(e.name) == local; }

constexpr char vertical_tab = '\v';
constexpr std::string_view line_break_xml = "<a:br/>";
// Upper-case hex digits indexed by a 4-bit value, used by write_decoded_text to build character
// references.
constexpr char hex_digits[] = "0123456789ABCDEF";

// Whether `text` is written by the rule exactly as it is (the common case: no copy).
bool is_plain_already(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A carriage return always needs normalising. Otherwise unholdable_char_at is consulted
        // only at bytes below 0x20 or equal to 0xEF, and every other byte is taken as written.
        if (c == '\r' || ((c < 0x20 || c == 0xEF) && unholdable_char_at(text, i))) return false;
    }
    return true;
}

// "\r\n" and a lone "\r" as "\n".
std::string normalize_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        // A "\r\n" pair yields one "\n" by skipping its "\n", so "a\r\nb\rc" becomes "a\nb\nc",
        // while "\n\r" stays two line ends.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

// The text of one line written as runs; vertical tabs between them become line breaks.
void write_runs_of_line(xml::EventWriter& writer, std::string_view line) {
    // Each stretch between vertical tabs becomes its own run, even an empty one. "x\vy" gives run
    // x, <a:br/>, run y; "" gives one empty run; and "x\v" ends with an empty run after the break.
    while (true) {
        const auto tab = line.find(vertical_tab);
        write_text_run(writer, line.substr(0, tab));
        if (tab == std::string_view::npos) return;
        writer.write_raw(line_break_xml);
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

std::string plain_text(std::string_view text) {
    // Line ends are normalised first, so a "\r" never reaches the escape step.
    const std::string lines = normalize_line_ends(text);
    std::string out;
    out.reserve(lines.size() + 16);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto unholdable = unholdable_char_at(lines, i)) {
            append_char_escape(out, unholdable->code);
            // unholdable_char_at reports how many bytes the character spans. Skipping length - 1
            // more bytes steps over a multi-byte character, and the loop's own ++i covers the last
            // byte.
            i += unholdable->length - 1;
        } else {
            out += lines[i];
        }
    }
    return out;
}

void write_plain_text(xml::EventWriter& writer, std::string_view text) {
    // The fast path writes the caller's text directly without building a copy. Only text holding a
    // carriage return or a possibly unholdable character goes through plain_text.
    if (is_plain_already(text)) writer.write_text(text);
    else writer.write_text(plain_text(text));
}

void write_decoded_text(xml::EventWriter& writer, std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x20 up (which covers every byte of a multi-byte UTF-8 character), tab and
        // line feed stay in the pending stretch. Any other control byte ends the stretch and is
        // written as a reference.
        if (c >= 0x20 || c == '\t' || c == '\n') continue;
        writer.write_text(text.substr(run, i - run));
        std::string reference = "&#x";
        // The high nibble comes first, so a carriage return (0x0D) becomes "&#x0D;". A reader
        // decodes that back to the same byte instead of applying end-of-line handling to it.
        reference += hex_digits[c >> 4];
        reference += hex_digits[c & 0xF];
        reference += ';';
        writer.write_raw(reference);
        // The pending stretch restarts after the referenced byte. The stretch after the last
        // control byte, possibly empty, is written after the loop.
        run = i + 1;
    }
    writer.write_text(text.substr(run));
}

// Character data and CDATA are appended after a UTF-8 check, which is the only failure. A
// reference that decodes is appended, and one that does not clears readable. Every other event
// also clears readable. Child start and end tags additionally move depth up and down, while an
// empty child leaves depth unchanged.
Result<void> ElementText::add(const xml::Event& e) {
    switch (e.kind) {
        case EventKind::Text:
        case EventKind::CData:
            if (!is_valid_utf8(e.body)) return failure(Message::TextNodeNotUtf8);
            text.append(e.body);
            return {};
        case EventKind::Reference:
            if (auto decoded = xml::decode_references(e.raw)) text.append(*decoded);
            else readable = false;
            return {};
        case EventKind::Start: ++depth; break;
        case EventKind::End: --depth; break;
        default: break;
    }
    readable = false;
    return {};
}

void RunTags::follow(const xml::Event& e) {
    const std::string_view local = xml::local_name(e.name);
    // A run start clears everything recorded for an earlier run before taking the new start tag
    // and name. Events before any run and after a run's end are ignored, because start is empty
    // then.
    if (e.kind == EventKind::Start && local == "r") {
        *this = RunTags{};
        start = e.raw;
        name = e.name;
    } else if (start.empty()) {
        return;
    } else if (e.kind == EventKind::End && local == "r") {
        *this = RunTags{};
    } else if (e.is_tag_open() && local == "rPr" && text_start.empty()) {
        // Run properties count only before the run's text element opens. The start position is
        // kept so the span can be completed at the end tag, while an empty-element rPr is complete
        // at once.
        properties_begin_ = e.raw.data();
        if (e.kind == EventKind::Empty) properties = e.raw;
    } else if (e.kind == EventKind::End && local == "rPr" && properties_begin_ != nullptr) {
        // The span runs from the first byte of the start tag to the last byte of the end tag. This
        // needs both tag views to point into the same source text. The properties_begin_ check
        // skips an rPr end tag when no start was seen.
        properties = std::string_view(properties_begin_, static_cast<std::size_t>(e.raw.data() + e.raw.size() -
                                                                                  properties_begin_));
    } else if (e.kind == EventKind::Start && local == "t") {
        text_start = e.raw;
        text_name = e.name;
    } else if (e.kind == EventKind::End && local == "t") {
        text_start = {};
        text_name = {};
    }
}

void write_text_breaking_run(xml::EventWriter& writer, const RunTags& run, std::string_view text) {
    // Outside a text element there is nothing to close and reopen, so vertical tabs are left to
    // the plain rule.
    if (!run.in_text()) return write_plain_text(writer, text);
    while (true) {
        const auto tab = text.find(vertical_tab);
        write_plain_text(writer, text.substr(0, tab));
        if (tab == std::string_view::npos) return;
        // The order matters: close the text element, then the run, write the break, then replay
        // the run's start tag, properties and text start tag. For "a\vb" this writes a, the two
        // end tags, <a:br/>, the three recorded tags, then b. The caller's own end tags close that
        // last run.
        writer.write_end(run.text_name);
        writer.write_end(run.name);
        writer.write_raw(line_break_xml);
        writer.write_raw(run.start);
        writer.write_raw(run.properties);
        writer.write_raw(run.text_start);
        text.remove_prefix(tab + 1);
    }
}

void write_text_run(xml::EventWriter& writer, std::string_view text) {
    writer.write_raw("<a:r><a:t>");
    write_plain_text(writer, text);
    writer.write_raw("</a:t></a:r>");
}

void write_plain_paragraph(xml::EventWriter& writer, std::string_view text) {
    writer.write_raw("<a:p>");
    // Normalising only when a carriage return is present avoids a copy in the common case. Line
    // feeds are left as characters in the run text.
    if (text.find('\r') == std::string_view::npos) write_runs_of_line(writer, text);
    else write_runs_of_line(writer, normalize_line_ends(text));
    writer.write_raw("</a:p>");
}

void write_replacement_paragraphs(xml::EventWriter& writer, std::string_view text) {
    // Carriage returns become line feeds first, so that they split paragraphs too.
    std::string normalized;
    // The normalized copy must outlive text, which views it from here on.
    if (text.find('\r') != std::string_view::npos) {
        normalized = normalize_line_ends(text);
        text = normalized;
    }
    while (true) {
        // Every line, even an empty one, gives a paragraph. "a\nb\n" yields paragraphs a, b and an
        // empty one, and "" yields a single empty paragraph.
        const auto line_end = text.find('\n');
        write_plain_paragraph(writer, text.substr(0, line_end));
        if (line_end == std::string_view::npos) return;
        text.remove_prefix(line_end + 1);
    }
}

std::string replacement_paragraphs_xml(std::string_view text) {
    xml::EventWriter writer(text.size() + 32);
    write_replacement_paragraphs(writer, text);
    return writer.take();
}

// An empty-element tag thus becomes an open start tag, and the caller must then write its end tag.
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
    write_plain_text(writer, text);
    writer.write_end(name);
}

void write_text_only_run(xml::EventWriter& writer, const xml::Event& run_start, std::string_view text) {
    write_as_start_tag(writer, run_start);
    write_run_text_element(writer, run_start, text);
    writer.write_end(run_start.name);
}

// Every paragraph child, open or empty, is dropped and counted, and all other events are copied in
// order. The new paragraphs therefore land after the kept children, just before the body's end
// tag. The count returned is never 0, since a body without paragraphs reports 1. Reaching the end
// of input first fails with TextBodyEndMissing.
Result<std::uint64_t> rewrite_text_body_content(xml::Tokenizer& reader, xml::EventWriter& writer,
                                                std::string_view text) {
    std::uint64_t removed = 0;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        switch (e.kind) {
            case EventKind::Eof:
                return failure(Message::TextBodyEndMissing);
            case EventKind::Start:
                if (is_named(e, "p")) {
                    // An open paragraph is skipped together with all its content, so none of its
                    // runs reach the writer.
                    if (auto skipped = skip_current_element(reader); !skipped) return pass(skipped);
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

// For <a:r><a:rPr/><a:t>old</a:t></a:r> with text "new", the rPr is copied and "old" is dropped
// while InText. "new" is then written just before </a:t>, when depth returns to 0. An empty <a:t/>
// is expanded to hold the text, and a run with no direct text element gets one before its end tag.
Result<void> write_replaced_run_body(xml::Tokenizer& reader, xml::EventWriter& writer, const xml::Event& run_start,
                                     std::string_view text) {
    // Depth below the run: 0 for its direct children. Once the first direct text element
    // has its new text, everything else passes through.
    enum class State : std::uint8_t { Looking, InText, Written };
    State state = State::Looking;
    std::size_t depth = 0;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        // Only a direct child of the run can be replaced, and only the first such text element;
        // later ones are copied unchanged.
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
                    write_plain_text(writer, text);
                    writer.write_end(e.name);
                    state = State::Written;
                    continue;
                }
                break;
            case EventKind::Text:
            case EventKind::CData:
            case EventKind::Reference:
                // Character data of the text element being replaced is dropped; the new text is
                // written once, at that element's end tag.
                if (state == State::InText) continue;
                break;
            case EventKind::End:
                // An end tag at depth 0 is the run's own end tag.
                if (depth == 0) {
                    if (state != State::Written) write_run_text_element(writer, run_start, text);
                    writer.write(e);
                    return {};
                }
                --depth;
                if (depth == 0 && state == State::InText) {
                    write_plain_text(writer, text);
                    state = State::Written;
                }
                break;
            default: break;
        }
        writer.write(e);
    }
}

}  // namespace velbrix
