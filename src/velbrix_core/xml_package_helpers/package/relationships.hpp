#pragma once
// Relationship parts: reading them from a package, and text-level edits of them (new ids,
// added and removed relationships). The edits work on texts in memory; the calling
// operation reads the parts and hands the results to the package writer.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

using RelationshipIdSet = std::set<std::string, std::less<>>;

// Relationships of the bytes of a relationship part, sorted by id, then target. Never
// fails: the first XML error ends the scan with what was read so far.
[[nodiscard]] std::vector<RelationshipSummary> parse_relationships(std::string_view bytes);

// The source part's relationships; empty when it has no (readable) relationship part.
[[nodiscard]] Result<std::vector<RelationshipSummary>> read_relationships(const PackageReader& reader,
                                                                          std::string_view source_part);

// Copies of the relationships whose type ends with one of the suffixes, in list order.
[[nodiscard]] std::vector<RelationshipSummary> relationships_by_type(const std::vector<RelationshipSummary>& rels,
                                                                     const std::vector<std::string_view>& suffixes);

// Whether a relationship's TargetMode is "External" (in any letter case).
[[nodiscard]] bool is_external_relationship(const RelationshipSummary& rel);

// The decoded value of a Relationship tag's first attribute with local name "Id", or "".
[[nodiscard]] std::string relationship_id(const xml::Event& tag);

// "rId{n}" with one more than the largest n among the ids rId{n} (rId1 for none), or the
// smallest unused n from 1 when the largest is the last 64-bit number.
[[nodiscard]] std::string next_relationship_id(std::string_view rels_bytes);

// The text of a relationship part without relationships.
[[nodiscard]] std::string empty_relationships_xml();

// Inserts a Relationship element (values escaped) before the last "</Relationships>";
// InvalidInput when that marker is missing.
[[nodiscard]] Result<std::string> add_relationship(std::string_view rels_text, std::string_view id,
                                                   std::string_view relationship_type, std::string_view target);

// The same element with the values written unescaped; XmlTextDecode when the marker is missing.
[[nodiscard]] Result<std::string> append_relationship(std::string_view rels_bytes, std::string_view id,
                                                      std::string_view relationship_type, std::string_view target);

using RelationshipRemoval = ElementRemoval;

// Drops the Relationship elements whose Id is in `ids`; everything else passes through
// byte for byte.
[[nodiscard]] Result<RelationshipRemoval> remove_relationships_by_id(std::string_view rels_bytes,
                                                                     const RelationshipIdSet& ids);

// ---- the relationship graph ------------------------------------------------------------

// One relationship of the package, its target resolved to a part name.
struct RelationshipLink {
    std::string id;
    std::string part;
    bool has_target_mode = false;  // any TargetMode attribute, whatever its value
    bool external = false;         // TargetMode "External" (any case)
};

// One relationship part: its name, the part it belongs to ("" for the package root) and
// its relationships with a non-empty target.
struct RelationshipSource {
    std::string rels_part;
    std::string source;
    std::vector<RelationshipLink> links;
};

// Every relationship part of the package, in stored order.
using RelationshipGraph = std::vector<RelationshipSource>;

[[nodiscard]] Result<RelationshipGraph> read_relationship_graph(const PackageReader& reader);

// Whether a walk leaves a link unfollowed, given the relationship part that holds it.
using LinkCut = std::function<bool(const RelationshipSource& source, const RelationshipLink& link)>;

// The parts reached from `start` (those included) over relationships without a TargetMode,
// the links that `cut` refuses left out. Where two relationship parts name the same source,
// the later one counts.
[[nodiscard]] PartNameSet reachable_parts(const RelationshipGraph& graph, const std::vector<std::string_view>& start,
                                          const LinkCut& cut = {});

}  // namespace velbrix
