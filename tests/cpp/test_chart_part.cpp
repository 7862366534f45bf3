// Reading chart parts: the sources of a series in each of their forms, the point counts, plots,
// title and workbook link, hostile parts, the charts of a slide, the reading's JSON with its numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_part.hpp"
#include "velbrix_core/charts/chart_read.hpp"
#include "velbrix_core/charts/slide_charts.hpp"
#include "velbrix_core/json/json_tape.hpp"
#include "velbrix_core/json/json_writer.hpp"

namespace velbrix {
namespace {

// The XML declaration and a c:chartSpace root that declares the c, a and r prefixes. It leaves
// c:chart open for the content that follows.
constexpr std::string_view chart_open =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><c:chart>)";

// A chart part around the plot area's content.
std::string chart_with(std::string_view plots, std::string_view before_plot_area = "",
                       std::string_view after_chart = "") {
    // `before_plot_area` lands inside c:chart ahead of c:plotArea, where a title goes.
    // `after_chart` lands between </c:chart> and </c:chartSpace>, where c:externalData goes.
    return std::string(chart_open) + std::string(before_plot_area) + "<c:plotArea><c:layout/>" + std::string(plots) +
           "</c:plotArea></c:chart>" + std::string(after_chart) + "</c:chartSpace>";
}

// A bar chart with one series of that content.
std::string bar_series(std::string_view series) {
    // A column chart with a single series, idx and order 0, whose content is spliced in after
    // c:order. One axId follows.
    return chart_with(R"(<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:ser><c:idx val="0"/>)"
                      R"(<c:order val="0"/>)" +
                      std::string(series) + "</c:ser><c:axId val=\"1\"/></c:barChart>");
}

// A read failure fails the test, and an empty model is returned so later checks still run.
ChartModel model_of(const std::string& xml) {
    auto model = read_chart_model(xml);
    EXPECT_TRUE(model) << model.error().display();
    return model.value_or(ChartModel{});
}

// The texts of a level, "-" for a missing point, "#" before a number.
std::vector<std::string> texts_of(const ChartLevel& level) {
    std::vector<std::string> texts;
    for (const auto& cell : level.points) texts.push_back(!cell ? "-" : (cell->is_number ? "#" : "") + cell->text);
    return texts;
}

using Texts = std::vector<std::string>;

// Each case places one source in the bar series, and `slot` picks the member of the series model
// to inspect. Entities and CDATA are decoded. Points are placed by idx, not by document order, and
// gaps up to ptCount become missing points. Levels keep the order of their c:lvl elements. A
// reference without a cache gives one empty level. Anything inside c:extLst is neither a point nor
// a formula.
TEST(ChartPart, ReadsEverySourceForm) {
    using Slot = std::optional<ChartSource> ChartSeriesModel::*;
    struct Case {
        std::string_view label;
        std::string series;
        Slot slot;
        ChartSourceKind kind;
        std::optional<std::string> formula;
        std::optional<std::string> format_code;
        std::vector<Texts> levels;
    };
    const Case cases[] = {
        {"name from a cell",
         R"(<c:tx><c:strRef><c:f>Sheet1!$B$1</c:f><c:strCache><c:ptCount val="1"/><c:pt idx="0"><c:v>Sales &amp; more</c:v></c:pt></c:strCache></c:strRef></c:tx>)",
         &ChartSeriesModel::name, ChartSourceKind::StrRef, "Sheet1!$B$1", std::nullopt, {{"Sales & more"}}},
        {"name written in place", "<c:tx><c:v>Plain <![CDATA[<text>]]></c:v></c:tx>", &ChartSeriesModel::name,
         ChartSourceKind::Text, std::nullopt, std::nullopt, {{"Plain <text>"}}},
        {"values with a blank",
         R"(<c:val><c:numRef><c:f>'My Sheet'!$B$2:$B$4</c:f><c:numCache><c:formatCode>0.0%</c:formatCode><c:ptCount val="3"/><c:pt idx="2"><c:v>1.5</c:v></c:pt><c:pt idx="0"><c:v>-2</c:v></c:pt></c:numCache></c:numRef></c:val>)",
         &ChartSeriesModel::values, ChartSourceKind::NumRef, "'My Sheet'!$B$2:$B$4", "0.0%", {{"#-2", "-", "#1.5"}}},
        {"categories on two levels",
         R"(<c:cat><c:multiLvlStrRef><c:f>Sheet1!$A$2:$B$4</c:f><c:multiLvlStrCache><c:ptCount val="3"/><c:lvl><c:pt idx="0"><c:v>SF</c:v></c:pt><c:pt idx="1"><c:v>LA</c:v></c:pt><c:pt idx="2"><c:v>NY</c:v></c:pt></c:lvl><c:lvl><c:pt idx="0"><c:v>CA</c:v></c:pt><c:pt idx="2"><c:v>NY</c:v></c:pt></c:lvl></c:multiLvlStrCache></c:multiLvlStrRef></c:cat>)",
         &ChartSeriesModel::categories, ChartSourceKind::MultiLevelStrRef, "Sheet1!$A$2:$B$4", std::nullopt,
         {{"SF", "LA", "NY"}, {"CA", "-", "NY"}}},
        {"literal categories",
         R"(<c:cat><c:strLit><c:ptCount val="2"/><c:pt idx="0"><c:v>a</c:v></c:pt><c:pt idx="1"><c:v>b</c:v></c:pt></c:strLit></c:cat>)",
         &ChartSeriesModel::categories, ChartSourceKind::StrLit, std::nullopt, std::nullopt, {{"a", "b"}}},
        {"literal values",
         R"(<c:val><c:numLit><c:formatCode>General</c:formatCode><c:ptCount val="2"/><c:pt idx="1"><c:v>7</c:v></c:pt></c:numLit></c:val>)",
         &ChartSeriesModel::values, ChartSourceKind::NumLit, std::nullopt, "General", {{"-", "#7"}}},
        {"numeric categories",
         R"(<c:cat><c:numRef><c:f>Sheet1!$A$2:$A$3</c:f><c:numCache><c:formatCode>m/d/yyyy</c:formatCode><c:ptCount val="2"/><c:pt idx="0"><c:v>42736</c:v></c:pt><c:pt idx="1"><c:v>42737</c:v></c:pt></c:numCache></c:numRef></c:cat>)",
         &ChartSeriesModel::categories, ChartSourceKind::NumRef, "Sheet1!$A$2:$A$3", "m/d/yyyy",
         {{"#42736", "#42737"}}},
        {"a reference without cache", "<c:val><c:numRef><c:f>Sheet1!$B$2</c:f></c:numRef></c:val>",
         &ChartSeriesModel::values, ChartSourceKind::NumRef, "Sheet1!$B$2", std::nullopt, {{}}},
        {"extensions inside the reference are not points",
         R"(<c:cat><c:strRef><c:f>S!$A$1</c:f><c:strCache><c:ptCount val="1"/><c:pt idx="0"><c:v>x</c:v></c:pt></c:strCache><c:extLst><c:ext uri="u"><c:pt idx="0"><c:v>no</c:v></c:pt><c:f>no</c:f></c:ext></c:extLst></c:strRef></c:cat>)",
         &ChartSeriesModel::categories, ChartSourceKind::StrRef, "S!$A$1", std::nullopt, {{"x"}}},
    };
    for (const Case& c : cases) {
        const std::string xml = bar_series(c.series);
        const ChartModel model = model_of(xml);
        ASSERT_EQ(model.plots.size(), 1u) << c.label;
        ASSERT_EQ(model.plots[0].series.size(), 1u) << c.label;
        const auto& source = model.plots[0].series[0].*c.slot;
        ASSERT_TRUE(source) << c.label;
        EXPECT_EQ(source->kind, c.kind) << c.label;
        EXPECT_EQ(source->formula, c.formula) << c.label;
        EXPECT_EQ(source->format_code, c.format_code) << c.label;
        std::vector<Texts> levels;
        for (const ChartLevel& level : source->levels) levels.push_back(texts_of(level));
        EXPECT_EQ(levels, c.levels) << c.label;
        // The source's element span is a pair of offsets into the part. It covers the whole
        // wrapper, such as c:tx or c:val, so it equals the series text from its first "<c:".
        const std::string_view element = std::string_view(xml).substr(source->element.begin,
                                                                      source->element.end - source->element.begin);
        EXPECT_EQ(element, c.series.substr(c.series.find("<c:", 0))) << c.label;
    }
}

// The length of a level comes from ptCount only while ptCount fits the part. Otherwise it comes
// from the highest idx that fits, plus one. A point past the length is dropped, and of two points
// with one idx the first is kept. A point with no idx, a non-numeric idx or no c:v is skipped. An
// empty c:v inside a numCache is still a numeric point with empty text.
TEST(ChartPart, PointCountsStayWithinThePart) {
    struct Case {
        std::string_view label;
        std::string cache;  // inside c:numCache
        Texts points;
    };
    const Case cases[] = {
        {"ptCount gives the length", R"(<c:ptCount val="4"/><c:pt idx="1"><c:v>1</c:v></c:pt>)",
         {"-", "#1", "-", "-"}},
        {"points past ptCount are left out",
         R"(<c:ptCount val="1"/><c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="5"><c:v>2</c:v></c:pt>)", {"#1"}},
        {"no ptCount: the highest idx", R"(<c:pt idx="2"><c:v>3</c:v></c:pt>)", {"-", "-", "#3"}},
        {"a ptCount larger than the part: the highest idx",
         R"(<c:ptCount val="18446744073709551615"/><c:pt idx="1"><c:v>3</c:v></c:pt>)", {"-", "#3"}},
        {"a ptCount larger than 64 bits", R"(<c:ptCount val="99999999999999999999999"/><c:pt idx="0"><c:v>3</c:v></c:pt>)",
         {"#3"}},
        {"an idx past the part is left out",
         R"(<c:ptCount val="99999999999"/><c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="99999999998"><c:v>2</c:v></c:pt>)",
         {"#1"}},
        {"the first of one idx counts",
         R"(<c:ptCount val="1"/><c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="0"><c:v>2</c:v></c:pt>)", {"#1"}},
        {"points without idx or value are left out",
         R"(<c:ptCount val="2"/><c:pt><c:v>1</c:v></c:pt><c:pt idx="x"><c:v>1</c:v></c:pt><c:pt idx="0"/><c:pt idx="1"></c:pt>)",
         {"-", "-"}},
        {"an empty value is a point", R"(<c:ptCount val="1"/><c:pt idx="0"><c:v/></c:pt>)", {"#"}},
    };
    for (const Case& c : cases) {
        const ChartModel model = model_of(bar_series("<c:val><c:numRef><c:numCache>" + c.cache +
                                                     "</c:numCache></c:numRef></c:val>"));
        ASSERT_EQ(model.plots.size(), 1u) << c.label;
        const auto& values = model.plots[0].series[0].values;
        ASSERT_TRUE(values) << c.label;
        EXPECT_EQ(texts_of(values->levels.at(0)), c.points) << c.label;
    }
}

// Plots stay in document order. A plot's series are sorted by c:order, and the two with order 2
// keep their document order. Each series keeps its own idx. Title runs in one paragraph are
// joined, paragraphs are split by '\n', a:br becomes '\v', and field text is kept. The axis title
// is not taken as the chart title. The character reference in r:id is decoded to rId2.
TEST(ChartPart, PlotsSeriesTitleAndWorkbookLink) {
    const std::string plots =
        R"(<c:barChart><c:barDir val="bar"/><c:grouping val="stacked"/>)"
        R"(<c:ser><c:idx val="4"/><c:order val="2"/><c:tx><c:v>third</c:v></c:tx></c:ser>)"
        R"(<c:ser><c:idx val="7"/><c:order val="0"/><c:tx><c:v>first</c:v></c:tx></c:ser>)"
        R"(<c:ser><c:idx val="1"/><c:order val="2"/><c:tx><c:v>fourth</c:v></c:tx></c:ser>)"
        R"(<c:ser><c:idx val="0"/><c:order val="1"/><c:tx><c:v>second</c:v></c:tx></c:ser></c:barChart>)"
        R"(<c:lineChart><c:grouping val="standard"/><c:ser><c:idx val="9"/><c:order val="9"/></c:ser></c:lineChart>)"
        R"(<c:scatterChart><c:scatterStyle val="lineMarker"/><c:ser><c:idx val="3"/><c:order val="3"/>)"
        R"(<c:xVal><c:numLit><c:ptCount val="1"/><c:pt idx="0"><c:v>1</c:v></c:pt></c:numLit></c:xVal>)"
        R"(<c:yVal><c:numLit><c:ptCount val="1"/><c:pt idx="0"><c:v>2</c:v></c:pt></c:numLit></c:yVal></c:ser></c:scatterChart>)"
        R"(<c:bubble3DChart/><c:valAx><c:title><c:tx><c:rich><a:p><a:r><a:t>axis</a:t></a:r></a:p></c:rich></c:tx></c:title></c:valAx>)";
    const std::string title =
        R"(<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Sales </a:t></a:r><a:r><a:t>2024</a:t></a:r></a:p>)"
        R"(<a:p><a:r><a:t>by region</a:t></a:r><a:br/><a:fld type="x"><a:t>f</a:t></a:fld></a:p></c:rich></c:tx></c:title>)";
    const std::string xml = chart_with(plots, title, R"(<c:externalData r:id="rId&#50;"><c:autoUpdate val="0"/></c:externalData>)");
    const ChartModel model = model_of(xml);
    ASSERT_EQ(model.plots.size(), 4u);
    EXPECT_EQ(model.title, "Sales 2024\nby region\vf");
    EXPECT_EQ(model.external_data_id, "rId2");
    const ChartPlotModel& bar = model.plots[0];
    EXPECT_EQ(bar.type, "bar");
    EXPECT_EQ(bar.bar_direction, "bar");
    EXPECT_EQ(bar.grouping, "stacked");
    std::vector<std::string> names;
    std::vector<std::uint64_t> idx;
    for (const ChartSeriesModel& s : bar.series) {
        names.push_back(s.name->levels[0].points[0]->text);
        idx.push_back(s.idx);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_EQ(idx, (std::vector<std::uint64_t>{7, 0, 4, 1}));
    // Series and plot spans are offsets into the part. They start at the opening tag and end just
    // past the closing one.
    EXPECT_TRUE(xml.substr(bar.series[0].element.begin).starts_with("<c:ser><c:idx val=\"7\"/>"));
    EXPECT_TRUE(xml.substr(0, bar.series[0].element.end).ends_with("first</c:v></c:tx></c:ser>"));
    EXPECT_EQ(xml.substr(bar.element.begin, 12), "<c:barChart>");
    EXPECT_EQ(xml.substr(bar.element.end - 13, 13), "</c:barChart>");
    EXPECT_EQ(model.plots[1].type, "line");
    EXPECT_EQ(model.plots[1].bar_direction, std::nullopt);
    EXPECT_EQ(model.plots[1].grouping, "standard");
    EXPECT_FALSE(model.plots[1].series[0].name);
    EXPECT_EQ(model.plots[2].type, "scatter");
    EXPECT_TRUE(model.plots[2].series[0].x_values && model.plots[2].series[0].values);
    EXPECT_EQ(model.plots[3].type, "bubble3D");
    EXPECT_TRUE(model.plots[3].series.empty());

    // A title with no c:tx gives no title at all. A title from a cell reference uses the cached
    // text.
    const ChartModel untitled = model_of(chart_with("", R"(<c:title><c:overlay val="0"/></c:title>)"));
    EXPECT_EQ(untitled.title, std::nullopt);
    EXPECT_EQ(untitled.external_data_id, std::nullopt);
    const ChartModel from_cell = model_of(chart_with(
        "", R"(<c:title><c:tx><c:strRef><c:f>S!$A$1</c:f><c:strCache><c:ptCount val="1"/><c:pt idx="0"><c:v>Cell title</c:v></c:pt></c:strCache></c:strRef></c:tx></c:title>)"));
    EXPECT_EQ(from_cell.title, "Cell title");
}

// A hundred thousand points are all read. Unknown elements nested 200000 deep inside the series
// are passed over, and the series still counts. Broken input fails with an error of the given
// kind, whose message contains the expected text.
TEST(ChartPart, HostilePartsCostTheirSizeAndFailCleanly) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + std::to_string(i) + "</c:v></c:pt>";
    const ChartModel big = model_of(bar_series("<c:val><c:numRef><c:numCache><c:ptCount val=\"100000\"/>" + many +
                                               "</c:numCache></c:numRef></c:val>"));
    ASSERT_EQ(big.plots.at(0).series.at(0).values->levels.at(0).points.size(), 100000u);
    EXPECT_EQ(big.plots[0].series[0].values->levels[0].points[99999]->text, "99999");

    constexpr int depth = 200000;
    std::string deep;
    for (int i = 0; i < depth; ++i) deep += "<c:x>";
    for (int i = 0; i < depth; ++i) deep += "</c:x>";
    EXPECT_EQ(model_of(bar_series(deep)).plots.at(0).series.size(), 1u);

    struct Refusal {
        std::string_view label;
        std::string xml;
        ErrorKind kind;
        std::string message;
    };
    const Refusal refusals[] = {
        {"mismatched end tag", bar_series("<c:tx></c:val>"), ErrorKind::Xml, "mismatched end tag"},
        {"cut short", bar_series("").substr(0, bar_series("").find("<c:idx")), ErrorKind::Xml,
         "unexpected end of input inside <c:ser>"},
        {"another root", "<p:sld><c:chart/></p:sld>", ErrorKind::InvalidInput, "no c:chartSpace root element"},
        {"no element", "\xEF\xBB\xBF  ", ErrorKind::InvalidInput, "no c:chartSpace root element"},
        {"not XML", std::string("PK\x03\x04\x00\x01<\x02", 8), ErrorKind::Xml, ""},
    };
    for (const Refusal& r : refusals) {
        const auto model = read_chart_model(r.xml);
        ASSERT_FALSE(model) << r.label;
        EXPECT_EQ(model.error().kind, r.kind) << r.label;
        EXPECT_NE(model.error().message.find(r.message), std::string::npos) << r.label << ": " << model.error().message;
    }
}

// Surrounding spaces, a leading '+' or '.', and an exponent in either case are accepted. Empty
// text, a comma, doubled signs, hex and inner spaces give no number. NaN and -INF parse to
// non-finite values.
TEST(ChartPart, NumbersOfCells) {
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"4.3", 4.3}, {" -2 ", -2.0}, {"+1e3", 1000.0}, {".5", 0.5}, {"1E-2", 0.01}, {"", std::nullopt},
        {"abc", std::nullopt}, {"1,5", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt},
        {"0x10", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(chart_number(text), number) << text;
    EXPECT_TRUE(std::isnan(chart_number("NaN").value_or(0)));
    EXPECT_TRUE(std::isinf(chart_number("-INF").value_or(0)));
}

// ---- the reading -------------------------------------------------------------------------------

TEST(ChartReading, SeriesDataAsJson) {
    // In the reading, each category becomes an array with the outer level's label first. The empty
    // third c:lvl adds nothing. idx 2, present in no level, becomes null. The NaN value and the
    // missing idx 2 both read as null, and 1e21 is written as 1e+21. Each formula appears under
    // references.
    const std::string xml = chart_with(
        R"(<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:ser><c:idx val="0"/><c:order val="0"/>)"
        R"(<c:tx><c:strRef><c:f>Sheet1!$C$1</c:f><c:strCache><c:ptCount val="1"/><c:pt idx="0"><c:v>S1</c:v></c:pt></c:strCache></c:strRef></c:tx>)"
        R"(<c:cat><c:multiLvlStrRef><c:f>Sheet1!$A$2:$B$4</c:f><c:multiLvlStrCache><c:ptCount val="4"/>)"
        R"(<c:lvl><c:pt idx="0"><c:v>SF</c:v></c:pt><c:pt idx="1"><c:v>LA</c:v></c:pt><c:pt idx="3"><c:v>NY</c:v></c:pt></c:lvl>)"
        R"(<c:lvl><c:pt idx="1"><c:v>CA</c:v></c:pt><c:pt idx="3"><c:v>NY</c:v></c:pt></c:lvl><c:lvl/></c:multiLvlStrCache></c:multiLvlStrRef></c:cat>)"
        R"(<c:val><c:numRef><c:f>Sheet1!$C$2:$C$5</c:f><c:numCache><c:formatCode>0.0</c:formatCode><c:ptCount val="4"/>)"
        R"(<c:pt idx="0"><c:v>0.1</c:v></c:pt><c:pt idx="1"><c:v>NaN</c:v></c:pt><c:pt idx="3"><c:v>1e21</c:v></c:pt></c:numCache></c:numRef></c:val>)"
        R"(</c:ser></c:barChart><c:bubbleChart><c:ser><c:idx val="1"/><c:order val="1"/>)"
        R"(<c:xVal><c:strLit><c:ptCount val="2"/><c:pt idx="0"><c:v>a</c:v></c:pt></c:strLit></c:xVal>)"
        R"(<c:yVal><c:numLit><c:ptCount val="2"/><c:pt idx="0"><c:v>-0.5</c:v></c:pt><c:pt idx="1"><c:v>x</c:v></c:pt></c:numLit></c:yVal>)"
        R"(<c:bubbleSize><c:numLit><c:ptCount val="2"/><c:pt idx="1"><c:v>3</c:v></c:pt></c:numLit></c:bubbleSize>)"
        R"(</c:ser></c:bubbleChart>)");
    const ChartModel model = model_of(xml);
    ASSERT_EQ(model.plots.size(), 2u);
    EXPECT_EQ(render_json(plot_reading(model.plots[0]).series), R"([
  {
    "name": "S1",
    "categories": [
      [
        "CA",
        "SF"
      ],
      [
        "CA",
        "LA"
      ],
      null,
      [
        "NY",
        "NY"
      ]
    ],
    "values": [
      0.1,
      null,
      null,
      1e+21
    ],
    "x_values": null,
    "sizes": null,
    "number_format": "0.0",
    "references": {
      "name": "Sheet1!$C$1",
      "categories": "Sheet1!$A$2:$B$4",
      "values": "Sheet1!$C$2:$C$5",
      "x_values": null,
      "sizes": null
    }
  }
])");
    // The bubble series has no name and no categories. Its x_values come from a string literal and
    // keep the text "a". "x" in the y values is not a number and reads as null. The size missing
    // at idx 0 is null.
    const ChartPlotReading bubble = plot_reading(model.plots[1]);
    EXPECT_EQ(bubble.type, "bubble");
    const ChartSeriesReading& xy = bubble.series.at(0);
    EXPECT_EQ(xy.name, std::nullopt);
    EXPECT_EQ(xy.categories, std::nullopt);
    EXPECT_EQ(render_json(xy.x_values), "[\n  \"a\",\n  null\n]");
    EXPECT_EQ(render_json(xy.values), "[\n  -0.5,\n  null\n]");
    EXPECT_EQ(render_json(xy.sizes), "[\n  null,\n  3\n]");
}

// Each number is written in the shortest form that reads back to the same double. So 5.0 is 5, -0
// keeps its sign, and 123456789012345678 prints as the double nearest it. NaN and infinities
// become null.
TEST(ChartReading, NumbersRenderShortestAndNonFiniteAsNull) {
    const std::vector<double> numbers = {0.1, 5.0, -0.0, 1e21, 123456789012345678.0, 2.5e-8, 1.0 / 3,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::lowest()};
    const std::string expected =
        "[\n  0.1,\n  5,\n  -0,\n  1e+21,\n  123456789012345680,\n  2.5e-08,\n  0.3333333333333333,\n  null,\n"
        "  null,\n  -1.7976931348623157e+308\n]";
    EXPECT_EQ(render_json(numbers), expected);
    // Through a value sink (a tape), the same numbers and nulls.
    JsonWriter replayed;
    // Recording the numbers to a tape and replaying it into a writer gives the same text, nulls
    // included.
    replayed.replay(record_json_tape(numbers));
    EXPECT_EQ(replayed.take(), expected);
}

// ---- the charts of a slide ---------------------------------------------------------------------

std::string chart_frame(int id, std::string_view rid, std::string_view uri = chart_graphic_uri) {
    // A graphic frame whose graphicData has the given uri, the chart one by default, and a c:chart
    // with the relationship id. The name holds "&amp;", so the tests can check that it reads back
    // decoded as "Chart & id".
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Chart &amp; " +
           std::to_string(id) + "\"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><a:graphic><a:graphicData uri=\"" +
           std::string(uri) + "\"><c:chart r:id=\"" + std::string(rid) + "\"/></a:graphicData></a:graphic></p:graphicFrame>";
}

// Places the shapes straight into the slide's spTree and declares every prefix the frames use.
std::string slide_with(std::string_view shapes) {
    return "<p:sld xmlns:p=\"p\" xmlns:a=\"a\" xmlns:r=\"r\" xmlns:c=\"c\" xmlns:mc=\"mc\"><p:cSld><p:spTree>" +
           std::string(shapes) + "</p:spTree></p:cSld></p:sld>";
}

// Relative targets resolve from ppt/slides to ppt/charts. The absolute target resolves to
// ppt/charts/chart9.xml, with its leading slash dropped.
const std::vector<RelationshipSummary> slide_rels = {
    {"rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart", "../charts/chart2.xml", {}},
    {"rId3", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart", "../charts/chart3.xml", {}},
    {"rId4", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart", "/ppt/charts/chart9.xml", {}},
};

// Frames are found at top level and inside groups at any depth, in document order. chart_index
// counts them from zero. Frames with other graphic data are ignored. In alternate content only the
// first branch that holds a chart is used.
TEST(SlideCharts, FramesOfChartsInDocumentOrder) {
    struct Case {
        std::string_view label;
        std::string shapes;
        std::vector<std::string> found;  // "shape id:part"
    };
    const Case cases[] = {
        {"top level and groups at any depth",
         chart_frame(5, "rId3") + "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"6\" name=\"g\"/></p:nvGrpSpPr><p:grpSp>" +
             chart_frame(7, "rId2") + "</p:grpSp></p:grpSp>" + chart_frame(8, "rId4"),
         {"5:ppt/charts/chart3.xml", "7:ppt/charts/chart2.xml", "8:ppt/charts/chart9.xml"}},
        {"other graphic data", chart_frame(5, "rId3", "http://schemas.microsoft.com/office/drawing/2014/chartex"), {}},
        {"the first branch of alternate content that holds one",
         "<mc:AlternateContent><mc:Choice Requires=\"x\">" + chart_frame(5, "rId2") +
             "</mc:Choice><mc:Fallback>" + chart_frame(6, "rId3") + "</mc:Fallback></mc:AlternateContent>",
         {"5:ppt/charts/chart2.xml"}},
        {"a later branch when the first holds none",
         "<mc:AlternateContent><mc:Choice Requires=\"x\"><p:sp/></mc:Choice><mc:Fallback>" + chart_frame(6, "rId3") +
             "</mc:Fallback></mc:AlternateContent>" + chart_frame(7, "rId2"),
         {"6:ppt/charts/chart3.xml", "7:ppt/charts/chart2.xml"}},
    };
    for (const Case& c : cases) {
        auto charts = find_slide_charts("ppt/slides/slide1.xml", slide_with(c.shapes), slide_rels);
        ASSERT_TRUE(charts) << c.label << ": " << charts.error().display();
        std::vector<std::string> found;
        for (const SlideChart& chart : *charts) {
            EXPECT_EQ(chart.chart_index, found.size()) << c.label;
            EXPECT_EQ(chart.name, "Chart & " + std::to_string(chart.shape_id)) << c.label;
            found.push_back(std::to_string(chart.shape_id) + ":" + chart.chart_part);
        }
        EXPECT_EQ(found, c.found) << c.label;
    }

    const std::string two = slide_with(chart_frame(5, "rId3") + chart_frame(6, "rId2"));
    // A single chart is picked by its chart_index, so 1 is the second frame. An index past the
    // end, a relationship id the slide does not have, and broken XML each fail.
    auto second = find_slide_chart("ppt/slides/slide1.xml", two, slide_rels, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->relationship_id, "rId2");
    auto past = find_slide_chart("ppt/slides/slide1.xml", two, slide_rels, 2);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().display(), "invalid input: chart index 2 was not found");
    auto unrelated = find_slide_charts("ppt/slides/slide1.xml", slide_with(chart_frame(5, "rId9")), slide_rels);
    ASSERT_FALSE(unrelated);
    EXPECT_EQ(unrelated.error().display(),
              "invalid input: chart relationship rId9 of ppt/slides/slide1.xml was not found");
    auto broken = find_slide_charts("ppt/slides/slide1.xml", "<p:sld><p:graphicFrame></p:sld>", slide_rels);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind, ErrorKind::Xml);
}

// The chart's external data id is looked up in the chart's relationships. An internal target
// resolves from ppt/charts to a part name. A target with the External mode is kept as written and
// marked external. An unknown id, or no id at all, gives no part and no relationship id.
TEST(SlideCharts, WorkbookBehindAChart) {
    const std::string package = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
    const std::vector<RelationshipSummary> rels = {
        {"rId1", package, "../embeddings/Microsoft_Excel_Worksheet1.xlsx", {}},
        {"rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject",
         "file:///C:/data/book.xlsx", "External"},
    };
    struct Case {
        std::optional<std::string> id;
        std::optional<std::string> part;
        bool external;
    };
    const Case cases[] = {
        {"rId1", "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx", false},
        {"rId2", "file:///C:/data/book.xlsx", true},
        {"rId7", std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        ChartModel model;
        model.external_data_id = c.id;
        const ChartWorkbook workbook = find_chart_workbook("ppt/charts/chart1.xml", model, rels);
        EXPECT_EQ(workbook.part, c.part) << c.id.value_or("none");
        EXPECT_EQ(workbook.external, c.external) << c.id.value_or("none");
        // A relationship id is reported exactly when a part was found.
        EXPECT_EQ(workbook.relationship_id.has_value(), c.part.has_value()) << c.id.value_or("none");
    }
}

}  // namespace
}  // namespace velbrix
