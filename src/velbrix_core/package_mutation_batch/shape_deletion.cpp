/*
 * Removes shapes and group children from a slide's XML by streaming its tokens into a writer and
 * leaving out the element being deleted. Each removed element gives up the relationship ids and
 * cNvPr shape ids it held. apply_deletions first removes group children, found by group id and
 * child id. It then removes top-level shapes by their place under spTree, from the highest place
 * down. Animations aimed at removed shapes are dropped, and a removed relationship id is reported
 * only when no tag left in the slide names it.
 */
#include "velbrix_core/package_mutation_batch/shape_deletion.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_batch/edit_checks.hpp"
#include "velbrix_core/package_mutation_batch/deleted_animations.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// The relationship ids a tag names (prefixed attributes embed, link, id), added to `ids`.
void collect_relationship_ids(const xml::Event& tag, RelationshipIdSet& ids) {
    xml::AttributeReader attributes(tag);
    while (auto a = attributes.next()) {
        // Only prefixed attributes count, so an unprefixed id, such as the shape id on cNvPr, is
        // never taken for a relationship id.
        if (xml::element_prefix(a->name).empty()) continue;
        const std::string_view local = xml::local_name(a->name);
        if (local != "embed" && local != "link" && local != "id") continue;
        // A value whose references fail to decode is skipped rather than ending the scan.
        if (auto value = xml::decode_references(a->raw_value)) ids.insert(std::move(*value));
    }
}

// Every relationship id the document names, up to its end or its first XML error.
RelationshipIdSet relationship_ids_in_xml(std::string_view xml_text) {
    RelationshipIdSet ids;
    xml::Tokenizer tokenizer(xml_text);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return ids;
        if (event->is_tag_open()) collect_relationship_ids(*event, ids);
    }
}

// What a deleted element took with it: relationship ids and the ids of its shapes.
struct Deleted {
    RelationshipIdSet relationships;
    std::set<std::uint64_t> shape_ids;
};

// Every opening tag in the removed element adds its relationship ids, and each cNvPr adds its
// shape id, so a removed group reports the ids of every shape nested in it.
void collect_deleted(std::string_view element_xml, Deleted& deleted) {
    xml::Tokenizer tokenizer(element_xml);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return;
        if (!event->is_tag_open()) continue;
        collect_relationship_ids(*event, deleted.relationships);
        if (xml::local_name(event->name) == "cNvPr")
            if (auto id = extract_shape_id_from_event(*event)) deleted.shape_ids.insert(*id);
    }
}

// The id of the shape whose start tag was just read: its first cNvPr, looked up ahead.
std::optional<std::uint64_t> id_ahead(const xml::Tokenizer& reader) {
    // A second tokenizer over the text after the reader's offset looks ahead without moving the
    // reader that delete_group_child writes from.
    xml::Tokenizer ahead(reader.source().substr(reader.offset()));
    while (true) {
        auto event = ahead.next();
        if (!event || event->kind == xml::EventKind::Eof) return std::nullopt;
        if (!event->is_tag_open()) continue;
        const std::string_view local = xml::local_name(event->name);
        if (local == "cNvPr") return extract_shape_id_from_event(*event);
        // A grpSpPr or a shape start met before any cNvPr ends the search, so an id further in is
        // never taken for the group's.
        if (local == "grpSpPr" || is_shape_element_name(local)) return std::nullopt;
    }
}

// The id of the first cNvPr of an element.
std::optional<std::uint64_t> first_shape_id(std::string_view element_xml) {
    xml::Tokenizer tokenizer(element_xml);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return std::nullopt;
        if (event->is_tag_open() && xml::local_name(event->name) == "cNvPr") return extract_shape_id_from_event(*event);
    }
}

// The slide without the direct child `child_id` of the group whose id is `group_id`.
Result<std::string> delete_group_child(std::string_view xml_text, std::uint64_t group_id, std::uint64_t child_id,
                                       Deleted& deleted) {
    xml::Tokenizer reader(xml_text);
    xml::EventWriter writer(xml_text.size());
    bool group_found = false;
    bool child_found = false;
    std::uint64_t group_depth = 0;  // grpSp elements open inside the target group
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        // Outside the target every event is copied; the group's start tag is written before depth
        // is set, so the group itself stays.
        if (group_depth == 0) {
            writer.write(e);
            // After the child is removed, no further group is entered, so a later group with the
            // same id is copied unchanged.
            if (!child_found && is_start_named(e, "grpSp") && id_ahead(reader) == group_id) {
                group_depth = 1;
                group_found = true;
            }
            continue;
        }
        // Only at depth 1, among the target's direct children, is a shape taken whole by
        // take_element, so shapes in nested groups are never matched.
        if (group_depth == 1 && !child_found && e.is_tag_open() && is_shape_element_name(xml::local_name(e.name))) {
            auto element = take_element(e, reader);
            if (!element) return failure(Message::DeletedGroupChildUnfinished);
            if (first_shape_id(*element) == child_id) {
                collect_deleted(*element, deleted);
                child_found = true;
            } else {
                writer.write_raw(*element);
            }
            continue;
        }
        // The target's end tag returns depth to 0 and is still written, so the events after the
        // group are copied as before.
        if (is_start_named(e, "grpSp")) ++group_depth;
        if (is_end_named(e, "grpSp")) --group_depth;
        writer.write(e);
    }
    if (!group_found) return failure(Message::GroupShapeIdNotFound, {std::to_string(group_id)});
    if (!child_found)
        return failure(Message::GroupChildIdNotFound, {std::to_string(child_id), std::to_string(group_id)});
    return writer.take();
}

// The slide without the top-level shape counted `index` (direct shape children of spTree).
Result<std::string> delete_shape(std::string_view xml_text, TreeChildIndex index, Deleted& deleted) {
    xml::Tokenizer reader(xml_text);
    xml::EventWriter writer(xml_text.size());
    std::uint64_t tree_depth = 0;  // elements open inside spTree, 0 outside it
    bool in_tree = false;
    std::uint64_t seen = 0;
    bool found = false;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        if (!in_tree) {
            if (is_start_named(e, "spTree")) in_tree = true, tree_depth = 0;
            writer.write(e);
            continue;
        }
        // An end tag at depth 0 inside the tree can only be spTree's own, so the scan leaves the
        // tree there.
        if (tree_depth == 0 && e.kind == xml::EventKind::End) {
            in_tree = false;
        } else if (tree_depth == 0 && !found && e.is_tag_open() && is_shape_element_name(xml::local_name(e.name)) &&
                   seen++ == index) {
            // take_element consumes the shape through its end tag, and continue keeps all of it
            // out of the writer.
            auto element = take_element(e, reader);
            if (!element) return failure(Message::DeletedShapeUnfinished);
            collect_deleted(*element, deleted);
            found = true;
            continue;
        } else if (e.kind == xml::EventKind::Start) {
            ++tree_depth;
        } else if (e.kind == xml::EventKind::End) {
            --tree_depth;
        }
        writer.write(e);
    }
    if (!found) return failure(Message::ShapeIndexNotFound, {std::to_string(index)});
    return writer.take();
}

// A deletion among a slide's edits, with the edit and its place in the batch to name it by.
template <class Deletion>
struct PlacedDeletion {
    const Deletion* deletion;
    const EditOperation* edit;
    std::size_t position;

    // The error is kept, but it names this deletion's place in the batch and its edit type.
    [[nodiscard]] std::unexpected<VelbrixError> failed(const VelbrixError& error) const {
        return edit_failure(position, *edit, error);
    }
};

// The deletions of one kind among `edits`, in order.
template <class Deletion>
std::vector<PlacedDeletion<Deletion>> deletions_of(const std::vector<const EditOperation*>& edits,
                                                   const std::vector<std::size_t>& positions) {
    std::vector<PlacedDeletion<Deletion>> out;
    for (std::size_t k = 0; k < edits.size(); ++k)
        if (const auto* d = std::get_if<Deletion>(edits[k])) out.push_back({d, edits[k], positions[k]});
    return out;
}

// The group children deleted in order; the same child twice is refused, naming its second
// deletion.
Result<void> delete_group_children(std::string& xml,
                                   const std::vector<PlacedDeletion<DeleteGroupShapeChildEdit>>& children,
                                   Deleted& deleted) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        const DeleteGroupShapeChildEdit& d = *it->deletion;
        const auto same = [&](const PlacedDeletion<DeleteGroupShapeChildEdit>& other) {
            return other.deletion->group_shape_id == d.group_shape_id &&
                   other.deletion->child_shape_id == d.child_shape_id;
        };
        // Before a pair is removed, the rest of the list is searched for the same group and child
        // ids: deletions A, B, A fail at the third, naming its position.
        if (const auto later = std::find_if(it + 1, children.end(), same); later != children.end())
            return later->failed(failure(Message::GroupChildDeletedTwice,
                                         {std::to_string(d.child_shape_id), std::to_string(d.group_shape_id)})
                                     .error());
        auto rewritten = delete_group_child(xml, d.group_shape_id, d.child_shape_id, deleted);
        if (!rewritten) return it->failed(rewritten.error());
        xml = std::move(*rewritten);
    }
    return {};
}

// The shapes deleted from the last place to the first; the same place twice is refused,
// naming its second deletion.
Result<void> delete_shapes(std::string& xml, std::vector<PlacedDeletion<DeleteShapeEdit>> shapes, Deleted& deleted) {
    const auto place = [](const PlacedDeletion<DeleteShapeEdit>& d) { return d.deletion->shape_index; };
    // Removing the highest place first leaves lower places where they were: for places 1 and 3,
    // place 3 goes first and place 1 still names the same shape. The sort is stable, so equal
    // places keep batch order.
    std::ranges::stable_sort(shapes, std::ranges::greater{}, place);
    // Equal places end up next to each other, and twice + 1 is the later of the pair in batch
    // order, which the failure names.
    if (const auto twice = std::ranges::adjacent_find(shapes, {}, place); twice != shapes.end())
        return (twice + 1)->failed(failure(Message::ShapeDeletedTwice, {std::to_string(place(*twice))}).error());
    for (const auto& d : shapes) {
        auto rewritten = delete_shape(xml, d.deletion->shape_index, deleted);
        if (!rewritten) return d.failed(rewritten.error());
        xml = std::move(*rewritten);
    }
    return {};
}

}  // namespace

bool is_deletion(const EditOperation& edit) {
    return std::holds_alternative<DeleteShapeEdit>(edit) || std::holds_alternative<DeleteGroupShapeChildEdit>(edit);
}

Result<DeletionsApplied> apply_deletions(std::string_view slide_xml, const std::vector<const EditOperation*>& edits,
                                         const std::vector<std::size_t>& positions) {
    DeletionsApplied out{std::string(slide_xml), {}};
    Deleted deleted;
    // Group children go first; removing them leaves the count of shapes directly under spTree
    // unchanged, so the shape places still hold.
    auto children = delete_group_children(out.xml, deletions_of<DeleteGroupShapeChildEdit>(edits, positions), deleted);
    if (!children) return pass(children);
    auto shapes = delete_shapes(out.xml, deletions_of<DeleteShapeEdit>(edits, positions), deleted);
    if (!shapes) return pass(shapes);
    // Animations are pruned only when a removed element carried a cNvPr id.
    if (!deleted.shape_ids.empty()) {
        auto pruned = drop_animation_targets(out.xml, deleted.shape_ids);
        if (!pruned) return pass(pruned);
        out.xml = std::move(*pruned);
    }
    if (!deleted.relationships.empty()) {
        // Ids still in use are read after every removal and the animation pruning, so an id that
        // another shape still names is not reported.
        const RelationshipIdSet still_used = relationship_ids_in_xml(out.xml);
        for (const std::string& id : deleted.relationships)
            if (!still_used.contains(id)) out.removed_relationships.insert(id);
    }
    return out;
}

}  // namespace velbrix
