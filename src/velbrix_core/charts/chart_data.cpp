/*
 * Reads a chart's data_json and checks that its parts agree. The json::Reader specialisations
 * cover values the field tables cannot: finite numbers that keep their written text, labels that
 * are strings or numbers, and categories given as one label or as a list. parse_json_arg reads the
 * record, then checks category depth before the series rules, and returns the first failure as
 * text. check_data_fits then compares the data's shape with the shape a chart type takes.
 */
#include "velbrix_core/charts/chart_data.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace json {

std::expected<ChartNumber, Error> Reader<ChartNumber>::read(Cursor& c) {
    auto v = c.scalar();
    if (!v) return pass(v);
    if (v->kind != Kind::Unsigned && v->kind != Kind::Signed && v->kind != Kind::Float)
        return std::unexpected(c.invalid_type(*v, "a finite number"));
    double value = v->float_number;
    // An integer that fits its type is converted from the integer reading; otherwise the float
    // reading stands. The stored text is the number as written, so 1.50 stays "1.50".
    if (v->kind != Kind::Float && v->fits)
        value = v->kind == Kind::Unsigned ? static_cast<double>(v->unsigned_number)
                                          : static_cast<double>(v->signed_number);
    if (!std::isfinite(value)) return std::unexpected(c.invalid_value(*v, "a finite number"));
    return ChartNumber{value, std::string(v->number)};
}

std::expected<ChartLabel, Error> Reader<ChartLabel>::read(Cursor& c) {
    if (c.peek() == '"') {
        auto text = c.string();
        if (!text) return pass(text);
        return ChartLabel{false, std::move(*text)};
    }
    const char next = c.peek();
    // Only a quote, a minus sign or a digit can start a label, so true, null or an object is
    // refused here with a message naming both accepted types.
    if (next != '-' && (next < '0' || next > '9')) return std::unexpected(refuse_type(c, "a string or a number"));
    auto number = Reader<ChartNumber>::read(c);
    if (!number) return pass(number);
    // The numeric value is dropped: a number label keeps only its text and the flag that later
    // selects c:numRef.
    return ChartLabel{true, std::move(number->text)};
}

std::expected<ChartCategory, Error> Reader<ChartCategory>::read(Cursor& c) {
    if (c.peek() != '[') {
        auto label = Reader<ChartLabel>::read(c);
        if (!label) return pass(label);
        return ChartCategory{{std::move(*label)}};
    }
    auto levels = Reader<std::vector<ChartLabel>>::read(c);
    if (!levels) return pass(levels);
    // The writers read a category's leaf through levels.back(), so a category with no labels is
    // refused here.
    if (levels->empty()) return std::unexpected(c.here("a category with no labels"));
    return ChartCategory{std::move(*levels)};
}

}  // namespace json

namespace {

using Check = std::expected<void, std::string>;

// Indexes are zero-based, so the first series is "series 0".
std::string series_label(std::size_t index) { return fill("series {}", {std::to_string(index)}); }

Check check_categories(const ChartData& data) {
    const std::size_t depth = data.level_count();
    for (std::size_t i = 0; i < data.categories.size(); ++i)
        if (data.categories[i].levels.size() != depth)
            return std::unexpected(fill("category {} has {} levels where the first has {}",
                                        {std::to_string(i), std::to_string(data.categories[i].levels.size()),
                                         std::to_string(depth)}));
    return {};
}

// A list of the series beside its values: present exactly when the first series has it, and
// as long as the values.
Check check_companion(const ChartData& data, std::size_t index, std::string_view name,
                      const std::optional<std::vector<ChartPoint>> ChartSeriesData::*member) {
    const ChartSeriesData& series = data.series[index];
    // The first series decides whether the list is expected. If series 0 has x_values and series 2
    // has none, the message is "series 2 has no x_values where the first series has them".
    const bool wanted = (data.series.front().*member).has_value();
    const auto& list = series.*member;
    if (list.has_value() != wanted)
        return std::unexpected(fill(wanted ? "{} has no {} where the first series has them"
                                           : "{} has {} where the first series has none",
                                    {series_label(index), name}));
    if (list && list->size() != series.values.size())
        return std::unexpected(fill("{} has {} {} for {} values", {series_label(index), std::to_string(list->size()),
                                                                  name, std::to_string(series.values.size())}));
    return {};
}

Check check_series(const ChartData& data) {
    if (data.series.empty()) return std::unexpected("chart data has no series");
    // Only the first series is tested here; the companion checks in the loop then make every other
    // series agree with it.
    if (!data.categories.empty() && data.series.front().x_values)
        return std::unexpected("chart data has both categories and x_values; XY data takes no categories");
    if (data.series.front().sizes && !data.series.front().x_values)
        return std::unexpected(fill("{} has sizes but no x_values", {series_label(0)}));
    for (std::size_t i = 0; i < data.series.size(); ++i) {
        const ChartSeriesData& series = data.series[i];
        // Without categories the series may differ in length, and point_count takes the longest.
        if (!data.categories.empty() && series.values.size() != data.categories.size())
            return std::unexpected(fill("{} has {} values for {} categories",
                                        {series_label(i), std::to_string(series.values.size()),
                                         std::to_string(data.categories.size())}));
        if (auto checked = check_companion(data, i, "x_values", &ChartSeriesData::x_values); !checked) return checked;
        if (auto checked = check_companion(data, i, "sizes", &ChartSeriesData::sizes); !checked) return checked;
    }
    return {};
}

// The array is indexed by the ChartDataShape value, so its order must follow the enum.
constexpr std::string_view shape_names[] = {"category", "XY", "bubble"};

}  // namespace

std::size_t ChartData::point_count() const {
    if (!categories.empty()) return categories.size();
    std::size_t longest = 0;
    for (const ChartSeriesData& s : series) longest = std::max(longest, s.values.size());
    return longest;
}

template <>
std::expected<JsonArg<ChartData>, std::string> parse_json_arg<ChartData>(std::string_view text) {
    auto data = json::read_text<ChartData>(text);
    if (!data) return pass(data);
    if (auto checked = check_categories(*data); !checked) return std::unexpected(std::move(checked.error()));
    if (auto checked = check_series(*data); !checked) return std::unexpected(std::move(checked.error()));
    return JsonArg<ChartData>{std::move(*data)};
}

std::string_view shape_name(ChartDataShape shape) { return shape_names[static_cast<std::size_t>(shape)]; }

Result<void> check_data_fits(const ChartData& data, ChartDataShape wanted, std::string_view chart_type) {
    if (data.shape() == wanted) return {};
    return failure(Message::ChartDataMismatch, {shape_name(data.shape()), chart_type, shape_name(wanted)});
}

}  // namespace velbrix
