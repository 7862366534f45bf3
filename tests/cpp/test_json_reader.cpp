// Input records read through their field tables: the object and array forms, omitted and
// null optional fields, defaulted flags, tagged variants, and the messages of each failure
// with the position where the reader stopped.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velbrix_core/json/json_reader.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/models/table_records.hpp"

namespace velbrix {

// A variant record mixing unsigned and signed integers, an optional flag, a defaulted flag and an
// optional string.
struct SampleMove {
    std::uint64_t slide_index = 0;
    std::int64_t x_emu = 0;
    std::optional<bool> bold;
    bool set_color = false;
    std::optional<std::string> color;
};
// The table order sets the array form's positions and the order of names in "expected one of"
// messages. A plain non-optional field is required. An optional field may be absent or null, and a
// defaulted_field may be omitted and reads as false.
template <>
inline constexpr auto record_fields<SampleMove> = fields(
    field("slide_index", &SampleMove::slide_index), field("x_emu", &SampleMove::x_emu), field("bold", &SampleMove::bold),
    defaulted_field("set_color", &SampleMove::set_color), field("color", &SampleMove::color));

// shapes is read from a nested array, as in ["delete", 2, [3, 4]].
struct SampleDelete {
    std::uint64_t slide_index = 0;
    std::vector<std::uint64_t> shapes;
};
template <>
inline constexpr auto record_fields<SampleDelete> =
    fields(field("slide_index", &SampleDelete::slide_index), field("shapes", &SampleDelete::shapes));

// A record with a flattened member: the member's fields stand among the record's own.
struct SampleSize {
    bool set_size = false;
    std::optional<std::int64_t> size;
};
// Both members may be left out: set_size defaults to false and size stays empty.
template <>
inline constexpr auto record_fields<SampleSize> =
    fields(defaulted_field("set_size", &SampleSize::set_size), field("size", &SampleSize::size));

// In the object form the flattened keys set_size and size stand beside slide_index. In the array
// form they take positions two and three, for four elements in all.
struct SampleStyle {
    std::uint64_t slide_index = 0;
    SampleSize font;
    std::optional<std::string> name;
};
template <>
inline constexpr auto record_fields<SampleStyle> = fields(
    field("slide_index", &SampleStyle::slide_index), flattened(&SampleStyle::font), field("name", &SampleStyle::name));

namespace json {
// record_name names a plain struct in length messages. variant_tag is the value of "type" and the
// first element of the array form. variant_name prefixes the variant in "struct variant
// Sample::move".
template <>
inline constexpr std::string_view record_name<SampleStyle> = "SampleStyle";
template <>
inline constexpr std::string_view variant_tag<SampleMove> = "move";
template <>
inline constexpr std::string_view variant_tag<SampleDelete> = "delete";
template <>
inline constexpr std::string_view record_name<SampleMove> = "SampleMove";
template <>
inline constexpr std::string_view variant_name<std::variant<SampleMove, SampleDelete>> = "Sample";
}  // namespace json

namespace {

using Sample = std::variant<SampleMove, SampleDelete>;
// Checks the field tables at compile time, so a malformed table fails the build instead of a read.
static_assert(check_record_fields<SampleMove>() && check_record_fields<SampleDelete>());

// The "type" key may stand anywhere among the fields. A null optional reads as empty, and an
// omitted defaulted flag reads as false. Object and array forms may be mixed in one list.
TEST(JsonReader, ReadsBothFormsAndTheDefaults) {
    auto objects = json::read_text<std::vector<Sample>>(
        R"([{"slide_index":1,"x_emu":-5,"type":"move","bold":null},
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

// Positions are 1-based and mark where the reader stopped. In [{"slide_index":0}] column 18 is the
// closing brace, where the object ends without a tag. Tag matching is case-sensitive, hence `Move`
// is unknown. The nesting case stops at the 130th opening bracket. A byte order mark is refused as
// the first character.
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
        // integers past 64 bits are refused, never wrapped or read as 0
        {R"([{"type":"delete","slide_index":18446744073709551616,"shapes":[]}])",
         "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 52"},
        {R"([["delete",0,[99999999999999999999999]]])",
         "invalid value: integer `99999999999999999999999`, expected u64 at line 1 column 37"},
        {R"([["move",0,-9223372036854775809]])",
         "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 31"},
        {R"([["move",0,9223372036854775808]])",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 30"},
        {R"([["move",0,1e999]])", "number out of range at line 1 column 16"},
        {R"([["move",0,1,true,false,null,1,2]])",
         "invalid length 7, expected struct variant Sample::move with 5 elements at line 1 column 33"},
        {R"([["delete",0]])", "invalid length 1, expected struct variant Sample::delete with 2 elements at line 1 column 13"},
        {R"([[]])", "invalid type: sequence, expected internally tagged enum Sample at line 1 column 3"},
        {R"([[5]])", "invalid type: integer `5`, expected variant identifier at line 1 column 3"},
        // unknown members are refused, the tag named among the expected ones; so is a second tag
        {R"([{"type":"move","slide_index":0,"x_emu":1,"bolt":true}])",
         "unknown field `bolt`, expected one of `type`, `slide_index`, `x_emu`, `bold`, `set_color`, `color` at line 1 "
         "column 53"},
        {R"([{"type":"delete","slide_index":0,"shapes":[],"type":"delete"}])", "duplicate field `type` at line 1 column 62"},
        // the first bad element ends the reading, before what follows it is looked at
        {R"([{}, {"type": ])", "missing field `type` at line 1 column 3"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
        {"[] x", "trailing characters at line 1 column 4"},
        {"[]\n\n  ]", "trailing characters at line 3 column 3"},
        {R"([{"type":"move","slide_index":"0",})", "invalid type: string \"0\", expected u64 at line 1 column 33"},
    };
    // Each case must fail, and its message must match in full, position included.
    for (const Case& c : cases) {
        auto read = json::read_text<std::vector<Sample>>(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.message) << c.text;
    }
}

// The extreme 64-bit values are read exactly. A double target instead takes integers beyond the
// 64-bit ranges as floating point. An underflow such as 1e-999 reads as 0, while an overflow such
// as -1e400 is refused.
TEST(JsonReader, NumbersAtTheirLimits) {
    auto limits = json::read_text<std::vector<Sample>>(
        R"([["move",18446744073709551615,-9223372036854775808],["move",0,9223372036854775807]])");
    ASSERT_TRUE(limits) << limits.error();
    EXPECT_EQ(std::get<SampleMove>((*limits)[0]).slide_index, UINT64_MAX);
    EXPECT_EQ(std::get<SampleMove>((*limits)[0]).x_emu, INT64_MIN);
    EXPECT_EQ(std::get<SampleMove>((*limits)[1]).x_emu, INT64_MAX);

    struct Case {
        std::string text;
        double value;
    };
    const std::vector<Case> floats = {
        {"[1.5]", 1.5}, {"[-2]", -2.0}, {"[1e3]", 1000.0}, {"[2.5E-1]", 0.25}, {"[1e-999]", 0.0},
        {"[18446744073709551616]", 18446744073709551616.0}, {"[-9223372036854775809]", -9223372036854775808.0},
    };
    for (const Case& c : floats) {
        auto read = json::read_text<std::vector<double>>(c.text);
        ASSERT_TRUE(read) << c.text << ": " << read.error();
        EXPECT_EQ(read->at(0), c.value) << c.text;
    }
    EXPECT_EQ(json::read_text<std::vector<double>>("[-1e400]").error(), "number out of range at line 1 column 7");
    EXPECT_EQ(json::read_text<std::vector<double>>("[1.2.3]").error(), "invalid number at line 1 column 7");
}

// In the array form, trailing optional and defaulted members may be omitted, so [3] sets only
// slide_index. A required trailing member cannot be dropped, as the ["delete",0] length error
// shows. Unknown-field messages list the flattened members in their place in the table.
TEST(JsonReader, FlattenedMembers) {
    struct Case {
        std::string text;
        std::uint64_t slide_index;
        bool set_size;
        std::optional<std::int64_t> size;
        std::optional<std::string> name;
    };
    const std::vector<Case> read = {
        {R"({"size":5,"slide_index":1,"set_size":true})", 1, true, 5, std::nullopt},
        {R"([2, true, 7, "x"])", 2, true, 7, "x"},
        {R"([3])", 3, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : read) {
        auto style = json::read_text<SampleStyle>(c.text);
        ASSERT_TRUE(style) << c.text << ": " << style.error();
        EXPECT_EQ(style->slide_index, c.slide_index) << c.text;
        EXPECT_EQ(style->font.set_size, c.set_size) << c.text;
        EXPECT_EQ(style->font.size, c.size) << c.text;
        EXPECT_EQ(style->name, c.name) << c.text;
    }
    struct Refused {
        std::string text;
        std::string message;
    };
    const std::vector<Refused> refused = {
        {R"({"slide_index":1,"sise":1})",
         "unknown field `sise`, expected one of `slide_index`, `set_size`, `size`, `name` at line 1 column 25"},
        {R"({"size":1,"size":2,"slide_index":0})", "duplicate field `size` at line 1 column 35"},
        {R"({"size":1})", "missing field `slide_index` at line 1 column 10"},
        {R"([1, true, 5, "x", 2])", "invalid length 5, expected struct SampleStyle with 4 elements at line 1 column 20"},
        {R"([1, true, "5"])", "invalid type: string \"5\", expected i64 at line 1 column 13"},
    };
    for (const Refused& c : refused) {
        auto style = json::read_text<SampleStyle>(c.text);
        ASSERT_FALSE(style) << c.text;
        EXPECT_EQ(style.error(), c.message) << c.text;
    }
}

// Echoed values are cut at 200 characters (not bytes), with their length.
TEST(JsonReader, LongValuesAreCutInMessages) {
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
    std::string first200;
    for (int i = 0; i < 200; ++i) first200 += "\xC3\xA9";
    const std::string digits(250, '7');
    const std::string exact(200, 'a');
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"[[\"move\",\"" + accents + "\"]]",
         "invalid type: string \"" + first200 + "\xE2\x80\xA6 (300 characters)\", expected u64 at line 1 column 611"},
        {"[[\"move\"," + digits + "]]",
         "invalid value: integer `" + std::string(200, '7') + "\xE2\x80\xA6 (250 characters)`, expected u64 at line 1 column 259"},
        {"[[\"move\",\"" + exact + "\"]]", "invalid type: string \"" + exact + "\", expected u64 at line 1 column 211"},
        {"[{\"type\":\"" + accents + "\"}]",
         "unknown variant `" + first200 + "\xE2\x80\xA6 (300 characters)`, expected one of `move`, `delete` at line 1 column 611"},
    };
    for (const Case& c : cases) {
        auto read = json::read_text<std::vector<Sample>>(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.message);
    }
}

// The other inputs: cell texts (triples only), adjustment guides (pairs), placeholder specs.
TEST(JsonReader, CellTextsGuidesAndPlaceholders) {
    auto cells = json::read_text<std::vector<CellText>>(R"([[0, 1, "a"], [2, 0, ""]])");
    ASSERT_TRUE(cells) << cells.error();
    EXPECT_EQ((*cells)[0].col, 1u);
    EXPECT_EQ((*cells)[1].row, 2u);

    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cell_cases = {
        {R"([[0, 1]])", "invalid length 2, expected struct CellText with 3 elements at line 1 column 7"},
        {R"([[0, 1, "a", "b"]])", "invalid length 4, expected struct CellText with 3 elements at line 1 column 17"},
        {R"([[-1, 0, "a"]])", "invalid value: integer `-1`, expected u64 at line 1 column 4"},
        {R"([[0.5, 0, "a"]])", "invalid type: floating point `0.5`, expected u64 at line 1 column 5"},
        {R"([[1e999, 0, "a"]])", "number out of range at line 1 column 7"},
        {R"([[0, 18446744073709551616, "a"]])",
         "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 25"},
        {R"([[0, 0, 5]])", "invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"([{"row": 0, "col": 0, "text": "a"}])", "invalid type: map, expected a sequence at line 1 column 34"},
        {R"({"row": 0})", "invalid type: map, expected a sequence at line 1 column 10"},
        {R"([[0, 0, "a"]] [])", "trailing characters at line 1 column 15"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
    };
    for (const Case& c : cell_cases) {
        auto read = json::read_text<std::vector<CellText>>(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.message) << c.text;
    }

    const std::vector<Case> guide_cases = {
        {R"([["adj", 1, 2]])", "invalid length 3, expected struct AdjustmentGuide with 2 elements at line 1 column 14"},
        {R"([["adj", -9223372036854775809]])",
         "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 29"},
        {R"([{"name": "adj", "value": 1, "val": 2}])",
         "unknown field `val`, expected one of `name`, `value` at line 1 column 37"},
    };
    for (const Case& c : guide_cases) {
        auto read = json::read_text<std::vector<AdjustmentGuide>>(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.message) << c.text;
    }

    auto placeholders = json::read_text<std::vector<PlaceholderShapeSpec>>(R"([["title", null, null, "1", "x"]])");
    ASSERT_FALSE(placeholders);
    EXPECT_EQ(placeholders.error(),
              "invalid length 5, expected struct PlaceholderShapeSpec with 4 elements at line 1 column 32");
    auto operations = json::read_text<std::vector<FreeformPathOperation>>(
        R"([{"type": "move_to", "x": 18446744073709551617, "y": 0}])");
    ASSERT_FALSE(operations);
    EXPECT_EQ(operations.error(), "invalid value: integer `18446744073709551617`, expected i64 at line 1 column 46");
    operations = json::read_text<std::vector<FreeformPathOperation>>(R"([{"type": "close", "x": 1}])");
    ASSERT_FALSE(operations);
    EXPECT_EQ(operations.error(), "unknown field `x`, expected one of `type` at line 1 column 25");
}

}  // namespace
}  // namespace velbrix
