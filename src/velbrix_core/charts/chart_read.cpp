/*
 * Reads the data of every chart on one slide from the chart parts' caches, opening no workbook.
 * read_chart_data opens the package, finds the slide's charts and hands each to read_chart, which
 * parses the chart part with read_chart_model and finds its workbook. plot_reading and
 * series_reading then turn each model series into its reading: names, labels, numbers, categories
 * and formulas. The first failure at any step ends the whole reading.
 */
#include "velbrix_core/charts/chart_read.hpp"

#include <algorithm>
#include <utility>

#include "velbrix_core/charts/slide_charts.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

using Kind = ChartLabelValue::Kind;

// A text cell reads as text; a number cell as its number, or as its text when that is no number.
ChartLabelValue label_of(const std::optional<ChartCell>& cell) {
    // A missing point gives a default-constructed value, so positions stay aligned with idx.
    if (!cell) return {};
    // A number cell whose text chart_number rejects falls through to text: an is_number cell "n/a"
    // reads as Text "n/a".
    if (cell->is_number)
        if (const auto number = chart_number(cell->text)) return ChartLabelValue{Kind::Number, {}, *number};
    return ChartLabelValue{Kind::Text, cell->text, 0};
}

// Only the first level is read; for a multi-level source that is the leaf level. A source with no
// levels gives no labels.
std::vector<ChartLabelValue> labels_of(const ChartSource& source) {
    std::vector<ChartLabelValue> labels;
    if (source.levels.empty()) return labels;
    labels.reserve(source.levels.front().points.size());
    for (const auto& cell : source.levels.front().points) labels.push_back(label_of(cell));
    return labels;
}

std::vector<ChartPointValue> numbers_of(const ChartSource& source) {
    std::vector<ChartPointValue> numbers;
    if (source.levels.empty()) return numbers;
    numbers.reserve(source.levels.front().points.size());
    for (const auto& cell : source.levels.front().points)
        numbers.push_back(cell ? chart_number(cell->text) : std::nullopt);
    return numbers;
}

// Multi-level categories: for each leaf point, its label after those of its parents, outermost
// first. A leaf's parent in a level is the last point at or before the leaf's idx (the level's
// first point when none is); a level without points ends the chain, as Excel's grouping reads.
std::vector<ChartCategoryValue> multi_level_categories(const ChartSource& source) {
    const auto& leaf = source.levels.front().points;
    std::vector<ChartCategoryValue> categories(leaf.size());
    // Counts levels up to the first one without any present point. For levels [leaf, L1 with
    // points, L2 empty, L3 with points], chain ends at 2 and L3 is ignored.
    std::size_t chain = 1;  // levels that take part, the leaf included
    while (chain < source.levels.size()) {
        const auto& points = source.levels[chain].points;
        if (std::ranges::none_of(points, [](const auto& p) { return p.has_value(); })) break;
        ++chain;
    }
    // Each parent starts as its level's first present point. Every level in the chain has one, so
    // parents[level] is non-null when it is used below.
    std::vector<const std::optional<ChartCell>*> parents(chain, nullptr);
    for (std::size_t level = 1; level < chain; ++level)
        for (const auto& point : source.levels[level].points)
            if (point && !parents[level]) parents[level] = &point;
    for (std::size_t i = 0; i < leaf.size(); ++i) {
        categories[i].multi_level = true;
        // Parents advance even at idx values where the leaf is missing, so "last point at or
        // before idx" holds for later leaves.
        for (std::size_t level = 1; level < chain; ++level) {
            const auto& points = source.levels[level].points;
            if (i < points.size() && points[i]) parents[level] = &points[i];
        }
        // A missing leaf keeps an entry marked multi_level but with no labels.
        if (!leaf[i]) continue;
        // Walks from the outermost level down. For levels [["Q1","Q2"],["East"]], leaf 1 keeps
        // East (level 1 has no point 1) and reads ["East","Q2"].
        for (std::size_t level = chain; level-- > 1;) categories[i].levels.push_back(label_of(*parents[level]));
        categories[i].levels.push_back(label_of(leaf[i]));
    }
    return categories;
}

std::vector<ChartCategoryValue> categories_of(const ChartSource& source) {
    // Only a multi-level reference with levels is grouped; any other kind wraps each label as a
    // one-level category.
    if (source.kind == ChartSourceKind::MultiLevelStrRef && !source.levels.empty())
        return multi_level_categories(source);
    std::vector<ChartCategoryValue> categories;
    for (ChartLabelValue& label : labels_of(source)) categories.push_back(ChartCategoryValue{{std::move(label)}});
    return categories;
}

std::optional<std::string> formula_of(const std::optional<ChartSource>& source) {
    return source ? source->formula : std::nullopt;
}

// The first point's text of a series name.
std::optional<std::string> name_of(const ChartSource& source) {
    if (!source.levels.empty())
        for (const auto& cell : source.levels.front().points)
            if (cell) return cell->text;
    // A name element without any present point reads as an empty name, not as nothing.
    return std::string();
}

ChartSeriesReading series_reading(const ChartSeriesModel& series) {
    ChartSeriesReading reading;
    if (series.name) reading.name = name_of(*series.name);
    // Categories are skipped when the series has x values, since those are read into x_values
    // instead.
    if (series.categories && !series.x_values) reading.categories = categories_of(*series.categories);
    if (series.values) {
        reading.values = numbers_of(*series.values);
        reading.number_format = series.values->format_code;
    }
    // X values are read as labels, so text x values keep their text.
    if (series.x_values) reading.x_values = labels_of(*series.x_values);
    if (series.sizes) reading.sizes = numbers_of(*series.sizes);
    // Formulas are collected whether or not their caches held points.
    reading.references = ChartSeriesReferences{formula_of(series.name), formula_of(series.categories),
                                               formula_of(series.values), formula_of(series.x_values),
                                               formula_of(series.sizes)};
    return reading;
}

// `error` of reading a chart part, naming the part, of the same kind.
std::unexpected<VelbrixError> chart_part_failure(std::string_view chart_part, const VelbrixError& error) {
    auto named = failure(Message::ChartPartFailed, {chart_part, error.message});
    // Replaces the kind failure() gave with the underlying error's kind, so an Xml error stays Xml
    // under the new message.
    named.error().kind = error.kind;
    return named;
}

Result<ChartReading> read_chart(const PackageReader& reader, SlideChart chart) {
    auto bytes = read_archive_bytes(reader, chart.chart_part);
    if (!bytes) return pass(bytes);
    // A successful read that holds nothing means the part is absent from the package.
    if (!*bytes) return failure(Message::ChartPartNotFound, {chart.chart_part});
    auto model = read_chart_model(**bytes);
    if (!model) return chart_part_failure(chart.chart_part, model.error());
    auto rels = read_relationships(reader, chart.chart_part);
    if (!rels) return pass(rels);
    ChartWorkbook workbook = find_chart_workbook(chart.chart_part, *model, *rels);
    ChartReading reading{chart.chart_index, chart.shape_id, std::move(chart.name), std::move(chart.chart_part),
                         std::move(workbook.part), workbook.external, std::move(model->title), {}};
    reading.plots.reserve(model->plots.size());
    for (const ChartPlotModel& plot : model->plots) reading.plots.push_back(plot_reading(plot));
    // The reading carries the title and the workbook found for the chart, besides its plots.
    return reading;
}

}  // namespace

ChartPlotReading plot_reading(const ChartPlotModel& plot) {
    ChartPlotReading reading{plot.type, plot.bar_direction, plot.grouping, {}};
    reading.series.reserve(plot.series.size());
    for (const ChartSeriesModel& series : plot.series) reading.series.push_back(series_reading(series));
    return reading;
}

Result<ChartDataReading> read_chart_data(std::string_view input, std::uint64_t slide_index) {
    auto reader = PackageReader::open(input);
    if (!reader) return pass(reader);
    auto slide_part = locate_slide(*reader, SlideRef::at(slide_index));
    if (!slide_part) return pass(slide_part);
    auto slide_xml = read_required_archive_bytes(*reader, *slide_part);
    if (!slide_xml) return pass(slide_xml);
    auto slide_rels = read_relationships(*reader, *slide_part);
    if (!slide_rels) return pass(slide_rels);
    auto charts = find_slide_charts(*slide_part, *slide_xml, *slide_rels);
    if (!charts) return pass(charts);
    // The result records the input and slide index ahead of the charts.
    ChartDataReading result{std::string(input), slide_index, {}};
    result.charts.reserve(charts->size());
    for (SlideChart& chart : *charts) {
        auto reading = read_chart(*reader, std::move(chart));
        // One chart that cannot be read fails the whole slide's reading.
        if (!reading) return pass(reading);
        result.charts.push_back(std::move(*reading));
    }
    return result;
}

}  // namespace velbrix
