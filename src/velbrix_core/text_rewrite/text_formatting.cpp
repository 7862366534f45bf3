/*
 * Sets formatting on slide text by streaming a slide's XML through small event machines. Each
 * machine rewrites one properties element and copies every other event unchanged.
 * RunPropertiesEdit addresses runs by their index over the whole slide. ParagraphPropertiesEdit
 * addresses one paragraph of one shape, and BodyPropertiesEdit addresses one shape's text body;
 * both use FirstChildProperties to find or create the properties element that must come first in
 * its container. The transforms receive that element's XML and return it with attributes set or
 * cleared, and with children put in or dropped at their place in the child order. Each machine's
 * count grows only when its element is actually reached.
 */
#include "velbrix_core/text_rewrite/text_formatting.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using Transform = std::function<Result<std::string>(std::string_view)>;

// An absent flag gives no value; a present one picks the text for true or false, e.g. bold true
// gives "1" and underline false gives "none".
std::optional<std::string> flag_text(const std::optional<bool>& flag, std::string_view on, std::string_view off) {
    if (!flag) return std::nullopt;
    return std::string(*flag ? on : off);
}

// Font sizes are stored in hundredths of a point: EMU / 127, fraction dropped.
std::optional<std::string> size_text(const std::optional<std::int64_t>& emu) {
    if (!emu) return std::nullopt;
    // Integer division truncates toward zero, e.g. 152400 EMU (12 pt) gives "1200" and 200 EMU
    // gives "1".
    return std::to_string(*emu / 127);
}

// Rounded half away from zero, saturating at the 64-bit range.
std::int64_t round_saturating(double value) {
    // NaN has no integer to round to, so it maps to 0 instead of reaching the cast.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // 9.2233720368547758e18 is 2^63, just past the int64 maximum; e.g. 1e19 saturates to max and
    // -1e19 to min, so the cast below only sees in-range values.
    if (rounded >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

// `element` with `child` (local name `local`) at its place in the child order, or without it.
// Either way the children that stand in its slot (one of a choice, such as the fills) go.
Result<std::string> put_or_drop(std::string_view element, std::string_view local,
                                const std::optional<std::string>& child) {
    auto name = element_name(element);
    if (!name) return name;
    const std::string_view parent = xml::local_name(*name);
    // The slot is the child's position in the parent's child order; with no known slot, only
    // children with exactly the same local name are dropped.
    const std::optional<std::size_t> slot = child_slot(parent, local);
    auto dropped = drop_children(
        element, [&](std::string_view other) { return other == local || (slot && child_slot(parent, other) == slot); });
    if (!dropped) return dropped;
    // An absent child leaves the element with its slot emptied, which is how a patch clears a
    // fill, font or autofit setting.
    if (!child) return dropped;
    return set_child(*dropped, local, *child);
}

// The namespace prefix of the element's own name, used so new children match their parent, e.g.
// "a" for an a:rPr.
Result<std::string> child_prefix(std::string_view element) {
    auto name = element_name(element);
    if (!name) return name;
    return std::string(xml::element_prefix(*name));
}

// A new, empty properties element under the prefix of the element that holds it.
std::string empty_element(std::string_view holder_name, std::string_view local) {
    return empty_tag(xml::element_prefix(holder_name), local);
}

// ---- the machines -------------------------------------------------------------------------

// Runs counted by their start tags over the slide; each addressed run's a:rPr (or a new
// one, first child) goes through `transform` of its run index.
struct RunPropertiesEdit {
    // Receives the run index and the existing or new a:rPr XML, and returns the replacement.
    std::function<Result<std::string>(std::uint64_t, std::string_view)> transform;
    // Decides, per run index, whether that run is edited.
    std::function<bool(std::uint64_t)> addressed;
    // May be null when the caller needs only the count.
    std::vector<std::uint64_t>* edited;  // the runs edited, in order
    std::uint64_t count = 0;
    // Zero-based index of the next run start tag, counted across the whole slide, not per shape or
    // paragraph.
    std::uint64_t runs_seen = 0;
    // Set between an addressed run's start tag and the event that settles its properties.
    std::optional<std::uint64_t> target;
    // Kept so a new a:rPr takes the run's prefix.
    std::string run_name;

    Result<void> write_new(EditStream& io) {
        auto made = transform(*target, empty_element(run_name, "rPr"));
        if (!made) return pass(made);
        io.writer.write_raw(*made);
        return {};
    }

    // Outside a target, the event is copied first, then a start tag named r is checked and
    // counted, so the first run on the slide is index 0.
    Result<void> on(const xml::Event& e, EditStream& io) {
        if (!target) {
            io.writer.write(e);
            if (is_start_named(e, "r") && addressed(runs_seen)) {
                target = runs_seen;
                run_name = std::string(e.name);
            }
            if (is_start_named(e, "r")) ++runs_seen;
            return {};
        }
        // An existing a:rPr is consumed whole from the reader and replaced by its transform.
        if (e.is_tag_open() && xml::local_name(e.name) == "rPr") {
            auto element = take_element(e, io.reader);
            if (!element) return pass(element);
            auto made = transform(*target, *element);
            if (!made) return pass(made);
            io.writer.write_raw(*made);
        } else if (e.is_tag_open() || e.kind == xml::EventKind::End) {
            if (auto written = write_new(io); !written) return written;
            io.writer.write(e);
        } else {
            io.writer.write(e);
            return {};
        }
        // Reached only once a run's properties were written, so `edited` and `count` each grow
        // once per edited run.
        if (edited) edited->push_back(*target);
        ++count;
        target.reset();
        return {};
    }
};

// The properties element that comes first in its container (a:pPr in a paragraph, a:bodyPr
// in a text body): the container's first child, when it is that element, goes through
// `transform`; otherwise a new empty one does and is written before that child (or before
// the container's end tag).
struct FirstChildProperties {
    // Local name of the properties element, such as "pPr" or "bodyPr".
    std::string_view local;
    Transform transform;

    // Writes the transform's output in place of the given element XML, passing on any transform
    // failure.
    Result<void> write(std::string_view element, EditStream& io) const {
        auto made = transform(element);
        if (!made) return pass(made);
        io.writer.write_raw(*made);
        return {};
    }

    // Whether `e`, the next event inside the container, settled the properties; `e` is
    // written (or consumed) either way. New elements take `prefix`.
    Result<bool> settle(const xml::Event& e, EditStream& io, std::string_view prefix) const {
        // The container already has the element as its first child, so it is rewritten and the
        // rest of its content is copied untouched.
        if (e.is_tag_open() && xml::local_name(e.name) == local) {
            auto element = take_element(e, io.reader);
            if (!element) return pass(element);
            if (auto written = write(*element, io); !written) return pass(written);
            return true;
        }
        // The first element or the container's end tag decides there is none; other events such as
        // whitespace are copied and waiting continues.
        const bool settles = e.is_tag_open() || e.kind == xml::EventKind::End;
        if (settles)
            if (auto written = write(empty_tag(prefix, local), io); !written) return pass(written);
        // Written after any new properties element, so the new one lands before this child or end
        // tag.
        io.writer.write(e);
        return settles;
    }
};

// The addressed paragraph of the addressed sp: its a:pPr.
struct ParagraphPropertiesEdit {
    // Tracks whether the current event is inside the addressed sp.
    ShapeAtIndex shape;
    // Picks the addressed paragraph among those opened inside the shape.
    ParagraphCursor paragraphs;
    FirstChildProperties properties;
    // Number of settings the patch carries, added to `count` once the paragraph is edited.
    std::uint64_t settings = 0;
    std::uint64_t count = 0;
    // Done stops all further matching, so only the first paragraph the cursor accepts is edited.
    enum class State : std::uint8_t { Searching, InParagraph, Done } state = State::Searching;
    // Kept so a new a:pPr and a closing tag use the paragraph's own name and prefix.
    std::string paragraph_name;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // Only used while InParagraph, when paragraph_name is already set.
        const std::string_view prefix = xml::element_prefix(paragraph_name);
        if (state == State::InParagraph) {
            auto settled = properties.settle(e, io, prefix);
            if (!settled) return pass(settled);
            // The count grows by the number of settings, not by one, e.g. alignment plus line
            // spacing adds 2.
            if (*settled) state = State::Done, count += settings;
            return {};
        }
        const ShapePlace place = shape.place(e);
        if (state == State::Searching && place == ShapePlace::Inside && e.is_tag_open() &&
            xml::local_name(e.name) == "p" && paragraphs.open()) {
            paragraph_name = std::string(e.name);
            if (e.kind == xml::EventKind::Start) {
                io.writer.write(e);
                state = State::InParagraph;
                return {};
            }
            // <a:p/>: opened up around its new properties.
            std::string_view open = e.raw.substr(0, e.raw.size() - 2);
            // Trims whitespace left before "/>", so `<a:p />` is reopened as `<a:p>` rather than
            // `<a:p >`.
            while (!open.empty() && (open.back() == ' ' || open.back() == '\t' || open.back() == '\n' || open.back() == '\r'))
                open.remove_suffix(1);
            io.writer.write_raw(open);
            io.writer.write_raw(">");
            // A self-closing paragraph has no children, so its properties are always new and are
            // written between the reopened start tag and the added end tag.
            if (auto written = properties.write(empty_tag(xml::element_prefix(paragraph_name), "pPr"), io); !written)
                return written;
            io.writer.write_raw("</");
            io.writer.write_raw(paragraph_name);
            io.writer.write_raw(">");
            state = State::Done;
            count += settings;
            return {};
        }
        io.writer.write(e);
        return {};
    }
};

// The addressed sp's text body: its a:bodyPr.
struct BodyPropertiesEdit {
    // Tracks whether events are inside the addressed sp.
    ShapeAtIndex shape;
    FirstChildProperties properties;
    std::uint64_t settings = 0;
    std::uint64_t count = 0;
    enum class State : std::uint8_t { Searching, InBody, Done } state = State::Searching;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // The txBody start tag was seen, so the next event decides whether a:bodyPr exists.
        if (state == State::InBody) {
            // The body properties share the namespace of the paragraphs, not of the body.
            auto settled = properties.settle(e, io, e.is_tag_open() ? xml::element_prefix(e.name) : "a");
            if (!settled) return pass(settled);
            if (*settled) state = State::Done, count += settings;
            return {};
        }
        const ShapePlace place = shape.place(e);
        // Only the first txBody inside the shape is entered; the start tag itself is copied as is.
        if (state == State::Searching && place == ShapePlace::Inside && is_start_named(e, "txBody")) state = State::InBody;
        io.writer.write(e);
        return {};
    }
};

// ---- the transforms -----------------------------------------------------------------------

std::vector<OptionalAttribute> font_attributes(const ParagraphFontPatch& patch) {
    // Only settings flagged as set become attributes; a set flag with no value passes an absent
    // value for that attribute.
    const TextRunFormattingPatch& f = patch.font;
    std::vector<OptionalAttribute> out;
    if (f.set_bold) out.push_back({"b", flag_text(f.bold, "1", "0")});
    if (f.set_italic) out.push_back({"i", flag_text(f.italic, "1", "0")});
    if (f.set_underline) out.push_back({"u", flag_text(f.underline, "sng", "none")});
    if (f.set_size) out.push_back({"sz", size_text(f.size)});
    // The language id is passed through as given, absent or not.
    if (patch.set_language) out.push_back({"lang", patch.language_id});
    return out;
}

// The fill a patch writes (prefix given), nothing to remove every fill, or no change.
std::optional<std::optional<std::string>> fill_change(const ParagraphFontPatch& patch, std::string_view prefix) {
    // A colour value wins over any fill type and becomes a solidFill holding an srgbClr with that
    // hex value.
    if (patch.font.set_color && patch.font.color)
        return std::optional<std::string>(
            wrapped_element(prefix, "solidFill", empty_tag(prefix, "srgbClr", {{"val", *patch.font.color}})));
    // Neither colour nor fill type was set, so existing fills are left alone.
    if (!patch.font.set_color && !patch.set_fill_type) return std::nullopt;
    if (patch.set_fill_type && patch.fill_type == "solid") return std::optional<std::string>(empty_tag(prefix, "solidFill"));
    // A background fill type is written as noFill.
    if (patch.set_fill_type && patch.fill_type == "background")
        return std::optional<std::string>(empty_tag(prefix, "noFill"));
    // Remaining cases, such as a colour set to none or another fill type, clear every fill in the
    // slot.
    return std::optional<std::optional<std::string>>(std::optional<std::string>{});
}

std::optional<std::string> spacing_child(std::string_view prefix, std::string_view local,
                                         const ParagraphSpacingValue& value) {
    std::string inner;
    // Point spacing converts EMU to hundredths of a point with rounding, e.g. 19050 EMU gives
    // spcPts val 150.
    if (const auto* emu = std::get_if<SpacingEmu>(&value))
        inner = empty_tag(prefix, "spcPts",
                          {{"val", std::to_string(round_saturating(static_cast<double>(emu->value) / 127.0))}});
    else if (const auto* multiple = std::get_if<SpacingMultiple>(&value))
        inner = empty_tag(prefix, "spcPct", {{"val", std::to_string(round_saturating(multiple->value * 100000.0))}});
    else
        return std::nullopt;
    return wrapped_element(prefix, local, inner);
}

Result<std::string> apply_paragraph_properties(std::string_view element, bool set_alignment,
                                               const std::optional<std::string>& alignment, bool set_level,
                                               std::uint64_t level, const ParagraphSpacingPatch& spacing) {
    std::vector<OptionalAttribute> attributes;
    if (set_alignment) attributes.push_back({"algn", alignment});
    // Level 0 passes no lvl value; other levels are written as their decimal text.
    if (set_level) attributes.push_back({"lvl", level == 0 ? std::nullopt : std::optional(std::to_string(level))});
    auto out = set_element_attributes(element, attributes);
    if (!out) return out;
    auto prefix = child_prefix(*out);
    if (!prefix) return prefix;
    // Applied in this order, each step working on the previous step's output; absent entries leave
    // their element untouched.
    const std::pair<std::string_view, const std::optional<ParagraphSpacingValue>*> slots[] = {
        {"lnSpc", &spacing.line_spacing}, {"spcBef", &spacing.space_before}, {"spcAft", &spacing.space_after}};
    for (const auto& [local, value] : slots) {
        if (!*value) continue;
        auto next = put_or_drop(*out, local, spacing_child(*prefix, local, **value));
        if (!next) return next;
        out = std::move(next);
    }
    return out;
}

}  // namespace

// Counts the flags that are set, not the values, so setting bold to absent still counts 1.
std::uint64_t setting_count(const TextRunFormattingPatch& p) {
    return static_cast<std::uint64_t>(p.set_bold) + p.set_italic + p.set_underline + p.set_size + p.set_name +
           p.set_color;
}
// Adds the fill type and language flags to the run-level count.
std::uint64_t setting_count(const ParagraphFontPatch& p) {
    return setting_count(p.font) + p.set_fill_type + p.set_language;
}

Result<std::string> apply_font_patch(std::string_view properties_xml, const ParagraphFontPatch& patch) {
    // Attributes come first, so the prefix for new children is read from the element after its
    // attributes change.
    auto out = set_element_attributes(properties_xml, font_attributes(patch));
    if (!out) return out;
    auto prefix = child_prefix(*out);
    if (!prefix) return prefix;
    // Only a real change reaches put_or_drop; the fill goes in at solidFill's slot, replacing any
    // fill that shares it.
    if (auto fill = fill_change(patch, *prefix)) {
        auto next = put_or_drop(*out, "solidFill", *fill);
        if (!next) return next;
        out = std::move(next);
    }
    // An absent name removes a:latin; a present one writes a new a:latin with that typeface.
    if (patch.font.set_name) {
        std::optional<std::string> latin;
        if (patch.font.name)
            latin = empty_tag(*prefix, "latin", {{"typeface", *patch.font.name}});
        auto next = put_or_drop(*out, "latin", latin);
        if (!next) return next;
        out = std::move(next);
    }
    return out;
}

Result<FormattingBatchEdit> set_text_run_formatting_batch_in_slide(
    std::string_view slide_xml, const std::vector<std::pair<std::uint64_t, TextRunFormattingPatch>>& entries) {
    // One patch per run index; a std::map keeps runs ordered, and merged.at below relies on every
    // edited run having an entry.
    std::map<std::uint64_t, ParagraphFontPatch> merged;
    for (const auto& [run, patch] : entries) {
        // Later entries override earlier ones setting by setting, e.g. (2, bold) then (2, italic)
        // give run 2 both bold and italic.
        TextRunFormattingPatch& into = merged[run].font;
        if (patch.set_bold) into.set_bold = true, into.bold = patch.bold;
        if (patch.set_italic) into.set_italic = true, into.italic = patch.italic;
        if (patch.set_underline) into.set_underline = true, into.underline = patch.underline;
        if (patch.set_size) into.set_size = true, into.size = patch.size;
        if (patch.set_name) into.set_name = true, into.name = patch.name;
        if (patch.set_color) into.set_color = true, into.color = patch.color;
    }
    std::vector<std::uint64_t> edited;
    // Runs are edited in one streaming pass; the lambdas capture `merged` and `edited` by
    // reference and are used only during this call.
    auto rewritten = run_slide_edit(
        slide_xml, RunPropertiesEdit{
                       [&](std::uint64_t run, std::string_view element) { return apply_font_patch(element, merged.at(run)); },
                       [&](std::uint64_t run) { return merged.contains(run); }, &edited, 0, 0, std::nullopt, {}});
    if (!rewritten) return pass(rewritten);
    FormattingBatchEdit out{std::move(rewritten->xml), 0, {}};
    // The total counts each edited run's merged settings once, so overlapping entries for one run
    // are not counted twice.
    for (std::uint64_t run : edited) out.count += setting_count(merged.at(run));
    for (const auto& [run, patch] : entries)
        out.counts.push_back(std::ranges::find(edited, run) != edited.end() ? setting_count(patch) : 0);
    return out;
}

namespace {
// A single-run batch, keeping only the XML and total count.
Result<SlideEdit> set_run_patch(std::string_view slide_xml, std::uint64_t run_index, const TextRunFormattingPatch& patch) {
    auto edited = set_text_run_formatting_batch_in_slide(slide_xml, {{run_index, patch}});
    if (!edited) return pass(edited);
    return SlideEdit{std::move(edited->xml), edited->count};
}
}  // namespace

Result<SlideEdit> set_text_run_optional_attribute_at_index_in_slide(std::string_view slide_xml,
                                                                    std::uint64_t run_index, std::string_view name,
                                                                    std::optional<std::string> value) {
    // Only this one attribute changes; with `edited` null, the machine's count is the number of
    // runs reached, 0 or 1.
    RunPropertiesEdit machine{
        [&](std::uint64_t, std::string_view element) {
            return set_element_attributes(element, {{std::string(name), value}});
        },
        [&](std::uint64_t run) { return run == run_index; }, nullptr, 0, 0, std::nullopt, {}};
    return run_slide_edit(slide_xml, std::move(machine));
}

Result<SlideEdit> set_text_run_underline_at_index_in_slide(std::string_view slide_xml, std::uint64_t run_index,
                                                           std::optional<bool> underline) {
    // An absent underline is passed on as set-but-absent, so the u attribute gets no value.
    TextRunFormattingPatch patch;
    patch.set_underline = true;
    patch.underline = underline;
    return set_run_patch(slide_xml, run_index, patch);
}

Result<SlideEdit> set_text_run_font_name_at_index_in_slide(std::string_view slide_xml, std::uint64_t run_index,
                                                           std::optional<std::string> name) {
    // An absent name routes through apply_font_patch, which drops a:latin.
    TextRunFormattingPatch patch;
    patch.set_name = true;
    patch.name = std::move(name);
    return set_run_patch(slide_xml, run_index, patch);
}

Result<SlideEdit> set_shape_paragraph_properties_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                          std::uint64_t paragraph_index, bool set_alignment,
                                                          const std::optional<std::string>& alignment, bool set_level,
                                                          std::uint64_t level, const ParagraphSpacingPatch& spacing) {
    // Each present spacing value and each set flag adds one to the count.
    const std::uint64_t settings = static_cast<std::uint64_t>(set_alignment) + set_level +
                                   spacing.line_spacing.has_value() + spacing.space_before.has_value() +
                                   spacing.space_after.has_value();
    ParagraphPropertiesEdit machine{ShapeAtIndex{shape_index}, ParagraphCursor{paragraph_index},
                                    FirstChildProperties{"pPr",
                                                         [&](std::string_view element) {
                                                             return apply_paragraph_properties(
                                                                 element, set_alignment, alignment, set_level, level,
                                                                 spacing);
                                                         }},
                                    settings, 0, ParagraphPropertiesEdit::State::Searching, {}};
    return run_slide_edit(slide_xml, std::move(machine));
}

Result<SlideEdit> set_shape_paragraph_font_properties_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                               std::uint64_t paragraph_index,
                                                               const ParagraphFontPatch& patch) {
    ParagraphPropertiesEdit machine{
        ShapeAtIndex{shape_index}, ParagraphCursor{paragraph_index},
        FirstChildProperties{"pPr", [&](std::string_view ppr) -> Result<std::string> {
            // An existing a:defRPr is patched in place; otherwise a new empty one under the
            // a:pPr's prefix is patched and inserted.
            auto existing = find_child(ppr, "defRPr");
            if (!existing) return pass(existing);
            auto name = element_name(ppr);
            if (!name) return name;
            auto made = apply_font_patch(existing->value_or(empty_element(*name, "defRPr")), patch);
            if (!made) return made;
            return set_child(ppr, "defRPr", *made);
        }},
        setting_count(patch), 0, ParagraphPropertiesEdit::State::Searching, {}};
    return run_slide_edit(slide_xml, std::move(machine));
}

Result<void> check_text_frame_patch(const TextFramePropertiesPatch& patch) {
    // Each list gives the accepted text for one setting; an absent value is not checked, since it
    // clears the setting instead.
    constexpr std::string_view margins[] = {"bIns", "lIns", "rIns", "tIns"};
    constexpr std::string_view wraps[] = {"none", "square"};
    constexpr std::string_view anchors[] = {"t", "ctr", "b", "just", "dist"};
    constexpr std::string_view auto_sizes[] = {"normAutofit", "spAutoFit", "noAutofit"};
    for (const auto& [key, value] : patch.margins)
        if (std::ranges::find(margins, key) == std::end(margins)) return failure(Message::TextFrameMarginUnsupported, {key});
    if (patch.set_word_wrap && patch.word_wrap && std::ranges::find(wraps, *patch.word_wrap) == std::end(wraps))
        return failure(Message::TextFrameWordWrapUnsupported, {*patch.word_wrap});
    if (patch.set_vertical_anchor && patch.vertical_anchor &&
        std::ranges::find(anchors, *patch.vertical_anchor) == std::end(anchors))
        return failure(Message::TextFrameAnchorUnsupported, {*patch.vertical_anchor});
    if (patch.set_auto_size && patch.auto_size &&
        std::ranges::find(auto_sizes, *patch.auto_size) == std::end(auto_sizes))
        return failure(Message::TextFrameAutoSizeUnsupported, {*patch.auto_size});
    return {};
}

Result<SlideEdit> set_text_frame_properties_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                     const TextFramePropertiesPatch& patch) {
    if (auto checked = check_text_frame_patch(patch); !checked) return pass(checked);
    // Each margin entry counts once, as does each set flag.
    const std::uint64_t settings = patch.margins.size() + patch.set_word_wrap + patch.set_vertical_anchor +
                                   patch.set_auto_size;
    // Nothing to set, so the slide is copied without streaming and the shape index is never looked
    // up.
    if (settings == 0) return SlideEdit{std::string(slide_xml), 0};
    std::vector<OptionalAttribute> attributes;
    // Margins are written as decimal integers into the named attribute.
    for (const auto& [key, value] : patch.margins) attributes.push_back({key, std::to_string(value)});
    if (patch.set_word_wrap) attributes.push_back({"wrap", patch.word_wrap});
    if (patch.set_vertical_anchor) attributes.push_back({"anchor", patch.vertical_anchor});
    BodyPropertiesEdit machine{ShapeAtIndex{shape_index}, FirstChildProperties{"bodyPr",
                               [&](std::string_view element) -> Result<std::string> {
                                   auto out = set_element_attributes(element, attributes);
                                   if (!out || !patch.set_auto_size) return out;
                                   auto prefix = child_prefix(*out);
                                   if (!prefix) return prefix;
                                   std::optional<std::string> fit;
                                   // The autofit value is itself the element's local name, e.g.
                                   // "normAutofit" gives an empty a:normAutofit.
                                   if (patch.auto_size) fit = empty_tag(*prefix, *patch.auto_size);
                                   // With no value, "spAutoFit" is passed only to locate the slot,
                                   // so any autofit element sharing that slot is removed.
                                   return put_or_drop(*out, patch.auto_size.value_or("spAutoFit"), fit);
                               }},
                               settings, 0, BodyPropertiesEdit::State::Searching};
    return run_slide_edit(slide_xml, std::move(machine));
}

}  // namespace velbrix
