#pragma once
// The charts of a slide (graphic frames whose graphic data is a chart) and the workbook behind a
// chart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_part.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// The graphic data kind of a chart.
inline constexpr std::string_view chart_graphic_uri = "http://schemas.openxmlformats.org/drawingml/2006/chart";

struct SlideChart {
    std::uint64_t chart_index = 0, shape_id = 0;
    std::string name, relationship_id, chart_part;
};

// Graphic frames whose graphic data is a c:chart, in document order, groups at any depth included;
// within mc:AlternateContent only the first branch that has one counts. InvalidInput "chart
// relationship {} of {} was not found" when the slide has no relationship of a chart's id; Xml
// for malformed XML.
[[nodiscard]] Result<std::vector<SlideChart>> find_slide_charts(std::string_view slide_part, std::string_view slide_xml,
                                                                const std::vector<RelationshipSummary>& slide_rels);

// The chart of that index; InvalidInput "chart index {} was not found" when past the end.
[[nodiscard]] Result<SlideChart> find_slide_chart(std::string_view slide_part, std::string_view slide_xml,
                                                  const std::vector<RelationshipSummary>& slide_rels,
                                                  std::uint64_t chart_index);

struct ChartWorkbook {
    std::optional<std::string> part;
    bool external = false;
    std::optional<std::string> relationship_id;
};

// The workbook c:externalData names through the chart's relationships: an embedded package part
// (part = its name), or an external link (external = true, part = the target as stored); none
// (no c:externalData, or no relationship of its id): part empty.
[[nodiscard]] ChartWorkbook find_chart_workbook(std::string_view chart_part, const ChartModel& model,
                                                const std::vector<RelationshipSummary>& chart_rels);

}  // namespace velbrix
