#include "velbrix_core/xml_builders/groups.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

namespace {

// One axis of a group transform: the place (off, ext) and the child span (chOff, chExt).
struct Axis {
    std::int64_t off = 0;
    std::int64_t ext = 0;
    std::int64_t ch_off = 0;
    std::int64_t ch_ext = 0;
};

// A group's transform element, where it stands in the slide text.
struct GroupTransform {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view start_tag;  // kept as it is: rotation and flips stay
    std::string_view prefix;     // of the transform's element names
    Axis x;
    Axis y;
    std::int64_t rotation = 0;  // 60000ths of a degree, clockwise, about the centre of the place
    bool flip_x = false;        // mirrored about the centre of the place
    bool flip_y = false;
};

bool flag(const xml::Event& tag, std::string_view name) {
    const std::string text = xml::decoded_value(xml::attribute(tag, name, xml::NameMatch::Local));
    return text == "1" || text == "true";
}

std::int64_t coordinate(const xml::Event& tag, std::string_view name) {
    const std::string text = xml::decoded_value(xml::attribute(tag, name, xml::NameMatch::Local));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// The a:xfrm of the group's own properties (p:grpSpPr, its second child), or nothing when
// the properties hold none.
Result<std::optional<GroupTransform>> read_group_transform(std::string_view slide_xml, std::size_t group_begin) {
    enum class State : std::uint8_t { InGroup, InProperties, InTransform };
    State state = State::InGroup;
    xml::Tokenizer tokenizer(slide_xml.substr(group_begin));
    GroupTransform t;
    std::size_t depth = 0;
    while (true) {
        const std::size_t at = group_begin + tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return std::nullopt;
        const std::string_view local = xml::local_name(e.name);
        if (e.kind == xml::EventKind::End) {
            --depth;
            if (state == State::InTransform && depth == 2) {
                t.end = group_begin + tokenizer.offset();
                return t;
            }
            // the properties, or the group, ended without one
            if (depth == 0 || (state != State::InGroup && depth <= 1)) return std::nullopt;
            continue;
        }
        if (!e.is_tag_open()) continue;
        if (state == State::InGroup && depth == 1 && local == "grpSpPr") {
            if (e.kind == xml::EventKind::Empty) return std::nullopt;
            state = State::InProperties;
        } else if (state == State::InProperties && depth == 2 && local == "xfrm") {
            if (e.kind == xml::EventKind::Empty) return std::nullopt;
            state = State::InTransform;
            t.begin = at;
            t.start_tag = e.raw;
            t.prefix = xml::element_prefix(e.name);
            t.rotation = coordinate(e, "rot");
            t.flip_x = flag(e, "flipH");
            t.flip_y = flag(e, "flipV");
        } else if (state == State::InTransform && depth == 3) {
            if (local == "off") t.x.off = coordinate(e, "x"), t.y.off = coordinate(e, "y");
            else if (local == "ext") t.x.ext = coordinate(e, "cx"), t.y.ext = coordinate(e, "cy");
            else if (local == "chOff") t.x.ch_off = coordinate(e, "x"), t.y.ch_off = coordinate(e, "y");
            else if (local == "chExt") t.x.ch_ext = coordinate(e, "cx"), t.y.ch_ext = coordinate(e, "cy");
        }
        if (e.kind == xml::EventKind::Start) ++depth;
    }
}

// `child` through the axis' mapping of child coordinates onto the place, rounded.
std::int64_t scaled(const Axis& a, std::int64_t child) {
    if (a.ch_ext == 0 || a.ext == 0) return child;
    const __int128 product = static_cast<__int128>(child) * a.ext;
    const __int128 half = a.ch_ext / 2;
    return static_cast<std::int64_t>(product >= 0 ? (product + half) / a.ch_ext : (product - half) / a.ch_ext);
}

// The axis grown so its child span holds [from, from + length), its mapping kept.
Axis grown(const Axis& a, bool was_empty, std::int64_t from, std::int64_t length) {
    const std::int64_t low = was_empty ? from : std::min(a.ch_off, from);
    const std::int64_t high = was_empty ? from + length : std::max(a.ch_off + a.ch_ext, from + length);
    Axis g;
    g.ch_off = low;
    g.ch_ext = high - low;
    g.off = a.off + scaled(a, low - a.ch_off);
    g.ext = scaled(a, high - low);
    return g;
}

// `grown` for an axis the group mirrors: the child span is mirrored, grown and mirrored back,
// so the child at either end stays at the same mirrored place. A group that had no extent
// holds nothing to keep and takes the new frame as an unmirrored one does.
Axis grown_on_axis(const Axis& a, bool mirrored, bool was_empty, std::int64_t from, std::int64_t length) {
    if (!mirrored || was_empty) return grown(a, was_empty, from, length);
    Axis mirror = a;
    mirror.ch_off = -(a.ch_off + a.ch_ext);
    Axis g = grown(mirror, was_empty, -(from + length), length);
    g.ch_off = -(g.ch_off + g.ch_ext);
    return g;
}

// Cosine and sine of a clockwise rotation in 60000ths of a degree; quarter turns exact.
std::pair<long double, long double> turn(std::int64_t rotation) {
    constexpr std::int64_t full = 21600000;
    constexpr std::int64_t quarter = full / 4;
    const std::int64_t r = ((rotation % full) + full) % full;
    constexpr std::pair<long double, long double> quarters[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    if (r % quarter == 0) return quarters[r / quarter];
    const long double radians = static_cast<long double>(r) * std::numbers::pi_v<long double> / (full / 2);
    return {std::cos(radians), std::sin(radians)};
}

// The nearest whole EMU, held to the range of the offsets (reached only by transforms far
// outside the schema's coordinates).
std::int64_t whole(long double value) {
    constexpr long double limit = 9.2e18L;
    return static_cast<std::int64_t>(std::llroundl(std::clamp(value, -limit, limit)));
}

// A rotated group grown to `x`, `y` (its unrotated mapping kept) would turn about its new
// centre c' instead of the old c: its offset moves by (I - R)(c - c'), so every child is
// drawn where it was. Centres are taken twice over, in whole EMU, until the last step.
void keep_rotation_centre(const GroupTransform& before, Axis& x, Axis& y) {
    if (before.rotation % 21600000 == 0) return;
    const auto [c, s] = turn(before.rotation);
    const auto twice_centre = [](const Axis& a) { return 2.0L * a.off + a.ext; };
    const long double dx = twice_centre(before.x) - twice_centre(x);
    const long double dy = twice_centre(before.y) - twice_centre(y);
    x.off = whole(x.off + (dx - (dx * c - dy * s)) / 2);
    y.off = whole(y.off + (dy - (dx * s + dy * c)) / 2);
}

std::string transform_xml(const GroupTransform& t, const Axis& x, const Axis& y) {
    const std::string p = t.prefix.empty() ? std::string() : std::string(t.prefix) + ":";
    return fill("{0}<{1}off x=\"{2}\" y=\"{3}\"/><{1}ext cx=\"{4}\" cy=\"{5}\"/><{1}chOff x=\"{6}\" y=\"{7}\"/>"
                "<{1}chExt cx=\"{8}\" cy=\"{9}\"/></{1}xfrm>",
                {t.start_tag, p, dec_signed(x.off), dec_signed(y.off), dec_signed(x.ext), dec_signed(y.ext),
                 dec_signed(x.ch_off), dec_signed(y.ch_off), dec_signed(x.ch_ext), dec_signed(y.ch_ext)});
}

}  // namespace

Result<std::string> fit_group_extents(std::string slide_xml, std::span<const std::size_t> group_begins,
                                      const TransformSummary& frame) {
    TransformSummary child = frame;
    // Innermost first: each edit lies behind the head of every group still to fit.
    for (auto begin = group_begins.rbegin(); begin != group_begins.rend(); ++begin) {
        auto transform = read_group_transform(slide_xml, *begin);
        if (!transform) return pass(transform);
        if (!*transform) break;
        const GroupTransform& t = **transform;
        const bool was_empty = t.x.ch_ext == 0 && t.y.ch_ext == 0;
        Axis x = grown_on_axis(t.x, t.flip_x, was_empty, child.x, child.cx);
        Axis y = grown_on_axis(t.y, t.flip_y, was_empty, child.y, child.cy);
        if (!was_empty) keep_rotation_centre(t, x, y);
        if (x.ch_off == t.x.ch_off && x.ch_ext == t.x.ch_ext && y.ch_off == t.y.ch_off && y.ch_ext == t.y.ch_ext &&
            x.off == t.x.off && x.ext == t.x.ext && y.off == t.y.off && y.ext == t.y.ext)
            break;
        slide_xml.replace(t.begin, t.end - t.begin, transform_xml(t, x, y));
        child = TransformSummary{x.off, y.off, x.ext, y.ext};
    }
    return slide_xml;
}

Result<ShapeInsertion> group_children_xml(std::string_view slide_xml, const GroupTarget& target,
                                      std::span<const std::uint64_t> child_indices) {
    if (child_indices.empty()) return failure(Message::GroupChildRequired);
    auto container = locate_container(slide_xml, target);
    if (!container) return pass(container);
    std::set<std::uint64_t> selected;
    for (const std::uint64_t index : child_indices) {
        if (index >= container->children.size()) return failure(Message::GroupChildNotFound, {dec(index)});
        if (!selected.insert(index).second) return failure(Message::GroupChildRepeated, {dec(index)});
    }
    // The bounds of the selected children and their text, in document order.
    std::optional<TransformSummary> bounds;
    std::string children;
    for (const std::uint64_t index : selected) {
        const TextRange r = container->children[index].range;
        const std::string_view block = slide_xml.substr(r.begin, r.end - r.begin);
        const auto t = extract_transform(block);
        if (!t) return failure(Message::GroupChildTransformMissing);
        if (!bounds) {
            bounds = *t;
        } else {
            const std::int64_t right = std::max(bounds->x + bounds->cx, t->x + t->cx);
            const std::int64_t bottom = std::max(bounds->y + bounds->cy, t->y + t->cy);
            bounds->x = std::min(bounds->x, t->x);
            bounds->y = std::min(bounds->y, t->y);
            bounds->cx = right - bounds->x;
            bounds->cy = bottom - bounds->y;
        }
        children.append(block);
    }
    const std::uint64_t group_id = next_shape_id(slide_xml);
    std::string xml;
    xml.reserve(slide_xml.size() + 400);
    std::size_t copied = 0;
    for (const std::uint64_t index : selected) {
        const TextRange r = container->children[index].range;
        xml.append(slide_xml.substr(copied, r.begin - copied));
        if (copied == 0) xml.append(group_shape_around_xml(group_id, *bounds, children));
        copied = r.end;
    }
    xml.append(slide_xml.substr(copied));
    return ShapeInsertion{std::move(xml), group_id};
}

}  // namespace velbrix
