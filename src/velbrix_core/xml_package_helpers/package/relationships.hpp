#pragma once
// Text-level editors of relationship parts and "[Content_Types].xml", relationship ids,
// free part names and relative targets. They work on texts in memory; the calling
// operation reads the parts and hands the results to the package writer.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// Part names of a package plus those an operation has already allocated.
using PartNameSet = std::set<std::string, std::less<>>;
using RelationshipIdSet = std::set<std::string, std::less<>>;

// The first of `count` consecutive numbers for new ids between `first` and `last`: one more
// than the largest used number while the run stays within `last`, else the first run of
// unused numbers; nothing when no run is left. Shape, slide, time node and relationship ids
// all follow it.
[[nodiscard]] std::optional<std::uint64_t> next_unused_number(const std::set<std::uint64_t>& used,
                                                              std::uint64_t first, std::uint64_t last,
                                                              std::uint64_t count = 1);

// "rId{n}" with one more than the largest n among the ids rId{n} (rId1 for none), or the
// smallest unused n from 1 when the largest is the last 64-bit number.
[[nodiscard]] std::string next_relationship_id(std::string_view rels_bytes);

// Whether a relationship's TargetMode is "External" (in any letter case).
[[nodiscard]] bool is_external_relationship(const RelationshipSummary& rel);

// Inserts a Relationship element (values escaped) before the last "</Relationships>";
// InvalidInput when that marker is missing.
[[nodiscard]] Result<std::string> add_relationship(std::string_view rels_text, std::string_view id,
                                                   std::string_view relationship_type, std::string_view target);

// The same element with the values written unescaped; XmlTextDecode when the marker is missing.
[[nodiscard]] Result<std::string> append_relationship(std::string_view rels_bytes, std::string_view id,
                                                      std::string_view relationship_type, std::string_view target);

struct ElementRemoval {
    std::string bytes;
    std::uint64_t removed = 0;
};
using RelationshipRemoval = ElementRemoval;

// Streams the XML and drops every element whose start or empty-element tag passes `test`,
// with all its content; every other event passes through byte for byte. Input that ends
// inside a dropped element is the XmlTextDecode error `eof_message`.
using ElementTest = std::function<bool(const xml::Event& tag)>;
[[nodiscard]] Result<ElementRemoval> remove_matching_elements(std::string_view xml_bytes, const ElementTest& test,
                                                              std::string_view eof_message);

// Drops the Relationship elements whose Id is in `ids`; everything else passes through
// byte for byte.
[[nodiscard]] Result<RelationshipRemoval> remove_relationships_by_id(std::string_view rels_bytes,
                                                                     const RelationshipIdSet& ids);

// The decoded value of the tag's first attribute with local name "Id", or "".
[[nodiscard]] std::string relationship_id(const xml::Event& tag);

// The text of a relationship part without relationships.
[[nodiscard]] std::string empty_relationships_xml();

// The target from `source_part` to `target_part` as relationship parts store it ("../media/x.png").
[[nodiscard]] std::string make_relative_target(std::string_view source_part, std::string_view target_part);

// The first name directory + stem + n + extension (n = 1, 2, ...) not in `names`, where the
// stem is the template's file stem without trailing digits; the name is added to `names`.
[[nodiscard]] std::string next_free_numbered_part(PartNameSet& names, std::string_view template_part);

// Adds a Default element unless the text already holds Extension="{extension}";
// InvalidInput when it must add one and "</Types>" is missing.
[[nodiscard]] Result<std::string> ensure_default_content_type(std::string_view types_text, std::string_view extension,
                                                              std::string_view content_type);
// Adds an Override element unless the text already holds PartName="{part_name}".
[[nodiscard]] Result<std::string> ensure_content_type_override(std::string_view types_text, std::string_view part_name,
                                                               std::string_view content_type);
// Adds an Override element (values unescaped) without looking for an existing one;
// XmlTextDecode when "</Types>" is missing.
[[nodiscard]] Result<std::string> append_content_type_override(std::string_view types_bytes,
                                                               std::string_view part_name,
                                                               std::string_view content_type);

// Part names compare in ASCII case-insensitively, as OPC requires.
[[nodiscard]] bool same_part_name(std::string_view a, std::string_view b);

// The content type the package gives the part: its Override (part names compared without
// regard to ASCII case), else the Default of its extension (also without case), else nothing.
[[nodiscard]] std::optional<std::string> content_type_of(std::string_view types_text, std::string_view part_name);

// Drops the Override elements that name one of `part_names` (without leading "/", compared
// without regard to ASCII case); everything else passes through byte for byte.
[[nodiscard]] Result<std::string> remove_content_type_overrides(std::string_view types_bytes,
                                                                const PartNameSet& part_names);

// The content type of the first Override for the part (with or without its leading "/").
[[nodiscard]] std::optional<std::string> find_content_type_override(std::string_view types_text,
                                                                    std::string_view part_name);

}  // namespace velbrix
