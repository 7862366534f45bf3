#pragma once
// The workbook behind a chart: the cells that hold its data take new data (ranges grown or
// shrunk in place, or the data written afresh in the standard layout), and the range formulas
// the chart is to name come back with the new package.

#include <vector>

#include "velbrix_core/base/byte_buffer.hpp"
#include "velbrix_core/charts/chart_data.hpp"
#include "velbrix_core/charts/chart_sheet_layout.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

struct ChartWorkbookUpdate {
    ByteBuffer workbook;               // the new package
    std::vector<SeriesRanges> ranges;  // one per data series: the formulas to write into the chart
    bool moved = false;                // the data was written afresh in the standard layout
};

// `old_ranges`: one per series of the chart as it is (in data order, c:order across plots in
// document order). The cells behind the chart take the new data through update_workbook_cells:
// ranges grow or shrink in place where the cells they grow into are empty; otherwise the data
// is written afresh in the standard layout from the old block's top-left cell when every cell
// it takes held only this chart's data or nothing; otherwise refused naming the cell. Cells
// left over by shorter data are emptied. A data cell holding a formula is refused naming it.
// Added series take the next column (category charts) / the next column pair (XY); removed
// series' cells are emptied, except a table's header cells, which keep their column names.
// A formula naming a table column (`Table1[Series 2]`, `Table1[[#Headers],[Series 2]]`) is read
// as the cells it names and written back as a range; a table whose data rows the new ranges
// run past grows down to take them (refused past its side or into its totals row). Any other
// formula that is not one range of one sheet is refused.
[[nodiscard]] Result<ChartWorkbookUpdate> update_chart_workbook(ByteView xlsx, const std::vector<SeriesRanges>& old_ranges,
                                                                const ChartData& data);

// Without a workbook (none, or external): the same ranges grown or shrunk in place, no cell
// checked. A formula that is not one range of one sheet is kept as it is.
[[nodiscard]] std::vector<SeriesRanges> plan_chart_ranges(const std::vector<SeriesRanges>& old_ranges,
                                                          const ChartData& data);

}  // namespace velbrix
