// build_info and JSON-text arguments: the two core pieces behind the module frame.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "velbrix_core/build_info.hpp"
#include "velbrix_core/models.hpp"
#include "velbrix_core/json_arg.hpp"
#include "velbrix_core/json_writer.hpp"

namespace {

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

// A stand-in for the records that later JSON arguments carry.
struct Cell {
    std::uint64_t row = 0;
    std::string text;
};

void from_json(const nlohmann::json& j, Cell& cell) {
    j.at("row").get_to(cell.row);
    j.at("text").get_to(cell.text);
}

TEST(JsonArg, ParsesIntoTheTypedValue) {
    auto cells = velbrix::parse_json_arg<std::vector<Cell>>(R"([{"row": 2, "text": "a"}, {"row": 0, "text": "é"}])");
    ASSERT_TRUE(cells.has_value());
    ASSERT_EQ(cells->value.size(), 2u);
    EXPECT_EQ(cells->value[0].row, 2u);
    EXPECT_EQ(cells->value[1].text, "é");

    auto triples = velbrix::parse_json_arg<std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>>>(
        R"([[0, 1, "x"]])");
    ASSERT_TRUE(triples.has_value());
    EXPECT_EQ(std::get<2>(triples->value.at(0)), "x");
}

TEST(JsonArg, FailuresCarryTheReadersMessage) {
    struct Case {
        const char* text;
        const char* expected_fragment;
    };
    const Case cases[] = {
        {"[{\"row\": 1, ", "parse error at line 1, column 13"},     // not JSON
        {"{\"row\": 1}", "type must be array"},                     // wrong shape
        {"[{\"text\": \"a\"}]", "key 'row' not found"},             // member missing
        {"[{\"row\": 1, \"text\": 5}]", "type must be string"},     // member of wrong type
    };
    for (const Case& c : cases) {
        auto parsed = velbrix::parse_json_arg<std::vector<Cell>>(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_NE(parsed.error().find(c.expected_fragment), std::string::npos) << parsed.error();
    }
}

}  // namespace
