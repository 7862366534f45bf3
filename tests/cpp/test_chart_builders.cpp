// New charts: the chart types by name, the chart part of each in the order the schema gives
// its elements, and the workbook of our own writing read back part by part.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "velbrix_core/charts/chart_builders.hpp"
#include "velbrix_core/charts/chart_sheet_layout.hpp"
#include "velbrix_core/charts/chart_xlsx.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

using namespace velbrix;

namespace {

// On a parse failure the test is marked failed, but an empty ChartData is returned so the rest of
// the test still runs.
ChartData data_of(std::string_view json) {
    auto parsed = parse_json_arg<ChartData>(json);
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error());
    return parsed ? parsed->value : ChartData{};
}

// The children an element may have, in schema order; a row of several names is one choice.
using ChildOrder = std::vector<std::vector<std::string_view>>;

// Keys are element local names. A series is keyed "barChart/ser" and so on, because the children a
// c:ser may hold depend on its plot. The transparent comparator lets find and contains take any
// string type. valAx shares its list with value_axis.
const std::map<std::string, ChildOrder, std::less<>>& schema_orders() {
    static const ChildOrder value_axis = {
        {"axId"}, {"scaling"}, {"delete"}, {"axPos"}, {"majorGridlines"}, {"minorGridlines"}, {"title"},
        {"numFmt"}, {"majorTickMark"}, {"minorTickMark"}, {"tickLblPos"}, {"spPr"}, {"txPr"}, {"crossAx"},
        {"crosses", "crossesAt"}, {"crossBetween"}, {"majorUnit"}, {"minorUnit"}, {"dispUnits"}, {"extLst"}};
    static const std::map<std::string, ChildOrder, std::less<>> orders = {
        {"chartSpace",
         {{"date1904"}, {"lang"}, {"roundedCorners"}, {"AlternateContent"}, {"style"}, {"clrMapOvr"},
          {"pivotSource"}, {"protection"}, {"chart"}, {"spPr"}, {"txPr"}, {"externalData"}, {"printSettings"},
          {"userShapes"}, {"extLst"}}},
        {"chart",
         {{"title"}, {"autoTitleDeleted"}, {"pivotFmts"}, {"view3D"}, {"floor"}, {"sideWall"}, {"backWall"},
          {"plotArea"}, {"legend"}, {"plotVisOnly"}, {"dispBlanksAs"}, {"showDLblsOverMax"}, {"extLst"}}},
        {"plotArea",
         {{"layout"},
          {"barChart", "lineChart", "pieChart", "doughnutChart", "areaChart", "scatterChart", "bubbleChart"},
          {"catAx", "valAx"}, {"dTable"}, {"spPr"}, {"extLst"}}},
        {"legend", {{"legendPos"}, {"legendEntry"}, {"layout"}, {"overlay"}, {"spPr"}, {"txPr"}, {"extLst"}}},
        {"externalData", {{"autoUpdate"}}},
        {"barChart",
         {{"barDir"}, {"grouping"}, {"varyColors"}, {"ser"}, {"dLbls"}, {"gapWidth"}, {"overlap"}, {"serLines"},
          {"axId"}, {"extLst"}}},
        {"lineChart",
         {{"grouping"}, {"varyColors"}, {"ser"}, {"dLbls"}, {"dropLines"}, {"hiLowLines"}, {"upDownBars"},
          {"marker"}, {"smooth"}, {"axId"}, {"extLst"}}},
        {"pieChart", {{"varyColors"}, {"ser"}, {"dLbls"}, {"firstSliceAng"}, {"extLst"}}},
        {"doughnutChart", {{"varyColors"}, {"ser"}, {"dLbls"}, {"firstSliceAng"}, {"holeSize"}, {"extLst"}}},
        {"areaChart", {{"grouping"}, {"varyColors"}, {"ser"}, {"dLbls"}, {"dropLines"}, {"axId"}, {"extLst"}}},
        {"scatterChart", {{"scatterStyle"}, {"varyColors"}, {"ser"}, {"dLbls"}, {"axId"}, {"extLst"}}},
        {"bubbleChart",
         {{"varyColors"}, {"ser"}, {"dLbls"}, {"bubble3D"}, {"bubbleScale"}, {"showNegBubbles"},
          {"sizeRepresents"}, {"axId"}, {"extLst"}}},
        {"barChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"invertIfNegative"}, {"pictureOptions"}, {"dPt"}, {"dLbls"},
          {"trendline"}, {"errBars"}, {"cat"}, {"val"}, {"shape"}, {"extLst"}}},
        {"lineChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"marker"}, {"dPt"}, {"dLbls"}, {"trendline"}, {"errBars"},
          {"cat"}, {"val"}, {"smooth"}, {"extLst"}}},
        {"pieChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"explosion"}, {"dPt"}, {"dLbls"}, {"cat"}, {"val"}, {"extLst"}}},
        {"doughnutChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"explosion"}, {"dPt"}, {"dLbls"}, {"cat"}, {"val"}, {"extLst"}}},
        {"areaChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"pictureOptions"}, {"dPt"}, {"dLbls"}, {"trendline"},
          {"errBars"}, {"cat"}, {"val"}, {"extLst"}}},
        {"scatterChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"marker"}, {"dPt"}, {"dLbls"}, {"trendline"}, {"errBars"},
          {"xVal"}, {"yVal"}, {"smooth"}, {"extLst"}}},
        {"bubbleChart/ser",
         {{"idx"}, {"order"}, {"tx"}, {"spPr"}, {"invertIfNegative"}, {"dPt"}, {"dLbls"}, {"trendline"},
          {"errBars"}, {"xVal"}, {"yVal"}, {"bubbleSize"}, {"bubble3D"}, {"extLst"}}},
        {"catAx",
         {{"axId"}, {"scaling"}, {"delete"}, {"axPos"}, {"majorGridlines"}, {"minorGridlines"}, {"title"},
          {"numFmt"}, {"majorTickMark"}, {"minorTickMark"}, {"tickLblPos"}, {"spPr"}, {"txPr"}, {"crossAx"},
          {"crosses", "crossesAt"}, {"auto"}, {"lblAlgn"}, {"lblOffset"}, {"tickLblSkip"}, {"tickMarkSkip"},
          {"noMultiLvlLbl"}, {"extLst"}}},
        {"valAx", value_axis},
    };
    return orders;
}

// Gives the index of the row that holds child, so alternatives such as crosses and crossesAt share
// one rank. An unknown child gets order.size(), which the caller reports as a failure.
std::size_t rank_in(const ChildOrder& order, std::string_view child) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (std::ranges::find(order[i], child) != order[i].end()) return i;
    return order.size();
}

// Every child of an element with a schema order above stands in that order (repeats allowed
// where the schema repeats one, as c:ser and c:axId); the names of the parents it checked.
std::vector<std::string> check_schema_order(std::string_view xml) {
    // One entry per open element. It holds the element's key and the highest rank among the
    // children seen so far.
    struct Open {
        std::string key;
        std::size_t rank = 0;
    };
    std::vector<Open> open;
    std::vector<std::string> checked;
    // The last element name ending in "Chart". The match is case-sensitive, so c:chart itself
    // never sets it. It names the ser key of the plot the series sits in.
    std::string plot;
    xml::Tokenizer tokenizer(xml);
    while (true) {
        auto event = tokenizer.next();
        EXPECT_TRUE(event) << (event ? "" : event.error().message);
        if (!event || event->kind == xml::EventKind::Eof) break;
        // An end event closes the innermost element before anything else is checked. This relies
        // on the tokenizer giving well-nested events.
        if (event->kind == xml::EventKind::End) open.pop_back();
        if (!event->is_tag_open()) continue;
        const std::string local(xml::local_name(event->name));
        if (!open.empty()) {
            Open& parent = open.back();
            const auto order = schema_orders().find(parent.key);
            if (order != schema_orders().end()) {
                const std::size_t rank = rank_in(order->second, local);
                EXPECT_LT(rank, order->second.size()) << local << " in " << parent.key;
                // A rank equal to the parent's last one is allowed, so repeats such as several
                // c:ser or c:axId pass. A lower rank fails.
                EXPECT_GE(rank, parent.rank) << local << " out of order in " << parent.key;
                parent.rank = rank;
            }
        }
        if (local.ends_with("Chart")) plot = local;
        const std::string key = local == "ser" ? plot + "/ser" : local;
        // Records each element that has an order of its own. The callers count how many plots,
        // series and axes the part held.
        if (schema_orders().contains(key)) checked.push_back(key);
        // Only Start events are pushed, so a self-closing element is checked as a child but has no
        // entry to pop.
        if (event->kind == xml::EventKind::Start) open.push_back({key, 0});
    }
    // Every element opened before Eof must have been closed.
    EXPECT_TRUE(open.empty());
    return checked;
}

// Three categories and two series, with a null and a negative value, so blanks and signs reach the
// writer.
constexpr std::string_view category_data =
    R"({"categories": ["East", "West", "North"],
        "series": [{"name": "Sales", "values": [1, null, 3]}, {"name": "Costs", "values": [0.5, 2, -1]}]})";
// The second series has no name, so the name element is left out for it.
constexpr std::string_view xy_data =
    R"({"series": [{"name": "A", "x_values": [1, 2], "values": [3, null]}, {"x_values": [5, 6], "values": [7, 8]}]})";
constexpr std::string_view bubble_data =
    R"({"series": [{"name": "A", "x_values": [1, 2], "values": [3, 4], "sizes": [5, 6]},
                   {"name": "B", "x_values": [1, 2], "values": [3, 4], "sizes": [7, 8]}]})";

// Picks the data set that matches the shape a chart kind takes. Categories is the fallback for
// every other shape.
std::string_view data_for(ChartDataShape shape) {
    if (shape == ChartDataShape::Xy) return xy_data;
    return shape == ChartDataShape::Bubble ? bubble_data : category_data;
}

// Fails the test unless the read worked and the part exists. A missing part gives an empty string.
std::string part_text(const PackageReader& reader, std::string_view name) {
    auto text = read_archive_text(reader, name);
    EXPECT_TRUE(text && *text) << name;
    return text && *text ? **text : std::string();
}

// Returns the text from the first `open` through the first `close` after it, both included. It
// returns an empty string if either is missing.
std::string between(const std::string& text, std::string_view open, std::string_view close) {
    const std::size_t begin = text.find(open);
    const std::size_t end = text.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    return text.substr(begin, end + close.size() - begin);
}

}  // namespace

// The names must match chart_kinds() in order. Lookup is exact, so a plural, a change of case or
// an empty name is refused. The error lists every known name in that same order.
TEST(ChartBuilders, ChartTypesByName) {
    const std::vector<std::string_view> names = {
        "bar_clustered", "bar_stacked", "bar_stacked_100", "column_clustered", "column_stacked", "column_stacked_100",
        "line", "line_markers", "pie", "doughnut", "area", "scatter", "bubble"};
    ASSERT_EQ(chart_kinds().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(chart_kinds()[i].name, names[i]);
        auto kind = find_chart_kind(names[i]);
        ASSERT_TRUE(kind) << names[i];
        EXPECT_EQ((*kind)->name, names[i]);
    }
    for (std::string_view unknown : {"pies", "Bar_Clustered", ""}) {
        auto kind = find_chart_kind(unknown);
        ASSERT_FALSE(kind) << unknown;
        EXPECT_EQ(kind.error().display(),
                  "invalid input: chart_type " + std::string(unknown) +
                      " is not one of bar_clustered, bar_stacked, bar_stacked_100, column_clustered, column_stacked, "
                      "column_stacked_100, line, line_markers, pie, doughnut, area, scatter, bubble");
    }
}

// For every kind, a part is built from the standard layout at A1 and checked against the schema
// orders. Every data set has two series, so two ser elements per plot are expected. A kind either
// has both axes or none. The layout puts the first series' name at B1 whatever the shape.
TEST(ChartBuilders, ChartPartsFollowTheSchemaOrder) {
    for (const ChartKind& kind : chart_kinds()) {
        SCOPED_TRACE(std::string(kind.name));
        const ChartData data = data_of(data_for(kind.shape));
        const SheetLayout layout = standard_layout(data, chart_sheet_name, CellPosition{1, 1});
        const std::string xml = chart_part_xml(kind, data, layout.ranges, "rId7");
        const std::vector<std::string> checked = check_schema_order(xml);
        const std::string plot(kind.plot);
        EXPECT_EQ(std::ranges::count(checked, plot), 1);
        EXPECT_EQ(std::ranges::count(checked, plot + "/ser"), 2);
        const bool has_axes = kind.axes != ChartAxes::None;
        // A kind either has two axes or none at all; the count adds valAx and catAx together.
        EXPECT_EQ(std::ranges::count(checked, "valAx") + std::ranges::count(checked, "catAx"), has_axes ? 2 : 0);
        EXPECT_NE(xml.find("<c:externalData r:id=\"rId7\">"), std::string::npos);
        EXPECT_NE(xml.find("<c:f>Sheet1!$B$1</c:f>"), std::string::npos) << "the first series' name is tied to B1";
    }
}

// The cells are given out of order, but they are written by row, then by column within a row. The
// Empty cell A1 writes no c element, so row 1 holds only B1.
TEST(ChartBuilders, WorkbookHoldsTheCellsInSheetOrder) {
    using enum WorkbookCellKind;
    const std::vector<CellValue> cells = {
        {"B3", {String, " a<b\x01"}}, {"B1", {String, "Sales"}}, {"A2", {String, "East"}},
        {"A1", {Empty, ""}},          {"B2", {Number, "1e3"}},    {"A3", {String, "East"}},
    };
    auto bytes = chart_workbook_xlsx(cells);
    ASSERT_TRUE(bytes);
    auto reader = PackageReader::open_buffer(std::move(*bytes));
    ASSERT_TRUE(reader);
    // Shared string indexes follow the first use in sheet order: Sales 0, East 1, the B3 text 2.
    // count is 4 because East is used twice, while uniqueCount is 3. The number keeps its text
    // "1e3" and has no t attribute.
    EXPECT_EQ(between(part_text(*reader, "xl/worksheets/sheet1.xml"), "<dimension", "</sheetData>"),
              "<dimension ref=\"A1:B3\"/><sheetData>"
              "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>1e3</v></c></row>"
              "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c><c r=\"B3\" t=\"s\"><v>2</v></c></row></sheetData>");
    // The leading space brings xml:space="preserve". The '<' is escaped, and the \x01 character is
    // written as _x0001_.
    EXPECT_EQ(between(part_text(*reader, "xl/sharedStrings.xml"), "<sst", "</sst>"),
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\" uniqueCount=\"3\">"
              "<si><t>Sales</t></si><si><t>East</t></si><si><t xml:space=\"preserve\"> a&lt;b_x0001_</t></si></sst>");
    // The single sheet is named Sheet1 and is reached through rId1.
    EXPECT_NE(part_text(*reader, "xl/workbook.xml").find("<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"),
              std::string::npos);
}
