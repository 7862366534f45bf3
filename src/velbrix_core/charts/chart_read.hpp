#pragma once
// Reading the data of a slide's charts from their caches (no workbook is opened, so a chart
// without one reads the same).

#include <cstdint>
#include <string_view>

#include "velbrix_core/charts/chart_part.hpp"
#include "velbrix_core/models/chart_read_records.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

// Every chart of the slide (see find_slide_charts) with its plots, series and their data.
// InvalidInput "slide index {} was not found" past the last slide, "chart part {} was not
// found" when a chart's part is missing, "chart part {}: ..." (of the underlying kind) when
// it cannot be read as a chart.
[[nodiscard]] Result<ChartDataReading> read_chart_data(std::string_view input, std::uint64_t slide_index);

// A plot of the model as the reading shows it.
[[nodiscard]] ChartPlotReading plot_reading(const ChartPlotModel& plot);

}  // namespace velbrix
