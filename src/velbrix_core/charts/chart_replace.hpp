#pragma once
// New data for a chart on a slide: the chart part's caches and formulas, and the cells behind
// them in its embedded workbook, in one package rewrite. The slide itself does not change.

#include <cstdint>
#include <string_view>

#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/chart_replace_records.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

// The data of chart `chart_index` (graphic frames holding charts, in document order) of the
// slide at `slide_index` replaced with `data`. A chart whose workbook is linked from outside the
// package, or that has none, gets its caches and formulas only.
[[nodiscard]] Result<ChartReplaceSummary> replace_chart_data(std::string_view input, std::string_view output,
                                                             std::uint64_t slide_index, std::uint64_t chart_index,
                                                             const JsonArg<ChartData>& data);

}  // namespace velbrix
