#pragma once
// The model of a chart part: its plots, their series and the data sources of each series (the
// formula, the cached points), with the byte spans of the elements they come from, so that a
// rewrite can replace exactly those. Read in one streaming pass over the part.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

struct XmlSpan {
    std::size_t begin = 0, end = 0;  // byte offsets in the chart part's text, [begin, end)
};

enum class ChartSourceKind : std::uint8_t { StrRef, NumRef, MultiLevelStrRef, StrLit, NumLit, Text /* c:tx/c:v */ };

// A c:v, unescaped; numbers are the points of a numeric cache or literal.
struct ChartCell {
    bool is_number = false;
    std::string text;
};

// The points of one level, by idx; a missing one is nothing.
struct ChartLevel {
    std::vector<std::optional<ChartCell>> points;
};

// One of c:tx, c:cat, c:val, c:xVal, c:yVal, c:bubbleSize of a series.
struct ChartSource {
    XmlSpan element;  // the whole element, e.g. <c:cat>...</c:cat>
    ChartSourceKind kind = ChartSourceKind::StrRef;
    std::optional<std::string> formula;  // c:f, unescaped
    std::optional<std::string> format_code;
    std::vector<ChartLevel> levels;  // one, or the c:lvl of a multi-level source in XML order (leaf first)
};

struct ChartSeriesModel {
    XmlSpan element;  // <c:ser>...</c:ser>
    std::uint64_t idx = 0, order = 0;
    // c:tx, c:cat, c:val or c:yVal, c:xVal, c:bubbleSize
    std::optional<ChartSource> name, categories, values, x_values, sizes;
};

struct ChartPlotModel {
    XmlSpan element;   // e.g. <c:barChart>...</c:barChart>
    std::string type;  // the local name without "Chart": bar, bar3D, line, pie, doughnut, area, scatter, ...
    std::optional<std::string> bar_direction, grouping;
    std::vector<ChartSeriesModel> series;  // in c:order order (document order among equal ones)
};

struct ChartModel {
    std::vector<ChartPlotModel> plots;  // those of c:plotArea, in document order
    std::optional<std::string> title;   // the chart title's text: paragraphs joined by line feeds
    std::optional<std::string> external_data_id;  // c:externalData r:id
};

// The chart's model. Point lists are ptCount long, except that a ptCount beyond what the part
// could hold (larger than the part's length in bytes), or none, counts as the highest idx
// present plus one: memory and time stay linear in the part's size. Points at or past the
// count are left out; of points with the same idx the first counts. Xml errors for malformed
// XML (an element left open at the end included); InvalidInput when the root element is not
// c:chartSpace.
[[nodiscard]] Result<ChartModel> read_chart_model(std::string_view chart_xml);

// The number a cell's text stands for (leading and trailing white space and a leading "+"
// allowed, "NaN" and "INF" read as such); nothing for any other text.
[[nodiscard]] std::optional<double> chart_number(std::string_view text);

}  // namespace velbrix
