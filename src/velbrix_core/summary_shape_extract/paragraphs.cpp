/*
 * Scans a shape block's paragraphs and turns the scan into summary fields. scan_paragraphs feeds
 * every tokenizer event to a ParagraphScanner until the input ends or the tokenizer stops. For
 * shape_run_properties the scanner calls append_shape_runs, which converts the raw run values into
 * typed columns. apply_paragraphs then moves the scan's lists into the ShapeSummary.
 */
#include "velbrix_core/summary_shape_extract/paragraphs.hpp"

#include "velbrix_core/summary_shape_extract/paragraph_scanner.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"

namespace velbrix {

namespace {

// The values a switch attribute ("b", "i") is read from.
struct SwitchValue {
    std::string_view text;
    bool value;
};
constexpr SwitchValue switch_values[] = {
    {"1", true}, {"on", true}, {"true", true}, {"0", false}, {"off", false}, {"false", false},
};

// Only the six listed spellings count; anything else, such as "yes", gives nothing.
std::optional<bool> to_switch(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    for (const SwitchValue& s : switch_values)
        if (*raw == s.text) return s.value;
    return std::nullopt;
}

// Any value other than "none" means underlined, so "sng" gives true.
std::optional<bool> to_underline(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    return *raw != "none";
}

// A value that parse_i64 rejects, such as "12pt", gives nothing.
std::optional<std::int64_t> to_font_size(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    return parse_i64(*raw);
}

// The row's element type is whatever `convert` returns. `raw.front()` appears only inside decltype
// and is never evaluated, so an empty `raw` is fine.
template <class F>
auto converted_row(const std::vector<std::optional<std::string>>& raw, F convert) {
    std::vector<decltype(convert(raw.front()))> row;
    row.reserve(raw.size());
    for (const auto& value : raw) row.push_back(convert(value));
    return row;
}

// Streams the block; an XML error or the end of input ends the scan with what was found.
ParagraphScan scan_paragraphs(std::string_view block, std::span<const RunPropertySpec> specs) {
    ParagraphScanner scanner(specs);
    xml::Tokenizer tokenizer(block);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) break;
        scanner.on(*event);
    }
    return scanner.take();
}

}  // namespace

// The indices follow the order of shape_run_properties. The typeface in `raw[4]` is moved over
// unconverted, which leaves that entry of `raw` empty.
void append_shape_runs(std::vector<std::vector<std::optional<std::string>>>& raw, ShapeRuns& runs) {
    runs.bold.push_back(converted_row(raw[0], to_switch));
    runs.italic.push_back(converted_row(raw[1], to_switch));
    runs.underline.push_back(converted_row(raw[2], to_underline));
    runs.font_size.push_back(converted_row(raw[3], to_font_size));
    runs.font_name.push_back(std::move(raw[4]));
}

void apply_paragraphs(ParagraphScan scan, ShapeSummary& s) {
    for (std::size_t i = 0; i < scan.texts.size(); ++i) {
        // The text is appended, not reset, with a line feed between paragraphs: "a", "b", "c"
        // gives "a\nb\nc".
        if (i) s.text += '\n';
        s.text += scan.texts[i];
    }
    // The texts are moved only after they have been joined into `s.text`.
    s.paragraphs = std::move(scan.texts);
    s.paragraph_runs = std::move(scan.runs);
    s.paragraph_line_breaks = std::move(scan.line_breaks);
    s.paragraph_fields = std::move(scan.fields);
    s.paragraph_run_bold = std::move(scan.shape_runs.bold);
    s.paragraph_run_italic = std::move(scan.shape_runs.italic);
    s.paragraph_run_underline = std::move(scan.shape_runs.underline);
    s.paragraph_run_font_size = std::move(scan.shape_runs.font_size);
    s.paragraph_run_font_name = std::move(scan.shape_runs.font_name);
}

void fill_paragraphs(std::string_view block, ShapeSummary& s) {
    apply_paragraphs(scan_paragraphs(block, shape_run_properties), s);
}

std::string join_lines(std::span<const std::string> lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

std::vector<std::string> extract_paragraph_texts(std::string_view block) {
    // With no specs, the scanner collects no run properties.
    return scan_paragraphs(block, {}).texts;
}

RunPropertyValues extract_paragraph_run_property(std::string_view block, std::string_view element,
                                                 std::string_view attribute) {
    const RunPropertySpec spec[] = {{element, attribute}};
    // One spec makes `properties` hold exactly one entry.
    return std::move(scan_paragraphs(block, spec).properties[0]);
}

}  // namespace velbrix
