/*
 * Reads, builds and edits relationship parts as text. Relationship elements are found by a tag
 * scan and turned into summaries; new ones are spliced in before the closing Relationships tag and
 * listed ones cut out, the rest of the text left as it was. The graph functions read every
 * relationship part of a package into sources with resolved links, and reachable_parts walks those
 * links breadth first from given parts.
 */
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view relationships_end = "</Relationships>";
constexpr std::string_view relationship_element = "<Relationship Id=\"{}\" Type=\"{}\" Target=\"{}\"/>";

using RelationshipSetter = void (*)(RelationshipSummary&, std::string&&);

struct RelationshipAttribute {
    std::string_view local;
    RelationshipSetter set;
};

// Captureless lambdas convert to function pointers, so the table can be constexpr; matching is by
// local name, so a prefixed attribute fills the same field.
constexpr RelationshipAttribute relationship_attributes[] = {
    {"Id", [](RelationshipSummary& r, std::string&& v) { r.id = std::move(v); }},
    {"Type", [](RelationshipSummary& r, std::string&& v) { r.relationship_type = std::move(v); }},
    {"Target", [](RelationshipSummary& r, std::string&& v) { r.target = std::move(v); }},
    {"TargetMode", [](RelationshipSummary& r, std::string&& v) { r.target_mode = std::move(v); }},
};

// Every attribute of a known local name sets its field, so the last one of a name counts.
RelationshipSummary relationship_from_tag(const xml::Event& tag) {
    RelationshipSummary rel;
    xml::AttributeReader attributes(tag);
    while (auto attribute = attributes.next()) {
        const std::string_view local = xml::local_name(attribute->name);
        for (const auto& field : relationship_attributes) {
            if (field.local != local) continue;
            field.set(rel, xml::decoded_value(attribute->raw_value));
        }
    }
    return rel;
}

std::string strip_leading_slashes(std::string_view target) {
    while (target.starts_with('/')) target.remove_prefix(1);
    return std::string(target);
}

// The links of one relationship part, targets resolved from its source part; a target of
// the package root is package-absolute, its leading slashes stripped.
RelationshipSource read_links(std::string rels_part, std::string source_part, std::string_view bytes) {
    RelationshipSource source{std::move(rels_part), std::move(source_part), {}};
    for (RelationshipSummary& rel : parse_relationships(bytes)) {
        // Relationships without a Target produce no link.
        if (rel.target.empty()) continue;
        // For the package root (source "") every leading slash is stripped; other sources go
        // through resolve_target, where one leading slash means package-absolute.
        std::string part = source.source.empty() ? strip_leading_slashes(rel.target)
                                                 : resolve_target(source.source, rel.target);
        const bool external = is_external_relationship(rel);
        // has_target_mode records any TargetMode attribute, External or not, and reachable_parts
        // follows no such link.
        source.links.push_back({std::move(rel.id), std::move(part), rel.target_mode.has_value(), external});
    }
    return source;
}

}  // namespace

std::vector<RelationshipSummary> parse_relationships(std::string_view bytes) {
    std::vector<RelationshipSummary> rels;
    xml::for_each_open_tag(bytes, [&](const xml::Event& tag) {
        if (xml::local_name(tag.name) == "Relationship") rels.push_back(relationship_from_tag(tag));
    });
    // Ordered by Id as a string, then Target, not by document order: rId10 comes before rId2.
    std::stable_sort(rels.begin(), rels.end(), [](const RelationshipSummary& a, const RelationshipSummary& b) {
        if (a.id != b.id) return a.id < b.id;
        return a.target < b.target;
    });
    return rels;
}

Result<std::vector<RelationshipSummary>> read_relationships(const PackageReader& reader, std::string_view source_part) {
    auto bytes = read_archive_bytes(reader, relationship_part_name(source_part));
    if (!bytes) {
        // A Zip error and an absent relationship part both give no relationships; only other error
        // kinds reach the caller.
        if (bytes.error().kind == ErrorKind::Zip) return std::vector<RelationshipSummary>{};
        return pass(bytes);
    }
    if (!*bytes) return std::vector<RelationshipSummary>{};
    return parse_relationships(**bytes);
}

std::vector<RelationshipSummary> relationships_by_type(const std::vector<RelationshipSummary>& rels,
                                                       const std::vector<std::string_view>& suffixes) {
    std::vector<RelationshipSummary> kept;
    for (const auto& rel : rels) {
        const bool match = std::any_of(suffixes.begin(), suffixes.end(), [&rel](std::string_view suffix) {
            // Types match by suffix; kept relationships stay in input order.
            return std::string_view(rel.relationship_type).ends_with(suffix);
        });
        if (match) kept.push_back(rel);
    }
    return kept;
}

bool is_external_relationship(const RelationshipSummary& rel) {
    return rel.target_mode && equals_ignoring_ascii_case(*rel.target_mode, "External");
}

std::string relationship_id(const xml::Event& tag) {
    return xml::decoded_value(xml::attribute(tag, "Id", xml::NameMatch::Local));
}

std::string next_relationship_id(std::string_view rels_bytes) {
    std::set<std::uint64_t> used;
    for (const auto& rel : parse_relationships(rels_bytes)) {
        // Only ids spelled "rId" followed by a number parse_u64 accepts count. Trace: rId1, rId3,
        // rId7 give rId8.
        if (rel.id.size() <= 3 || !rel.id.starts_with("rId")) continue;
        if (const auto number = parse_u64(std::string_view(rel.id).substr(3))) used.insert(*number);
    }
    // A relationship part cannot hold 2^64 - 1 ids, so a number is always left.
    return "rId" + dec(next_unused_number(used, 1, UINT64_MAX).value_or(1));
}

std::string empty_relationships_xml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>\n";
}

Result<std::string> add_relationship(std::string_view rels_text, std::string_view id,
                                     std::string_view relationship_type, std::string_view target) {
    // Values are escaped with xml_attr, and a text without "</Relationships>" is refused with
    // RelationshipsEndMissing.
    const std::string element = fill(relationship_element, {xml_attr(id), xml_attr(relationship_type), xml_attr(target)});
    return insert_before_or_refuse(rels_text, relationships_end, element, Message::RelationshipsEndMissing);
}

Result<std::string> append_relationship(std::string_view rels_bytes, std::string_view id,
                                        std::string_view relationship_type, std::string_view target) {
    // Unlike add_relationship, the values go into the element as given, without xml_attr.
    return insert_before(rels_bytes, relationships_end, fill(relationship_element, {id, relationship_type, target}));
}

Result<RelationshipRemoval> remove_relationships_by_id(std::string_view rels_bytes, const RelationshipIdSet& ids) {
    // With no ids the text is returned unchanged with a count of 0, without scanning it.
    if (ids.empty()) return RelationshipRemoval{std::string(rels_bytes), 0};
    const auto listed = [&ids](const xml::Event& tag) {
        return xml::local_name(tag.name) == "Relationship" && ids.contains(relationship_id(tag));
    };
    return remove_matching_elements(rels_bytes, listed, Message::RelationshipRemovalCut);
}

// ---- the relationship graph ------------------------------------------------------------

Result<RelationshipGraph> read_relationship_graph(const PackageReader& reader) {
    RelationshipGraph graph;
    // Every entry named like a relationship part is read, in entry order; any read failure ends
    // the graph with that error.
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        const std::string& name = reader.entry_name(i);
        auto source = relationship_source_part(name);
        if (!source) continue;
        auto bytes = read_required_archive_bytes(reader, name);
        if (!bytes) return pass(bytes);
        graph.push_back(read_links(name, std::move(*source), *bytes));
    }
    return graph;
}

PartNameSet reachable_parts(const RelationshipGraph& graph, const std::vector<std::string_view>& start,
                            const LinkCut& cut) {
    std::map<std::string_view, const RelationshipSource*> by_source;
    // If two sources share a name, the later one is walked; the views and pointers refer into
    // graph and start.
    for (const RelationshipSource& source : graph) by_source[source.source] = &source;
    PartNameSet marked(start.begin(), start.end());
    std::deque<std::string_view> queue(start.begin(), start.end());
    while (!queue.empty()) {
        const auto found = by_source.find(queue.front());
        queue.pop_front();
        if (found == by_source.end()) continue;
        for (const RelationshipLink& link : found->second->links) {
            if (link.has_target_mode || (cut && cut(*found->second, link))) continue;
            // A part is queued only when first marked, so each source is expanded once and cycles
            // end; start parts stay marked even without a relationship part, and an empty cut
            // keeps every link.
            if (marked.insert(link.part).second) queue.push_back(link.part);
        }
    }
    return marked;
}

}  // namespace velbrix
