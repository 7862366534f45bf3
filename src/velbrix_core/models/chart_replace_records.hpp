#pragma once
// Records of chart data replacement.

#include <cstdint>
#include <optional>
#include <string>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// New data in a chart: its part, and its workbook where it has one in the package.
struct ChartReplaceSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::uint64_t chart_index = 0;
    std::string chart_part;
    std::optional<std::string> workbook_part;  // nothing when the chart names no workbook
    bool workbook_updated = false;
    bool workbook_external = false;
    std::uint64_t series_count = 0;
    std::uint64_t category_count = 0;
    std::uint64_t series_added = 0;
    std::uint64_t series_removed = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<ChartReplaceSummary> = fields(
    field("path", &ChartReplaceSummary::path), field("slide_index", &ChartReplaceSummary::slide_index),
    field("slide_part", &ChartReplaceSummary::slide_part), field("chart_index", &ChartReplaceSummary::chart_index),
    field("chart_part", &ChartReplaceSummary::chart_part), field("workbook_part", &ChartReplaceSummary::workbook_part),
    field("workbook_updated", &ChartReplaceSummary::workbook_updated),
    field("workbook_external", &ChartReplaceSummary::workbook_external),
    field("series_count", &ChartReplaceSummary::series_count),
    field("category_count", &ChartReplaceSummary::category_count),
    field("series_added", &ChartReplaceSummary::series_added),
    field("series_removed", &ChartReplaceSummary::series_removed), flattened(&ChartReplaceSummary::facts));

}  // namespace velbrix
