#include "velbrix_core/charts/chart_rewrite.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/charts/chart_cache_xml.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// ---- where the data goes ------------------------------------------------------------------

// The shape of data a plot takes.
[[nodiscard]] ChartDataShape shape_of(const ChartPlotModel& plot) {
    if (plot.type == "bubble") return ChartDataShape::Bubble;
    return plot.type == "scatter" ? ChartDataShape::Xy : ChartDataShape::Categories;
}

[[nodiscard]] bool is_xy_plot(const ChartPlotModel& plot) { return shape_of(plot) != ChartDataShape::Categories; }

// The plot each data series goes to: that of the chart's series at its place, or for series
// beyond them, the last plot that has series (nothing when no plot has any).
[[nodiscard]] std::vector<const ChartPlotModel*> plots_of_data_series(const ChartModel& model, std::size_t count) {
    std::vector<const ChartPlotModel*> plots;
    const ChartPlotModel* last = nullptr;
    for (const ChartPlotModel& plot : model.plots) {
        for (std::size_t i = 0; i < plot.series.size() && plots.size() < count; ++i) plots.push_back(&plot);
        if (!plot.series.empty()) last = &plot;
    }
    if (last) plots.resize(count, last);
    return plots;
}

// ---- the elements of one series -----------------------------------------------------------

// One data element of a series (c:tx, c:cat, ...): whether the series has it, and what takes
// its place (nothing: the element goes).
struct SeriesElement {
    std::string_view local;
    bool present = false;
    std::optional<std::string> xml;
    bool written = false;
};

// What one data series brings to the series it goes to.
struct SeriesInput {
    const ChartData& data;
    const ChartSeriesData& series;
    const SeriesRanges& ranges;
};

[[nodiscard]] std::string_view format_of(const std::optional<ChartSource>& source) {
    return source && source->format_code ? std::string_view(*source->format_code) : std::string_view("General");
}

[[nodiscard]] std::optional<std::string> name_xml(const SeriesInput& in) {
    if (!in.series.name) return std::nullopt;
    return series_name_xml(in.ranges.name, in.series.name);
}

// Number categories keep the format the series had (dates stay dates).
[[nodiscard]] std::optional<std::string> categories_xml(const ChartSeriesModel& model, const SeriesInput& in) {
    if (in.data.categories.empty()) return std::nullopt;
    return wrapped_element("c", "cat",
                           category_reference_xml(in.ranges.categories, in.data.categories, format_of(model.categories)));
}

[[nodiscard]] std::optional<std::string> numbers_xml(std::string_view local, const std::optional<std::string>& formula,
                                                     std::string_view format_code,
                                                     const std::optional<std::vector<ChartPoint>>& points) {
    if (!points) return std::nullopt;
    return wrapped_element("c", local, number_reference_xml(formula, format_code, *points));
}

// The values' format: the data's, else the one the series has.
[[nodiscard]] std::string_view values_format(const ChartSeriesModel& model, const SeriesInput& in) {
    return in.data.number_format ? std::string_view(*in.data.number_format) : format_of(model.values);
}

// The data elements of a series of a category plot or of an XY plot, in schema order.
[[nodiscard]] std::vector<SeriesElement> series_elements(const ChartSeriesModel& model, bool xy, const SeriesInput& in) {
    if (!xy)
        return {{"tx", model.name.has_value(), name_xml(in)},
                {"cat", model.categories.has_value(), categories_xml(model, in)},
                {"val", model.values.has_value(),
                 numbers_xml("val", in.ranges.values, values_format(model, in), in.series.values)}};
    return {{"tx", model.name.has_value(), name_xml(in)},
            {"xVal", model.x_values.has_value(),
             numbers_xml("xVal", in.ranges.x_values, format_of(model.x_values), in.series.x_values)},
            {"yVal", model.values.has_value(),
             numbers_xml("yVal", in.ranges.values, values_format(model, in), in.series.values)},
            {"bubbleSize", model.sizes.has_value(),
             numbers_xml("bubbleSize", in.ranges.sizes, format_of(model.sizes), in.series.sizes)}};
}

// The new numbers of a copied series.
struct Renumbering {
    std::uint64_t idx = 0;
    std::uint64_t order = 0;
    std::string unique_id;  // for the c16:uniqueId of the copy
};

// Writes, before the series' child `e` (or its end tag), the elements the series lacks whose
// place is there.
void insert_missing_elements(std::string& out, std::vector<SeriesElement>& elements, const xml::Event& e) {
    for (SeriesElement& element : elements) {
        if (element.present || element.written || !is_insert_point(e, "ser", element.local)) continue;
        element.written = true;
        if (element.xml) out += *element.xml;
    }
}

[[nodiscard]] SeriesElement* element_named(std::vector<SeriesElement>& elements, std::string_view local) {
    const auto found = std::ranges::find(elements, local, &SeriesElement::local);
    return found == elements.end() ? nullptr : &*found;
}

// The tag `e` of a copied series renumbered: c:idx, c:order and c16:uniqueId take the copy's
// values; nothing for any other tag.
[[nodiscard]] std::optional<std::string> renumbered_tag(const xml::Event& e, std::size_t depth,
                                                        const Renumbering& numbers) {
    const std::string_view local = xml::local_name(e.name);
    if (depth == 1 && local == "idx") return rewrite_event_attributes(e, {{"val", dec(numbers.idx)}});
    if (depth == 1 && local == "order") return rewrite_event_attributes(e, {{"val", dec(numbers.order)}});
    if (local == "uniqueId") return rewrite_event_attributes(e, {{"val", numbers.unique_id}});
    return std::nullopt;
}

// The series element `series_xml` with its data elements replaced, removed or added, and when
// it is a copy, renumbered; every other byte as it was.
Result<std::string> rewrite_series(std::string_view series_xml, std::vector<SeriesElement> elements,
                                   const std::optional<Renumbering>& numbers) {
    xml::Tokenizer tokenizer(series_xml);
    std::string out;
    out.reserve(series_xml.size());
    std::size_t depth = 0;
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return failure(Message::XmlEndWhileSkipping);
        if (depth == 0 && e.is_tag_open() && e.name != "c:ser")
            return failure(Message::ChartPrefixUnsupported, {xml::element_prefix(e.name)});
        if (depth == 1 && (e.is_tag_open() || e.kind == xml::EventKind::End)) insert_missing_elements(out, elements, e);
        SeriesElement* element = depth == 1 && e.is_tag_open() ? element_named(elements, xml::local_name(e.name)) : nullptr;
        if (element) {
            if (element->xml) out += *element->xml;
            element->written = true;
            if (e.kind == xml::EventKind::Start)
                if (auto skipped = skip_current_element(tokenizer); !skipped) return pass(skipped);
            continue;
        }
        const auto renumbered = numbers && e.is_tag_open() ? renumbered_tag(e, depth, *numbers) : std::nullopt;
        out += renumbered ? std::string_view(*renumbered) : e.raw;
        if (e.kind == xml::EventKind::Start) ++depth;
        if (e.kind == xml::EventKind::End && --depth == 0) return out;
    }
}

// ---- numbers of new series ----------------------------------------------------------------

// The c:idx and c:order values and c16:uniqueId values of every series in the chart, those of
// series kept in extensions (filtered series) included.
struct SeriesNumbers {
    std::uint64_t next_idx = 0;
    std::uint64_t next_order = 0;
    std::set<std::string, std::less<>> unique_ids;
};

// Counts a series' c:idx or c:order value; values past the schema's unsigned int are not ones
// a new series could meet.
void count_series_number(const xml::Event& e, SeriesNumbers& numbers) {
    const std::string_view local = xml::local_name(e.name);
    if (local != "idx" && local != "order") return;
    const auto value = parse_u64(xml::decoded_value(xml::attribute(e, "val")));
    if (!value || *value > UINT32_MAX) return;
    std::uint64_t& next = local == "idx" ? numbers.next_idx : numbers.next_order;
    next = std::max(next, *value + 1);
}

Result<SeriesNumbers> scan_series_numbers(std::string_view chart_xml) {
    SeriesNumbers numbers;
    xml::Tokenizer tokenizer(chart_xml);
    std::size_t depth = 0;
    std::size_t series_depth = 0;  // depth of the children of the open series; 0 outside one
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return numbers;
        if (e.is_tag_open() && series_depth == depth && depth > 0) count_series_number(e, numbers);
        if (e.is_tag_open() && xml::local_name(e.name) == "uniqueId")
            numbers.unique_ids.insert(xml::decoded_value(xml::attribute(e, "val")));
        if (e.kind == xml::EventKind::Start && xml::local_name(e.name) == "ser") series_depth = depth + 1;
        if (e.kind == xml::EventKind::End && xml::local_name(e.name) == "ser") series_depth = 0;
        if (e.kind == xml::EventKind::Start) ++depth;
        if (e.kind == xml::EventKind::End && depth > 0) --depth;
    }
}

// Eight upper-case hexadecimal digits of the low 32 bits of `n`.
std::string hex8(std::uint64_t n) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (std::size_t i = 8; i-- > 0; n >>= 4) out[i] = digits[n & 0xF];
    return out;
}

// A unique id like `model` ("{00000002-2742-F44A-B82E-D6CA97927A32}", as Office writes them:
// the series number, then the chart's own digits) for series number `n`, unused in the chart.
std::string fresh_unique_id(std::string_view model, std::uint64_t n, SeriesNumbers& numbers) {
    const bool office_form = model.size() > 10 && model.front() == '{' && model[9] == '-';
    const std::string tail = office_form ? std::string(model.substr(9)) : "-0000-4000-8000-000000000000}";
    std::string id;
    do {
        id.assign(1, '{').append(hex8(n++)).append(tail);
    } while (numbers.unique_ids.contains(id));
    numbers.unique_ids.insert(id);
    return id;
}

// The c16:uniqueId value of a series, or "".
std::string unique_id_of(std::string_view series_xml) {
    std::string id;
    xml::for_each_open_tag(series_xml, [&](const xml::Event& e) {
        if (id.empty() && xml::local_name(e.name) == "uniqueId") id = xml::decoded_value(xml::attribute(e, "val"));
    });
    return id;
}

// ---- the splices --------------------------------------------------------------------------

// Bytes [begin, end) of the part replaced by `text`.
struct Splice {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

std::string apply_splices(std::string_view text, std::vector<Splice> splices) {
    std::ranges::sort(splices, [](const Splice& a, const Splice& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const Splice& splice : splices) {
        out.append(text.substr(at, splice.begin - at)).append(splice.text);
        at = splice.end;
    }
    out.append(text.substr(at));
    return out;
}

[[nodiscard]] std::string_view span_text(std::string_view text, XmlSpan span) {
    return text.substr(span.begin, span.end - span.begin);
}

// The part's series rewritten one for one with the data, and series past the data removed.
Result<void> splice_kept_series(std::string_view chart_xml, const ChartModel& model, const ChartData& data,
                                const std::vector<SeriesRanges>& ranges, std::vector<Splice>& splices) {
    std::size_t i = 0;
    for (const ChartPlotModel& plot : model.plots) {
        for (const ChartSeriesModel& series : plot.series) {
            const std::size_t at = i++;
            if (at >= data.series.size()) {
                splices.push_back({series.element.begin, series.element.end, {}});
                continue;
            }
            const SeriesInput in{data, data.series[at], ranges[at]};
            auto text = rewrite_series(span_text(chart_xml, series.element), series_elements(series, is_xy_plot(plot), in),
                                       std::nullopt);
            if (!text) return pass(text);
            splices.push_back({series.element.begin, series.element.end, std::move(*text)});
        }
    }
    return {};
}

// Copies of the last series of the last plot that has series, one per data series beyond the
// chart's, placed after it.
Result<void> splice_added_series(std::string_view chart_xml, const ChartModel& model, const ChartData& data,
                                 const std::vector<SeriesRanges>& ranges, std::size_t kept,
                                 std::vector<Splice>& splices) {
    const auto plot = std::ranges::find_if(model.plots.rbegin(), model.plots.rend(),
                                           [](const ChartPlotModel& p) { return !p.series.empty(); });
    const ChartSeriesModel& model_series = plot->series.back();
    const std::string_view model_xml = span_text(chart_xml, model_series.element);
    auto numbers = scan_series_numbers(chart_xml);
    if (!numbers) return pass(numbers);
    const std::string model_id = unique_id_of(model_xml);
    std::string copies;
    for (std::size_t at = kept; at < data.series.size(); ++at) {
        Renumbering renumbering{numbers->next_idx, numbers->next_order, {}};
        renumbering.unique_id = fresh_unique_id(model_id, numbers->next_idx, *numbers);
        ++numbers->next_idx;
        ++numbers->next_order;
        const SeriesInput in{data, data.series[at], ranges[at]};
        auto copy = rewrite_series(model_xml, series_elements(model_series, is_xy_plot(*plot), in), renumbering);
        if (!copy) return pass(copy);
        copies += *copy;
    }
    splices.push_back({model_series.element.end, model_series.element.end, std::move(copies)});
    return {};
}

}  // namespace

std::vector<const ChartSeriesModel*> series_in_data_order(const ChartModel& model) {
    std::vector<const ChartSeriesModel*> series;
    for (const ChartPlotModel& plot : model.plots)
        for (const ChartSeriesModel& one : plot.series) series.push_back(&one);
    return series;
}

Result<void> check_chart_data_fits(const ChartModel& model, const ChartData& data) {
    const auto plots = plots_of_data_series(model, data.series.size());
    if (plots.empty() && !data.series.empty()) return failure(Message::ChartWithoutSeries);
    for (const ChartPlotModel* plot : plots)
        if (auto fits = check_data_fits(data, shape_of(*plot), plot->type); !fits) return pass(fits);
    return {};
}

Result<std::string> rewrite_chart_data(std::string_view chart_xml, const ChartModel& model, const ChartData& data,
                                       const std::vector<SeriesRanges>& ranges) {
    if (auto fits = check_chart_data_fits(model, data); !fits) return pass(fits);
    std::vector<SeriesRanges> formulas = ranges;
    formulas.resize(std::max(formulas.size(), data.series.size()));
    std::vector<Splice> splices;
    if (auto kept = splice_kept_series(chart_xml, model, data, formulas, splices); !kept) return pass(kept);
    const std::size_t kept = series_in_data_order(model).size();
    if (data.series.size() > kept)
        if (auto added = splice_added_series(chart_xml, model, data, formulas, kept, splices); !added)
            return pass(added);
    return apply_splices(chart_xml, std::move(splices));
}

}  // namespace velbrix
