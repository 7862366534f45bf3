/*
 * Declares the records that describe the charts read from one slide, nested as slide reading,
 * charts, plots and series, down to cached points and labels. Plain records are serialised through
 * their field tables. Label and category values can be text, a number or absent, so they have
 * hand-written write_json overloads that pick the JSON shape for each value.
 */
#pragma once
// Records of reading chart data: the charts of a slide, their plots and series with the data
// their caches hold.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/models/fields.hpp"

namespace velbrix {

// One category label or x value: text, a number, or nothing (no point there).
struct ChartLabelValue {
    // Kind picks which of text or number is meaningful; the other keeps its default and is not
    // written.
    enum class Kind : std::uint8_t { None, Text, Number };
    Kind kind = Kind::None;
    std::string text;
    double number = 0;
};

// Writes one JSON value, never an object: None becomes null, Text a string and Number a number. A
// label list like {Text "Q1", None, Number 2} comes out as ["Q1", null, 2].
inline void write_json(JsonWriter& w, const ChartLabelValue& label) {
    switch (label.kind) {
        case ChartLabelValue::Kind::None: return w.null();
        case ChartLabelValue::Kind::Text: return w.value(label.text);
        case ChartLabelValue::Kind::Number: return w.value(label.number);
    }
}

// One category: a label, or for multi-level categories the list of labels from the outermost
// level to the leaf (nothing when the leaf has no point).
struct ChartCategoryValue {
    std::vector<ChartLabelValue> levels;
    // A category with levels becomes a JSON array only when this is set; otherwise just the first
    // level is written.
    bool multi_level = false;
};

// There are three shapes. A multi-level category with levels writes them as an array, e.g.
// ["2023", "Q1"]. An empty one writes null whatever multi_level says. Any other writes its front
// label alone.
inline void write_json(JsonWriter& w, const ChartCategoryValue& category) {
    if (category.multi_level && !category.levels.empty()) return w.value(category.levels);
    if (category.levels.empty()) return w.null();
    write_json(w, category.levels.front());
}

// The worksheet references (formulas) behind a series.
struct ChartSeriesReferences {
    std::optional<std::string> name;
    std::optional<std::string> categories;
    std::optional<std::string> values;
    std::optional<std::string> x_values;
    std::optional<std::string> sizes;
};

template <>
inline constexpr auto record_fields<ChartSeriesReferences> = fields(
    field("name", &ChartSeriesReferences::name), field("categories", &ChartSeriesReferences::categories),
    field("values", &ChartSeriesReferences::values), field("x_values", &ChartSeriesReferences::x_values),
    field("sizes", &ChartSeriesReferences::sizes));

using ChartPointValue = std::optional<double>;  // nothing: a blank point

struct ChartSeriesReading {
    std::optional<std::string> name;
    std::optional<std::vector<ChartCategoryValue>> categories;  // nothing for XY series
    // One entry per point, each optional, so a blank point keeps its position instead of shifting
    // the points after it.
    std::vector<ChartPointValue> values;
    std::optional<std::vector<ChartLabelValue>> x_values;
    std::optional<std::vector<ChartPointValue>> sizes;
    std::optional<std::string> number_format;
    // Being a declared record listed without flatten, references is written as a nested object
    // under the key "references".
    ChartSeriesReferences references;
};

template <>
inline constexpr auto record_fields<ChartSeriesReading> = fields(
    field("name", &ChartSeriesReading::name), field("categories", &ChartSeriesReading::categories),
    field("values", &ChartSeriesReading::values), field("x_values", &ChartSeriesReading::x_values),
    field("sizes", &ChartSeriesReading::sizes), field("number_format", &ChartSeriesReading::number_format),
    field("references", &ChartSeriesReading::references));

struct ChartPlotReading {
    std::string type;
    std::optional<std::string> bar_direction;
    std::optional<std::string> grouping;
    std::vector<ChartSeriesReading> series;
};

template <>
inline constexpr auto record_fields<ChartPlotReading> =
    fields(field("type", &ChartPlotReading::type), field("bar_direction", &ChartPlotReading::bar_direction),
           field("grouping", &ChartPlotReading::grouping), field("series", &ChartPlotReading::series));

struct ChartReading {
    std::uint64_t chart_index = 0;
    std::uint64_t shape_id = 0;
    std::string name;
    std::string chart_part;
    std::optional<std::string> workbook_part;
    bool workbook_external = false;
    std::optional<std::string> title;
    std::vector<ChartPlotReading> plots;
};

template <>
inline constexpr auto record_fields<ChartReading> =
    fields(field("chart_index", &ChartReading::chart_index), field("shape_id", &ChartReading::shape_id),
           field("name", &ChartReading::name), field("chart_part", &ChartReading::chart_part),
           field("workbook_part", &ChartReading::workbook_part),
           field("workbook_external", &ChartReading::workbook_external), field("title", &ChartReading::title),
           field("plots", &ChartReading::plots));

struct ChartDataReading {
    std::string path;
    std::uint64_t slide_index = 0;
    std::vector<ChartReading> charts;
};

template <>
inline constexpr auto record_fields<ChartDataReading> =
    fields(field("path", &ChartDataReading::path), field("slide_index", &ChartDataReading::slide_index),
           field("charts", &ChartDataReading::charts));

}  // namespace velbrix
