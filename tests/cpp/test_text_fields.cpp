// Filling text fields: each case is a tiny part, the fields, and the exact part expected
// (keys over run boundaries, fields and breaks, overlapping keys, values with line feeds and
// characters XML must escape); the key matcher at scale; reading the fields' JSON.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "velbrix_core/models/text_field_records.hpp"
#include "velbrix_core/text_rewrite/field_matcher.hpp"
#include "velbrix_core/text_rewrite/text_fields.hpp"

#include "slide_edit_cases.hpp"

using namespace velbrix;

namespace {

using velbrix::testing::Case;
using velbrix::testing::Edit;
using velbrix::testing::run_cases;

// Moves the entries into one TextFields held by the closure, so every call of the returned Edit
// fills that same field set into the slide XML it is given.
Edit fill(std::vector<TextField> entries) {
    return [fields = TextFields{std::move(entries)}](std::string_view xml) {
        return fill_text_fields_in_slide(xml, fields);
    };
}

// The helpers below build input and expected parts by plain string concatenation, so a filled part
// must match the expected string byte for byte, including attribute order and quoting.
std::string para(const std::string& content) { return "<a:p>" + content + "</a:p>"; }
// Runs of three formats, so that the expected output shows whose formatting a text took.
std::string bold(const std::string& text) { return "<a:r><a:rPr b=\"1\"/><a:t>" + text + "</a:t></a:r>"; }
std::string italic(const std::string& text) { return "<a:r><a:rPr i=\"1\"/><a:t>" + text + "</a:t></a:r>"; }
// A run without properties, so when filled text ends up here the expected part shows it took
// neither bold nor italic formatting.
std::string plain(const std::string& text) { return "<a:r><a:t>" + text + "</a:t></a:r>"; }
// A break that carries its own run properties; a key split around it must not be joined, and it
// must come through the fill unchanged.
const std::string line_break = "<a:br><a:rPr lang=\"en-US\"/></a:br>";
// A slide number field whose own text looks like a key, used to show that field text is never
// searched or replaced.
const std::string slide_field = "<a:fld id=\"{1}\" type=\"slidenum\"><a:rPr/><a:t>{{n}}</a:t></a:fld>";

// The field most cases use: every "{{name}}" becomes "Ann".
const std::vector<TextField> name_field = {{"{{name}}", "Ann"}};

}  // namespace

// In each case the trailing number equals the keys replaced, and filled text goes to the run where
// the key starts. Splitting the 8-character key at 0 leaves "Hi " alone in the bold run and the
// whole key in the italic run, so "Ann" joins "!" in italic; at 3, bold holds "Hi {{n" and italic
// "ame}}!", so bold becomes "Hi Ann" and italic keeps "!".
TEST(TextFields, KeySplitAtEveryPositionTakesTheFormattingOfItsFirstRun) {
    const std::string key = "{{name}}";
    std::vector<Case> cases;
    // The bound is inclusive, so both ends are covered: at 0 the key lies wholly in the italic
    // run, and at 8 it lies wholly in the bold run.
    for (std::size_t at = 0; at <= key.size(); ++at) {
        const std::string input = para(bold("Hi " + key.substr(0, at)) + italic(key.substr(at) + "!"));
        const std::string expected = at == 0 ? para(bold("Hi ") + italic("Ann!"))
                                              : para(bold("Hi Ann") + italic("!"));
        cases.push_back({"split at " + std::to_string(at), fill(name_field), input, expected, 1});
    }
    // Only the inner splits 1 to 7: here the italic run holds nothing but the rest of the key, so
    // after filling it is empty and the expected part drops it, while the plain " x" run after it
    // is kept.
    for (std::size_t at = 1; at < key.size(); ++at) {
        const std::string input = para(bold(key.substr(0, at)) + italic(key.substr(at)) + plain(" x"));
        cases.push_back({"second run covered at " + std::to_string(at), fill(name_field), input,
                         para(bold("Ann") + plain(" x")), 1});
    }
    run_cases(cases);
}

TEST(TextFields, RunsFieldsAndBreaks) {
    // Paragraph properties and end-of-paragraph properties are not runs; the fill must leave them,
    // the white space between runs and the break in place.
    const std::string props = "<a:pPr algn=\"ctr\"/>";
    const std::string end = "<a:endParaRPr lang=\"en-US\"/>";
    // A key can span runs, but a break, a field, a run whose text holds a comment, or a paragraph
    // end stops the search. Empty and self-closing runs between key pieces are skipped over and
    // kept. Text kept in a changed run is re-encoded: "&#x2019;" is written as the raw UTF-8
    // character and "&#13;" as "&#x0D;". A key is matched against decoded text, so "R&D" finds
    // "R&amp;" plus "D". Cases with three members expect the error message instead.
    run_cases({
        {"three runs, the middle one removed", fill(name_field),
         para(bold("a{{") + plain("na") + italic("me}}b")), para(bold("aAnn") + italic("b")), 1},
        {"properties, breaks and white space kept", fill(name_field),
         "<a:p>\n  " + props + bold("{{na") + "\n  " + italic("me}}") + line_break + plain("{{name}}") + end + "</a:p>",
         "<a:p>\n  " + props + bold("Ann") + "\n  " + line_break + plain("Ann") + end + "</a:p>", 2},
        {"across a break: not replaced", fill(name_field), para(bold("{{na") + line_break + bold("me}}")),
         para(bold("{{na") + line_break + bold("me}}")), 0},
        {"across a field: not replaced", fill(name_field), para(bold("{{na") + slide_field + bold("me}}")),
         para(bold("{{na") + slide_field + bold("me}}")), 0},
        {"a field's own text never changes", fill({{"{{n}}", "9"}}), para(slide_field + plain("{{n}}")),
         para(slide_field + plain("9")), 1},
        {"a run with a comment in its text ends the search", fill(name_field),
         para(bold("{{na") + "<a:r><a:t>x<!--c--></a:t></a:r>" + bold("me}}")),
         para(bold("{{na") + "<a:r><a:t>x<!--c--></a:t></a:r>" + bold("me}}")), 0},
        {"self-closing and empty runs are passed over", fill(name_field),
         para(bold("{{na") + "<a:r/>" + "<a:r><a:t/></a:r>" + italic("me}}")),
         para(bold("Ann") + "<a:r/>" + "<a:r><a:t/></a:r>"), 1},
        {"spell-check marks kept on the first run", fill(name_field),
         para("<a:r><a:rPr lang=\"en-US\" err=\"1\"/><a:t>{{nam</a:t></a:r>" + italic("e}}")),
         para("<a:r><a:rPr lang=\"en-US\" err=\"1\"/><a:t>Ann</a:t></a:r>"), 1},
        {"each paragraph searched alone", fill(name_field), para(bold("{{na")) + para(bold("me}}")),
         para(bold("{{na")) + para(bold("me}}")), 0},
        {"several in one run", fill(name_field), para(plain("{{name}}-{{name}}{{name}}")),
         para(plain("Ann-AnnAnn")), 3},
        {"no key: the part as it was", fill(name_field), "<p:sld>" + para(plain("x&amp;y")) + "</p:sld>",
         "<p:sld>" + para(plain("x&amp;y")) + "</p:sld>", 0},
        {"text kept in a changed run reads back the same", fill(name_field), para(plain("&lt;{{name}}&#x2019;&#13;")),
         para(plain("&lt;Ann\xE2\x80\x99&#x0D;")), 1},
        {"a key with a reference in it", fill({{"R&D", "Research"}}), para(plain("R&amp;") + bold("D!")),
         para(plain("Research") + bold("!")), 1},
        {"a paragraph cut off", fill(name_field), "<a:p><a:r><a:t>{{name}}",
         "xml text decode error: unexpected end of XML while rewriting text body"},
    });
}

// At one start position the longest key wins, so "{{a}}x" beats "{{a}}". The leftmost start beats
// a later one, so "ab" at 0 wins over "bc" at 1 and "c" is left. A longer key that does not
// complete falls back to the shorter one. Values are not searched again, so "AB" with A to B and B
// to C gives "BC", not "CC", and "x" to "xx" stops after one step.
TEST(TextFields, OverlappingKeysAndNoRecursion) {
    run_cases({
        {"longest key at a position wins", fill({{"{{a}}", "1"}, {"{{a}}x", "2"}}), para(plain("{{a}}x{{a}}")),
         para(plain("21")), 2},
        {"leftmost match wins", fill({{"ab", "1"}, {"bc", "2"}}), para(plain("abc")), para(plain("1c")), 1},
        {"shorter key where the longer one does not finish", fill({{"{{a}}", "1"}, {"{{a}}xyz", "2"}}),
         para(bold("{{a}}x") + italic("y")), para(bold("1x") + italic("y")), 1},
        {"values are not searched again", fill({{"A", "B"}, {"B", "C"}}), para(plain("AB")), para(plain("BC")), 2},
        {"a value holding its key", fill({{"x", "xx"}}), para(plain("x")), para(plain("xx")), 1},
    });
}

// A line feed in a value splits it into copies of the run that held the key, with a break between
// them, each copy keeping that run's formatting. "\r\n", "\r" and "\v" each count as one line
// feed, so "1\r\n2\r3\v4" gives four runs and three breaks. Empty pieces make no run, so a value
// of "\n" leaves only the break. Control characters are written as "_xHHHH_", and unprefixed parts
// get an unprefixed break.
TEST(TextFields, ValuesWithLineFeedsAndCharactersXmlEscapes) {
    run_cases({
        {"line feed: a break between runs of the same format", fill({{"{{v}}", "1\n2"}}),
         para(bold("x{{v}}y")), para(bold("x1") + "<a:br/>" + bold("2y")), 1},
        {"CRLF, CR and vertical tab are line feeds too", fill({{"{{v}}", "1\r\n2\r3\v4"}}), para(bold("{{v}}")),
         para(bold("1") + "<a:br/>" + bold("2") + "<a:br/>" + bold("3") + "<a:br/>" + bold("4")), 1},
        {"no empty run around a break", fill({{"{{v}}", "\n"}}), para(bold("{{v}}") + italic("z")),
         para("<a:br/>" + italic("z")), 1},
        {"a break from a key over two runs", fill({{"{{v}}", "1\n2"}}), para(bold("a{{") + italic("v}}b")),
         para(bold("a1") + "<a:br/>" + bold("2") + italic("b")), 1},
        {"& and < escaped", fill({{"{{v}}", "R&D <b>"}}), para(plain("{{v}}")), para(plain("R&amp;D &lt;b&gt;")),
         1},
        {"control characters as python-pptx writes them", fill({{"{{v}}", std::string("a\x01" "b\x1F")}}),
         para(plain("{{v}}")), para(plain("a_x0001_b_x001F_")), 1},
        {"an empty value removes the text", fill({{"{{v}}", ""}}), para(bold("{{v}}") + plain("z")),
         para(plain("z")), 1},
        {"without prefixes", fill({{"{{v}}", "1\n2"}}), "<p><r><t>{{v}}</t></r></p>",
         "<p><r><t>1</t></r><br/><r><t>2</t></r></p>", 1},
    });
}

// Keys are found in table cells, in shapes nested in groups at any depth, and in notes parts, so
// the fill covers every paragraph of the part and not just top-level shapes.
TEST(TextFields, TablesGroupsAndNotes) {
    const std::string cell = "<a:tc><a:txBody><a:bodyPr/>" + para(bold("{{na") + plain("me}}")) +
                             "</a:txBody><a:tcPr/></a:tc>";
    const std::string filled_cell = "<a:tc><a:txBody><a:bodyPr/>" + para(bold("Ann")) + "</a:txBody><a:tcPr/></a:tc>";
    const std::string nested = "<p:grpSp><p:grpSp><p:sp><p:txBody>" + para(italic("{{name}}")) +
                               "</p:txBody></p:sp></p:grpSp></p:grpSp>";
    const std::string notes = "<p:notes><p:cSld><p:spTree><p:sp><p:txBody>" + para(plain("Say {{name}}")) +
                              "</p:txBody></p:sp></p:spTree></p:cSld></p:notes>";
    run_cases({
        {"table cells", fill(name_field), "<a:tbl><a:tr h=\"1\">" + cell + cell + "</a:tr></a:tbl>",
         "<a:tbl><a:tr h=\"1\">" + filled_cell + filled_cell + "</a:tr></a:tbl>", 2},
        {"groups at any depth", fill(name_field), nested,
         "<p:grpSp><p:grpSp><p:sp><p:txBody>" + para(italic("Ann")) + "</p:txBody></p:sp></p:grpSp></p:grpSp>", 1},
        {"notes slides", fill(name_field), notes,
         "<p:notes><p:cSld><p:spTree><p:sp><p:txBody>" + para(plain("Say Ann")) +
             "</p:txBody></p:sp></p:spTree></p:cSld></p:notes>",
         1},
    });
}

// A key longer than 65536 bytes is refused, and the message shows its first 200 characters, an
// ellipsis and its length. A key of exactly 65536 bytes is accepted and simply not found. 100001
// fields exceed the limit of 100000.
TEST(TextFields, RefusedFields) {
    const std::string part = para(plain("x"));
    run_cases({
        {"empty key", fill({{"", "x"}}), part, "invalid input: text field key is empty"},
        {"key past the limit", fill({{std::string(64 * 1024 + 1, 'k'), "x"}}), part,
         "invalid input: text field key " + std::string(200, 'k') +
             "\xE2\x80\xA6 (65537 characters) is longer than the limit of 65536 bytes"},
        {"key at the limit", fill({{std::string(64 * 1024, 'k'), "x"}}), part, part, 0},
        {"too many fields", fill(std::vector<TextField>(100'001, TextField{"k", "v"})), part,
         "invalid input: 100001 text fields are more than the limit of 100000 fields"},
    });
}

// Keys "{{k0}}" to "{{k99999}}" share the prefix "{{k". "{{k100000}}" is not among them and
// "{{k7}" never closes, so only two matches remain. The key member is the index into keys, and
// "{{k99999}}" is 10 bytes long.
TEST(KeyMatcher, ManyKeysSharingPrefixes) {
    std::vector<std::string> owned;
    for (int i = 0; i < 100'000; ++i) owned.push_back("{{k" + std::to_string(i) + "}}");
    const std::vector<std::string_view> keys(owned.begin(), owned.end());
    const KeyMatcher matcher(keys);
    std::vector<KeyMatch> found;
    matcher.find_all("{{k5}} {{k99999}} {{k100000}} {{k7}", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].key, 5u);
    EXPECT_EQ(found[0].start, 0u);
    EXPECT_EQ(found[1].key, 99999u);
    EXPECT_EQ(found[1].length, 10u);
}

TEST(TextFieldsJson, ObjectOfStringsInTheCallersOrder) {
    // The JSON object is read as an entry list in document order, not sorted by key, so "{{b}}"
    // stays first; the "\n" escape in a value is decoded to a real line feed.
    auto read = parse_json_arg<TextFields>(R"({"{{b}}": "2", "{{a}}": "x\ny"})");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->value.entries.size(), 2u);
    EXPECT_EQ(read->value.entries[0].key, "{{b}}");
    EXPECT_EQ(read->value.entries[1].value, "x\ny");
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"(["a"])", "invalid type: sequence, expected a map at line 1 column 5"},
        {R"({"a": 1})", "invalid type: integer `1`, expected a string at line 1 column 7"},
        {R"({"a": "1", "a": "2"})", "duplicate field `a` at line 1 column 20"},
    };
    // Each refused input must fail with exactly its message, including line and column: an array,
    // a value that is not a string, and a repeated key.
    for (const auto& [text, message] : refused) {
        auto failed = parse_json_arg<TextFields>(text);
        ASSERT_FALSE(failed) << text;
        EXPECT_EQ(failed.error(), message) << text;
    }
}
