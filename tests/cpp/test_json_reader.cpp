// Input records read through their field tables: the object and array forms, omitted and
// null optional fields, defaulted flags, tagged variants, and the messages of each failure
// with the position where the reader stopped.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velbrix_core/json_reader.hpp"

namespace velbrix {

struct SampleMove {
    std::uint64_t slide_index = 0;
    std::int64_t x_emu = 0;
    std::optional<bool> bold;
    bool set_color = false;
    std::optional<std::string> color;
};
template <>
inline constexpr auto record_fields<SampleMove> = fields(
    field("slide_index", &SampleMove::slide_index), field("x_emu", &SampleMove::x_emu), field("bold", &SampleMove::bold),
    defaulted_field("set_color", &SampleMove::set_color), field("color", &SampleMove::color));

struct SampleDelete {
    std::uint64_t slide_index = 0;
    std::vector<std::uint64_t> shapes;
};
template <>
inline constexpr auto record_fields<SampleDelete> =
    fields(field("slide_index", &SampleDelete::slide_index), field("shapes", &SampleDelete::shapes));

namespace json {
template <>
inline constexpr std::string_view variant_tag<SampleMove> = "move";
template <>
inline constexpr std::string_view variant_tag<SampleDelete> = "delete";
template <>
inline constexpr std::string_view record_name<SampleMove> = "SampleMove";
}  // namespace json

namespace {

using Sample = std::variant<SampleMove, SampleDelete>;
static_assert(check_record_fields<SampleMove>() && check_record_fields<SampleDelete>());

TEST(JsonReader, ReadsBothFormsAndTheDefaults) {
    auto objects = json::read_text<std::vector<Sample>>(
        R"([{"type":"move","slide_index":1,"x_emu":-5,"bold":null,"note":"ignored"},
            ["delete", 2, [3, 4]],
            {"type":"move","slide_index":0,"x_emu":7,"bold":true,"set_color":true,"color":"FF0000"}])");
    ASSERT_TRUE(objects) << objects.error();
    ASSERT_EQ(objects->size(), 3u);
    const auto& move = std::get<SampleMove>((*objects)[0]);
    EXPECT_EQ(move.slide_index, 1u);
    EXPECT_EQ(move.x_emu, -5);
    EXPECT_FALSE(move.bold);
    EXPECT_FALSE(move.set_color);
    EXPECT_EQ(std::get<SampleDelete>((*objects)[1]).shapes, (std::vector<std::uint64_t>{3, 4}));
    const auto& colored = std::get<SampleMove>((*objects)[2]);
    EXPECT_TRUE(colored.set_color);
    EXPECT_EQ(colored.color, "FF0000");
    EXPECT_EQ(colored.bold, true);
}

TEST(JsonReader, Messages) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"([{"slide_index":0}])", "missing field `type` at line 1 column 18"},
        {R"([{"type":"Move"}])", "unknown variant `Move`, expected one of `move`, `delete` at line 1 column 15"},
        {R"([{"type":"move","x_emu":1}])", "missing field `slide_index` at line 1 column 26"},
        {R"([{"type":"move","slide_index":"0","x_emu":1}])",
         "invalid type: string \"0\", expected u64 at line 1 column 33"},
        {"[{\"type\":\"move\",\n\"slide_index\":-1,\"x_emu\":1}]", "invalid value: integer `-1`, expected u64 at line 2 column 16"},
        {R"([{"type":"move","slide_index":0,"x_emu":1.5}])",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 43"},
        {R"([{"type":"move","slide_index":0,"slide_index":1,"x_emu":1}])", "duplicate field `slide_index` at line 1 column 58"},
        {R"([{"type":"move","slide_index":null,"x_emu":1}])", "invalid type: null, expected u64 at line 1 column 34"},
        {R"({"type":"move"})", "invalid type: map, expected a sequence at line 1 column 15"},
        {R"([{"type":"move",)", "key must be a string at line 1 column 16"},
        {std::string(200, '[') + std::string(200, ']'), "recursion limit exceeded at line 1 column 130"},
    };
    for (const Case& c : cases) {
        auto read = json::read_text<std::vector<Sample>>(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.message) << c.text;
    }
}

}  // namespace
}  // namespace velbrix
