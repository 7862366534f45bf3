/*
 * Replaces one slide chart's data in a single package edit. replace_chart_data runs
 * replace_in_chart inside SlideEditor::edit_slides. That step finds the chart, parses its part and
 * checks that the data fits before writing anything. update_workbook then either writes the
 * embedded workbook and returns its ranges, or plans new ranges from the old formulas.
 * rewrite_chart_data uses those ranges to write the chart part, and the summary reports the series
 * added and removed.
 */
#include "velbrix_core/charts/chart_replace.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velbrix_core/charts/chart_part.hpp"
#include "velbrix_core/charts/chart_rewrite.hpp"
#include "velbrix_core/charts/chart_workbook.hpp"
#include "velbrix_core/charts/slide_charts.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

// What the replacement found and wrote.
struct ChartReplacement {
    SlideChart chart;
    ChartWorkbook workbook;
    // Set only once the embedded workbook has been written back.
    bool workbook_updated = false;
    // The count of the chart's series before the rewrite, used for the added and removed counts.
    std::size_t series_before = 0;
};

[[nodiscard]] std::optional<std::string> formula_of(const std::optional<ChartSource>& source) {
    return source ? source->formula : std::nullopt;
}

// The formulas of the chart's series as they stand, in data order.
[[nodiscard]] std::vector<SeriesRanges> current_ranges(const ChartModel& model) {
    // One entry per series in series_in_data_order, the same order the rewrite indexes ranges by.
    std::vector<SeriesRanges> ranges;
    for (const ChartSeriesModel* series : series_in_data_order(model))
        ranges.push_back({formula_of(series->name), formula_of(series->categories), formula_of(series->values),
                          formula_of(series->x_values), formula_of(series->sizes)});
    return ranges;
}

// The formulas the chart takes: from its embedded workbook, updated with the data, when the
// package holds one; else its own ranges grown or shrunk in place.
Result<std::vector<SeriesRanges>> update_workbook(SlideEditor& parts, ChartReplacement& replacement,
                                                  const std::vector<SeriesRanges>& old_ranges,
                                                  const ChartData& data) {
    const ChartWorkbook& workbook = replacement.workbook;
    // Falls back to planned ranges in three cases: an external link, no workbook part, or a named
    // part the package does not hold.
    if (workbook.external || !workbook.part || !parts.has_part(*workbook.part))
        return plan_chart_ranges(old_ranges, data);
    auto bytes = parts.read_part(*workbook.part);
    if (!bytes) return pass(bytes);
    auto update = update_chart_workbook(ByteView{*bytes}, old_ranges, data);
    if (!update) return pass(update);
    // The workbook is put before the chart part, which is written only after rewrite_chart_data
    // succeeds.
    parts.put_part(*workbook.part, std::move(update->workbook.bytes));
    replacement.workbook_updated = true;
    return std::move(update->ranges);
}

// Finds the chart on the slide, writes the data into its workbook and its part.
Result<ChartReplacement> replace_in_chart(SlideEditor& parts, const std::string& slide_part,
                                          std::uint64_t chart_index, const ChartData& data) {
    auto slide_xml = parts.read_part(slide_part);
    if (!slide_xml) return pass(slide_xml);
    auto slide_rels = parts.relationships(slide_part);
    if (!slide_rels) return pass(slide_rels);
    auto chart = find_slide_chart(slide_part, *slide_xml, *slide_rels, chart_index);
    if (!chart) return pass(chart);
    auto chart_xml = parts.read_optional_part(chart->chart_part);
    if (!chart_xml) return pass(chart_xml);
    if (!*chart_xml) return failure(Message::ChartPartNotFound, {chart->chart_part});
    auto model = read_chart_model(**chart_xml);
    if (!model) return pass(model);
    auto chart_rels = parts.relationships(chart->chart_part);
    if (!chart_rels) return pass(chart_rels);
    // Checks the fit before any part is put, so data that does not fit changes nothing.
    if (auto fits = check_chart_data_fits(*model, data); !fits) return pass(fits);
    ChartWorkbook workbook = find_chart_workbook(chart->chart_part, *model, *chart_rels);
    ChartReplacement replacement{std::move(*chart), std::move(workbook)};
    // Taken from the parsed model, before the rewrite changes the count.
    replacement.series_before = series_in_data_order(*model).size();
    auto ranges = update_workbook(parts, replacement, current_ranges(*model), data);
    if (!ranges) return pass(ranges);
    auto rewritten = rewrite_chart_data(**chart_xml, *model, data, *ranges);
    if (!rewritten) return pass(rewritten);
    parts.put_part(replacement.chart.chart_part, std::move(*rewritten));
    return replacement;
}

}  // namespace

Result<ChartReplaceSummary> replace_chart_data(std::string_view input, std::string_view output,
                                               std::uint64_t slide_index, std::uint64_t chart_index,
                                               const JsonArg<ChartData>& data) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    std::string slide_part;
    auto done = editor->edit_slides(
        slide_index, SlideEditing{SlideChange::MediaParts, [&](const std::vector<std::string>& slides,
                                                                SlideEditor& parts) {
            // Keeps the first edited slide's part name for the summary.
            slide_part = slides.front();
            return replace_in_chart(parts, slide_part, chart_index, data.value);
        }});
    if (!done) return pass(done);
    const ChartReplacement& replaced = done->value;
    // The std::min terms keep the unsigned subtraction from wrapping. With 3 series before and 5
    // after, added is 2 and removed is 0. With 4 before and 1 after, added is 0 and removed is 3.
    const std::size_t series_count = data.value.series.size();
    const std::size_t series_before = replaced.series_before;
    return ChartReplaceSummary{std::string(output), slide_index, std::move(slide_part), chart_index,
                               replaced.chart.chart_part, replaced.workbook.part, replaced.workbook_updated,
                               replaced.workbook.external, series_count, data.value.categories.size(),
                               series_count - std::min(series_count, series_before),
                               series_before - std::min(series_count, series_before), done->facts};
}

}  // namespace velbrix
