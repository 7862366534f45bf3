// JSON string escaping: escapes, UTF-8 kept as it is, invalid UTF-8 replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/json/json_writer.hpp"

using namespace velbrix;

TEST(JsonStrings, EscapesAndUtf8) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"q\"b\\n\nt\t\x01\x1F", "\"q\\\"b\\\\n\\nt\\t\\u0001\\u001f\""},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},  // kept as they are
        {"a\xFF" "b", "\"a" + fffd + "b\""},
        {"\xE2\x82", "\"" + fffd + "\""},                              // cut sequence: one replacement
        {"\xE2\x82" "A\xC3", "\"" + fffd + "A" + fffd + "\""},
        {"\xC0\xAF", "\"" + fffd + fffd + "\""},                       // overlong: byte by byte
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},            // surrogate
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""}, // beyond U+10FFFF
        {"\x80\"", "\"" + fffd + "\\\"\""},
        // past the first eight bytes (the word-at-a-time scan of plain runs)
        {"abcdefghijklmnop\x01q", "\"abcdefghijklmnop\\u0001q\""},
        {"abcdefgh\"ijklmnop\\", "\"abcdefgh\\\"ijklmnop\\\\\""},
        {"abcdefghijklmnop\xFF\x7F~", "\"abcdefghijklmnop" + fffd + "\x7F~\""},
        {"abcdefghijklmnop\xC3\xA9", "\"abcdefghijklmnop\xC3\xA9\""},
    };
    for (const Case& c : cases) {
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(JsonStrings, RecordsRenderValidUtf8) {
    JsonWriter writer;
    writer.begin_object();
    writer.field("target", std::string("../media/\xFF.png"));
    writer.end_object();
    EXPECT_EQ(writer.take(), "{\n  \"target\": \"../media/\xEF\xBF\xBD.png\"\n}");
}

// Values rendered apart and placed into a text: the same text as one writer gives, told
// ASCII or not by what was written, whichever path a string took.
TEST(JsonStrings, PlacedValuesJoinIntoTheOneWriterText) {
    const std::vector<std::vector<std::string>> values = {
        {"plain", "also plain"}, {"caf\xC3\xA9"}, {"quote \" and caf\xC3\xA9"}, {"tab\t"}, {}};
    std::vector<RenderedJson> rendered;
    for (const auto& v : values) rendered.push_back(render_nested_json(v, 1));
    JsonWriter placing = JsonWriter::placing_rendered();
    placing.value(rendered);
    const JsonPieces pieces = placing.take_pieces();
    JsonWriter whole;
    whole.value(values);
    const std::string expected = whole.take();
    EXPECT_EQ(pieces.joined(), expected);
    EXPECT_EQ(pieces.size(), expected.size());
    const std::vector<bool> ascii = {true, false, false, true, true};
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(rendered[i].ascii, ascii[i]) << i;
    EXPECT_FALSE(pieces.ascii());
}

TEST(JsonStrings, LargePlacedTextsAreCopiedWhole) {
    std::vector<std::vector<std::string>> values;
    for (int i = 0; i < 40; ++i) values.push_back({std::string(100'000 + i, static_cast<char>('a' + i % 26))});
    std::vector<RenderedJson> rendered;
    for (const auto& v : values) rendered.push_back(render_nested_json(v, 1));
    JsonWriter placing = JsonWriter::placing_rendered();
    placing.value(rendered);
    JsonWriter whole;
    whole.value(values);
    EXPECT_TRUE(placing.take_pieces().joined() == whole.take());
}
