/*
 * Builds DrawingML chart XML from a fixed table of chart kinds. Each ChartKind supplies literal
 * fragments (plot element, head, per-series look and tail, plot tail) and an axis layout. plot_xml
 * writes one series element per data series, axes_xml adds the matching axis pair, and
 * chart_part_xml places both in a chart space whose externalData names the workbook relationship.
 * chart_frame_xml builds the slide's graphic frame that points at the chart part. Everything is
 * assembled through fill, so each template's placeholder order must match its argument list.
 */
#include "velbrix_core/charts/chart_builders.hpp"

#include <algorithm>
#include <iterator>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/charts/chart_cache_xml.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_escape.hpp"

namespace velbrix {

namespace {

// Series look shared by the bar and bubble kinds: negative values keep the series colour.
constexpr std::string_view bar_look = "<c:invertIfNegative val=\"0\"/>";
constexpr std::string_view bar_gap = "<c:gapWidth val=\"150\"/>";
// The stacked kinds overlap fully, so their series sit in one bar per category.
constexpr std::string_view stacked_bar_gap = "<c:gapWidth val=\"150\"/><c:overlap val=\"100\"/>";
constexpr std::string_view no_smoothing = "<c:smooth val=\"0\"/>";

// The fields of each row, in order: name, plot element, data shape, plot head, varyColors, series
// look, series tail, plot tail, axes, value-axis format. find_chart_kind searches by name and
// lists the names in this order in its error.
constexpr ChartKind kinds[] = {
    {"bar_clustered", "barChart", ChartDataShape::Categories,
     "<c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>", false, bar_look, "", bar_gap, ChartAxes::CategoryUp,
     "General"},
    {"bar_stacked", "barChart", ChartDataShape::Categories, "<c:barDir val=\"bar\"/><c:grouping val=\"stacked\"/>",
     false, bar_look, "", stacked_bar_gap, ChartAxes::CategoryUp, "General"},
    {"bar_stacked_100", "barChart", ChartDataShape::Categories,
     "<c:barDir val=\"bar\"/><c:grouping val=\"percentStacked\"/>", false, bar_look, "", stacked_bar_gap,
     ChartAxes::CategoryUp, "0%"},
    {"column_clustered", "barChart", ChartDataShape::Categories,
     "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>", false, bar_look, "", bar_gap, ChartAxes::CategoryDown,
     "General"},
    {"column_stacked", "barChart", ChartDataShape::Categories, "<c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>",
     false, bar_look, "", stacked_bar_gap, ChartAxes::CategoryDown, "General"},
    {"column_stacked_100", "barChart", ChartDataShape::Categories,
     "<c:barDir val=\"col\"/><c:grouping val=\"percentStacked\"/>", false, bar_look, "", stacked_bar_gap,
     ChartAxes::CategoryDown, "0%"},
    // A line without markers says so in every series; with markers, each series takes the automatic one.
    {"line", "lineChart", ChartDataShape::Categories, "<c:grouping val=\"standard\"/>", false,
     "<c:marker><c:symbol val=\"none\"/></c:marker>", no_smoothing, "<c:marker val=\"1\"/>", ChartAxes::CategoryDown,
     "General"},
    {"line_markers", "lineChart", ChartDataShape::Categories, "<c:grouping val=\"standard\"/>", false, "",
     no_smoothing, "<c:marker val=\"1\"/>", ChartAxes::CategoryDown, "General"},
    {"pie", "pieChart", ChartDataShape::Categories, "", true, "", "", "<c:firstSliceAng val=\"0\"/>", ChartAxes::None,
     "General"},
    {"doughnut", "doughnutChart", ChartDataShape::Categories, "", true, "", "",
     "<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/>", ChartAxes::None, "General"},
    {"area", "areaChart", ChartDataShape::Categories, "<c:grouping val=\"standard\"/>", false, "", "", "",
     ChartAxes::CategoryDown, "General"},
    // Markers only: the line between the points is not drawn.
    {"scatter", "scatterChart", ChartDataShape::Xy, "<c:scatterStyle val=\"lineMarker\"/>", false,
     "<c:spPr><a:ln w=\"19050\"><a:noFill/></a:ln></c:spPr>", no_smoothing, "", ChartAxes::Values, "General"},
    {"bubble", "bubbleChart", ChartDataShape::Bubble, "", false, bar_look, "<c:bubble3D val=\"0\"/>",
     "<c:bubbleScale val=\"100\"/><c:showNegBubbles val=\"0\"/>", ChartAxes::Values, "General"},
};

// Three arguments, in order: the plot element, the axes, and the workbook relationship id.
constexpr std::string_view chart_space_template =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<c:date1904 val=\"0\"/><c:roundedCorners val=\"0\"/><c:chart><c:autoTitleDeleted val=\"0\"/>"
    "<c:plotArea><c:layout/>{}{}</c:plotArea><c:legend><c:legendPos val=\"r\"/><c:overlay val=\"0\"/></c:legend>"
    "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>"
    "<c:externalData r:id=\"{}\"><c:autoUpdate val=\"0\"/></c:externalData></c:chartSpace>";

// Example: {0} and the closing {0} take the plot element name. The {} after them count on from 1,
// so head, varyColors, series, plot tail and axis ids take arguments 1 to 5.
constexpr std::string_view plot_template = "<c:{0}>{}<c:varyColors val=\"{}\"/>{}{}{}</c:{0}>";

// Both {0} take the series index; the {} after them take arguments 1 to 4: name, look, data and
// tail.
constexpr std::string_view series_template = "<c:ser><c:idx val=\"{0}\"/><c:order val=\"{0}\"/>{}{}{}{}</c:ser>";

constexpr std::string_view axis_ids_template = "<c:axId val=\"{}\"/><c:axId val=\"{}\"/>";

// {0} this axis' id, {1} the crossing axis' id, {2} its position.
constexpr std::string_view category_axis_template =
    "<c:catAx><c:axId val=\"{0}\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"{2}\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark val=\"out\"/>"
    "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"{1}\"/>"
    "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/>"
    "<c:noMultiLvlLbl val=\"0\"/></c:catAx>";

// {0} this axis' id, {1} the crossing axis' id, {2} its position, {3} gridlines, {4} number
// format, {5} whether the format is the data's, {6} where it crosses the other axis.
constexpr std::string_view value_axis_template =
    "<c:valAx><c:axId val=\"{0}\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"{2}\"/>{3}<c:numFmt formatCode=\"{4}\" sourceLinked=\"{5}\"/><c:majorTickMark val=\"out\"/>"
    "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"{1}\"/>"
    "<c:crosses val=\"autoZero\"/><c:crossBetween val=\"{6}\"/></c:valAx>";

// Only the values' axis gets gridlines.
constexpr std::string_view gridlines = "<c:majorGridlines/>";
// A kind whose value format equals this one is written as linked to the data's own format.
constexpr std::string_view data_format = "General";

// The axis ids of a chart: the first axis (categories or x values), the second (values).
constexpr std::string_view first_axis_id = "500000001";
// Fixed ids are enough because a chart part has at most one axis pair; plot_xml and axes_xml must
// both use these same two.
constexpr std::string_view second_axis_id = "500000002";

// The two axes of a plot that has them: categories or x values first, then the values with
// gridlines across.
struct AxisPair {
    ChartAxes axes;
    std::string_view first_template;
    std::string_view first_position;
    std::string_view second_position;
    std::string_view cross_between;  // where the values' axis crosses: between categories or on them
};

// Bar kinds (CategoryUp) put categories on the left and values along the bottom. Scatter and
// bubble (Values) use a value axis for x as well, crossing at midCat.
constexpr AxisPair axis_pairs[] = {
    {ChartAxes::CategoryDown, category_axis_template, "b", "l", "between"},
    {ChartAxes::CategoryUp, category_axis_template, "l", "b", "between"},
    {ChartAxes::Values, value_axis_template, "b", "l", "midCat"},
};

// Seven {} in order: shape id, name number, x, y, cx, cy and the chart relationship id.
constexpr std::string_view frame_template =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"{}\" name=\"Chart {}\"/><p:cNvGraphicFramePr>"
    "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr><p:xfrm>"
    "<a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></p:xfrm><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"{}\"/>"
    "</a:graphicData></a:graphic></p:graphicFrame>";

// element("c:val", "x") gives "<c:val>x</c:val>".
std::string element(std::string_view name, std::string_view content) {
    return fill("<{0}>{}</{0}>", {name, content});
}

std::string axes_xml(const ChartKind& kind) {
    const auto pair = std::ranges::find(axis_pairs, kind.axes, &AxisPair::axes);
    // Kinds with ChartAxes::None (pie and doughnut) match no row and get no axes.
    if (pair == std::end(axis_pairs)) return {};
    // "1" only when the kind's format is General; bar_stacked_100 uses "0%" and so gets
    // sourceLinked 0.
    const std::string_view linked = kind.value_format == data_format ? "1" : "0";
    // The category template reads only {0} to {2}. When the first axis uses the value template, x
    // gets no gridlines, the General format and sourceLinked 1.
    return fill(pair->first_template, {first_axis_id, second_axis_id, pair->first_position, "", data_format, "1",
                                       pair->cross_between}) +
           fill(value_axis_template, {second_axis_id, first_axis_id, pair->second_position, gridlines,
                                      xml_attr(kind.value_format), linked, pair->cross_between});
}

// The series' data sources: categories and values, or x and y values (and sizes).
std::string series_data_xml(const ChartData& data, const ChartSeriesData& series, const SeriesRanges& ranges) {
    // number_format applies only to the values (y); categories, x values and bubble sizes stay
    // General.
    const std::string values_format = data.number_format.value_or(std::string(data_format));
    if (data.shape() == ChartDataShape::Categories) {
        std::string categories;
        // With no categories, c:cat is left out of the series.
        if (!data.categories.empty())
            categories = element("c:cat", category_reference_xml(ranges.categories, data.categories));
        return categories + element("c:val", number_reference_xml(ranges.values, values_format, series.values));
    }
    // For Xy and Bubble data the x values are dereferenced without a test, so they must be
    // present; sizes are added only when given.
    std::string xml = element("c:xVal", number_reference_xml(ranges.x_values, data_format, *series.x_values)) +
                      element("c:yVal", number_reference_xml(ranges.values, values_format, series.values));
    if (series.sizes) xml += element("c:bubbleSize", number_reference_xml(ranges.sizes, data_format, *series.sizes));
    return xml;
}

std::string series_xml(const ChartKind& kind, const ChartData& data, std::size_t index, const SeriesRanges& ranges) {
    const ChartSeriesData& series = data.series[index];
    // dec(index) fills both idx and order, so the series keep the order of data.series.
    return fill(series_template, {dec(index), series_name_xml(ranges.name, series.name), kind.series_look,
                                  series_data_xml(data, series, ranges), kind.series_tail});
}

std::string plot_xml(const ChartKind& kind, const ChartData& data, const std::vector<SeriesRanges>& ranges) {
    std::string series;
    // ranges.at(i) throws std::out_of_range when there are fewer ranges than series.
    for (std::size_t i = 0; i < data.series.size(); ++i) series += series_xml(kind, data, i, ranges.at(i));
    // These axis ids inside the plot must equal the ones axes_xml writes.
    const std::string axis_ids =
        kind.axes == ChartAxes::None ? std::string() : fill(axis_ids_template, {first_axis_id, second_axis_id});
    return fill(plot_template, {kind.plot, kind.head, kind.vary_colors ? "1" : "0", series, kind.plot_tail, axis_ids});
}

}  // namespace

std::span<const ChartKind> chart_kinds() { return kinds; }

Result<const ChartKind*> find_chart_kind(std::string_view chart_type) {
    // The name must match exactly, case included.
    const auto kind = std::ranges::find(kinds, chart_type, &ChartKind::name);
    if (kind != std::end(kinds)) return &*kind;
    std::string listed;
    // Gives e.g. "bar_clustered, bar_stacked, …, bubble", in table order.
    for (const ChartKind& k : kinds) listed += (listed.empty() ? "" : ", ") + std::string(k.name);
    return failure(Message::ValueNotInList, {"chart_type", chart_type, listed});
}

std::string chart_part_xml(const ChartKind& kind, const ChartData& data, const std::vector<SeriesRanges>& ranges,
                           std::string_view workbook_id) {
    // The workbook id is escaped for use in an attribute.
    return fill(chart_space_template, {plot_xml(kind, data, ranges), axes_xml(kind), xml_attr(workbook_id)});
}

std::string chart_frame_xml(std::uint64_t shape_id, std::string_view chart_id, const MediaFrame& frame) {
    // The name number is the shape id less one: id 5 gives "Chart 4", and id 0 gives "Chart 0".
    return fill(frame_template, {dec(shape_id), dec(shape_id == 0 ? 0 : shape_id - 1), dec(frame.x), dec(frame.y),
                                 dec(frame.cx), dec(frame.cy), xml_attr(chart_id)});
}

}  // namespace velbrix
