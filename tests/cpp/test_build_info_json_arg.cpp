// build_info and JSON-text arguments: the two core pieces behind the module frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/base/build_info.hpp"
#include "velbrix_core/models/models.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/json/json_writer.hpp"

namespace {

// In release builds the whole rendered record is compared, with its keys in the order render_json
// writes them. Debug builds check only the two build fields, since those are the fields that
// differ.
TEST(BuildInfo, RendersTheFixedRecord) {
    auto info = velbrix::build_info();
    ASSERT_TRUE(info.has_value());
#ifdef NDEBUG
    EXPECT_EQ(velbrix::render_json(*info),
              "{\n  \"build_profile\": \"release\",\n  \"debug_assertions\": false,\n"
              "  \"package\": \"velbrix-py\",\n  \"version\": \"0.1.2\"\n}");
#else
    EXPECT_EQ(info->build_profile, "debug");
    EXPECT_TRUE(info->debug_assertions);
#endif
}

// A stand-in for the records that JSON arguments carry.
struct Cell {
    // Starts at zero, so a failed parse never leaves it unset; the missing-field case still fails
    // rather than falling back to this default.
    std::uint64_t row = 0;
    std::string text;
};

}  // namespace

// This specialization must name velbrix::record_fields, so it sits outside the anonymous
// namespace. It maps the JSON keys "row" and "text" to the members, in that order.
template <>
inline constexpr auto velbrix::record_fields<Cell> = velbrix::fields(velbrix::field("row", &Cell::row),
                                                                      velbrix::field("text", &Cell::text));

namespace {

TEST(JsonArg, ParsesIntoTheTypedValue) {
    // The second element is an array rather than an object. It is read by field order, so [0, "é"]
    // fills row with 0 and text with "é". The UTF-8 text comes back byte for byte.
    auto cells = velbrix::parse_json_arg<std::vector<Cell>>(R"([{"row": 2, "text": "a"}, [0, "é"]])");
    ASSERT_TRUE(cells.has_value()) << cells.error();
    ASSERT_EQ(cells->value.size(), 2u);
    EXPECT_EQ(cells->value[0].row, 2u);
    EXPECT_EQ(cells->value[1].text, "é");
}

TEST(JsonArg, FailuresCarryTheReadersMessage) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each message ends with the position where reading stopped. For the cut-short text this is
    // column 12, its last character, a space after the comma.
    const Case cases[] = {
        {"[{\"row\": 1, ", "key must be a string at line 1 column 12"},                        // not JSON
        {"{\"row\": 1}", "invalid type: map, expected a sequence at line 1 column 10"},          // wrong shape
        {"[{\"text\": \"a\"}]", "missing field `row` at line 1 column 14"},                     // member missing
        {"[{\"row\": 1, \"text\": 5}]", "invalid type: integer `5`, expected a string at line 1 column 21"},
    };
    for (const Case& c : cases) {
        auto parsed = velbrix::parse_json_arg<std::vector<Cell>>(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed.error(), c.expected) << c.text;
    }
}

}  // namespace
