/*
 * Strips the given relationship ids from each relationship part, then removes every part that the
 * package can no longer reach. Reachability is computed twice over the input's relationship graph
 * from the root: once as it stands, and once with the dropped links filtered out. Parts found only
 * in the first set are removed.
 */
#include "velbrix_core/package_mutation_batch/unused_relationships.hpp"

#include <string_view>
#include <utility>

#include "velbrix_core/package_mutation_slides/slide_delete.hpp"

namespace velbrix {

Result<std::uint64_t> drop_unused_relationships(SlideEditor& editor, const UnusedRelationships& unused) {
    // An empty map drops nothing and skips reading the graph.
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
    const auto removed = [&](const RelationshipSource& source, const RelationshipLink& link) {
        const auto cut = unused.find(source.rels_part);
        return cut != unused.end() && cut->second.contains(link.id);
    };
    const PartSet before = reachable_parts(*graph, {""});
    // The filter hides exactly the links whose source part and id are listed in `unused`, which
    // stands in for the rewrites just staged.
    const PartSet after = reachable_parts(*graph, {""}, removed);
    for (const std::string& part : before)
        if (!after.contains(part) && editor.has_part(part)) editor.remove_part(part);
    return dropped;
}

}  // namespace velbrix
