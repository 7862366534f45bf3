// Tokenizer and event writer: exact pass-through, event kinds, errors with offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

using namespace velbrix;
using xml::EventKind;

namespace {

// Streams `text`, writing every event back unchanged; returns the kinds seen.
std::vector<EventKind> stream_kinds(std::string_view text, std::string& rewritten) {
    // The tokenizer yields one event per next() call; the writer collects what it is given until
    // take() is called.
    xml::Tokenizer tokenizer(text);
    xml::EventWriter writer;
    std::vector<EventKind> kinds;
    while (true) {
        auto event = tokenizer.next();
        // An error fails the expectation and prints its message. The loop then stops on the next
        // line, so the kinds seen before the error are still returned.
        EXPECT_TRUE(event.has_value()) << (event ? "" : event.error().display());
        // Eof is neither recorded nor written, so an empty input gives no kinds and an empty
        // rewrite.
        if (!event || event->kind == EventKind::Eof) break;
        kinds.push_back(event->kind);
        writer.write(*event);
    }
    // take hands over everything written so far; the callers compare it with the input.
    rewritten = writer.take();
    return kinds;
}

}  // namespace

TEST(XmlTokenizer, PassesEveryEventThroughByteForByte) {
    using K = EventKind;
    struct Case {
        std::string text;
        std::vector<EventKind> kinds;
    };
    // Each case pairs an input with its event kinds in order. Text before and after the
    // declaration comes out as Text events, and a reference inside text splits it into Text,
    // Reference, Text.
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<a/>", {K::Text, K::Declaration, K::Text, K::Empty}},
        {"<p:sp xmlns:p='urn:x' a = \"1\"><a:t>AT&amp;T&#x41;</a:t></p:sp>",
         {K::Start, K::Start, K::Text, K::Reference, K::Text, K::Reference, K::End, K::End}},
        {"<!DOCTYPE r [<!ENTITY e \"x>\">]><r><!-- c > --><![CDATA[<&>]]><?pi data?></r >",
         {K::DocType, K::Start, K::Comment, K::CData, K::Instruction, K::End}},
        {"<r a='x\"y' b=\"p'q\">t>t</r>", {K::Start, K::Text, K::End}},
        {"<ns1:r xmlns:ns1=\"u\"><ns1:c/></ns1:r>", {K::Start, K::Empty, K::End}},
        {"<a><b>", {K::Start, K::Start}},  // open elements at the end are not an error
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string rewritten;
        EXPECT_EQ(stream_kinds(c.text, rewritten), c.kinds) << c.text;
        // The output must equal the input exactly, so quoting, spacing such as `a = "1"` and `</r
        // >`, and entity text all survive unchanged.
        EXPECT_EQ(rewritten, c.text);
    }
}

TEST(XmlTokenizer, ReportsNamesAttributesAndReferences) {
    // One empty-element tag followed by a reference. The attribute "bad" has no value, which
    // checks that attributes_of drops it instead of failing.
    xml::Tokenizer tokenizer("<p:cNvPr id=\"4\" name='A &amp; B' bad descr=\"x\"/>&nbsp;");
    auto tag = tokenizer.next();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->kind, EventKind::Empty);
    EXPECT_EQ(tag->name, "p:cNvPr");
    // The qualified name splits at the colon: "p:cNvPr" gives the local name "cNvPr" and the
    // prefix "p".
    EXPECT_EQ(xml::local_name(tag->name), "cNvPr");
    EXPECT_EQ(xml::element_prefix(tag->name), "p");
    const auto attrs = xml::attributes_of(*tag);
    ASSERT_EQ(attrs.size(), 3u);  // "bad" has no value and is skipped
    EXPECT_EQ(attrs[1].name, "name");
    // raw_value keeps entity text undecoded, and quote records which quote character delimited the
    // value; decoding is a separate step.
    EXPECT_EQ(attrs[1].raw_value, "A &amp; B");
    EXPECT_EQ(attrs[1].quote, '\'');
    EXPECT_EQ(attrs[2].name, "descr");
    EXPECT_EQ(xml::decode_references(attrs[1].raw_value), "A & B");
    auto ref = tokenizer.next();
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->kind, EventKind::Reference);
    // An unknown entity such as nbsp is no tokenizing error; the event carries the name without
    // the & and the ;.
    EXPECT_EQ(ref->name, "nbsp");
}

TEST(XmlTokenizer, FailsWithAnOffsetOnMalformedInput) {
    struct Case {
        std::string text;
        std::string message_part;
    };
    // A position is the offset where the faulty construct starts, not where reading stopped. In
    // "<a><b></a>" the end tag begins at 6, and a tag cut off at the end of input is reported at
    // its '<', 0.
    const std::vector<Case> cases = {
        {"<a><b></a>", "mismatched end tag: expected </b>, found </a> at position 6"},
        {"</a>", "unmatched end tag </a> at position 0"},
        {"<a b=\"1\"", "unexpected end of input inside a tag at position 0"},
        {"<a><!-- x", "unexpected end of input inside markup at position 3"},
        {"<a>&amp</a>", "unterminated entity or character reference at position 3"},
        {"<a>& b</a>", "unterminated entity or character reference at position 3"},
        {"< a/>", "expected an element name after '<' at position 0"},
        {"<!x>", "unknown markup after '<!' at position 0"},
    };
    for (const Case& c : cases) {
        xml::Tokenizer tokenizer(c.text);
        std::string message;
        while (true) {
            auto event = tokenizer.next();
            if (!event) {
                message = event.error().display();
                break;
            }
            if (event->kind == EventKind::Eof) break;
        }
        // display puts the category "xml error: " before the message.
        EXPECT_EQ(message, "xml error: " + c.message_part) << c.text;
    }
}

TEST(XmlTokenizer, TruncatedInputNeverYieldsAPartialEvent) {
    const std::string doc =
        "<?xml version=\"1.0\"?><p:sld xmlns:p=\"u\"><p:t a=\"1\">x&amp;y<![CDATA[z]]></p:t><!--c--></p:sld>";
    // Every cut from 0 to the full length is tried, including cuts inside names, attribute values,
    // references and CDATA.
    for (std::size_t cut = 0; cut <= doc.size(); ++cut) {
        const std::string_view prefix(doc.data(), cut);
        xml::Tokenizer tokenizer(prefix);
        std::string written;
        while (true) {
            auto event = tokenizer.next();
            // Raw bytes of the events are joined until the tokenizer fails or reaches Eof.
            if (!event || event->kind == EventKind::Eof) break;
            written += event->raw;
        }
        // Whatever was reported is an exact prefix of the input.
        EXPECT_EQ(written, prefix.substr(0, written.size())) << cut;
    }
}

TEST(XmlEventWriter, EscapesOnlyWhatItBuilds) {
    xml::EventWriter writer;
    writer.write_start("a:t", {{"x", "1", '"'}});
    // Built text is escaped, and all five of < > & " ' become entities. The attribute value "1"
    // needs no escaping.
    writer.write_text("a<b>&\"'");
    writer.write_end("a:t");
    // The trailing true makes the start tag an empty element, "<a:br/>".
    writer.write_start("a:br", {}, true);
    EXPECT_EQ(writer.take(), "<a:t x=\"1\">a&lt;b&gt;&amp;&quot;&apos;</a:t><a:br/>");
}
