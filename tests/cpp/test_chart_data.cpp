// The data argument of the chart functions, its standard layout in a worksheet, the range
// formulas and the cache XML: each case a small input and the exact output or error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/charts/chart_cache_xml.hpp"
#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/charts/chart_sheet_layout.hpp"

using namespace velbrix;

namespace {

// On failure the test is marked failed and an empty ChartData is returned, so later checks still
// run.
ChartData parsed(std::string_view json) {
    auto data = parse_json_arg<ChartData>(json);
    EXPECT_TRUE(data.has_value()) << json << ": " << (data ? "" : data.error());
    return data ? std::move(data->value) : ChartData{};
}

// Folds success and failure into one string, so each refusal case compares a single value.
std::string refusal(std::string_view json) {
    auto data = parse_json_arg<ChartData>(json);
    return data ? std::string("accepted") : data.error();
}

// A category may be a string, a number or an array of levels. The number 2024 keeps its text and
// is marked as a number. A null value is an empty optional. 1e3 keeps its written text while its
// value is 1000.
TEST(ChartData, ReadsCategoriesSeriesAndXyData) {
    const ChartData bars = parsed(R"({"categories": ["East", 2024, ["Q1"]],
        "series": [{"name": "Sales", "values": [1.5, null, 1e3]}], "number_format": "0.0"})");
    ASSERT_EQ(bars.categories.size(), 3u);
    EXPECT_TRUE(bars.categories[1].levels[0].is_number);
    EXPECT_EQ(bars.categories[1].levels[0].text, "2024");
    EXPECT_FALSE(bars.series[0].values[1].has_value());
    EXPECT_EQ(bars.series[0].values[2]->text, "1e3");
    EXPECT_EQ(bars.series[0].values[2]->value, 1000.0);
    EXPECT_EQ(bars.shape(), ChartDataShape::Categories);

    // x_values together with sizes make the data Bubble. The point count is taken from the two
    // values, and a series may leave out its name.
    const ChartData bubbles = parsed(R"({"series": [{"values": [1, 2], "x_values": [3, 4], "sizes": [5, 6]}]})");
    EXPECT_EQ(bubbles.shape(), ChartDataShape::Bubble);
    EXPECT_EQ(bubbles.point_count(), 2u);
    EXPECT_FALSE(bubbles.series[0].name.has_value());
}

// Shape errors name the series or category by index. The last four come from the JSON reader, with
// a position. A number beyond double range, a NaN token, a quoted number and an unknown key are
// all refused while reading.
TEST(ChartData, RefusesInconsistentOrNonFiniteData) {
    struct Case {
        std::string_view json, message;
    };
    const Case cases[] = {
        {R"({"series": []})", "chart data has no series"},
        {R"({"categories": ["a", "b"], "series": [{"values": [1]}]})", "series 0 has 1 values for 2 categories"},
        {R"({"series": [{"values": [1], "x_values": [1, 2]}]})", "series 0 has 2 x_values for 1 values"},
        {R"({"series": [{"values": [1], "x_values": [1]}, {"values": [2]}]})",
         "series 1 has no x_values where the first series has them"},
        {R"({"series": [{"values": [1], "sizes": [1]}]})", "series 0 has sizes but no x_values"},
        {R"({"categories": ["a"], "series": [{"values": [1], "x_values": [1]}]})",
         "chart data has both categories and x_values; XY data takes no categories"},
        {R"({"categories": [["a", "b"], "c"], "series": [{"values": [1, 2]}]})",
         "category 1 has 1 levels where the first has 2"},
        {R"({"series": [{"values": [1e999]}]})", "number out of range at line 1 column 29"},
        {R"({"series": [{"values": [NaN]}]})", "expected value at line 1 column 25"},
        {R"({"series": [{"values": ["1"]}]})",
         "invalid type: string \"1\", expected a finite number at line 1 column 27"},
        {R"({"series": [{"values": [1]}], "colour": 1})",
         "unknown field `colour`, expected one of `categories`, `series`, `number_format` at line 1 column 41"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.json), c.message) << c.json;
}

// Data that fits a scatter chart is refused for a bar chart, which takes category data. The
// message names both shapes.
TEST(ChartData, ChecksTheShapeAChartTakes) {
    const ChartData xy = parsed(R"({"series": [{"values": [1], "x_values": [2]}]})");
    EXPECT_TRUE(check_data_fits(xy, ChartDataShape::Xy, "scatter").has_value());
    auto refused = check_data_fits(xy, ChartDataShape::Categories, "bar");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().display(), "invalid input: XY data does not fit a bar chart, which takes category data");
}

// Two category levels fill columns A and B from row 2, and the series follows in C with its name
// in C1. The null value still writes cell C3, with empty text. Cells come out category columns
// first, then the series column top to bottom. Ranges are absolute and carry the sheet name.
TEST(ChartSheetLayout, LaysOutCategoryAndXyData) {
    const ChartData bars =
        parsed(R"({"categories": [["2024", "Q1"], ["2024", "Q2"]], "series": [{"name": "A", "values": [1, null]}]})");
    const SheetLayout layout = standard_layout(bars, "Sheet1", {1, 1});
    std::vector<std::string> cells;
    for (const CellValue& cell : layout.cells) cells.push_back(cell.reference + "=" + cell.value.text);
    EXPECT_EQ(cells, (std::vector<std::string>{"A2=2024", "B2=Q1", "A3=2024", "B3=Q2", "C1=A", "C2=1", "C3="}));
    ASSERT_EQ(layout.ranges.size(), 1u);
    EXPECT_EQ(layout.ranges[0].name, "Sheet1!$C$1");
    EXPECT_EQ(layout.ranges[0].categories, "Sheet1!$A$2:$B$3");
    EXPECT_EQ(layout.ranges[0].values, "Sheet1!$C$2:$C$3");
    EXPECT_EQ(cell_reference(layout.last), "C3");

    const ChartData bubbles = parsed(R"({"series": [{"name": "P", "values": [1], "x_values": [2], "sizes": [3]},
        {"name": "Q", "values": [4], "x_values": [5], "sizes": [6]}]})");
    // The origin {3, 2} is row 3, column B. Each bubble series takes an x, a value and a size
    // column, so series 0 uses B to D and series 1 uses E to G. Its name sits above the values, at
    // F3. The sheet name holds a space, so every formula quotes it. XY data has no category range.
    const SheetLayout xy = standard_layout(bubbles, "My Data", {3, 2});
    ASSERT_EQ(xy.ranges.size(), 2u);
    EXPECT_EQ(xy.ranges[1].name, "'My Data'!$F$3");
    EXPECT_EQ(xy.ranges[1].x_values, "'My Data'!$E$4");
    EXPECT_EQ(xy.ranges[1].values, "'My Data'!$F$4");
    EXPECT_EQ(xy.ranges[1].sizes, "'My Data'!$G$4");
    EXPECT_FALSE(xy.ranges[1].categories.has_value());
}

// A relative reference comes back absolute. A quoted name with a doubled quote reads as one
// apostrophe and is quoted again on the way out. A name shaped like a cell reference stays quoted.
// A union, a bare name, a reversed range and an unquoted name with a space are refused.
TEST(ChartSheetLayout, ParsesRangeFormulas) {
    struct Case {
        std::string_view formula;
        bool parses;
        std::string_view sheet, back;
    };
    const Case cases[] = {
        {"Sheet1!$B$2:$B$5", true, "Sheet1", "Sheet1!$B$2:$B$5"},
        {"Sheet1!B1", true, "Sheet1", "Sheet1!$B$1"},
        {"'It''s 2024'!$A$2:$C$2", true, "It's 2024", "'It''s 2024'!$A$2:$C$2"},
        {"'A1'!$A$1", true, "A1", "'A1'!$A$1"},
        {"(Sheet1!$A$1,Sheet1!$A$3)", false, "", ""},
        {"Sales", false, "", ""},
        {"Sheet1!$B$5:$B$2", false, "", ""},
        {"My Sheet!$A$1", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto range = parse_range_formula(c.formula);
        ASSERT_EQ(range.has_value(), c.parses) << c.formula;
        if (!range) continue;
        EXPECT_EQ(range->sheet, c.sheet);
        EXPECT_EQ(range_formula(*range), c.back);
    }
}

// With a formula, the name is a strRef with a one-point cache, and '&' is escaped. Without a
// formula it is written in place. With neither there is no c:tx at all.
TEST(ChartCacheXml, WritesReferencesWithCachesOrLiterals) {
    EXPECT_EQ(series_name_xml("Sheet1!$B$1", "R&D"),
              "<c:tx><c:strRef><c:f>Sheet1!$B$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\">"
              "<c:v>R&amp;D</c:v></c:pt></c:strCache></c:strRef></c:tx>");
    EXPECT_EQ(series_name_xml(std::nullopt, "A"), "<c:tx><c:v>A</c:v></c:tx>");
    EXPECT_EQ(series_name_xml(std::nullopt, std::nullopt), "");

    const ChartData data = parsed(R"({"categories": [["X", "a"], ["X", "b"], ["Y", "c"]],
        "series": [{"values": [1, null, 2.5]}]})");
    // Levels are written innermost first: a, b, c, then X and Y. The outer level keeps a point
    // only where its label changes, so the repeated X at idx 1 is left out. The quotes of the
    // formula are escaped as &apos;.
    EXPECT_EQ(category_reference_xml("'S'!$A$2:$B$4", data.categories),
              "<c:multiLvlStrRef><c:f>&apos;S&apos;!$A$2:$B$4</c:f><c:multiLvlStrCache><c:ptCount val=\"3\"/>"
              "<c:lvl><c:pt idx=\"0\"><c:v>a</c:v></c:pt><c:pt idx=\"1\"><c:v>b</c:v></c:pt>"
              "<c:pt idx=\"2\"><c:v>c</c:v></c:pt></c:lvl>"
              "<c:lvl><c:pt idx=\"0\"><c:v>X</c:v></c:pt><c:pt idx=\"2\"><c:v>Y</c:v></c:pt></c:lvl>"
              "</c:multiLvlStrCache></c:multiLvlStrRef>");
    // Without a formula the values are written as a literal with their format code. The null at
    // idx 1 writes no point, yet ptCount stays 3.
    EXPECT_EQ(number_reference_xml(std::nullopt, "0%", data.series[0].values),
              "<c:numLit><c:formatCode>0%</c:formatCode><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt>"
              "<c:pt idx=\"2\"><c:v>2.5</c:v></c:pt></c:numLit>");
    const ChartData years = parsed(R"({"categories": [2023, 2024], "series": [{"values": [1, 2]}]})");
    // Numeric categories without a formula become a number literal with the General format.
    EXPECT_EQ(category_reference_xml(std::nullopt, years.categories),
              "<c:numLit><c:formatCode>General</c:formatCode><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>2023</c:v>"
              "</c:pt><c:pt idx=\"1\"><c:v>2024</c:v></c:pt></c:numLit>");
}

}  // namespace
