#pragma once
// The XML of a new chart: the chart part for each chart type we build (one row of a table per
// type: plot element, bar direction, grouping, series look, axes) and the graphic frame that
// shows the chart on a slide.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/charts/chart_sheet_layout.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"

namespace velbrix {

// The axes a plot stands on.
enum class ChartAxes : std::uint8_t {
    None,          // pie, doughnut
    CategoryDown,  // categories along the bottom, values up the left (column, line, area)
    CategoryUp,    // categories up the left, values along the bottom (bar)
    Values,        // x values along the bottom, y values up the left (scatter, bubble)
};

// One chart type: how its plot element, its series and its axes are written.
struct ChartKind {
    std::string_view name;          // the chart_type
    std::string_view plot;          // the plot element, c:barChart ...
    ChartDataShape shape;           // the data it takes
    std::string_view head;          // plot children before c:varyColors (direction, grouping, style)
    bool vary_colors;               // one color per point
    std::string_view series_look;   // series children between c:tx and the data (c:spPr, c:marker, ...)
    std::string_view series_tail;   // series children after the data (c:smooth, c:bubble3D)
    std::string_view plot_tail;     // plot children after the series, before the axis ids
    ChartAxes axes;
    std::string_view value_format;  // the value axis' number format ("General": the data's)
};

// The chart types we build, in the order they are listed.
[[nodiscard]] std::span<const ChartKind> chart_kinds();

// The kind named `chart_type`; "chart_type {} is not one of {}" otherwise.
[[nodiscard]] Result<const ChartKind*> find_chart_kind(std::string_view chart_type);

// The chart part: `data` plotted as `kind` with a legend (and axes where the kind has them),
// series tied to the worksheet through `ranges` (one per series), the workbook named by the
// chart's relationship `workbook_id`.
[[nodiscard]] std::string chart_part_xml(const ChartKind& kind, const ChartData& data,
                                         const std::vector<SeriesRanges>& ranges, std::string_view workbook_id);

// A graphic frame showing the chart of the slide's relationship `chart_id`; named "Chart {id - 1}".
[[nodiscard]] std::string chart_frame_xml(std::uint64_t shape_id, std::string_view chart_id, const MediaFrame& frame);

}  // namespace velbrix
