/*
 * Removes from a slide's first timing element the animation and build entries that target deleted
 * shapes. The element's XML is read into a tree of byte ranges and pruned bottom-up. The slide is
 * then rebuilt by copying everything except the ranges of the removed nodes, and the rest of the
 * slide is copied unchanged.
 */
#include "velbrix_core/package_mutation_batch/deleted_animations.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// An element of the timing tree with its byte range.
struct TimingNode {
    std::string_view local;
    // Offsets are relative to the timing element's text. `begin` is before the opening tag; `end`
    // is after the closing tag, or after the tag itself when it is self-closing.
    std::size_t begin = 0;
    std::size_t end = 0;
    // The spid is read from every element, but prune only looks at it on target elements.
    std::optional<std::uint64_t> spid;
    std::vector<TimingNode> children;
};

// Elements that are dropped with their target: a list of them goes when it is left empty;
// a time node, behaviour or condition goes when any part of it went.
constexpr std::string_view targets[] = {"spTgt", "inkTgt", "bldP", "bldDgm", "bldOleChart", "bldGraphic"};
constexpr std::string_view lists[] = {"childTnLst", "subTnLst", "tnLst", "bldLst", "stCondLst", "endCondLst",
                                      "prevCondLst", "nextCondLst", "timing"};
constexpr std::string_view chains[] = {"tgtEl", "cBhvr", "cMediaNode", "cond", "cTn", "par", "seq", "excl", "set",
                                       "anim", "animClr", "animEffect", "animMotion", "animRot", "animScale", "cmd",
                                       "audio", "video", "endSync"};

bool listed(std::span<const std::string_view> names, std::string_view local) {
    return std::ranges::find(names, local) != names.end();
}

Result<TimingNode> read_timing_tree(std::string_view timing_xml) {
    xml::Tokenizer tokenizer(timing_xml);
    std::vector<TimingNode> open;
    std::optional<TimingNode> root;
    while (true) {
        const std::size_t begin = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        // Events other than tags, and a closing tag with nothing open, are passed over.
        if (e.is_tag_open()) {
            TimingNode node{xml::local_name(e.name), begin, tokenizer.offset(), std::nullopt, {}};
            if (auto spid = xml::attribute(e, "spid")) node.spid = parse_u64(*spid);
            if (e.kind == xml::EventKind::Start) {
                open.push_back(std::move(node));
                continue;
            }
            // A self-closing root is the whole tree.
            if (open.empty()) return node;
            open.back().children.push_back(std::move(node));
        } else if (e.kind == xml::EventKind::End && !open.empty()) {
            TimingNode node = std::move(open.back());
            open.pop_back();
            node.end = tokenizer.offset();
            if (open.empty()) return node;
            open.back().children.push_back(std::move(node));
        }
    }
    // The text ended before the root element closed.
    return failure(Message::XmlEndWhileSkipping);
}

// Whether the node goes; the ranges of dropped descendants of a kept node are gathered.
bool prune(const TimingNode& node, const std::set<std::uint64_t>& ids, std::vector<std::pair<std::size_t, std::size_t>>& cut) {
    // A target element goes when its spid names a deleted shape, and its children are not
    // examined.
    if (listed(targets, node.local) && node.spid && ids.contains(*node.spid)) return true;
    std::vector<std::pair<std::size_t, std::size_t>> inner;
    std::size_t dropped = 0;
    for (const TimingNode& child : node.children) {
        if (prune(child, ids, inner)) {
            ++dropped;
            inner.emplace_back(child.begin, child.end);
        }
    }
    // When a node goes whole, the ranges in `inner` are discarded because they lie inside it, so
    // the ranges in `cut` never overlap. Example: an spTgt whose spid is deleted takes with it its
    // tgtEl and cBhvr, their set, a childTnLst holding only that set, and the enclosing cTn and
    // par. A childTnLst that held two pars keeps one and records the other's range.
    if (dropped > 0 && listed(chains, node.local)) return true;
    if (dropped > 0 && dropped == node.children.size() && listed(lists, node.local)) return true;
    // A kept node passes its gathered ranges up to its parent.
    cut.insert(cut.end(), inner.begin(), inner.end());
    return false;
}

}  // namespace

Result<std::string> drop_animation_targets(std::string_view slide_xml, const std::set<std::uint64_t>& shape_ids) {
    if (shape_ids.empty()) return std::string(slide_xml);
    xml::Tokenizer reader(slide_xml);
    while (true) {
        const std::size_t begin = reader.offset();
        auto event = reader.next();
        if (!event) return pass(event);
        // A slide without a timing element is returned unchanged; only the first timing element is
        // processed.
        if (event->kind == xml::EventKind::Eof) return std::string(slide_xml);
        if (!is_open_named(*event, "timing")) continue;
        auto element = take_element(*event, reader);
        if (!element) return pass(element);
        auto tree = read_timing_tree(*element);
        if (!tree) return pass(tree);
        std::vector<std::pair<std::size_t, std::size_t>> cut;
        // When the timing element itself goes, for example because all its children went, the cut
        // covers it whole.
        if (prune(*tree, shape_ids, cut)) cut = {{0, element->size()}};
        // Sorting lets the copy below walk forward through the element.
        std::ranges::sort(cut);
        std::string out(slide_xml.substr(0, begin));
        std::size_t copied = 0;
        for (const auto& [from, to] : cut) {
            out.append(element->substr(copied, from - copied));
            copied = to;
        }
        out.append(element->substr(copied));
        // The element's text starts at `begin`, so the slide resumes right after it.
        out.append(slide_xml.substr(begin + element->size()));
        return out;
    }
}

}  // namespace velbrix
