/*
 * Writes the inside of a chart series' data sources. open_source and close_source choose, by
 * whether a formula is given, between a reference (c:f followed by a cache) and a literal, and the
 * points between them carry their position as idx. Labels are written as numbers only when every
 * leaf label is a number. Multi-level labels go out as one c:lvl per level, leaf first, with outer
 * labels only where they start. Point text is encoded for cell content before it is escaped;
 * formulas are only escaped.
 */
#include "velbrix_core/charts/chart_cache_xml.hpp"

#include <cstddef>

#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_escape.hpp"

namespace velbrix {

namespace {

void append_tag(std::string& out, std::string_view open, std::string_view name) {
    out += open;
    out += name;
    out += '>';
}

void append_element_text(std::string& out, std::string_view name, std::string_view text) {
    append_tag(out, "<", name);
    append_escaped(out, encode_spreadsheet_text(text, TextPlace::Element), EscapeContext::Text);
    append_tag(out, "</", name);
}

void append_formula(std::string& out, const std::optional<std::string>& formula) {
    if (!formula) return;
    out += "<c:f>";
    append_escaped(out, *formula, EscapeContext::Text);
    out += "</c:f>";
}

void append_point_count(std::string& out, std::size_t count) {
    out += "<c:ptCount val=\"";
    out += std::to_string(count);
    out += "\"/>";
}

void append_point(std::string& out, std::size_t idx, std::string_view text) {
    out += "<c:pt idx=\"";
    out += std::to_string(idx);
    out += "\">";
    append_element_text(out, "c:v", text);
    out += "</c:pt>";
}

// A reference with its cache (`ref`, `cache`), or the literal (`literal`) without a formula.
struct SourceNames {
    std::string_view ref, cache, literal;
};
constexpr SourceNames string_source{"c:strRef", "c:strCache", "c:strLit"};
constexpr SourceNames number_source{"c:numRef", "c:numCache", "c:numLit"};

// Opens the reference (with its formula) and its cache, or the literal.
void open_source(std::string& out, const SourceNames& names, const std::optional<std::string>& formula) {
    if (formula) {
        append_tag(out, "<", names.ref);
        append_formula(out, formula);
        append_tag(out, "<", names.cache);
    } else {
        append_tag(out, "<", names.literal);
    }
}

// Closes, in reverse order, what open_source opened, so it must be given the same formula or the
// tags will not nest.
void close_source(std::string& out, const SourceNames& names, const std::optional<std::string>& formula) {
    if (formula) {
        append_tag(out, "</", names.cache);
        append_tag(out, "</", names.ref);
    } else {
        append_tag(out, "</", names.literal);
    }
}

// Reads each leaf through levels.back(), so every category needs at least one label. An empty list
// is not all numbers and is written as strings.
bool all_numbers(const std::vector<ChartCategory>& categories) {
    for (const ChartCategory& category : categories)
        if (!category.levels.back().is_number) return false;
    return !categories.empty();
}

// The labels of one level: every label at the leaf, and an outer label where it or a label
// further out changes.
void append_level(std::string& out, const std::vector<ChartCategory>& categories, std::size_t level) {
    // For categories (2023,Q1), (2023,Q2), (2024,Q1), level 0 writes only idx 0 "2023" and idx 2
    // "2024", since category 1 repeats every label out to level 0. The leaf level 1 writes all
    // three.
    const std::size_t leaf = categories.front().levels.size() - 1;
    out += "<c:lvl>";
    for (std::size_t i = 0; i < categories.size(); ++i) {
        bool starts = level == leaf || i == 0;
        for (std::size_t outer = 0; outer <= level && !starts; ++outer)
            starts = categories[i].levels[outer].text != categories[i - 1].levels[outer].text;
        if (starts) append_point(out, i, categories[i].levels[level].text);
    }
    out += "</c:lvl>";
}

std::string multi_level_xml(const std::optional<std::string>& formula, const std::vector<ChartCategory>& categories) {
    std::string out = "<c:multiLvlStrRef>";
    append_formula(out, formula);
    out += "<c:multiLvlStrCache>";
    append_point_count(out, categories.size());
    // level counts down from the leaf to 0, so the leaf's c:lvl comes first and the outermost
    // comes last.
    for (std::size_t level = categories.front().levels.size(); level-- > 0;) append_level(out, categories, level);
    out += "</c:multiLvlStrCache></c:multiLvlStrRef>";
    return out;
}

}  // namespace

std::string series_name_xml(const std::optional<std::string>& formula, const std::optional<std::string>& name) {
    if (!formula && !name) return {};
    std::string out = "<c:tx>";
    // Without a formula the name stands alone in c:v. With one, the cache holds the name as its
    // single point, or a point count of 0 when there is no name.
    if (!formula) {
        append_element_text(out, "c:v", *name);
        out += "</c:tx>";
        return out;
    }
    open_source(out, string_source, formula);
    append_point_count(out, name ? 1 : 0);
    if (name) append_point(out, 0, *name);
    close_source(out, string_source, formula);
    out += "</c:tx>";
    return out;
}

std::string category_reference_xml(const std::optional<std::string>& formula,
                                   const std::vector<ChartCategory>& categories, std::string_view format_code) {
    // Without a formula, categories of several levels fall through to the flat form and keep only
    // their leaf labels.
    if (formula && !categories.empty() && categories.front().levels.size() > 1)
        return multi_level_xml(formula, categories);
    const bool numbers = all_numbers(categories);
    const SourceNames& names = numbers ? number_source : string_source;
    std::string out;
    open_source(out, names, formula);
    if (numbers) append_element_text(out, "c:formatCode", format_code);
    append_point_count(out, categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) append_point(out, i, categories[i].levels.back().text);
    close_source(out, names, formula);
    return out;
}

std::string number_reference_xml(const std::optional<std::string>& formula, std::string_view format_code,
                                 const std::vector<ChartPoint>& points) {
    std::string out;
    open_source(out, number_source, formula);
    append_element_text(out, "c:formatCode", format_code);
    append_point_count(out, points.size());
    // Blank points are left out but still counted: [1, null, 3] gives ptCount 3 with points at idx
    // 0 and 2.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i]) append_point(out, i, points[i]->text);
    close_source(out, number_source, formula);
    return out;
}

}  // namespace velbrix
