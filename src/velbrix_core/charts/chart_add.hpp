#pragma once
// New charts on slides, each with an embedded workbook holding its data.

#include <cstdint>
#include <string_view>

#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/chart_add_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// A chart of `chart_type` showing `data` at the target: a chart part with a legend (and axes
// where the type has them) and a workbook of our own writing with the data on its one sheet,
// tied to the chart's series. The type, the data's fit to it and the frame are checked before
// anything is opened.
[[nodiscard]] Result<ChartAddSummary> add_slide_chart(std::string_view input, std::string_view output,
                                                      std::uint64_t slide_index, GroupTarget target,
                                                      std::string_view chart_type, std::uint64_t x_emu,
                                                      std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu,
                                                      const JsonArg<ChartData>& data);

}  // namespace velbrix
