// Text scanners and event helpers of the XML toolkit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"
#include "xml_test_support.hpp"

using namespace velbrix;
using velbrix::testing::first_event;

// find_bytes is compared with std::string::find for each needle and each start offset up to one
// past the end. Past the end it must give npos, and an empty needle matches at the start offset
// itself.
TEST(XmlScan, FindBytesAgreesWithFind) {
    // Needles at every offset around the 16-byte steps of the search, at the end, missing.
    const std::string text = "<p:sp><a:t>x</a:t></p:sp><p:spPr/>" + std::string(40, 'a') + "<p:sp></p:sp>ab";
    for (std::string_view needle : {"<", "<p:sp", "</p:sp>", "ab", "aab", "b", "<p:spPr/>", "zz", "</p:sp>ab", ""}) {
        for (std::size_t from = 0; from <= text.size() + 1; ++from)
            EXPECT_EQ(find_bytes(text, needle, from), from > text.size() ? std::string_view::npos : text.find(needle, from))
                << needle << " from " << from;
    }
}

// A name matches only when white space, '>' or '/' follows it. A longer name with the same
// beginning, such as p:spTree or p:spPr, is passed over, so the first case finds the tag at 10.
TEST(XmlScan, FindTagStartFollowsTheBoundaryRule) {
    struct Case {
        std::string text;
        std::size_t from;
        std::optional<std::size_t> expected;
    };
    const std::vector<Case> cases = {
        {"<p:spTree><p:sp>", 0, 10},
        {"<p:sp\n><p:sp>", 0, 0},
        {"<p:spPr/><p:sp/>", 0, 9},
        {"<p:sp\xC2\xA0x>", 0, 0},  // no-break space is white space too
        {"<p:sp>", 1, std::nullopt},
        {"<p:sp", 0, std::nullopt},  // nothing follows the name
        {"<p:spx <p:sp>", 0, 7},
    };
    // A match must start at or after `from`. A name that ends the input, with nothing after it to
    // test, is no match.
    for (const Case& c : cases) EXPECT_EQ(find_tag_start(c.text, c.from, "p:sp"), c.expected) << c.text;
}

TEST(XmlScan, ShapeStartsAndElementEnds) {
    const std::string text =
        "<p:spTree><p:grpSp><p:grpSp><p:sp></p:sp></p:grpSp></p:grpSp><p:cxnSp></p:cxnSp></p:spTree>";
    // The tree element at 0 is not a shape, so the search reports the first group at 10.
    auto first = find_next_shape_start(text, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->offset, 10u);
    EXPECT_EQ(first->name, "p:grpSp");
    // The end offset lies just past the matching close tag, with the nested group of the same name
    // counted, so it lands on the connector's start tag.
    auto end = find_element_end(text, first->offset, "p:grpSp");
    ASSERT_TRUE(end);
    EXPECT_EQ(text.substr(*end, 9), "<p:cxnSp>");
    auto next = find_next_shape_start(text, *end);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "p:cxnSp");
    // Two opens and one close leave the outer element unclosed, so no end is found.
    EXPECT_FALSE(find_element_end("<p:sp><p:sp></p:sp>", 0, "p:sp"));
    // The whole start tag is returned, attributes included, and elements before it are skipped.
    EXPECT_EQ(element_start_tag("<a:off x=\"1\"/><p:cNvPr id=\"3\" name=\"x\">", "p:cNvPr"),
              "<p:cNvPr id=\"3\" name=\"x\">");
}

TEST(XmlScan, ElementEndsPairNestingAndEmptyElements) {
    struct Case {
        std::string text;
        std::string name;
        std::optional<std::size_t> expected;  // from offset 0
    };
    // Each offset lies just past the element: "<p:sp/>" gives 7, its length. A nested open element
    // of the same name adds depth; p:grpSpPr does not count as p:grpSp, so 9+11+12+10 gives 42.
    const std::vector<Case> cases = {
        {"<p:sp/>", "p:sp", 7},
        {"<p:sp id=\"1\"/><p:sp></p:sp>", "p:sp", 14},
        {"<p:grpSp><p:grpSp/></p:grpSp>x", "p:grpSp", 29},
        {"<p:grpSp><p:grpSp></p:grpSp></p:grpSp>x", "p:grpSp", 38},
        {"<p:grpSp><p:grpSpPr></p:grpSpPr></p:grpSp>", "p:grpSp", 42},
        {"<p:sp><p:sp></p:sp>", "p:sp", std::nullopt},
        {"<p:sp>", "p:sp", std::nullopt},
        {"<p:sp", "p:sp", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(find_element_end(c.text, 0, c.name), c.expected) << c.text;
}

TEST(XmlScan, AttributeValuesAndShapeIds) {
    EXPECT_EQ(attribute_value("<a:ext cx=\"5\" x=\"7\"/>", "x"), "5");  // plain substring search
    // Values come back raw, entity text included. An unclosed quote gives no value.
    EXPECT_EQ(attribute_value("<a name=\"A &amp; B\"/>", "name"), "A &amp; B");
    EXPECT_EQ(attribute_value("<a name=\"open", "name"), std::nullopt);
    // One leading '+' is accepted, and the full unsigned 64-bit range is parsed. One past the
    // maximum is rejected, not wrapped.
    EXPECT_EQ(parse_u64("+7"), 7u);
    EXPECT_EQ(parse_u64("18446744073709551615"), UINT64_MAX);
    for (std::string_view bad : {"", "+", "-4", "4a", "18446744073709551616"}) EXPECT_FALSE(parse_u64(bad)) << bad;
}

TEST(XmlScan, TextSplices) {
    // The new text goes before the last occurrence of the marker, so with two closing tags it
    // lands between them.
    auto inserted = insert_before("<t></p:spTree></p:spTree>", "</p:spTree>", "<x/>");
    ASSERT_TRUE(inserted);
    EXPECT_EQ(*inserted, "<t></p:spTree><x/></p:spTree>");
    auto missing = insert_before("<t/>", "</Types>", "<x/>");
    ASSERT_FALSE(missing);
    // A missing marker is an error that names the marker; an unchanged copy is not returned.
    EXPECT_EQ(missing.error().display(), "xml text decode error: expected closing marker </Types>");
    // Only the first element with the name is replaced, and an empty element counts. With no
    // match, or with a first element that is never closed, the text comes back unchanged.
    EXPECT_EQ(replace_element("<a><b:x/><b:x>1</b:x></a>", "b:x", "<y/>"), "<a><y/><b:x>1</b:x></a>");
    EXPECT_EQ(replace_element("<a><b:x>1</b:x></a>", "b:x", "<y/>"), "<a><y/></a>");
    EXPECT_EQ(replace_element("<a/>", "b:x", "<y/>"), "<a/>");
    // The replacement covers the whole nested subtree. Inner b:x elements, empty or not, go with
    // the outer one, and the text after it stays.
    EXPECT_EQ(replace_element("<a><b:x><b:x/><b:x>1</b:x></b:x>2</a>", "b:x", "<y/>"), "<a><y/>2</a>");
    EXPECT_EQ(replace_element("<a><b:x>1</a>", "b:x", "<y/>"), "<a><b:x>1</a>");
    // xml_attr escapes the double quote, <, > and &, and leaves the apostrophe as is.
    EXPECT_EQ(xml_attr("a\"b<c>&'d"), "a&quot;b&lt;c&gt;&amp;'d");
    // Each invalid byte and each cut multibyte sequence becomes one replacement character; the
    // valid bytes around them are kept.
    EXPECT_EQ(decode_utf8_lossy("a\xFF" "b\xE2\x82" "c"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
}

TEST(XmlScan, HasElementByLocalName) {
    // Matching is by local name and exact, so "transitionX" is not "transition".
    EXPECT_TRUE(has_element("<p:sld><p:transition/></p:sld>", "transition"));
    EXPECT_FALSE(has_element("<p:sld><p:transitionX/></p:sld>", "transition"));
    EXPECT_FALSE(has_element("<p:sld></x><p:timing/>", "timing"));  // stops at the first error
}

TEST(XmlEventHelpers, ContentOfTextAndReferences) {
    struct Case {
        std::string reference;
        std::string expected;
    };
    // Hex and decimal character references and the predefined entities are decoded. An unknown
    // entity or a malformed character reference comes back as written.
    const std::vector<Case> cases = {
        {"&#x41;", "A"}, {"&#65;", "A"}, {"&lt;", "<"}, {"&apos;", "'"}, {"&nbsp;", "&nbsp;"}, {"&#xZZ;", "&#xZZ;"},
    };
    for (const Case& c : cases) EXPECT_EQ(xml_reference_content(first_event(c.reference)), c.expected) << c.reference;
    std::string scratch;
    // Both CR LF and a lone CR become LF; text without CR passes through unchanged.
    EXPECT_EQ(normalized_text(first_event("a\r\nb\rc"), scratch), "a\nb\nc");
    EXPECT_EQ(normalized_text(first_event("a\nb"), scratch), "a\nb");
}

TEST(XmlEventHelpers, SkipCurrentElement) {
    // After the first next() the current element is <a>. The skip consumes everything through its
    // matching </a>, nested elements and text included, so the next event is <d/>.
    xml::Tokenizer tokenizer("<a><b><c/></b>x</a><d/>");
    ASSERT_TRUE(tokenizer.next());
    ASSERT_TRUE(skip_current_element(tokenizer));
    auto after = tokenizer.next();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, "d");
    xml::Tokenizer cut("<a><b>");
    ASSERT_TRUE(cut.next());
    // Input that ends before the element closes is an error, not a silent stop.
    auto result = skip_current_element(cut);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(), "xml text decode error: unexpected end of XML while skipping element");
}

TEST(XmlEventHelpers, AttributeReaders) {
    // One tag holds attributes that differ in prefix, entity content, raw bytes and an unknown
    // entity, and each is read under each matching mode.
    const auto tag = first_event("<p:cNvPr id=\"&#55;\" name=\"a\" r:id=\"rId&amp;3\" a:x=\"1\" descr=\"\xFF\" b:v=\"&bad;\"/>");
    struct Case {
        std::string_view name;
        xml::NameMatch match;
        std::optional<std::string_view> raw;
        std::string decoded;
    };
    // Qualified needs the full name. Local compares local parts and returns the first hit in
    // attribute order, so "id" finds id before r:id. Prefixed looks only at attributes that carry
    // a prefix, so plain "name" is absent.
    const Case cases[] = {
        {"id", xml::NameMatch::Qualified, "&#55;", "7"},
        {"r:id", xml::NameMatch::Qualified, "rId&amp;3", "rId&3"},
        {"x", xml::NameMatch::Qualified, std::nullopt, ""},
        {"x", xml::NameMatch::Local, "1", "1"},
        {"id", xml::NameMatch::Local, "&#55;", "7"},  // the first of id and r:id
        {"id", xml::NameMatch::Prefixed, "rId&amp;3", "rId&3"},
        {"name", xml::NameMatch::Prefixed, std::nullopt, ""},
        {"descr", xml::NameMatch::Local, "\xFF", "\xFF"},  // raw bytes, not checked
        {"v", xml::NameMatch::Local, "&bad;", ""},  // an unknown reference decodes to nothing
        {"missing", xml::NameMatch::Local, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xml::attribute(tag, c.name, c.match), c.raw) << c.name;
        // decoded_value gives the empty string for an absent attribute and for one whose
        // references cannot be decoded.
        EXPECT_EQ(xml::decoded_value(xml::attribute(tag, c.name, c.match)), c.decoded) << c.name;
    }
    // The shape id comes from p:cNvPr's id after decoding, so "&#55;" gives 7. The id of other
    // elements, such as p:cNvSpPr, is not taken.
    EXPECT_EQ(extract_shape_id_from_event(tag), 7u);
    EXPECT_FALSE(extract_shape_id_from_event(first_event("<p:cNvSpPr id=\"3\"/>")));
    EXPECT_TRUE(is_shape_element_name("graphicFrame"));
    EXPECT_FALSE(is_shape_element_name("AlternateContent"));
}

TEST(XmlEventHelpers, RebuiltStartTagsKeepUntouchedAttributesRaw) {
    const auto start = first_event("<a:rPr lang=\"en-US\" b='1' alt=\"x &amp; y\">");
    // Names in the list are dropped. Names in the map are replaced in place, or added at the end
    // when absent. Untouched attributes such as alt keep their raw entity text.
    EXPECT_EQ(with_raw_attributes(start, {"b"}, {{"lang", "de-DE"}, {"sz", "1200"}}),
              "<a:rPr lang=\"de-DE\" alt=\"x &amp; y\" sz=\"1200\">");
    // Replaced and new values are escaped and written in double quotes, even where the original
    // used single quotes, as b='1' shows.
    EXPECT_EQ(rewrite_event_attributes(start, {{"b", "0"}, {"i", "<1>"}}),
              "<a:rPr lang=\"en-US\" b=\"0\" alt=\"x &amp; y\" i=\"&lt;1&gt;\">");
    // A nullopt value removes the attribute if it is present and adds nothing if it is absent.
    EXPECT_EQ(rewrite_event_optional_attributes(start, {{"b", std::nullopt}, {"u", std::nullopt}, {"i", "1"}}),
              "<a:rPr lang=\"en-US\" alt=\"x &amp; y\" i=\"1\">");
    const auto empty = first_event("<a:off x=\"1\"/>");
    // An empty-element tag keeps its "/>" ending after the rewrite.
    EXPECT_EQ(rewrite_event_attributes(empty, {{"x", "2"}}), "<a:off x=\"2\"/>");
}

// One rule for every attribute value: the four (or five) specials as entities, tab, line
// feed and carriage return as character references (a parser would turn them into spaces),
// characters XML cannot hold as "_xHHHH_"; everything else byte for byte.
TEST(XmlEscaping, AttributeValuesAreAlwaysWellFormed) {
    struct Case {
        std::string text;
        std::string template_form;   // xml_attr: the apostrophe kept
        std::string rewritten_form;  // the tag rewriters: the apostrophe escaped
        bool reads_back = true;      // a parser gets the text back (false: it gets the escapes)
    };
    const std::vector<Case> cases = {
        {"Package", "Package", "Package"},
        {"rId12", "rId12", "rId12"},
        {"../media/image1.png", "../media/image1.png", "../media/image1.png"},
        {"Bob's \xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "Bob's \xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
         "Bob&apos;s \xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
        {"a\"b<c>&'d", "a&quot;b&lt;c&gt;&amp;'d", "a&quot;b&lt;c&gt;&amp;&apos;d"},
        {"", "", ""},
        {std::string("Pkg\x00\x01\x08\x0B\x0C\x0E\x1F", 10), "Pkg_x0000__x0001__x0008__x000B__x000C__x000E__x001F_",
         "Pkg_x0000__x0001__x0008__x000B__x000C__x000E__x001F_", false},
        {"a\tb\nc\rd\r\n", "a&#9;b&#10;c&#13;d&#13;&#10;", "a&#9;b&#10;c&#13;d&#13;&#10;"},
        {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "x_xFFFE_y_xFFFF_", "x_xFFFE_y_xFFFF_", false},
        // Neighbours of U+FFFE that XML holds: U+FFFD, U+FEFF, U+FFEF, and a cut sequence.
        {"\xEF\xBF\xBD\xEF\xBB\xBF\xEF\xBF\xAF\xEF\xBF", "\xEF\xBF\xBD\xEF\xBB\xBF\xEF\xBF\xAF\xEF\xBF",
         "\xEF\xBF\xBD\xEF\xBB\xBF\xEF\xBF\xAF\xEF\xBF"},
        {"\x7F_x0041_", "\x7F_x0041_", "\x7F_x0041_"},
    };
    // Each value goes three ways: through xml_attr, as a replacement of the existing progId, and
    // as a new name attribute that is appended.
    const auto start = first_event("<p:oleObj progId=\"old\"/>");
    for (const Case& c : cases) {
        EXPECT_EQ(xml_attr(c.text), c.template_form) << c.text;
        EXPECT_EQ(rewrite_event_attributes(start, {{"progId", c.text}}), "<p:oleObj progId=\"" + c.rewritten_form + "\"/>")
            << c.text;
        EXPECT_EQ(rewrite_event_optional_attributes(start, {{"name", c.text}}),
                  "<p:oleObj progId=\"old\" name=\"" + c.rewritten_form + "\"/>")
            << c.text;
        // The xml_attr form must always decode. Only the values without _xHHHH_ escapes must
        // decode back to the original text.
        const auto value = xml::decode_references(c.template_form);
        ASSERT_TRUE(value) << c.text;
        if (c.reads_back) {
            EXPECT_EQ(*value, c.text);
        }
    }
}
