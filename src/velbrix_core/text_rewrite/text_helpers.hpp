#pragma once
// The plain text writers shared by every builder and text edit: fresh runs and paragraphs
// from plain text, and the two rewriters that replace the content of an existing text body
// or run while its own tags stay as they were read.
//
// Text is always written through write_plain_text, the one rule for text that a caller
// passes: "\r\n" and a lone "\r" are line feeds; a character that XML 1.0 cannot hold
// (U+0000-U+0008, U+000B, U+000C, U+000E-U+001F, U+FFFE, U+FFFF) is written as the escape
// "_xHHHH_" that python-pptx writes and PowerPoint reads back; the five XML special
// characters are escaped. Where a text can hold a line break (the paragraphs written here),
// a vertical tab, python-pptx's line break, becomes <a:br/> instead. New markup carries no
// indentation.

#include <cstdint>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// `text` under the rule above, as character data.
void write_plain_text(xml::EventWriter& writer, std::string_view text);
// The same rule without the XML escaping: the characters a reader gets back.
[[nodiscard]] std::string plain_text(std::string_view text);

// Text decoded from XML (references resolved) written back as character data: the five
// special characters escaped, and carriage returns and other control characters as
// character references, so that it reads back exactly as it was decoded.
void write_decoded_text(xml::EventWriter& writer, std::string_view text);

// The text of a text element as a reader sees it: its character data with references
// resolved and CDATA sections taken as they stand. Anything else inside (a comment, a child
// element) or a reference that cannot be resolved makes it unreadable as plain text.
struct ElementText {
    std::string text;
    bool readable = true;
    std::size_t depth = 0;  // of child elements

    // Takes one event inside the element (not its end tag); TextNodeNotUtf8 for character
    // data that is not UTF-8.
    [[nodiscard]] Result<void> add(const xml::Event& e);
};

// The tags of a run as read, up to the start of its text element: what a line break in the
// run's text needs to close the run and open an equal one after the break.
struct RunTags {
    std::string_view start;       // the run's start tag
    std::string_view name;        // its qualified name
    std::string_view properties;  // its run properties element, or empty
    std::string_view text_start;  // the start tag of the text element being written
    std::string_view text_name;
    // Watches the events of a paragraph: the run and text element now open, if any.
    void follow(const xml::Event& e);
    [[nodiscard]] bool in_text() const { return !text_start.empty(); }

private:
    const char* properties_begin_ = nullptr;
};

// Text of the text element `run` has open: a vertical tab ends the text element and the
// run, writes <a:br/>, and opens an equal run (same start tag, run properties and text
// element) for the rest. Outside a run (a field, say) it is written by the plain rule.
void write_text_breaking_run(xml::EventWriter& writer, const RunTags& run, std::string_view text);

// <a:r><a:t>text</a:t></a:r>, without run properties.
void write_text_run(xml::EventWriter& writer, std::string_view text);

// <a:p> holding `text` as one line (line feeds stay characters): one run per stretch
// between vertical tabs, <a:br/> between them.
void write_plain_paragraph(xml::EventWriter& writer, std::string_view text);

// One <a:p> per line of `text` (split at line feeds, carriage returns counted as line feeds;
// the empty text and a trailing line feed give an empty last line), each holding its line as
// write_plain_paragraph does.
void write_replacement_paragraphs(xml::EventWriter& writer, std::string_view text);
[[nodiscard]] std::string replacement_paragraphs_xml(std::string_view text);

// A start or empty-element tag written as a start tag with the same name and attributes.
void write_as_start_tag(xml::EventWriter& writer, const xml::Event& tag);

// A text element named after the run's prefix ("a:t" for "a:r", "t" for "r") holding `text`.
void write_run_text_element(xml::EventWriter& writer, const xml::Event& run_start, std::string_view text);

// The run's start tag as read, one text element holding `text`, the run's end tag (turns a
// self-closing run into a run with text).
void write_text_only_run(xml::EventWriter& writer, const xml::Event& run_start, std::string_view text);

// Called right after a text body's start tag was written: drops its paragraphs, keeps every
// other child, and writes the paragraphs of `text` before the body's end tag (which it
// writes too). Returns the number of paragraphs removed, or 1 when there were none.
[[nodiscard]] Result<std::uint64_t> rewrite_text_body_content(xml::Tokenizer& reader, xml::EventWriter& writer,
                                                              std::string_view text);

// Called right after a run's start tag was written: the content of the run's first direct
// text element becomes `text` (a text element is added at the end of a run without one);
// everything else in the run is copied. Consumes and writes through the run's end tag.
[[nodiscard]] Result<void> write_replaced_run_body(xml::Tokenizer& reader, xml::EventWriter& writer,
                                                   const xml::Event& run_start, std::string_view text);

}  // namespace velbrix
