/*
 * Declares the record returned when a chart is added to a slide, together with its field table.
 * The JSON writer and reader in fields.hpp walk that table in declaration order to name each
 * member.
 */
#pragma once
// Records of new charts.

#include <cstdint>
#include <string>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// A chart added with its chart part and the workbook behind it.
struct ChartAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::string relationship_id;
    std::string chart_part;
    std::string workbook_part;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

// PackageFacts is flattened, so its own fields appear at the top level after shape_id rather than
// under a nested key.
template <>
inline constexpr auto record_fields<ChartAddSummary> = fields(
    field("path", &ChartAddSummary::path), field("slide_index", &ChartAddSummary::slide_index),
    field("slide_part", &ChartAddSummary::slide_part), field("relationship_id", &ChartAddSummary::relationship_id),
    field("chart_part", &ChartAddSummary::chart_part), field("workbook_part", &ChartAddSummary::workbook_part),
    field("shape_id", &ChartAddSummary::shape_id), flattened(&ChartAddSummary::facts));

}  // namespace velbrix
