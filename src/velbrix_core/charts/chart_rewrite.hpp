#pragma once
// New data written into a chart part in one pass of splices. Each series' name, categories and
// values (x values, y values and sizes for XY charts) become new elements with caches under
// the formulas given; series beyond the chart's are copies of the last series of the last plot
// that has any, placed after it with fresh c:idx and c:order values; series beyond the data are
// removed from the end. Every other byte of the part stays as it was: formatting, data labels,
// markers and extensions of the series, and everything outside them.

#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/charts/chart_part.hpp"
#include "velbrix_core/charts/chart_sheet_layout.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

// The chart's series in data order: plots in document order, the series of each by c:order.
[[nodiscard]] std::vector<const ChartSeriesModel*> series_in_data_order(const ChartModel& model);

// Whether the data has the shape each plot its series go to takes: XY data for scatter plots,
// bubble data for bubble plots, categories for the others. A chart without series takes none.
[[nodiscard]] Result<void> check_chart_data_fits(const ChartModel& model, const ChartData& data);

// The chart part `chart_xml` (read into `model`) with `data` in it. Data series i takes
// `ranges[i]` as its formulas; where a formula is missing, values are written as literals.
[[nodiscard]] Result<std::string> rewrite_chart_data(std::string_view chart_xml, const ChartModel& model,
                                                     const ChartData& data, const std::vector<SeriesRanges>& ranges);

}  // namespace velbrix
