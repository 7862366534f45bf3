#include "velbrix_core/package_mutation_batch/unused_relationships.hpp"

#include <deque>
#include <string_view>
#include <utility>

#include "velbrix_core/package_mutation_slides/slide_delete.hpp"

namespace velbrix {

namespace {

// Parts reached from the package root over the relationship graph, without the
// relationships in `removed`. External targets are not parts.
PartSet reachable_without(const RelationshipGraph& graph, const UnusedRelationships& removed) {
    std::map<std::string_view, const RelationshipSource*> by_source;
    for (const RelationshipSource& source : graph) by_source[source.source] = &source;
    PartSet seen{""};
    std::deque<std::string_view> queue{""};
    while (!queue.empty()) {
        const std::string_view part = queue.front();
        queue.pop_front();
        const auto source = by_source.find(part);
        if (source == by_source.end()) continue;
        const auto cut = removed.find(source->second->rels_part);
        for (const RelationshipLink& link : source->second->links) {
            if (link.has_target_mode || (cut != removed.end() && cut->second.contains(link.id))) continue;
            if (seen.insert(link.part).second) queue.push_back(link.part);
        }
    }
    return seen;
}

}  // namespace

Result<std::uint64_t> drop_unused_relationships(SlideEditor& editor, const UnusedRelationships& unused) {
    if (unused.empty()) return 0;
    std::uint64_t dropped = 0;
    for (const auto& [rels_part, ids] : unused) {
        auto bytes = editor.read_part(rels_part);
        if (!bytes) return pass(bytes);
        auto removed = remove_relationships_by_id(*bytes, ids);
        if (!removed) return pass(removed);
        dropped += removed->removed;
        editor.put_part(rels_part, std::move(removed->bytes));
    }
    auto graph = read_relationship_graph(editor.reader());
    if (!graph) return pass(graph);
    const PartSet before = reachable_without(*graph, {});
    const PartSet after = reachable_without(*graph, unused);
    for (const std::string& part : before)
        if (!after.contains(part) && editor.has_part(part)) editor.remove_part(part);
    return dropped;
}

}  // namespace velbrix
