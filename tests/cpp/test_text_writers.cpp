// The plain text writers and the text body and run rewriters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/text_rewrite/text_helpers.hpp"

using namespace velbrix;

namespace {

// Writes the first event of `xml` (a text body or run start tag), lets `rewrite` consume
// what follows, then copies the rest: the whole output, or the error's display form.
template <class Rewrite>
std::string rewrite_after_first_event(const std::string& xml, Rewrite rewrite) {
    // Writes the first event, lets rewrite consume what follows, then copies the remaining events
    // up to Eof. Any failure returns the error's display form instead of the partial output.
    xml::Tokenizer reader(xml);
    xml::EventWriter writer;
    auto first = reader.next();
    if (!first) return first.error().display();
    writer.write(*first);
    if (auto done = rewrite(reader, writer, *first); !done) return done.error().display();
    while (true) {
        auto e = reader.next();
        if (!e) return e.error().display();
        if (e->kind == xml::EventKind::Eof) return writer.take();
        writer.write(*e);
    }
}

xml::Event first_event(std::string_view text) {
    xml::Tokenizer tokenizer(text);
    // Falls back to a default-constructed Event if the first token fails to parse.
    return tokenizer.next().value_or(xml::Event{});
}

}  // namespace

// One paragraph per line, with "\r\n" counting as a single break, so "\n\n" gives three
// paragraphs. Empty text and empty lines still get a paragraph with an empty run. All five
// characters XML can escape are escaped, quotes included.
TEST(TextWriters, ReplacementParagraphsSplitAtLineFeeds) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string empty_run = "<a:r><a:t></a:t></a:r>";
    const std::vector<Case> cases = {
        {"", "<a:p>" + empty_run + "</a:p>"},
        {"a\nb", "<a:p><a:r><a:t>a</a:t></a:r></a:p><a:p><a:r><a:t>b</a:t></a:r></a:p>"},
        {"a\n", "<a:p><a:r><a:t>a</a:t></a:r></a:p><a:p>" + empty_run + "</a:p>"},
        {"\n\n", "<a:p>" + empty_run + "</a:p><a:p>" + empty_run + "</a:p><a:p>" + empty_run + "</a:p>"},
        {"a\r\nb", "<a:p><a:r><a:t>a</a:t></a:r></a:p><a:p><a:r><a:t>b</a:t></a:r></a:p>"},
        {"<&>\"'", "<a:p><a:r><a:t>&lt;&amp;&gt;&quot;&apos;</a:t></a:r></a:p>"},
    };
    for (const Case& c : cases) EXPECT_EQ(replacement_paragraphs_xml(c.text), c.expected) << c.text;
}

// A filled run takes its text element prefix from the run's start tag. A self-closing start tag is
// reopened with its attributes and spacing kept. write_text_run, given no tag, writes the a:
// prefix.
TEST(TextWriters, RunsTakeThePrefixOfTheRunTheyFill) {
    struct Case {
        std::string run;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"<a:r/>", "<a:r><a:t>x&lt;y</a:t></a:r>"},
        {"<r/>", "<r><t>x&lt;y</t></r>"},
        {"<d:r lang='en' />", "<d:r lang='en' ><d:t>x&lt;y</d:t></d:r>"},
        {"<a:r b=\"1\">", "<a:r b=\"1\"><a:t>x&lt;y</a:t></a:r>"},
    };
    for (const Case& c : cases) {
        xml::EventWriter writer;
        write_text_only_run(writer, first_event(c.run), "x<y");
        EXPECT_EQ(writer.take(), c.expected) << c.run;
    }
    xml::EventWriter writer;
    write_text_run(writer, "a&b");
    EXPECT_EQ(writer.take(), "<a:r><a:t>a&amp;b</a:t></a:r>");
}

// Every paragraph, including self-closing ones and those with fields or breaks, is dropped. The
// other children and the white space stay, and "N\n" is written as two paragraphs just before the
// body's end tag. Truncated or mismatched input yields the error.
TEST(TextWriters, TextBodyKeepsEverythingButItsParagraphs) {
    struct Case {
        std::string body;
        std::string expected;  // output, or the error's display form
        std::uint64_t removed;
    };
    const std::string new_paragraphs = "<a:p><a:r><a:t>N</a:t></a:r></a:p><a:p><a:r><a:t></a:t></a:r></a:p>";
    const std::vector<Case> cases = {
        {"<p:txBody><a:bodyPr wrap=\"none\"/><a:lstStyle/><a:p><a:pPr algn=\"ctr\"/><a:r><a:t>1</a:t></a:r></a:p>"
         "<a:p/><a:p><a:fld id=\"x\"><a:t>2</a:t></a:fld><a:br/></a:p></p:txBody><p:next/>",
         "<p:txBody><a:bodyPr wrap=\"none\"/><a:lstStyle/>" + new_paragraphs + "</p:txBody><p:next/>", 3},
        {"<p:txBody><a:bodyPr/>\n  <a:lstStyle/>\n</p:txBody>",
         "<p:txBody><a:bodyPr/>\n  <a:lstStyle/>\n" + new_paragraphs + "</p:txBody>", 1},
        {"<p:txBody><a:bodyPr/><a:p><a:r>", "xml text decode error: unexpected end of XML while skipping element", 0},
        {"<p:txBody><a:bodyPr/>", "xml text decode error: unexpected end of XML while rewriting text body", 0},
        {"<p:txBody><a:p></a:r>", "xml error: mismatched end tag: expected </a:p>, found </a:r> at position 15", 0},
    };
    for (const Case& c : cases) {
        // Stays 0 when the rewrite fails, which is what the error cases expect.
        std::uint64_t removed = 0;
        const std::string out =
            rewrite_after_first_event(c.body, [&](xml::Tokenizer& r, xml::EventWriter& w, const xml::Event&) {
                auto n = rewrite_text_body_content(r, w, "N\n");
                if (!n) return Result<void>(std::unexpected(n.error()));
                removed = *n;
                return Result<void>();
            });
        EXPECT_EQ(out, c.expected) << c.body;
        EXPECT_EQ(removed, c.removed) << c.body;
    }
}

// Only the first text element gets the new text, and later ones are kept. A run with no text
// element gets one after its properties. A self-closing text element is opened with its attributes
// kept. All old content, including references and CDATA, is replaced.
TEST(TextWriters, RunBodyReplacesOnlyItsFirstTextElement) {
    struct Case {
        std::string run;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"<a:r><a:rPr lang=\"en-US\" b=\"1\" dirty=\"0\"/><a:t>old</a:t></a:r><a:r><a:t>next</a:t></a:r>",
         "<a:r><a:rPr lang=\"en-US\" b=\"1\" dirty=\"0\"/><a:t>N&amp;</a:t></a:r><a:r><a:t>next</a:t></a:r>"},
        {"<a:r><a:rPr><a:solidFill/></a:rPr></a:r>", "<a:r><a:rPr><a:solidFill/></a:rPr><a:t>N&amp;</a:t></a:r>"},
        {"<a:r><a:t/></a:r>", "<a:r><a:t>N&amp;</a:t></a:r>"},
        {"<a:r><a:t xml:space='preserve'/><a:t>2</a:t></a:r>",
         "<a:r><a:t xml:space='preserve'>N&amp;</a:t><a:t>2</a:t></a:r>"},
        {"<a:r><a:t>A&amp;B<![CDATA[c]]>&#x41;</a:t><a:t>keep</a:t></a:r>",
         "<a:r><a:t>N&amp;</a:t><a:t>keep</a:t></a:r>"},
        {"<r><t>x</t></r>", "<r><t>N&amp;</t></r>"},
        {"<r><rPr/></r>", "<r><rPr/><t>N&amp;</t></r>"},
        {"<a:r><a:t>cut", "<a:r><a:t>"},  // the end of input ends the run quietly
    };
    for (const Case& c : cases) {
        const std::string out = rewrite_after_first_event(
            c.run, [](xml::Tokenizer& r, xml::EventWriter& w, const xml::Event& run) {
                return write_replaced_run_body(r, w, run, "N&");
            });
        EXPECT_EQ(out, c.expected) << c.run;
    }
}
