// JSON string escaping: escapes, UTF-8 kept as it is, invalid UTF-8 replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/json_writer.hpp"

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
