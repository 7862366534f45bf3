// New data in chart parts: each case is a small chart, new data with the formulas to write,
// and the exact part expected. Charts are built from pieces, so the expected part is the same
// pieces with the series' data elements as the cache writers make them: everything else of a
// series (fill, labels, extensions) and of the chart must come through byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/charts/chart_cache_xml.hpp"
#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/charts/chart_part.hpp"
#include "velbrix_core/charts/chart_rewrite.hpp"
#include "velbrix_core/json/json_arg.hpp"

using namespace velbrix;

namespace {

const std::string chart_open =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
    "<c:chart><c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/>";
const std::string chart_close =
    "<c:catAx><c:axId val=\"1\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/>"
    "<c:crossAx val=\"1\"/></c:valAx></c:plotArea><c:legend><c:legendPos val=\"r\"/></c:legend></c:chart>"
    "<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1800\"/></a:pPr><a:endParaRPr lang=\"en-US\"/></a:p></c:txPr>"
    "</c:chartSpace>";

// Builds one chart-group element around the given series and the two axis ids that chart_close
// declares. Only "bar" gets a direction and grouping before varyColors. For example, plot("line",
// s) gives "<c:lineChart><c:varyColors val=\"0\"/>" + s + the two axId elements +
// "</c:lineChart>".
std::string plot(const std::string& type, const std::string& series) {
    const std::string head = type == "bar" ? "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" : "";
    return "<c:" + type + "Chart>" + head + "<c:varyColors val=\"0\"/>" + series +
           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:" + type + "Chart>";
}

// Every chart in these tests shares the same prelude and tail, so two charts differ only in their
// plot groups.
std::string chart(const std::string& plots) { return chart_open + plots + chart_close; }

// The pieces of one series: what stands before, between and after its data elements.
struct SeriesPieces {
    std::string numbers;    // c:idx, c:order
    std::string formatting; // spPr, labels: between c:tx and the first data element
    std::string ending;     // after the last data element
};

// Makes the three pieces of series idx. Index and order both take idx, and the fill colour goes
// into spPr. The uniqueId in the extension starts "{0000000" followed by idx, so pieces(1,
// "00FF00") gives index 1, order 1, a green fill and "{00000001-…}".
SeriesPieces pieces(int idx, const std::string& fill) {
    const std::string n = std::to_string(idx);
    return {"<c:idx val=\"" + n + "\"/><c:order val=\"" + n + "\"/>",
            "<c:spPr><a:solidFill><a:srgbClr val=\"" + fill + "\"/></a:solidFill></c:spPr>"
            "<c:invertIfNegative val=\"0\"/><c:dLbls><c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/>"
            "<c:showVal val=\"1\"/></c:dLbls>",
            "<c:extLst><c:ext uri=\"{C3380CC4-5D6E-409C-BE32-E72D297353CC}\" "
            "xmlns:c16=\"http://schemas.microsoft.com/office/drawing/2014/chart\"><c16:uniqueId "
            "val=\"{0000000" + n + "-2742-F44A-B82E-D6CA97927A32}\"/></c:ext></c:extLst>"};
}

// Joins the pieces in order: numbers, name, formatting, data, ending. Passing "" for tx gives a
// series with no name element.
std::string series(const SeriesPieces& p, const std::string& tx, const std::string& data) {
    return "<c:ser>" + p.numbers + tx + p.formatting + data + p.ending + "</c:ser>";
}

// A name taken from row 1 of the column, with one cached string.
std::string old_tx(const std::string& column, const std::string& name) {
    return "<c:tx><c:strRef><c:f>Sheet1!$" + column + "$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\">"
           "<c:v>" + name + "</c:v></c:pt></c:strCache></c:strRef></c:tx>";
}

// The old categories, "a" and "b", from A2:A3. The rewrite must replace them.
const std::string old_cat =
    "<c:cat><c:strRef><c:f>Sheet1!$A$2:$A$3</c:f><c:strCache><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>a</c:v>"
    "</c:pt><c:pt idx=\"1\"><c:v>b</c:v></c:pt></c:strCache></c:strRef></c:cat>";

// Two cached values, 1 and 2, with format "0.0". The expected parts also write "0.0" unless the
// data gives a number_format.
std::string old_val(const std::string& column) {
    return "<c:val><c:numRef><c:f>Sheet1!$" + column + "$2:$" + column + "$3</c:f><c:numCache><c:formatCode>0.0"
           "</c:formatCode><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v>"
           "</c:pt></c:numCache></c:numRef></c:val>";
}

// A parse failure is recorded together with the JSON. An empty ChartData is then returned, so the
// case still runs and its comparison also fails.
ChartData data_of(std::string_view json) {
    auto parsed = parse_json_arg<ChartData>(json);
    EXPECT_TRUE(parsed.has_value()) << json;
    return parsed ? std::move(parsed->value) : ChartData{};
}

// The model is read from the same xml that is passed back to rewrite_chart_data. Errors from
// either step come back as their display text, so the refusal cases can compare messages as plain
// strings.
std::string rewritten(const std::string& xml, std::string_view json, const std::vector<SeriesRanges>& ranges) {
    auto model = read_chart_model(xml);
    if (!model) return model.error().display();
    auto out = rewrite_chart_data(xml, *model, data_of(json), ranges);
    return out ? *out : out.error().display();
}

// ---- the new elements, as the cache writers make them -----------------------------------

ChartPoint point(const char* text) {
    // nullptr stands for a blank, as JSON null does. Otherwise the point keeps both the parsed
    // value and the original text, so "3e2" has the value 300 and the text "3e2".
    if (text == nullptr) return std::nullopt;
    return ChartNumber{std::stod(text), text};
}

std::vector<ChartPoint> points(std::initializer_list<const char*> texts) {
    std::vector<ChartPoint> out;
    for (const char* text : texts) out.push_back(point(text));
    return out;
}

std::vector<ChartCategory> labels(std::initializer_list<const char*> texts) {
    std::vector<ChartCategory> out;
    // Each category becomes a single ChartLabel holding the text, with the flag set to false.
    for (const char* text : texts) out.push_back({{ChartLabel{false, text}}});
    return out;
}

std::string new_cat(std::optional<std::string> formula, std::initializer_list<const char*> texts) {
    // A nullopt formula asks the writer for literal categories instead of a reference.
    return "<c:cat>" + category_reference_xml(std::move(formula), labels(texts)) + "</c:cat>";
}

std::string new_numbers(const std::string& local, std::optional<std::string> formula, std::string_view format,
                        std::initializer_list<const char*> values) {
    // local names the wrapping element (val, xVal, yVal or bubbleSize), so one helper covers every
    // numeric data element.
    return "<c:" + local + ">" + number_reference_xml(std::move(formula), format, points(values)) + "</c:" + local +
           ">";
}

// Ranges for one sheet column, in the order name, categories, values, x values, sizes. For
// example, column_ranges("C", 4) gives "Sheet1!$C$1", "Sheet1!$A$2:$A$5", "Sheet1!$C$2:$C$5", and
// no x values or sizes.
SeriesRanges column_ranges(const std::string& column, std::size_t rows) {
    const std::string last = std::to_string(rows + 1);
    return {"Sheet1!$" + column + "$1", "Sheet1!$A$2:$A$" + last, "Sheet1!$" + column + "$2:$" + column + "$" + last,
            std::nullopt, std::nullopt};
}

// ---- a bar chart of two series ----------------------------------------------------------

const SeriesPieces first = pieces(0, "FF0000");
const SeriesPieces second = pieces(1, "00FF00");
// The chart every bar case starts from: series 0 (red, column B) and series 1 (green, column C),
// each with the two old categories.
const std::string bar_chart = chart(plot("bar", series(first, old_tx("B", "s1"), old_cat + old_val("B")) +
                                                    series(second, old_tx("C", "s2"), old_cat + old_val("C"))));

std::string bar_series(const SeriesPieces& p, const std::string& column, const std::string& name,
                       std::initializer_list<const char*> categories, std::initializer_list<const char*> values) {
    // The ranges are sized by the number of categories, so two categories end at row 3. The
    // expected series keeps p's pieces and takes only new name, category and value elements.
    const SeriesRanges r = column_ranges(column, categories.size());
    return series(p, series_name_xml(r.name, name),
                  new_cat(r.categories, categories) + new_numbers("val", r.values, "0.0", values));
}

// The copy of `p` renumbered as series `n`.
SeriesPieces copied(SeriesPieces p, int n) {
    // The fill passed to pieces is discarded; only its idx and order are used. Fill, labels and
    // the rest of p are kept.
    const SeriesPieces numbered = pieces(n, "");
    p.numbers = numbered.numbers;
    const auto at = p.ending.find("{0000000");
    // Replaces nine characters: the brace, seven zeros and the old digit. So second's "{00000001"
    // becomes "{00000002" for n = 2.
    p.ending.replace(at, 9, "{0000000" + std::to_string(n));
    return p;
}

TEST(ChartRewrite, BarSeriesTakeTheNewDataAndKeepTheirFormatting) {
    struct Case {
        std::string name;
        std::string json;
        std::vector<SeriesRanges> ranges;
        std::string expected;
    };
    // Each case starts from bar_chart. With fewer points the ranges end at row 2, and a null value
    // gives a blank point. A third series is expected to repeat the second's formatting with index
    // 2. Empty ranges give literals and a name without a formula. A series with no name loses its
    // name element even though a name range is given.
    const std::vector<Case> cases = {
        {"same size", R"({"categories": ["x", "y"], "series": [{"name": "n1", "values": [5, 6]},
                         {"name": "n2", "values": [7, 8]}]})",
         {column_ranges("B", 2), column_ranges("C", 2)},
         chart(plot("bar", bar_series(first, "B", "n1", {"x", "y"}, {"5", "6"}) +
                               bar_series(second, "C", "n2", {"x", "y"}, {"7", "8"})))},
        {"fewer points", R"({"categories": ["x"], "series": [{"name": "n1", "values": [5]},
                           {"name": "n2", "values": [7]}]})",
         {column_ranges("B", 1), column_ranges("C", 1)},
         chart(plot("bar", bar_series(first, "B", "n1", {"x"}, {"5"}) + bar_series(second, "C", "n2", {"x"}, {"7"})))},
        {"more points and blanks",
         R"({"categories": ["x", "y", "z", "w"], "series": [{"name": "n1", "values": [1, null, 3, 4.5]},
            {"name": "n2", "values": [null, 2, 3e2, -1]}]})",
         {column_ranges("B", 4), column_ranges("C", 4)},
         chart(plot("bar", bar_series(first, "B", "n1", {"x", "y", "z", "w"}, {"1", nullptr, "3", "4.5"}) +
                               bar_series(second, "C", "n2", {"x", "y", "z", "w"}, {nullptr, "2", "3e2", "-1"})))},
        {"one series more", R"({"categories": ["x", "y"], "series": [{"name": "n1", "values": [1, 2]},
                              {"name": "n2", "values": [3, 4]}, {"name": "n3", "values": [5, 6]}]})",
         {column_ranges("B", 2), column_ranges("C", 2), column_ranges("D", 2)},
         chart(plot("bar", bar_series(first, "B", "n1", {"x", "y"}, {"1", "2"}) +
                               bar_series(second, "C", "n2", {"x", "y"}, {"3", "4"}) +
                               bar_series(copied(second, 2), "D", "n3", {"x", "y"}, {"5", "6"})))},
        {"one series less", R"({"categories": ["x", "y"], "series": [{"name": "n1", "values": [1, 2]}]})",
         {column_ranges("B", 2)}, chart(plot("bar", bar_series(first, "B", "n1", {"x", "y"}, {"1", "2"})))},
        {"no formulas: literals", R"({"categories": ["x"], "series": [{"name": "n1", "values": [1]}]})",
         {},
         chart(plot("bar", series(first, series_name_xml(std::nullopt, "n1"),
                                  new_cat(std::nullopt, {"x"}) + new_numbers("val", std::nullopt, "0.0", {"1"}))))},
        {"number format and no name",
         R"({"categories": ["x"], "number_format": "0%", "series": [{"values": [0.5]}, {"name": "n2", "values": [1]}]})",
         {column_ranges("B", 1), column_ranges("C", 1)},
         chart(plot("bar", series(first, "", new_cat("Sheet1!$A$2:$A$2", {"x"}) +
                                                 new_numbers("val", "Sheet1!$B$2:$B$2", "0%", {"0.5"})) +
                               series(second, series_name_xml("Sheet1!$C$1", "n2"),
                                      new_cat("Sheet1!$A$2:$A$2", {"x"}) +
                                          new_numbers("val", "Sheet1!$C$2:$C$2", "0%", {"1"}))))},
    };
    // The case name is printed with any mismatch, since every case compares a whole part.
    for (const Case& c : cases) EXPECT_EQ(rewritten(bar_chart, c.json, c.ranges), c.expected) << c.name;
}

TEST(ChartRewrite, MissingDataElementsGoWhereTheSchemaWantsThem) {
    // A series of a line chart without a name or categories, with a marker and smoothing.
    const std::string numbers = "<c:idx val=\"0\"/><c:order val=\"0\"/>";
    const std::string marker = "<c:marker><c:symbol val=\"none\"/></c:marker>";
    const std::string smooth = "<c:smooth val=\"0\"/>";
    // The old series has no name and no categories, and its marker sits between order and val.
    const std::string line = chart(plot("line", "<c:ser>" + numbers + marker + old_val("B") + smooth + "</c:ser>"));
    // The expected series has the name inserted after order and before the marker, and the
    // categories just before val. smooth stays after the data.
    const std::string expected =
        chart(plot("line", "<c:ser>" + numbers + series_name_xml(std::nullopt, "n") + marker +
                               new_cat(std::nullopt, {"x"}) + new_numbers("val", std::nullopt, "0.0", {"1"}) +
                               smooth + "</c:ser>"));
    EXPECT_EQ(rewritten(line, R"({"categories": ["x"], "series": [{"name": "n", "values": [1]}]})", {}), expected);
}

TEST(ChartRewrite, XySeriesTakeXValuesYValuesAndSizes) {
    const std::string numbers = "<c:idx val=\"0\"/><c:order val=\"0\"/>";
    // The old x cache claims two points but holds one, the y values are an empty literal, and the
    // sizes are a literal of zero points: all of them must be replaced whole.
    const std::string old_x = "<c:xVal><c:numRef><c:f>Sheet1!$A$2:$A$3</c:f><c:numCache><c:formatCode>General"
                              "</c:formatCode><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt></c:numCache>"
                              "</c:numRef></c:xVal>";
    const std::string old_y = "<c:yVal><c:numLit><c:formatCode>General</c:formatCode><c:ptCount val=\"1\"/>"
                              "</c:numLit></c:yVal>";
    const std::string old_size = "<c:bubbleSize><c:numLit><c:ptCount val=\"0\"/></c:numLit></c:bubbleSize>";
    const std::string tail = "<c:bubble3D val=\"0\"/>";
    const std::string bubble = chart(plot("bubble", "<c:ser>" + numbers + old_x + old_y + old_size + tail + "</c:ser>"));
    // With ranges given, every literal becomes a reference. The null second y value becomes a
    // blank point, and bubble3D stays after the sizes.
    const std::string expected =
        chart(plot("bubble", "<c:ser>" + numbers + new_numbers("xVal", "Sheet1!$A$2:$A$3", "General", {"1", "2"}) +
                                 new_numbers("yVal", "Sheet1!$B$2:$B$3", "General", {"3", nullptr}) +
                                 new_numbers("bubbleSize", "Sheet1!$C$2:$C$3", "General", {"5", "6"}) + tail +
                                 "</c:ser>"));
    // No name and no categories: an XY series only takes x values, y values and sizes.
    const SeriesRanges ranges{std::nullopt, std::nullopt, "Sheet1!$B$2:$B$3", "Sheet1!$A$2:$A$3", "Sheet1!$C$2:$C$3"};
    EXPECT_EQ(rewritten(bubble, R"({"series": [{"x_values": [1, 2], "values": [3, null], "sizes": [5, 6]}]})",
                        {ranges}),
              expected);
}

TEST(ChartRewrite, NewSeriesTakeNumbersNoSeriesUses) {
    // A filtered series kept in an extension has index 7 and order 9: the copy takes 8 and 10.
    const std::string filtered =
        "<c:extLst><c:ext uri=\"{02D57815-91ED-43cb-92C2-25804820EDAC}\" "
        "xmlns:c15=\"http://schemas.microsoft.com/office/drawing/2012/chart\"><c15:filteredBarSeries><c15:ser>"
        "<c:idx val=\"7\"/><c:order val=\"9\"/></c15:ser></c15:filteredBarSeries></c:ext></c:extLst>";
    const std::string before = plot("bar", series(first, old_tx("B", "s1"), old_cat + old_val("B")));
    // Drops the 13 characters of "</c:barChart>" so the extension goes in after the axis ids,
    // still inside the bar group.
    const std::string with_filtered = chart(before.substr(0, before.size() - 13) + filtered + "</c:barChart>");
    // The chart shows one series, so the second data series is new. The filtered series must keep
    // its numbers out of that new series.
    auto out = rewritten(with_filtered, R"({"categories": ["x"], "series": [{"values": [1]}, {"values": [2]}]})", {});
    // The new series takes the next index above 7 and the next order above 9, skipping the numbers
    // the filtered series already uses.
    EXPECT_NE(out.find("<c:idx val=\"8\"/><c:order val=\"10\"/>"), std::string::npos) << out;
    // The copied uniqueId follows the new index, and the first series keeps its own id.
    EXPECT_NE(out.find("{00000008-2742-F44A-B82E-D6CA97927A32}"), std::string::npos) << out;
    EXPECT_NE(out.find("{00000000-2742-F44A-B82E-D6CA97927A32}"), std::string::npos) << out;
}

TEST(ChartRewrite, DataThatDoesNotFitTheChartIsRefused) {
    // Bare series with only index and order are enough here, since each case is refused before any
    // data element is written.
    const std::string scatter = chart(plot("scatter", "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/></c:ser>"));
    const std::string bubble = chart(plot("bubble", "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/></c:ser>"));
    const std::string empty = chart(plot("bar", ""));
    // The elements use a default namespace with no prefix, which the expected message reports as
    // the prefix ''.
    const std::string prefixed =
        "<chartSpace xmlns=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><chart><plotArea><barChart>"
        "<ser><idx val=\"0\"/><order val=\"0\"/></ser></barChart></plotArea></chart></chartSpace>";
    struct Case {
        std::string xml;
        std::string json;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {bar_chart, R"({"series": [{"x_values": [1], "values": [2]}]})",
         "invalid input: XY data does not fit a bar chart, which takes category data"},
        {scatter, R"({"categories": ["a"], "series": [{"values": [2]}]})",
         "invalid input: category data does not fit a scatter chart, which takes XY data"},
        {scatter, R"({"series": [{"x_values": [1], "values": [2], "sizes": [3]}]})",
         "invalid input: bubble data does not fit a scatter chart, which takes XY data"},
        {bubble, R"({"series": [{"x_values": [1], "values": [2]}]})",
         "invalid input: XY data does not fit a bubble chart, which takes bubble data"},
        {empty, R"({"categories": ["a"], "series": [{"values": [2]}]})",
         "invalid input: the chart has no series for new data to follow"},
        {prefixed, R"({"categories": ["a"], "series": [{"values": [2]}]})",
         "invalid input: chart elements written with the prefix '' instead of 'c' cannot be rewritten"},
    };
    // No ranges are needed here; the data itself decides each refusal.
    for (const Case& c : cases) EXPECT_EQ(rewritten(c.xml, c.json, {}), c.expected) << c.json;
}

}  // namespace
