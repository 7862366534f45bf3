#include "velbrix_core/summary_shape_extract/summary_shape_extract.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::Event;
using xml::EventKind;
constexpr auto npos = std::string_view::npos;

// ---- text scanning helpers -------------------------------------------------------------

// The first `name` element of the text, from its "<" through its end.
std::optional<std::string_view> first_element(std::string_view text, std::string_view name) {
    const auto start = find_tag_start(text, 0, name);
    if (!start) return std::nullopt;
    const auto end = find_element_end(text, *start, name);
    if (!end) return std::nullopt;
    return text.substr(*start, *end - *start);
}

// The successive `name` elements of the text; the listing stops at one whose end is missing.
std::vector<std::string_view> elements_named(std::string_view text, std::string_view name, std::size_t at = 0) {
    std::vector<std::string_view> out;
    while (const auto start = find_tag_start(text, at, name)) {
        const auto end = find_element_end(text, *start, name);
        if (!end) break;
        out.push_back(text.substr(*start, *end - *start));
        at = *end;
    }
    return out;
}

// A decimal signed 64-bit number with an optional leading sign.
std::optional<std::int64_t> parse_i64(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::int64_t int_attribute(std::string_view tag, std::string_view name, std::int64_t fallback = 0) {
    const auto raw = attribute_value(tag, name);
    if (!raw) return fallback;
    return parse_i64(*raw).value_or(0);
}

std::optional<std::string> owned(std::optional<std::string_view> view) {
    if (!view) return std::nullopt;
    return std::string(*view);
}

// ---- shape blocks ----------------------------------------------------------------------

constexpr std::string_view alternate_content_open = "<mc:AlternateContent";
constexpr std::string_view alternate_content_close = "</mc:AlternateContent>";

// When the shape at `shape` lies inside an "mc:AlternateContent" opened after `from` and
// not closed before the shape, the offset just past that element. (Anything opened before
// `from` was closed there: the walk continues only after complete elements.)
std::optional<std::size_t> end_of_enclosing_alternate_content(std::string_view text, std::size_t from,
                                                              std::size_t shape) {
    const std::string_view window = text.substr(from, shape - from);
    const auto open = window.rfind(alternate_content_open);
    if (open == npos || window.find(alternate_content_close, open) != npos) return std::nullopt;
    return find_element_end(text, from + open, "mc:AlternateContent");
}

// The next start of each shape element at or after a moving offset. Each name's last
// occurrence found is remembered until the walk passes it, so a walk over a shape tree
// searches the text once per name instead of once per name and shape.
class ShapeStartCursor {
public:
    explicit ShapeStartCursor(std::string_view text) : text_(text) {}

    std::optional<ShapeStart> next(std::size_t from) {
        std::optional<ShapeStart> best;
        for (std::size_t i = 0; i < names.size(); ++i) {
            Found& found = found_[i];
            if (found.searched && found.offset && *found.offset < from) found.searched = false;
            if (!found.searched) found = {true, find_tag_start(text_, from, names[i])};
            if (found.offset && (!best || *found.offset < best->offset)) best = ShapeStart{*found.offset, names[i]};
        }
        return best;
    }

private:
    // The same names, in the same order, as find_next_shape_start.
    static constexpr std::array<std::string_view, 5> names = {"p:sp", "p:pic", "p:graphicFrame", "p:grpSp", "p:cxnSp"};
    struct Found {
        bool searched = false;
        std::optional<std::size_t> offset;
    };
    std::string_view text_;
    std::array<Found, 5> found_{};
};

// ---- block markers ---------------------------------------------------------------------

// What a summary needs to know about where things are in a block. Every marker contains a
// ":", so one walk over the block's colons finds them all, in place of one substring
// search of the whole block per marker.
struct BlockMarkers {
    std::optional<std::size_t> identity;     // the first "p:cNvPr" tag
    std::optional<std::size_t> placeholder;  // the first "p:ph" tag
    std::optional<std::size_t> a_transform;  // the first "a:xfrm" tag
    std::optional<std::size_t> p_transform;  // the first "p:xfrm" tag (graphic frames)
    std::optional<std::size_t> table;        // the first "a:tbl" tag
    bool video_file = false;                 // "<a:videoFile" occurs
    bool ole_object = false;                 // "<p:oleObj" occurs
    bool chart = false;                      // ":chart" occurs
    std::vector<std::string> relationship_ids;  // every r:embed, r:link and r:id value
};

// A tag name looked for at "<" + name: the first start by the tag boundary rule, or any
// occurrence at all.
struct TagMarker {
    std::string_view name;
    std::optional<std::size_t> BlockMarkers::*first;  // or nullptr
    bool BlockMarkers::*seen;                         // or nullptr
};

constexpr TagMarker tag_markers[] = {
    {"p:cNvPr", &BlockMarkers::identity, nullptr},    {"p:ph", &BlockMarkers::placeholder, nullptr},
    {"a:xfrm", &BlockMarkers::a_transform, nullptr},  {"p:xfrm", &BlockMarkers::p_transform, nullptr},
    {"a:tbl", &BlockMarkers::table, nullptr},         {"a:videoFile", nullptr, &BlockMarkers::video_file},
    {"p:oleObj", nullptr, &BlockMarkers::ole_object},
};

// Attributes whose raw values are relationship ids (found anywhere, as plain substrings).
constexpr std::string_view relationship_id_needles[] = {"r:embed=\"", "r:link=\"", "r:id=\""};

// Whether `needle` occurs in `text` at `at` (short needles: no library call).
bool occurs_at(std::string_view text, std::size_t at, std::string_view needle) {
    if (at > text.size() || text.size() - at < needle.size()) return false;
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (text[at + i] != needle[i]) return false;
    return true;
}

void note_tag_marker(std::string_view block, std::size_t lt, BlockMarkers& m) {
    for (const TagMarker& marker : tag_markers) {
        if (!occurs_at(block, lt + 1, marker.name)) continue;
        if (marker.seen) m.*marker.seen = true;
        else if (!(m.*marker.first) && is_tag_start_at(block, lt, marker.name)) m.*marker.first = lt;
    }
}

void note_relationship_id(std::string_view block, std::size_t at, BlockMarkers& m) {
    for (std::string_view needle : relationship_id_needles) {
        if (!occurs_at(block, at, needle)) continue;
        const std::size_t start = at + needle.size();
        const auto close = block.find('"', start);
        if (close != npos) m.relationship_ids.emplace_back(block.substr(start, close - start));
    }
}

BlockMarkers scan_block_markers(std::string_view block) {
    BlockMarkers m;
    const char* const base = block.data();
    for (std::size_t c = 0;; ++c) {
        const void* hit = std::memchr(base + c, ':', block.size() - c);
        if (!hit) break;
        c = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        if (c < 1) continue;
        if (c >= 2 && base[c - 2] == '<') note_tag_marker(block, c - 2, m);
        if (base[c - 1] == 'r') note_relationship_id(block, c - 1, m);
        if (!m.chart && occurs_at(block, c, ":chart")) m.chart = true;
    }
    std::sort(m.relationship_ids.begin(), m.relationship_ids.end());
    m.relationship_ids.erase(std::unique(m.relationship_ids.begin(), m.relationship_ids.end()),
                             m.relationship_ids.end());
    return m;
}

struct KindRule {
    std::string_view start;
    bool BlockMarkers::*marker;  // the block must contain it; nullptr for any block
    std::string_view kind;
};

constexpr KindRule kind_rules[] = {
    {"<p:sp", nullptr, "shape"},
    {"<p:pic", &BlockMarkers::video_file, "movie"},
    {"<p:pic", nullptr, "picture"},
    {"<p:graphicFrame", &BlockMarkers::ole_object, "ole_object"},
    {"<p:graphicFrame", nullptr, "graphic_frame"},
    {"<p:grpSp", nullptr, "group"},
    {"<p:cxnSp", nullptr, "connector"},
};

std::string_view shape_kind(std::string_view block, const BlockMarkers& m) {
    for (const KindRule& rule : kind_rules)
        if (block.starts_with(rule.start) && (!rule.marker || m.*rule.marker)) return rule.kind;
    return "unknown";
}

// The start tag at `start`, from its "<" to the first ">" after it.
std::optional<std::string_view> tag_at(std::string_view block, std::optional<std::size_t> start) {
    if (!start) return std::nullopt;
    const auto close = block.find('>', *start);
    if (close == npos) return std::nullopt;
    return block.substr(*start, close - *start + 1);
}

void read_identity(std::string_view block, const BlockMarkers& m, ShapeSummary& s) {
    if (const auto tag = tag_at(block, m.identity)) {
        s.id = owned(attribute_value(*tag, "id"));
        s.name = owned(attribute_value(*tag, "name"));
    }
    if (const auto tag = tag_at(block, m.placeholder)) {
        s.is_placeholder = true;
        s.placeholder_type = owned(attribute_value(*tag, "type"));
        s.placeholder_idx = owned(attribute_value(*tag, "idx"));
    }
}

// A group block split into its own part (through its "p:grpSpPr", written with an end tag
// or as an empty-element tag) and the content holding its children.
struct GroupParts {
    std::string_view head;
    std::optional<std::string_view> children;
};

GroupParts split_group_block(std::string_view block) {
    const auto properties = find_tag_start(block, 0, "p:grpSpPr");
    if (!properties) return {block, std::nullopt};
    const auto close = block.find('>', *properties);
    if (close == npos) return {block, std::nullopt};
    std::size_t children_start;
    if (block[close - 1] == '/') {
        children_start = close + 1;
    } else {
        constexpr std::string_view end_tag = "</p:grpSpPr>";
        const auto end = find_bytes(block, end_tag, close);
        if (end == npos) return {block, std::nullopt};
        children_start = end + end_tag.size();
    }
    auto children_end = block.rfind("</p:grpSp>");
    if (children_end == npos || children_end < children_start) children_end = block.size();
    return {block.substr(0, children_start), block.substr(children_start, children_end - children_start)};
}

// ---- transforms ------------------------------------------------------------------------

// The first "a:xfrm" element, or else the first "p:xfrm" (graphic frames); nothing when the
// first one found has no end.
std::optional<std::string_view> transform_element(std::string_view block, const BlockMarkers& m) {
    const auto element = [&](std::size_t start, std::string_view name) -> std::optional<std::string_view> {
        const auto end = find_element_end(block, start, name);
        if (!end) return std::nullopt;
        return block.substr(start, *end - start);
    };
    if (m.a_transform) return element(*m.a_transform, "a:xfrm");
    if (m.p_transform) return element(*m.p_transform, "p:xfrm");
    return std::nullopt;
}

// Offset and extent of a transform element.
std::optional<TransformSummary> read_transform(std::optional<std::string_view> xfrm) {
    if (!xfrm) return std::nullopt;
    const auto offset = element_start_tag(*xfrm, "a:off");
    const auto extent = element_start_tag(*xfrm, "a:ext");
    if (!offset || !extent) return std::nullopt;
    return TransformSummary{int_attribute(*offset, "x"), int_attribute(*offset, "y"), int_attribute(*extent, "cx"),
                            int_attribute(*extent, "cy")};
}

std::int64_t clamp_to_i64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::int64_t clamp_to_i64(__int128 v) {
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

struct AxisPlacement {
    std::int64_t position;
    std::int64_t extent;
};

// One axis of the group mapping: child space (child_offset, child_extent) onto the placed
// (position, extent); without a child extent, a plain shift.
AxisPlacement map_axis(std::int64_t own_position, std::int64_t own_extent, std::int64_t placed_position,
                       std::int64_t placed_extent, std::int64_t child_offset, std::int64_t child_extent) {
    const __int128 delta = static_cast<__int128>(own_position) - child_offset;
    if (child_extent == 0) return {clamp_to_i64(placed_position + delta), own_extent};
    const double scaled = std::round(static_cast<double>(delta) * static_cast<double>(placed_extent) /
                                     static_cast<double>(child_extent));
    const double extent = std::round(static_cast<double>(own_extent) * static_cast<double>(placed_extent) /
                                     static_cast<double>(child_extent));
    return {clamp_to_i64(static_cast<__int128>(placed_position) + clamp_to_i64(scaled)), clamp_to_i64(extent)};
}

// The mapping a group passes to its children: its placement and its chOff / chExt.
GroupMapping group_mapping(std::string_view head, const TransformSummary& placed) {
    GroupMapping m{placed, 0, 0, placed.cx, placed.cy};
    const auto xfrm = first_element(head, "a:xfrm");
    if (!xfrm) return m;
    if (const auto offset = element_start_tag(*xfrm, "a:chOff")) {
        m.child_x = int_attribute(*offset, "x");
        m.child_y = int_attribute(*offset, "y");
    }
    if (const auto extent = element_start_tag(*xfrm, "a:chExt")) {
        m.child_cx = int_attribute(*extent, "cx");
        m.child_cy = int_attribute(*extent, "cy");
    }
    return m;
}

// ---- paragraph scans -------------------------------------------------------------------

}  // namespace

struct RunPropertySpec {
    std::string_view element;
    std::string_view attribute;
};

namespace {

// The run properties of a shape summary, in the order of its fields.
constexpr RunPropertySpec shape_run_properties[] = {
    {"rPr", "b"}, {"rPr", "i"}, {"rPr", "u"}, {"rPr", "sz"}, {"latin", "typeface"},
};

struct SwitchValue {
    std::string_view text;
    bool value;
};
constexpr SwitchValue switch_values[] = {
    {"1", true}, {"on", true}, {"true", true}, {"0", false}, {"off", false}, {"false", false},
};

std::optional<bool> to_switch(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    for (const SwitchValue& s : switch_values)
        if (*raw == s.text) return s.value;
    return std::nullopt;
}

std::optional<bool> to_underline(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    return *raw != "none";
}

std::optional<std::int64_t> to_font_size(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    return parse_i64(*raw);
}

// The run properties of a shape summary, converted paragraph by paragraph.
struct ShapeRuns {
    std::vector<std::vector<std::optional<bool>>> bold;
    std::vector<std::vector<std::optional<bool>>> italic;
    std::vector<std::vector<std::optional<bool>>> underline;
    std::vector<std::vector<std::optional<std::int64_t>>> font_size;
    RunPropertyValues font_name;
};

template <class F>
auto converted_row(const std::vector<std::optional<std::string>>& raw, F convert) {
    std::vector<decltype(convert(raw.front()))> row;
    row.reserve(raw.size());
    for (const auto& value : raw) row.push_back(convert(value));
    return row;
}

// One paragraph's raw values of shape_run_properties, converted onto `runs`.
void append_shape_runs(std::vector<std::vector<std::optional<std::string>>>& raw, ShapeRuns& runs) {
    runs.bold.push_back(converted_row(raw[0], to_switch));
    runs.italic.push_back(converted_row(raw[1], to_switch));
    runs.underline.push_back(converted_row(raw[2], to_underline));
    runs.font_size.push_back(converted_row(raw[3], to_font_size));
    runs.font_name.push_back(std::move(raw[4]));
}

// The local names a paragraph scan acts on, told apart once per event.
enum class ParagraphElement : std::uint8_t { Other, P, R, T, Br, Fld };

ParagraphElement paragraph_element(std::string_view local) {
    struct Name {
        std::string_view local;
        ParagraphElement element;
    };
    static constexpr Name names[] = {{"p", ParagraphElement::P},
                                     {"r", ParagraphElement::R},
                                     {"t", ParagraphElement::T},
                                     {"br", ParagraphElement::Br},
                                     {"fld", ParagraphElement::Fld}};
    if (local.size() > 3) return ParagraphElement::Other;
    for (const Name& name : names)
        if (local == name.local) return name.element;
    return ParagraphElement::Other;
}

}  // namespace

struct ParagraphScan {
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::vector<std::uint64_t>> line_breaks;
    std::vector<std::vector<ParagraphFieldSummary>> fields;
    std::vector<RunPropertyValues> properties;  // one per requested run property
    ShapeRuns shape_runs;                       // instead, for a shape summary
};

// All paragraph facts of a block in one pass over its events: per paragraph ("p") its
// text, its runs ("r"), its line breaks ("br") and fields ("fld"), and the requested run
// properties. Text counts only inside a "t".
class ParagraphScanner {
public:
    // At most 32 properties (one bit each while an element is read). For a shape summary the
    // specs are shape_run_properties, and their values are converted onto shape_runs.
    explicit ParagraphScanner(std::span<const RunPropertySpec> specs)
        : specs_(specs.first(std::min<std::size_t>(specs.size(), 32))),
          shape_runs_(specs_.data() == std::data(shape_run_properties)),
          paragraph_values_(specs_.size()),
          run_values_(specs_.size()) {
        if (!shape_runs_) result_.properties.resize(specs_.size());
    }

    void on(const Event& e) {
        const std::string_view local = e.is_tag_open() || e.kind == EventKind::End ? xml::local_name(e.name) : "";
        on(e, local, paragraph_element(local));
    }

    // The same, with the tag's local name and what it is to a paragraph scan told apart already.
    void on(const Event& e, std::string_view local, ParagraphElement element) {
        switch (e.kind) {
            case EventKind::Start: on_open(e, local, element, false); break;
            case EventKind::Empty: on_open(e, local, element, true); break;
            case EventKind::End: on_close(element); break;
            case EventKind::Text:
            case EventKind::CData:
                if (in_paragraph_ && in_text_) append_text(normalized_text(e, scratch_));
                break;
            case EventKind::Reference:
                if (auto text = xml_reference_content(e)) append_text(*text);
                break;
            default: break;
        }
    }

    [[nodiscard]] ParagraphScan take() { return std::move(result_); }

    // Whether the scan is outside every paragraph: the state it starts in.
    [[nodiscard]] bool between_paragraphs() const { return !in_paragraph_; }
    [[nodiscard]] const std::vector<std::string>& paragraph_texts() const { return result_.texts; }

private:
    void on_open(const Event& e, std::string_view local, ParagraphElement element, bool empty) {
        if (element == ParagraphElement::P) {
            begin_paragraph();
            if (empty) end_paragraph();
            return;
        }
        if (!in_paragraph_) return;
        if (element == ParagraphElement::R) {
            ++run_count_;
            begin_run();
            if (empty) end_run();
        } else if (element == ParagraphElement::Br) {
            text_ += '\v';
            line_breaks_.push_back(run_count_);
            ++break_count_;
        } else if (element == ParagraphElement::Fld) {
            field_text_.clear();
            in_field_ = true;
            if (empty) end_field();
        } else if (element == ParagraphElement::T) {
            in_text_ = !empty;
        }
        if (in_run_) read_run_properties(e, local);
    }

    // Sets each requested property whose element this is, in one walk over its attributes:
    // the raw value of the first attribute with the property's local name ("" when it is not
    // valid UTF-8), or nothing.
    void read_run_properties(const Event& e, std::string_view local) {
        std::uint32_t wanted = 0;  // bit i: property i is read from this element
        for (std::size_t i = 0; i < specs_.size(); ++i) {
            if (local != specs_[i].element) continue;
            wanted |= 1u << i;
            run_values_[i].reset();
        }
        xml::AttributeReader reader(e);
        while (wanted != 0) {
            const auto attribute = reader.next();
            if (!attribute) break;
            const std::string_view name = xml::local_name(attribute->name);
            for (std::size_t i = 0; i < specs_.size(); ++i) {
                if (!(wanted & (1u << i)) || name != specs_[i].attribute) continue;
                wanted &= ~(1u << i);
                run_values_[i] = is_valid_utf8(attribute->raw_value) ? std::string(attribute->raw_value) : std::string{};
            }
        }
    }

    void on_close(ParagraphElement element) {
        if (element == ParagraphElement::P && in_paragraph_) end_paragraph();
        else if (element == ParagraphElement::R && in_run_) end_run();
        else if (element == ParagraphElement::Fld && in_field_) end_field();
        else if (element == ParagraphElement::T) in_text_ = false;
    }

    void append_text(std::string_view text) {
        if (!in_paragraph_ || !in_text_) return;
        text_ += text;
        if (in_run_) run_text_ += text;
        if (in_field_) field_text_ += text;
    }

    void begin_paragraph() {
        in_paragraph_ = true;
        in_run_ = in_field_ = in_text_ = false;
        text_.clear();
        runs_.clear();
        line_breaks_.clear();
        fields_.clear();
        for (auto& values : paragraph_values_) values.clear();
        run_count_ = break_count_ = 0;
    }

    void end_paragraph() {
        in_paragraph_ = in_run_ = in_field_ = in_text_ = false;
        result_.texts.push_back(std::move(text_));
        result_.runs.push_back(std::move(runs_));
        result_.line_breaks.push_back(std::move(line_breaks_));
        result_.fields.push_back(std::move(fields_));
        if (shape_runs_) {
            append_shape_runs(paragraph_values_, result_.shape_runs);
        } else {
            for (std::size_t i = 0; i < specs_.size(); ++i) result_.properties[i].push_back(std::move(paragraph_values_[i]));
        }
        text_.clear();
        runs_.clear();
        line_breaks_.clear();
        fields_.clear();
        for (auto& values : paragraph_values_) values.clear();
    }

    void begin_run() {
        in_run_ = true;
        run_text_.clear();
        for (auto& value : run_values_) value.reset();
    }

    // An empty-element run is an empty run with no properties, so the run lists stay parallel.
    void end_run() {
        in_run_ = false;
        runs_.push_back(std::move(run_text_));
        run_text_.clear();
        for (std::size_t i = 0; i < specs_.size(); ++i) paragraph_values_[i].push_back(std::move(run_values_[i]));
    }

    void end_field() {
        in_field_ = false;
        fields_.push_back({run_count_, break_count_, std::move(field_text_)});
        field_text_.clear();
    }

    std::span<const RunPropertySpec> specs_;
    bool shape_runs_;
    ParagraphScan result_;

    bool in_paragraph_ = false;
    bool in_run_ = false;
    bool in_field_ = false;
    bool in_text_ = false;
    std::uint64_t run_count_ = 0;
    std::uint64_t break_count_ = 0;
    std::string text_;
    std::string run_text_;
    std::string field_text_;
    std::string scratch_;  // text with normalised line ends
    std::vector<std::string> runs_;
    std::vector<std::uint64_t> line_breaks_;
    std::vector<ParagraphFieldSummary> fields_;
    std::vector<std::vector<std::optional<std::string>>> paragraph_values_;
    std::vector<std::optional<std::string>> run_values_;
};

namespace {

// Streams the block; an XML error or the end of input ends the scan with what was found.
ParagraphScan scan_paragraphs(std::string_view block, std::span<const RunPropertySpec> specs) {
    ParagraphScanner scanner(specs);
    xml::Tokenizer tokenizer(block);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == EventKind::Eof) break;
        scanner.on(*event);
    }
    return scanner.take();
}

void apply_paragraphs(ParagraphScan scan, ShapeSummary& s) {
    for (std::size_t i = 0; i < scan.texts.size(); ++i) {
        if (i) s.text += '\n';
        s.text += scan.texts[i];
    }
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

// With a pass, the cells' texts are left to it (a row's cells stay where they are when the
// row moves into the table).
TableSummary summarize_table(std::string_view table, ParagraphPass* pass) {
    TableSummary summary;
    for (std::string_view row : elements_named(table, "a:tr")) {
        const std::vector<std::string_view> blocks = elements_named(row, "a:tc");
        std::vector<std::string> cells(blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (pass) pass->request_text(blocks[i], cells[i]);
            else cells[i] = join_lines(extract_paragraph_texts(blocks[i]));
        }
        summary.col_count = std::max<std::uint64_t>(summary.col_count, cells.size());
        summary.rows.push_back(std::move(cells));
    }
    summary.row_count = summary.rows.size();
    return summary;
}

// ---- table location --------------------------------------------------------------------

std::uint64_t unsigned_attribute(const Event& e, std::string_view local) {
    const auto raw = xml::attribute(e, local, xml::NameMatch::Local);
    if (!raw) return 0;
    return parse_u64(*raw).value_or(0);
}

// Collects the grid, rows and cells of the target table once the locator has reached it.
class TableReader {
public:
    // True once the table's end has been read.
    bool on(const Event& e) {
        const std::string_view local = xml::local_name(e.name);
        if (e.kind == EventKind::End) {
            if (local == "tbl") return true;
            if (local == "tblGrid") in_grid_ = false;
            else if (local == "tr" && in_row_) end_row();
            return false;
        }
        if (!e.is_tag_open()) return false;
        if (local == "tblGrid") {
            in_grid_ = e.kind == EventKind::Start;
        } else if (local == "gridCol" && in_grid_) {
            table_.column_widths.push_back(unsigned_attribute(e, "w"));
        } else if (local == "tr") {
            table_.row_heights.push_back(unsigned_attribute(e, "h"));
            in_row_ = true;
            if (e.kind == EventKind::Empty) end_row();
        } else if (local == "tc" && in_row_) {
            row_.push_back(extract_cell_merge_flags(e));
        }
        return false;
    }

    [[nodiscard]] TableInspection take() {
        table_.column_count = table_.column_widths.size();
        table_.row_count = table_.row_heights.size();
        return std::move(table_);
    }

private:
    void end_row() {
        in_row_ = false;
        table_.cells.push_back(std::move(row_));
        row_.clear();
    }

    TableInspection table_;
    std::vector<CellMergeFlags> row_;
    bool in_grid_ = false;
    bool in_row_ = false;
};


// ---- group walk ------------------------------------------------------------------------

std::unexpected<VelbrixError> too_deep_error() {
    return invalid_input(fill("shape groups nested more than {} levels deep", {dec(max_group_nesting)}));
}

// The deepest nesting of group elements in the text (a group inside a group is 2), paired
// as the block walk pairs them; empty-element groups count as complete. One pass.
std::size_t group_nesting_depth(std::string_view text) {
    constexpr std::string_view name = "p:grpSp";
    constexpr std::string_view end_tag = "</p:grpSp>";
    std::size_t depth = 0, deepest = 0;
    std::size_t at = 0;
    std::optional<std::size_t> open = find_tag_start(text, 0, name);
    std::size_t close = find_bytes(text, end_tag);
    std::size_t tag_close = text.find('>');  // the first ">" at or after the last open
    while (open || close != npos) {
        if (open && (close == npos || *open < close)) {
            if (tag_close != npos && tag_close < *open) tag_close = text.find('>', *open);
            if (tag_close == npos || text[tag_close - 1] != '/') deepest = std::max(deepest, ++depth);
            at = *open + 1 + name.size();
            open = find_tag_start(text, at, name);
        } else {
            if (depth > 0) --depth;
            at = close + end_tag.size();
            close = find_bytes(text, end_tag, at);
        }
    }
    return deepest;
}

// A group block waiting to be summarised, and where its summary goes.
struct PendingShape {
    std::string_view block;
    std::optional<GroupMapping> mapping;
    ShapeSummary* summary;
};

struct GroupChildren {
    std::string_view content;  // the text holding the child shapes
    std::optional<GroupMapping> mapping;
};

// Everything of one shape block except its children; for a group, where its children are
// and the mapping they get.
std::optional<GroupChildren> summarize_own_facts(std::string_view block, const std::optional<GroupMapping>& mapping,
                                                 TableMemo& tables, ShapeSummary& s, ParagraphPass* pass) {
    BlockMarkers markers = scan_block_markers(block);
    read_identity(block, markers, s);
    s.kind = shape_kind(block, markers);
    if (pass) pass->request(block, s);
    else fill_paragraphs(block, s);
    if (markers.table) tables.tables_into(s.tables, block, *markers.table);  // blocks are slices of decoded text
    s.relationship_ids = std::move(markers.relationship_ids);
    s.has_chart = markers.chart;  // ":chart" is in "<c:chart" as well
    s.has_picture = s.kind == "picture";
    s.has_group = block.starts_with("<p:grpSp");

    // A group's own transform is in its head: with an empty "p:grpSpPr" the first
    // transform of the block would be a child's.
    const GroupParts parts = s.has_group ? split_group_block(block) : GroupParts{block, std::nullopt};
    s.transform = s.has_group ? extract_transform(parts.head) : read_transform(transform_element(block, markers));
    if (s.transform) s.effective_transform = mapping ? map_through_group(*s.transform, *mapping) : *s.transform;
    if (!parts.children) return std::nullopt;
    std::optional<GroupMapping> child_mapping;
    if (s.effective_transform) child_mapping = group_mapping(parts.head, *s.effective_transform);
    return GroupChildren{*parts.children, child_mapping};
}

}  // namespace

// ---- public operations -----------------------------------------------------------------

std::vector<std::string_view> extract_shape_blocks(std::string_view text) {
    std::vector<std::string_view> blocks;
    ShapeStartCursor cursor(text);
    std::size_t at = 0;
    while (const auto shape = cursor.next(at)) {
        if (const auto after = end_of_enclosing_alternate_content(text, at, shape->offset)) {
            at = *after;
            continue;
        }
        const auto end = find_element_end(text, shape->offset, shape->name);
        if (!end) break;
        blocks.push_back(text.substr(shape->offset, *end - shape->offset));
        at = *end;
    }
    return blocks;
}

const TableSummary& TableMemo::summary_of(std::string_view table_element) {
    auto [at, added] = by_start_.try_emplace(table_element.data());
    if (added) at->second = summarize_table(table_element, pass_);
    return at->second;
}

void TableMemo::tables_into(std::vector<TableSummary>& tables, std::string_view text, std::size_t from) {
    std::vector<const TableSummary*> found;
    for (std::string_view table : elements_named(text, "a:tbl", from)) found.push_back(&summary_of(table));
    if (pass_) {
        waiting_.emplace_back(&tables, std::move(found));
        return;
    }
    for (const TableSummary* table : found) tables.push_back(*table);
}

void TableMemo::complete() {
    for (auto& [tables, found] : waiting_)
        for (const TableSummary* table : found) tables->push_back(*table);
    waiting_.clear();
    pass_ = nullptr;
}

Result<ShapeSummary> summarize_shape_block(std::string_view block, const std::optional<GroupMapping>& mapping) {
    TableMemo tables;
    return summarize_shape_block(block, mapping, tables);
}

Result<ShapeSummary> summarize_shape_block(std::string_view block, const std::optional<GroupMapping>& mapping,
                                           TableMemo& tables) {
    ShapeSummary summary;
    if (auto done = summarize_shape_into(block, mapping, tables, summary, nullptr); !done)
        return pass(done);
    return summary;
}

Result<void> summarize_shape_into(std::string_view block, const std::optional<GroupMapping>& mapping, TableMemo& tables,
                                  ShapeSummary& summary, ParagraphPass* pass) {
    // Only group blocks are walked into.
    if (block.starts_with("<p:grpSp") && group_nesting_depth(block) > max_group_nesting) return too_deep_error();
    // Groups are walked with a list of pending blocks rather than by recursion: each entry
    // fills its place in the parent's (already sized) child list.
    std::vector<PendingShape> pending{{block, mapping, &summary}};
    while (!pending.empty()) {
        const PendingShape shape = pending.back();
        pending.pop_back();
        const std::optional<GroupChildren> children =
            summarize_own_facts(shape.block, shape.mapping, tables, *shape.summary, pass);
        if (!children) continue;
        const std::vector<std::string_view> blocks = extract_shape_blocks(children->content);
        shape.summary->children.resize(blocks.size());
        for (std::size_t i = blocks.size(); i-- > 0;)
            pending.push_back({blocks[i], children->mapping, &shape.summary->children[i]});
    }
    return {};
}

// ---- one paragraph pass for many blocks -------------------------------------------------

void ParagraphPass::request(std::string_view block, ShapeSummary& summary) {
    const auto begin = static_cast<std::size_t>(block.data() - text_.data());
    requests_.push_back(Request{begin, begin + block.size(), &summary, nullptr, {}});
}

void ParagraphPass::request_text(std::string_view block, std::string& text) {
    const auto begin = static_cast<std::size_t>(block.data() - text_.data());
    requests_.push_back(Request{begin, begin + block.size(), nullptr, &text, {}});
}

void ParagraphPass::on(const xml::Event& event) {
    on(event, event.is_tag_open() || event.kind == EventKind::End ? xml::local_name(event.name) : std::string_view());
}

void ParagraphPass::on(const xml::Event& event, std::string_view local) {
    if (!started_) start();
    const auto begin = static_cast<std::size_t>(event.raw.data() - text_.data());
    const std::size_t end = begin + event.raw.size();
    // Blocks that start within this event: scanned from here when they start with it.
    for (; next_ < requests_.size() && requests_[next_].begin < end; ++next_)
        if (requests_[next_].begin == begin) begin_request(next_);  // else scanned alone at the end
    if (active_.empty()) return;
    // Markup that a text scan may read into (comments, CDATA, instructions) leaves the
    // blocks around it to be scanned alone.
    const bool opaque = event.kind != EventKind::Start && event.kind != EventKind::End &&
                        event.kind != EventKind::Empty && event.kind != EventKind::Text &&
                        event.kind != EventKind::Reference;
    const ParagraphElement element = paragraph_element(local);
    // In order of their starts, so a scan that serves a text has read the event before it.
    for (std::size_t i = 0; i < active_.size();) {
        Request& r = requests_[active_[i]];
        if (!opaque && r.scanner) r.scanner->on(event, local, element);
        if (!opaque && r.end > end) {
            ++i;
            continue;
        }
        if (!opaque && r.end == end) complete(r);
        r.scanner.reset();
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ParagraphPass::begin_request(std::size_t index) {
    Request& r = requests_[index];
    if (r.text) {
        for (auto at = active_.rbegin(); at != active_.rend(); ++at) {
            const Request& shape = requests_[*at];
            if (!shape.summary) continue;
            if (shape.scanner->between_paragraphs()) {
                r.read_off = *at;
                r.first_paragraph = shape.scanner->paragraph_texts().size();
            }
            break;
        }
    }
    if (r.read_off == no_request)
        r.scanner = r.summary ? std::make_unique<ParagraphScanner>(shape_run_properties)
                              : std::make_unique<ParagraphScanner>(std::span<const RunPropertySpec>{});
    active_.push_back(index);
}

// A scan's results go where they were asked for; a text read off a shape's scan takes that
// scan's paragraphs since the text's block began, while that scan still runs.
void ParagraphPass::complete(Request& r) {
    if (r.scanner) {
        if (r.summary) apply_paragraphs(r.scanner->take(), *r.summary);
        else *r.text = join_lines(r.scanner->take().texts);
        r.done = true;
        return;
    }
    const ParagraphScanner* shape = requests_[r.read_off].scanner.get();
    if (!shape) return;  // that block ended first: scanned alone at the end
    const std::vector<std::string>& texts = shape->paragraph_texts();
    *r.text = join_lines(std::span(texts).subspan(r.first_paragraph));
    r.done = true;
}

void ParagraphPass::finish() {
    for (const Request& r : requests_)
        if (!r.done) fill_alone(r);
    requests_.clear();
    active_.clear();
}

void ParagraphPass::fill_alone(const Request& r) const {
    const std::string_view block = text_.substr(r.begin, r.end - r.begin);
    if (r.summary) fill_paragraphs(block, *r.summary);
    else *r.text = join_lines(extract_paragraph_texts(block));
}

void ParagraphPass::start() {
    started_ = true;
    std::sort(requests_.begin(), requests_.end(), [](const Request& a, const Request& b) { return a.begin < b.begin; });
}

ParagraphPass::ParagraphPass(std::string_view text) : text_(text) {}
ParagraphPass::~ParagraphPass() = default;

Result<std::vector<ShapeSummary>> summarize_shape_tree(std::string_view text, TableMemo& tables, ParagraphPass* pass) {
    constexpr std::string_view tree = "p:spTree";
    constexpr std::string_view tree_end_tag = "</p:spTree>";
    std::vector<ShapeSummary> shapes;
    const auto start = find_tag_start(text, 0, tree);
    if (!start) return shapes;
    const auto close = text.find('>', *start);
    const auto end = find_element_end(text, *start, tree);
    if (close == npos || !end || *end - tree_end_tag.size() < close + 1) return shapes;
    const std::string_view content = text.substr(close + 1, *end - tree_end_tag.size() - close - 1);
    const std::vector<std::string_view> blocks = extract_shape_blocks(content);
    shapes.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (auto done = summarize_shape_into(blocks[i], std::nullopt, tables, shapes[i], pass); !done)
            return velbrix::pass(done);
    return shapes;
}

std::optional<TransformSummary> extract_transform(std::string_view block) {
    return read_transform(transform_element(block, scan_block_markers(block)));
}

TransformSummary map_through_group(const TransformSummary& own, const GroupMapping& m) {
    const AxisPlacement x = map_axis(own.x, own.cx, m.placed.x, m.placed.cx, m.child_x, m.child_cx);
    const AxisPlacement y = map_axis(own.y, own.cy, m.placed.y, m.placed.cy, m.child_y, m.child_cy);
    return {x.position, y.position, x.extent, y.extent};
}

std::vector<std::string> extract_paragraph_texts(std::string_view block) {
    return scan_paragraphs(block, {}).texts;
}

RunPropertyValues extract_paragraph_run_property(std::string_view block, std::string_view element,
                                                 std::string_view attribute) {
    const RunPropertySpec spec[] = {{element, attribute}};
    return std::move(scan_paragraphs(block, spec).properties[0]);
}

std::vector<TableSummary> extract_tables(std::string_view bytes) {
    std::string storage;
    TableMemo tables;
    return extract_tables(lossy_utf8_view(bytes, storage), tables);
}

std::vector<TableSummary> extract_tables(std::string_view text, TableMemo& memo) {
    std::vector<TableSummary> tables;
    memo.tables_into(tables, text, 0);
    return tables;
}

Result<TableInspection> inspect_slide_table(std::string_view slide_xml, std::uint64_t table_index) {
    xml::Tokenizer tokenizer(slide_xml);
    std::uint64_t tables_seen = 0;
    std::optional<TableReader> target;
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) break;
        if (target) {
            if (target->on(*event)) return target->take();
            continue;
        }
        if (!event->is_tag_open() || xml::local_name(event->name) != "tbl") continue;
        if (tables_seen++ != table_index) continue;
        target.emplace();
        // An empty-element table has no grid and no rows.
        if (event->kind == EventKind::Empty) return target->take();
    }
    return invalid_input(fill("table index {} was not found", {dec(table_index)}));
}

CellMergeFlags extract_cell_merge_flags(const Event& cell_start) {
    struct SpanField {
        std::string_view name;
        std::uint64_t CellMergeFlags::*field;
    };
    struct MergeField {
        std::string_view name;
        bool CellMergeFlags::*field;
    };
    static constexpr SpanField spans[] = {{"rowSpan", &CellMergeFlags::row_span},
                                          {"gridSpan", &CellMergeFlags::grid_span}};
    static constexpr MergeField merges[] = {{"vMerge", &CellMergeFlags::v_merge}, {"hMerge", &CellMergeFlags::h_merge}};

    CellMergeFlags flags;
    xml::AttributeReader reader(cell_start);
    while (const auto attribute = reader.next()) {
        if (!is_valid_utf8(attribute->raw_value)) continue;
        for (const SpanField& span : spans)
            if (attribute->name == span.name)
                if (const auto n = parse_u64(attribute->raw_value)) flags.*span.field = *n;
        for (const MergeField& merge : merges)
            if (attribute->name == merge.name)
                flags.*merge.field = attribute->raw_value == "1" || attribute->raw_value == "true";
    }
    return flags;
}

}  // namespace velbrix
