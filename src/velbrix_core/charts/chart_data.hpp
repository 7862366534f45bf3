#pragma once
// The data of a chart as a caller gives it (data_json): categories and series of values, or
// for XY charts series of x and y values (and bubble sizes). Read through the field tables,
// with readers of its own for numbers (finite only, their text kept as written) and labels.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/fields.hpp"

namespace velbrix {

// A number as the caller's JSON wrote it: the value for checks, the text for writing (a JSON
// number is also a valid number of a worksheet or chart cache).
struct ChartNumber {
    double value = 0;
    std::string text;
};

// A category label: text, or a number.
struct ChartLabel {
    bool is_number = false;
    std::string text;
};

// One category: one label, or for multi-level categories the labels from the outermost level
// to the leaf.
struct ChartCategory {
    std::vector<ChartLabel> levels;
};

using ChartPoint = std::optional<ChartNumber>;  // nothing: a blank point (JSON null)

struct ChartSeriesData {
    std::optional<std::string> name;
    std::vector<ChartPoint> values;  // the y values of an XY series
    std::optional<std::vector<ChartPoint>> x_values;
    std::optional<std::vector<ChartPoint>> sizes;
};

// What a chart's data is: labelled categories, x and y values, or x and y values with sizes.
enum class ChartDataShape : std::uint8_t { Categories, Xy, Bubble };

struct ChartData {
    std::vector<ChartCategory> categories;  // empty for XY data
    std::vector<ChartSeriesData> series;
    std::optional<std::string> number_format;  // format code of the values, e.g. "0.0%"

    // Levels of each category: 1 without categories.
    [[nodiscard]] std::size_t level_count() const {
        return categories.empty() ? 1 : categories.front().levels.size();
    }
    // Categories or x values: the series agree (checked when read).
    [[nodiscard]] ChartDataShape shape() const {
        if (series.empty() || !series.front().x_values) return ChartDataShape::Categories;
        return series.front().sizes ? ChartDataShape::Bubble : ChartDataShape::Xy;
    }
    // The points of each series: the categories, else the longest series.
    [[nodiscard]] std::size_t point_count() const;
};

template <>
inline constexpr auto record_fields<ChartSeriesData> =
    fields(field("name", &ChartSeriesData::name), field("values", &ChartSeriesData::values),
           field("x_values", &ChartSeriesData::x_values), field("sizes", &ChartSeriesData::sizes));
template <>
inline constexpr auto record_fields<ChartData> =
    fields(defaulted_field("categories", &ChartData::categories), field("series", &ChartData::series),
           field("number_format", &ChartData::number_format));

namespace json {
template <>
inline constexpr std::string_view record_name<ChartSeriesData> = "ChartSeriesData";
template <>
inline constexpr std::string_view record_name<ChartData> = "ChartData";

// A finite number; its text as written.
template <>
struct Reader<ChartNumber> {
    static std::expected<ChartNumber, Error> read(Cursor& c);
};
// A string or a finite number.
template <>
struct Reader<ChartLabel> {
    static std::expected<ChartLabel, Error> read(Cursor& c);
};
// A label, or a non-empty list of labels (outermost level first).
template <>
struct Reader<ChartCategory> {
    static std::expected<ChartCategory, Error> read(Cursor& c);
};
}  // namespace json

// data_json read and checked for consistency: at least one series; series as long as the
// categories; x values and sizes as long as the values, in every series or none; categories of
// one depth; no categories beside x values.
template <>
[[nodiscard]] std::expected<JsonArg<ChartData>, std::string> parse_json_arg<ChartData>(std::string_view text);

// The data's shape against the shape a chart of `chart_type` takes: "{} data does not fit a {}
// chart, which takes {} data".
[[nodiscard]] Result<void> check_data_fits(const ChartData& data, ChartDataShape wanted, std::string_view chart_type);

// "category", "XY", "bubble".
[[nodiscard]] std::string_view shape_name(ChartDataShape shape);

}  // namespace velbrix
