/*
 * Reads an existing chart part into a ChartModel in one streaming pass over its XML tokens.
 * ChartReader keeps the path of open elements and nested optional states (plot, series, source).
 * Each state is set when its element opens at the expected depth and moved into its parent when
 * that element closes. The innermost open state receives every element event. Text goes to the
 * string that collect_into last named, but only while the text sits directly in that element.
 * Points are gathered with their idx and placed into dense levels when their source closes, and
 * plots, series and sources record their byte range in the text.
 */
#include "velbrix_core/charts/chart_part.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::Event;
using xml::EventKind;

// Which member of a series each source element fills.
struct SourceSlot {
    std::string_view element;
    std::optional<ChartSource> ChartSeriesModel::*member;
};
// c:val and c:yVal both fill values. A slot keeps its first source, so whichever comes first in
// the series wins.
constexpr SourceSlot source_slots[] = {
    {"tx", &ChartSeriesModel::name},         {"cat", &ChartSeriesModel::categories},
    {"val", &ChartSeriesModel::values},      {"yVal", &ChartSeriesModel::values},
    {"xVal", &ChartSeriesModel::x_values},   {"bubbleSize", &ChartSeriesModel::sizes},
};

// The reference and literal elements a source holds, and whether their points are numbers.
// A reference keeps its points in a cache one level down; a literal holds them itself.
struct SourceForm {
    std::string_view element;
    ChartSourceKind kind;
    bool numbers;
    std::string_view cache;  // "" for a literal
};
// A literal has an empty cache name, which makes open_in_source treat the literal itself as the
// element holding the points.
constexpr SourceForm source_forms[] = {
    {"strRef", ChartSourceKind::StrRef, false, "strCache"},
    {"numRef", ChartSourceKind::NumRef, true, "numCache"},
    {"multiLvlStrRef", ChartSourceKind::MultiLevelStrRef, false, "multiLvlStrCache"},
    {"strLit", ChartSourceKind::StrLit, false, ""},
    {"numLit", ChartSourceKind::NumLit, true, ""},
};

// A plot is a child of c:plotArea whose local name ends in this suffix and is longer than it. So
// c:barChart gives the type "bar", and an element named just "Chart" is not a plot.
constexpr std::string_view plot_suffix = "Chart";

constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives nothing when val is missing or does not parse, and each caller picks its own default.
std::optional<std::uint64_t> unsigned_value(const Event& e) {
    const auto raw = xml::attribute(e, "val");
    return raw ? parse_u64(*raw) : std::nullopt;
}

struct PendingPoint {
    std::uint64_t idx;
    ChartCell cell;
};

// The points of each level as read, placed by idx once the count is known.
std::vector<ChartLevel> place_points(std::vector<std::vector<PendingPoint>>& pending,
                                     std::optional<std::uint64_t> pt_count, std::size_t part_size) {
    std::uint64_t count = 0;
    // A ptCount above the part's length is ignored in favour of the highest idx + 1. open_point
    // already drops any idx at or past that length, so the levels never outgrow the part. For
    // example, ptCount 3 with points at idx 0 and 2 gives [a, blank, c], and no ptCount with
    // points at idx 1 and 4 gives five slots.
    if (pt_count && *pt_count <= part_size) {
        count = *pt_count;
    } else {
        for (const auto& level : pending)
            for (const PendingPoint& point : level) count = std::max(count, point.idx + 1);
    }
    std::vector<ChartLevel> levels(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        levels[i].points.resize(count);
        // Points past the count are dropped, and of two points with the same idx the one read
        // first is kept.
        for (PendingPoint& point : pending[i])
            if (point.idx < count && !levels[i].points[point.idx]) levels[i].points[point.idx] = std::move(point.cell);
    }
    return levels;
}

// A source being read: the depths of its elements, and its points until it ends.
struct OpenSource {
    ChartSource source;
    std::optional<ChartSource> ChartSeriesModel::*member = nullptr;
    std::size_t depth = 0;        // of the source element (c:cat, ...)
    std::size_t form_depth = 0;   // of its reference or literal; 0 before one is seen
    std::size_t cache_depth = 0;  // of the element holding ptCount and the points or levels
    std::size_t level_depth = 0;  // of the open c:lvl
    std::size_t point_depth = 0;  // of the open c:pt
    std::string_view cache;       // the name of the form's cache element
    bool multi_level = false;
    bool numbers = false;
    bool known = false;  // a form (or a plain c:v) was seen
    std::optional<std::uint64_t> pt_count;
    std::uint64_t point_idx = 0;
    bool point_has_value = false;
    std::vector<std::vector<PendingPoint>> levels;
};

// The streaming pass: every event goes through `on`, which keeps the path of open elements and
// hands each start, empty and end tag to the part of the model it belongs to.
class ChartReader {
public:
    explicit ChartReader(std::string_view text) : text_(text) {}

    // A tokenizer error ends the read at once. After the last event, the part must have had a
    // chartSpace root and no element left open; otherwise the innermost open element is named.
    Result<ChartModel> read() {
        xml::Tokenizer tokenizer(text_);
        while (true) {
            auto event = tokenizer.next();
            if (!event) return pass(event);
            if (event->kind == EventKind::Eof) break;
            if (auto done = on(*event); !done) return pass(done);
        }
        if (!root_seen_) return failure(Message::ChartSpaceMissing);
        if (!path_.empty()) return failure(Message::ChartElementUnclosed, {path_.back()});
        return std::move(model_);
    }

private:
    Result<void> on(const Event& e) {
        switch (e.kind) {
            case EventKind::Start:
            case EventKind::Empty: {
                if (!root_seen_) {
                    // Only the first element is tested, and any root other than chartSpace fails
                    // the whole read.
                    if (xml::local_name(e.name) != "chartSpace") return failure(Message::ChartSpaceMissing);
                    root_seen_ = true;
                }
                open(e);
                // An empty element opens and closes at the depth it would have had, without
                // touching the path.
                if (e.kind == EventKind::Start) path_.push_back(e.name);
                else close(xml::local_name(e.name), path_.size() + 1, end_of(e));
                break;
            }
            case EventKind::End:
                // close runs before the pop, so it sees the depth of the element that is ending.
                close(xml::local_name(e.name), path_.size(), end_of(e));
                path_.pop_back();
                break;
            case EventKind::Text:
                // Text counts only when it lies directly inside the collecting element; text in
                // that element's children is not added.
                if (collecting()) collect_->append(normalized_text(e, scratch_));
                break;
            case EventKind::Reference:
                // A reference that cannot be resolved is kept as written.
                if (collecting()) collect_->append(xml_reference_content(e).value_or(std::string(e.raw)));
                break;
            case EventKind::CData:
                if (collecting()) collect_->append(e.body);
                break;
            default: break;
        }
        return {};
    }

    [[nodiscard]] std::size_t begin_of(const Event& e) const {
        // Every event's raw text must be a view into text_, so the pointer difference is the byte
        // offset where the tag starts.
        return static_cast<std::size_t>(e.raw.data() - text_.data());
    }
    [[nodiscard]] std::size_t end_of(const Event& e) const { return begin_of(e) + e.raw.size(); }
    [[nodiscard]] bool collecting() const { return collect_ && path_.size() == collect_depth_; }
    [[nodiscard]] std::string_view parent() const {
        return path_.empty() ? std::string_view{} : xml::local_name(path_.back());
    }

    // Text of the element just opened (at `depth`) goes to `target` until it closes.
    void collect_into(std::string& target, std::size_t depth) {
        collect_ = &target;
        collect_depth_ = depth;
    }

    void open(const Event& e) {
        const std::string_view local = xml::local_name(e.name);
        // The depth this element will have, with the root at 1.
        const std::size_t depth = path_.size() + 1;
        const bool start = e.kind == EventKind::Start;
        // Events go to the innermost open state, so once a source is open no outer handler sees
        // its elements.
        if (source_) return open_in_source(e, local, depth, start);
        if (series_) return open_in_series(e, local, depth);
        if (plot_) return open_in_plot(e, local, depth);
        if (title_depth_) return open_in_title(local, depth, start);
        if (depth == 2 && local == "externalData") {
            model_.external_data_id = xml::decoded_value(xml::attribute(e, "id", xml::NameMatch::Prefixed));
        } else if (depth == 2 && local == "chart") {
            // An empty c:chart leaves in_chart_ false, since it holds nothing.
            in_chart_ = start;
        } else if (in_chart_ && depth == 3 && local == "plotArea") {
            plot_area_depth_ = start ? depth : 0;
        } else if (in_chart_ && depth == 3 && local == "title" && start) {
            // Only a c:title with content starts title reading; an empty one is skipped.
            title_depth_ = depth;
        } else if (plot_area_depth_ && depth == plot_area_depth_ + 1 && local.size() > plot_suffix.size() &&
                   local.ends_with(plot_suffix)) {
            plot_.emplace();
            plot_->element.begin = begin_of(e);
            plot_->type = std::string(local.substr(0, local.size() - plot_suffix.size()));
            plot_depth_ = depth;
        }
    }

    void open_in_plot(const Event& e, std::string_view local, std::size_t depth) {
        // Only direct children of the plot count; deeper barDir or ser elements belong to other
        // structures.
        if (depth != plot_depth_ + 1) return;
        if (local == "barDir") plot_->bar_direction = xml::decoded_value(xml::attribute(e, "val"));
        else if (local == "grouping") plot_->grouping = xml::decoded_value(xml::attribute(e, "val"));
        else if (local == "ser") {
            series_.emplace();
            series_->element.begin = begin_of(e);
            series_depth_ = depth;
        }
    }

    void open_in_series(const Event& e, std::string_view local, std::size_t depth) {
        if (depth != series_depth_ + 1) return;
        // A missing or unreadable idx or order counts as 0. The series are later stable-sorted on
        // order.
        if (local == "idx") series_->idx = unsigned_value(e).value_or(0);
        else if (local == "order") series_->order = unsigned_value(e).value_or(0);
        for (const SourceSlot& slot : source_slots) {
            // An empty source element is skipped, since it can hold no form or points.
            if (local != slot.element || e.kind != EventKind::Start) continue;
            source_.emplace();
            source_->source.element.begin = begin_of(e);
            source_->member = slot.member;
            source_->depth = depth;
        }
    }

    void open_in_source(const Event& e, std::string_view local, std::size_t depth, bool start) {
        OpenSource& s = *source_;
        // Until a form is known, the first recognised child decides the kind, and other children
        // at this depth are ignored.
        if (depth == s.depth + 1 && !s.known) {
            if (local == "v") {  // a name written in place: c:tx/c:v
                s.known = true;
                s.source.kind = ChartSourceKind::Text;
                s.levels.emplace_back();
                s.point_depth = depth;  // the value is its own point, finished when it closes
                s.point_idx = 0;
                s.point_has_value = true;
                point_text_.clear();
                if (start) collect_into(point_text_, depth);
                return;
            }
            for (const SourceForm& form : source_forms) {
                if (local != form.element) continue;
                s.known = true;
                s.source.kind = form.kind;
                s.numbers = form.numbers;
                s.multi_level = form.kind == ChartSourceKind::MultiLevelStrRef;
                s.form_depth = depth;
                // A literal holds its points directly, so it serves as its own cache.
                if (form.cache.empty()) s.cache_depth = depth;
                // A multi-level reference instead gets one level for each c:lvl it contains.
                if (!s.multi_level) s.levels.emplace_back();
                s.cache = form.cache;
            }
            return;
        }
        // Anything outside the form is ignored, and so is anything under a source that was made
        // known by a plain c:v.
        if (!s.form_depth || depth <= s.form_depth) return;
        if (depth == s.form_depth + 1 && local == "f") {
            // An empty c:f still leaves an empty formula rather than none.
            s.source.formula.emplace();
            if (start) collect_into(*s.source.formula, depth);
        } else if (depth == s.form_depth + 1 && !s.cache_depth && local == s.cache && start) {
            s.cache_depth = depth;
        } else if (s.cache_depth && depth == s.cache_depth + 1) {
            // The cache's own children are checked before the points inside a c:lvl, which sit one
            // level deeper.
            open_in_cache(e, local, depth, start);
        } else if (s.level_depth && depth == s.level_depth + 1 && local == "pt") {
            open_point(e, depth, start);
        } else if (s.point_depth && depth == s.point_depth + 1 && local == "v") {
            s.point_has_value = true;
            if (start) collect_into(point_text_, depth);
        }
    }

    void open_in_cache(const Event& e, std::string_view local, std::size_t depth, bool start) {
        OpenSource& s = *source_;
        if (local == "ptCount") {
            // An unreadable count is left unset, so place_points falls back to the highest idx.
            s.pt_count = unsigned_value(e);
        } else if (local == "formatCode") {
            s.source.format_code.emplace();
            if (start) collect_into(*s.source.format_code, depth);
        } else if (local == "lvl" && s.multi_level) {
            // An empty c:lvl still adds a level, so the outer levels keep their positions, but it
            // gets no points.
            s.levels.emplace_back();
            if (start) s.level_depth = depth;
        } else if (local == "pt" && !s.multi_level) {
            open_point(e, depth, start);
        }
    }

    void open_point(const Event& e, std::size_t depth, bool start) {
        OpenSource& s = *source_;
        const auto raw = xml::attribute(e, "idx");
        const auto idx = raw ? parse_u64(*raw) : std::nullopt;
        // A point without a value, or with an idx no part of this size could reach, is left out.
        if (!start || !idx || *idx >= text_.size()) return;
        s.point_depth = depth;
        s.point_idx = *idx;
        s.point_has_value = false;
        point_text_.clear();
    }

    void finish_point() {
        OpenSource& s = *source_;
        // A point whose c:v never appeared is dropped and stays blank once placed. The text can be
        // moved because the next point clears it anyway.
        if (s.point_has_value && !s.levels.empty())
            s.levels.back().push_back(PendingPoint{s.point_idx, ChartCell{s.numbers, std::move(point_text_)}});
        s.point_depth = 0;
    }

    void open_in_title(std::string_view local, std::size_t depth, bool start) {
        // The title exists as soon as its c:tx opens, so an empty c:tx still gives an empty title.
        if (depth == title_depth_ + 1 && local == "tx") {
            title_tx_depth_ = start ? depth : 0;
            if (!model_.title) model_.title.emplace();
        } else if (!title_tx_depth_) {
            return;
        } else if (depth == title_tx_depth_ + 1 && local == "rich") {
            title_rich_depth_ = start ? depth : 0;
        } else if (title_rich_depth_ && depth == title_rich_depth_ + 1 && local == "p") {
            // Paragraphs after the first are joined with a newline, and each c:br inside rich text
            // becomes a vertical tab. Text of c:t at any depth below c:rich is collected.
            if (title_paragraphs_++) model_.title->push_back('\n');
        } else if (title_rich_depth_ && local == "br") {
            model_.title->push_back('\v');
        } else if (title_rich_depth_ && local == "t" && start) {
            collect_into(*model_.title, depth);
        } else if (!title_rich_depth_ && local == "v" && start && model_.title->empty()) {
            collect_into(*model_.title, depth);  // a title taken from a cell: its cached text
        }
    }

    void close(std::string_view local, std::size_t depth, std::size_t end) {
        // Collection stops only when the collected element itself closes.
        if (collect_ && depth == collect_depth_) collect_ = nullptr;
        if (source_) return close_in_source(depth, end);
        if (series_ && depth == series_depth_) {
            series_->element.end = end;
            plot_->series.push_back(std::move(*series_));
            series_.reset();
        } else if (plot_ && depth == plot_depth_) {
            plot_->element.end = end;
            // The stable sort keeps document order among series that share an order value.
            std::ranges::stable_sort(plot_->series, {}, &ChartSeriesModel::order);
            model_.plots.push_back(std::move(*plot_));
            plot_.reset();
        } else if (title_depth_) {
            // Closing an outer title element also resets the depths of the title elements inside
            // it.
            if (depth == title_depth_) title_depth_ = title_tx_depth_ = title_rich_depth_ = 0;
            else if (depth == title_tx_depth_) title_tx_depth_ = title_rich_depth_ = 0;
            else if (depth == title_rich_depth_) title_rich_depth_ = 0;
        } else if (depth == 2 && local == "chart") {
            in_chart_ = false;
        } else if (depth == plot_area_depth_) {
            plot_area_depth_ = 0;
        }
    }

    void close_in_source(std::size_t depth, std::size_t end) {
        OpenSource& s = *source_;
        // A point closes before any other check at its depth, including a plain c:v under c:tx,
        // which acts as its own point.
        if (depth == s.point_depth) return finish_point();
        if (depth == s.level_depth) s.level_depth = 0;
        else if (depth == s.cache_depth) s.cache_depth = 0;
        if (depth != s.depth) return;
        s.source.element.end = end;
        if (s.known) {
            // Only a source whose form was recognised fills its slot, and only while that slot is
            // still empty.
            s.source.levels = place_points(s.levels, s.pt_count, text_.size());
            auto& slot = (*series_).*s.member;
            if (!slot) slot = std::move(s.source);
        }
        source_.reset();
    }

    std::string_view text_;
    ChartModel model_;
    std::vector<std::string_view> path_;  // qualified names of the open elements
    bool root_seen_ = false;
    bool in_chart_ = false;
    std::size_t plot_area_depth_ = 0;
    std::optional<ChartPlotModel> plot_;
    std::size_t plot_depth_ = 0;
    std::optional<ChartSeriesModel> series_;
    std::size_t series_depth_ = 0;
    std::optional<OpenSource> source_;
    std::string point_text_;
    std::size_t title_depth_ = 0, title_tx_depth_ = 0, title_rich_depth_ = 0;
    std::size_t title_paragraphs_ = 0;
    std::string* collect_ = nullptr;
    std::size_t collect_depth_ = 0;
    std::string scratch_;
};

}  // namespace

// The reader holds views into chart_xml, which stays alive for this whole call.
Result<ChartModel> read_chart_model(std::string_view chart_xml) { return ChartReader(chart_xml).read(); }

std::optional<double> chart_number(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    // XML whitespace is trimmed, and one leading plus is accepted, which from_chars alone refuses;
    // a second sign after the plus is not. For example, " +2.5 " gives 2.5, while "+-3", "3x", an
    // empty text and values out of double's range give nothing.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace velbrix
