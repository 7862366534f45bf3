/*
 * Builds the XML of picture, movie and OLE object shapes from fixed templates, checks their frame
 * and icon sizes, and adds a movie's play node to the slide's timing tree. The shape builders each
 * fill one template with the shape id, escaped relationship ids and the frame's offsets and
 * extents. Adding a play node first reads the timing tree in a single tokenizer pass into a
 * TimingLayout of byte spans and used time node ids. It then picks one of several edits: create
 * the whole timing element, create the root time node, create the root's child list, or insert
 * before that list's end tag.
 */
#include "velbrix_core/xml_builders/media_shapes.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <vector>


#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Icon sizes (ST_PositiveCoordinate32).
constexpr std::uint64_t max_coordinate32 = 2147483647;

constexpr std::string_view picture_template =
    "<p:pic><p:nvPicPr><p:cNvPr id=\"{}\" name=\"Picture {}\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
    "</p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch>"
    "</p:blipFill><p:spPr><a:xfrm><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm>"
    "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";

constexpr std::string_view movie_template =
    "<p:pic><p:nvPicPr><p:cNvPr id=\"{}\" name=\"{}\"><a:hlinkClick r:id=\"\" action=\"ppaction://media\"/>"
    "</p:cNvPr><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr><a:videoFile r:link=\"{}\"/>"
    "<p:extLst><p:ext uri=\"{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}\"><p14:media "
    "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" r:embed=\"{}\"/></p:ext></p:extLst>"
    "</p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
    "<p:spPr><a:xfrm><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></p:spPr></p:pic>";

constexpr std::string_view ole_object_template =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"{}\" name=\"{}\"/><p:cNvGraphicFramePr>"
    "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr><p:xfrm>"
    "<a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></p:xfrm><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/presentationml/2006/ole\"><p:oleObj showAsIcon=\"1\" r:id=\"{}\" "
    "imgW=\"{}\" imgH=\"{}\" progId=\"{}\"><p:embed/><p:pic><p:nvPicPr><p:cNvPr id=\"0\" name=\"\"/><p:cNvPicPr/>"
    "<p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
    "<p:spPr><a:xfrm><a:off x=\"{2}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></p:spPr></p:pic></p:oleObj></a:graphicData></a:graphic></p:graphicFrame>";

constexpr std::string_view video_node_template =
    "<p:video><p:cMediaNode vol=\"80000\"><p:cTn id=\"{}\" fill=\"hold\" display=\"0\"><p:stCondLst>"
    "<p:cond delay=\"indefinite\"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid=\"{}\"/></p:tgtEl></p:cMediaNode>"
    "</p:video>";

constexpr std::string_view root_node_template =
    "<p:par><p:cTn id=\"{}\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"><p:childTnLst>{}"
    "</p:childTnLst></p:cTn></p:par>";

// Shape id minus one, with 0 kept as 0: shape id 5 gives "4", so picture_xml names it "Picture 4".
std::string name_number(std::uint64_t shape_id) { return dec(shape_id == 0 ? 0 : shape_id - 1); }

// ---- the timing tree, read in one pass --------------------------------------------------------

// An element's byte range: its start tag, its content and its end tag.
struct ElementSpan {
    // All four offsets index the text handed to read_timing_layout, so the span is only valid
    // against that same string.
    std::size_t begin = 0;      // "<" of the start tag
    std::size_t open_end = 0;   // just past the start tag
    std::size_t close_at = 0;   // "<" of the end tag (open_end for an empty-element tag)
    std::size_t end = 0;        // just past the element
    bool empty = false;
};

// What a play node needs to know of the slide: its timing element, the root time node and
// the root's child list (each when present), and the time node ids in use.
struct TimingLayout {
    // Set when the first p:timing element closes; a later p:timing is not tracked.
    std::optional<ElementSpan> timing;
    // True when a tnLst appears inside the timing element; add_movie_play_node uses it to refuse a
    // node list that has no root.
    bool has_node_list = false;
    // The first cTn inside the timing element with nodeType="tmRoot".
    std::optional<ElementSpan> root;
    // A childTnLst that is a direct child of that root cTn, not one nested deeper.
    std::optional<ElementSpan> root_list;
    // Ids of every cTn inside the timing element that parse as unsigned numbers; ids that do not
    // parse are skipped.
    std::set<std::uint64_t> node_ids;
};

// One entry of the stack of open start tags, carrying the flags that close() needs once the
// matching end tag arrives.
struct OpenElement {
    std::string_view local;
    std::size_t begin;
    std::size_t open_end;
    bool is_root;
    bool is_root_list;
    bool is_timing;
};

// Walks the tags once with a stack of open elements. An element's span is recorded when its end
// tag pops it, or at once for an empty-element tag. Tokenizer errors are passed on. Reaching the
// end of input returns what was gathered, even if elements are still open.
Result<TimingLayout> read_timing_layout(std::string_view xml) {
    enum class State { BeforeTiming, InTiming, AfterTiming };
    State state = State::BeforeTiming;
    TimingLayout layout;
    std::vector<OpenElement> open;
    constexpr std::size_t no_root = std::string_view::npos;
    // Holds the stack size at the moment the root cTn was pushed. While the root is open, its
    // direct children see open.size() equal to root_depth + 1.
    std::size_t root_depth = no_root;  // nesting depth of the open root time node
    // An element of interest ends: its span is known.
    auto close = [&](const OpenElement& element, const ElementSpan& span) {
        if (element.is_timing) {
            layout.timing = span;
            // Moving to AfterTiming stops all further tracking, because only the InTiming branch
            // below records nodes.
            state = State::AfterTiming;
        }
        if (element.is_root) {
            layout.root = span;
            root_depth = no_root;
        }
        if (element.is_root_list) layout.root_list = span;
    };
    xml::Tokenizer tokenizer(xml);
    while (true) {
        const std::size_t at = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return layout;
        const std::size_t after = tokenizer.offset();
        if (e.is_tag_open()) {
            const std::string_view local = xml::local_name(e.name);
            OpenElement element{local, at, after, false, false, false};
            // Only a p:timing seen while still BeforeTiming starts tracking, so a timing element
            // in another namespace is ignored.
            if (state == State::BeforeTiming && local == "timing" && e.name.starts_with("p:")) {
                element.is_timing = true;
                state = State::InTiming;
            } else if (state == State::InTiming) {
                if (local == "tnLst") layout.has_node_list = true;
                if (local == "cTn") {
                    if (const auto id = xml::attribute(e, "id"); id) {
                        if (const auto number = parse_u64(*id)) layout.node_ids.insert(*number);
                    }
                    // The !layout.root test means a root found earlier is kept. root_depth is
                    // cleared again when the root closes.
                    if (!layout.root && xml::attribute(e, "nodeType") == "tmRoot") {
                        element.is_root = true;
                        root_depth = open.size();
                    }
                }
                // Example: timing > tnLst > par > cTn(tmRoot) puts the root at index 3 with
                // root_depth 3. Its childTnLst is seen while the stack holds 4 entries, so 4 == 3
                // + 1 and it is taken as the root list.
                element.is_root_list = local == "childTnLst" && !layout.root_list && root_depth != no_root &&
                                       open.size() == root_depth + 1;
            }
            // For an empty-element tag, close_at and end both equal the end of the tag, so
            // inserting at close_at would land outside the element. add_movie_play_node therefore
            // replaces such a list as a whole.
            if (e.kind == xml::EventKind::Empty) close(element, {at, after, after, after, true});
            else open.push_back(element);
        } else if (e.kind == xml::EventKind::End && !open.empty()) {
            const OpenElement element = open.back();
            open.pop_back();
            close(element, {element.begin, element.open_end, at, after, false});
        }
    }
}

// The first of `count` new time node ids (xsd:unsignedInt): one more than the largest in use,
// else the smallest unused run. A slide cannot hold four billion nodes, so one is left.
std::uint64_t next_node_id(const std::set<std::uint64_t>& used, std::uint64_t count) {
    // The largest xsd:unsignedInt value.
    constexpr std::uint64_t largest_node_id = 4294967295;
    return next_unused_number(used, 1, largest_node_id, count).value_or(1);
}

// Replaces text[begin, end) with the insertion; begin == end inserts without removing anything.
std::string splice(std::string_view text, std::size_t begin, std::size_t end, std::string_view insertion) {
    std::string out;
    out.reserve(text.size() + insertion.size());
    out.append(text.substr(0, begin));
    out.append(insertion);
    out.append(text.substr(end));
    return out;
}

// The text with the element at `span` replaced by set_child's result on it.
Result<std::string> set_child_at(std::string_view text, const ElementSpan& span, std::string_view child,
                                 std::string_view child_xml) {
    // set_child sees only the element's own text, so it can only act inside that element. The
    // result is spliced back in place of the original span.
    auto element = set_child(text.substr(span.begin, span.end - span.begin), child, child_xml);
    if (!element) return pass(element);
    return splice(text, span.begin, span.end, *element);
}

}  // namespace


// ---- geometry ---------------------------------------------------------------------------------

Result<void> check_frame_values(std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy) {
    // Delegates to check_frame_emu.
    return check_frame_emu(x, y, cx, cy);
}

Result<void> check_icon_size(std::uint64_t icon_cx, std::uint64_t icon_cy) {
    // Each value is checked against 2147483647, with the field name given for use in the error
    // message.
    return check_unsigned_range({{"icon_cx_emu", icon_cx}, {"icon_cy_emu", icon_cy}}, max_coordinate32);
}

// ---- shapes -----------------------------------------------------------------------------------

TransformSummary bounds_of(const MediaFrame& frame) {
    // The casts to int64 keep the values unchanged only for values that check_frame_values
    // accepted.
    return {static_cast<std::int64_t>(frame.x), static_cast<std::int64_t>(frame.y), static_cast<std::int64_t>(frame.cx),
            static_cast<std::int64_t>(frame.cy)};
}

std::string picture_xml(std::uint64_t shape_id, std::string_view embed_id, const MediaFrame& frame) {
    return fill(picture_template, {dec(shape_id), name_number(shape_id), xml_attr(embed_id), dec(frame.x),
                                   dec(frame.y), dec(frame.cx), dec(frame.cy)});
}

std::string movie_xml(std::uint64_t shape_id, std::string_view name, const MovieRelationships& rels,
                      const MediaFrame& frame) {
    // The name and all three relationship ids are attribute-escaped; the offsets and extents are
    // written as decimals.
    return fill(movie_template, {dec(shape_id), xml_attr(name), xml_attr(rels.video), xml_attr(rels.media),
                                 xml_attr(rels.poster), dec(frame.x), dec(frame.y), dec(frame.cx), dec(frame.cy)});
}

std::string ole_object_xml(std::uint64_t shape_id, const OleObjectParts& parts, const MediaFrame& frame,
                           std::uint64_t icon_cx, std::uint64_t icon_cy) {
    // The name is escaped together with the rest of the template's values.
    const std::string name = fill("Object {}", {name_number(shape_id)});
    return fill(ole_object_template,
                {dec(shape_id), xml_attr(name), dec(frame.x), dec(frame.y), dec(frame.cx), dec(frame.cy),
                 xml_attr(parts.object_id), dec(icon_cx), dec(icon_cy), xml_attr(parts.prog_id),
                 xml_attr(parts.icon_id)});
}

// ---- timing -----------------------------------------------------------------------------------

Result<std::string> add_movie_play_node(std::string_view slide_xml, std::uint64_t shape_id) {
    // A tokenizer error in the slide fails the edit before anything is written.
    auto layout = read_timing_layout(slide_xml);
    if (!layout) return pass(layout);
    if (!layout->timing) {
        // With no timing element there are no time node ids in use, so the root takes id 1 and the
        // play node id 2.
        const std::string root = fill(root_node_template, {"1", fill(video_node_template, {"2", dec(shape_id)})});
        return set_child(slide_xml, "timing", fill("<p:timing><p:tnLst>{}</p:tnLst></p:timing>", {root}));
    }
    if (!layout->root) {
        // A node list that has no tmRoot root is reported as an error instead of being given a
        // second tree.
        if (layout->has_node_list) return failure(Message::TimingRootMissing);
        // Two consecutive ids: the root takes node_id and the play node node_id + 1. Example: ids
        // {1, 2, 5} in use give 6 for the root and 7 for the play node.
        const std::uint64_t node_id = next_node_id(layout->node_ids, 2);
        const std::string node = fill(video_node_template, {dec(node_id + 1), dec(shape_id)});
        const std::string root = fill(root_node_template, {dec(node_id), node});
        return set_child_at(slide_xml, *layout->timing, "tnLst", fill("<p:tnLst>{}</p:tnLst>", {root}));
    }
    const std::string node = fill(video_node_template, {dec(next_node_id(layout->node_ids, 1)), dec(shape_id)});
    const std::string list = fill("<p:childTnLst>{}</p:childTnLst>", {node});
    // A root without a child list gets one added through set_child on the root's span.
    if (!layout->root_list) return set_child_at(slide_xml, *layout->root, "childTnLst", list);
    // An empty-element <p:childTnLst/> has no end tag to insert before, so the whole span is
    // replaced with a list holding the node.
    if (layout->root_list->empty) return splice(slide_xml, layout->root_list->begin, layout->root_list->end, list);
    // Inserting just before the list's end tag makes the play node its last child.
    return splice(slide_xml, layout->root_list->close_at, layout->root_list->close_at, node);
}

}  // namespace velbrix
