/*
 * Locates shape containers in slide XML by byte offset: the slide's shape tree, and groups nested
 * inside it as named by a GroupTarget. read_container_or tokenizes from a container's start tag
 * and tracks depth. It records each direct child of a shape kind with its range and whether it is
 * a group, plus where new children go. locate_container_path walks down the target's indices and
 * reads each chosen group the same way, with offsets into the whole slide text. Shape ids gathered
 * from cNvPr tags are used to pick unused ones.
 */
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// The elements that are children of a shape tree or a group in their own right.
constexpr std::string_view child_kinds[] = {"sp", "pic", "graphicFrame", "grpSp", "cxnSp", "contentPart",
                                            "AlternateContent"};

bool is_child_kind(std::string_view local) { return std::ranges::find(child_kinds, local) != std::end(child_kinds); }

// What each level of a target says when its group is missing, is not a group, or is cut off.
struct LevelMessages {
    Message not_found;
    Message not_group;
    Message end_missing;
};
constexpr LevelMessages level_messages[] = {
    {Message::GroupIndexNotFound, Message::GroupIndexNotFound, Message::GroupEndMissing},
    {Message::NestedGroupChildNotFound, Message::NestedGroupChildNotGroup, Message::NestedGroupEndMissing},
    {Message::DeeperGroupChildNotFound, Message::DeeperGroupChildNotGroup, Message::DeeperGroupEndMissing},
};

Result<ShapeContainer> read_container_or(std::string_view slide_xml, std::size_t begin, Message end_missing) {
    xml::Tokenizer tokenizer(slide_xml.substr(begin));
    // Tokenizer offsets are relative to the slice, so `begin` is added to each to keep ranges in
    // slide_xml coordinates.
    ShapeContainer container{{begin, begin}, {}, 0};
    std::optional<std::size_t> ext_list;
    bool child_open = false;  // the last child is a start tag whose end is still to come
    std::size_t depth = 0;
    while (true) {
        const std::size_t at = begin + tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return failure(end_missing);
        const std::size_t after = begin + tokenizer.offset();
        // Depth 1 means directly inside the container, so only direct children are recorded. A
        // child's range first covers its start tag and is widened at its end tag below; an
        // empty-element child keeps just the tag.
        if (depth == 1 && e.is_tag_open()) {
            const std::string_view local = xml::local_name(e.name);
            if (is_child_kind(local)) {
                container.children.push_back({{at, after}, local, local == "grpSp"});
                child_open = e.kind == xml::EventKind::Start;
            } else if (local == "extLst" && !ext_list) {
                ext_list = at;
            }
        }
        if (e.kind == xml::EventKind::Start) ++depth;
        // An empty element at depth 0 means `begin` pointed at a self-closing container, which has
        // no end to find.
        if (e.kind == xml::EventKind::Empty && depth == 0) return failure(end_missing);
        if (e.kind != xml::EventKind::End) continue;
        --depth;
        if (depth == 1 && child_open) {
            container.children.back().range.end = after;
            child_open = false;
        }
        if (depth == 0) {
            container.range.end = after;
            // New children go before the first direct extLst, else before the container's end tag.
            // In <p:spTree><p:sp>…</p:sp><p:extLst/></p:spTree>, insert_at is the offset of
            // <p:extLst/>.
            container.insert_at = ext_list.value_or(at);
            return container;
        }
    }
}

// The first spTree start tag of the slide text.
std::optional<std::size_t> find_shape_tree(std::string_view slide_xml) {
    xml::Tokenizer tokenizer(slide_xml);
    while (true) {
        const std::size_t at = tokenizer.offset();
        auto event = tokenizer.next();
        // A tokenizer error ends the search like the end of the text; an empty-element spTree is
        // not matched.
        if (!event || event->kind == xml::EventKind::Eof) return std::nullopt;
        if (event->kind == xml::EventKind::Start && xml::local_name(event->name) == "spTree") return at;
    }
}

}  // namespace

std::set<std::uint64_t> used_shape_ids(std::string_view slide_xml) {
    std::set<std::uint64_t> used;
    xml::for_each_open_tag(slide_xml, [&](const xml::Event& tag) {
        if (xml::local_name(tag.name) != "cNvPr") return;
        // Missing or non-numeric ids are skipped, and a repeated id counts once.
        if (const auto id = parse_u64(xml::decoded_value(xml::attribute(tag, "id", xml::NameMatch::Local))))
            used.insert(*id);
    });
    return used;
}

std::uint64_t next_shape_id(std::string_view slide_xml, std::uint64_t count) {
    // The largest unsigned 32-bit value; the search for `count` ids covers 1 through it.
    constexpr std::uint64_t largest_id = 4294967295;
    const std::set<std::uint64_t> used = used_shape_ids(slide_xml);
    // A slide part cannot hold four billion shapes, so a run is always left.
    return next_unused_number(used, 1, largest_id, count).value_or(largest_id);
}

Result<ShapeContainer> read_container(std::string_view slide_xml, std::size_t begin) {
    return read_container_or(slide_xml, begin, Message::GroupEndMissing);
}

Result<ShapeContainer> locate_shape_tree(std::string_view slide_xml) {
    const auto tree = find_shape_tree(slide_xml);
    if (!tree) return failure(Message::SlideTreeEndMissing);
    return read_container_or(slide_xml, *tree, Message::SlideTreeEndMissing);
}

Result<std::vector<ShapeContainer>> locate_container_path(std::string_view slide_xml, const GroupTarget& target) {
    auto tree = locate_shape_tree(slide_xml);
    if (!tree) return pass(tree);
    std::vector<ShapeContainer> path{std::move(*tree)};
    for (std::uint8_t level = 0; level < target.depth; ++level) {
        const LevelMessages& messages = level_messages[level];
        const std::uint64_t index = target.indices[level];
        const std::string number = dec(index);
        // A copy, because level 0 filters it and the container stored in path must keep all its
        // children.
        std::vector<ShapeChild> candidates = path.back().children;
        // The first index counts the top-level groups only; the others count every child.
        if (level == 0) std::erase_if(candidates, [](const ShapeChild& c) { return !c.is_group; });
        // For indices {1, 0} at depth 2: the second grpSp among the tree's children, then that
        // group's first child, which must itself be a grpSp. At level 0 the filter leaves only
        // groups, so only not_found can occur there.
        if (index >= candidates.size()) return failure(messages.not_found, {number});
        if (!candidates[index].is_group) return failure(messages.not_group, {number});
        // Each group is read from the full slide text at its start tag, so every container in path
        // keeps offsets into slide_xml.
        auto group = read_container_or(slide_xml, candidates[index].range.begin, messages.end_missing);
        if (!group) return pass(group);
        path.push_back(std::move(*group));
    }
    return path;
}

Result<ShapeContainer> locate_container(std::string_view slide_xml, const GroupTarget& target) {
    auto path = locate_container_path(slide_xml, target);
    if (!path) return pass(path);
    // With a target depth of 0 this is the shape tree itself.
    return std::move(path->back());
}

}  // namespace velbrix
