/*
 * Finds a package's slide parts and decides their order. The slides found among the archive
 * entries are compared with the order the presentation part's sldId list gives through its slide
 * relationships. slide_parts keeps the presentation order only when it names each discovered slide
 * exactly once and nothing else. Otherwise, or when the presentation part is absent, the
 * discovered list is returned. Errors from reading the archive, the relationships or the XML are
 * passed up unchanged.
 */
#include "velbrix_core/xml_package_helpers/slide/slide_order.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

namespace {

// Every archive entry whose name passes is_slide_part, in whatever order slide_parts_among returns
// them.
std::vector<std::string> discovered_slides(const PackageReader& reader) {
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i)
        if (is_slide_part(reader.entry_name(i))) names.push_back(reader.entry_name(i));
    return slide_parts_among(std::move(names));
}

// The slide-id list mapped through the presentation's slide relationships.
Result<std::vector<std::string>> ordered_slides(const PackageReader& reader, std::string_view presentation_xml) {
    auto ids = slide_relationship_ids_in_presentation(presentation_xml);
    if (!ids) return pass(ids);
    auto rels = read_relationships(reader, presentation_part);
    if (!rels) return pass(rels);
    // Maps relationship id to resolved part name, for slide relationships only: the type must end
    // in "/slide", so "/slideLayout" is left out. A repeated id keeps its last target.
    std::map<std::string, std::string, std::less<>> targets;
    for (const auto& rel : *rels) {
        if (std::string_view(rel.relationship_type).ends_with("/slide")) {
            targets[rel.id] = resolve_target(presentation_part, rel.target);
        }
    }
    std::vector<std::string> ordered;
    // Ids with no slide relationship are dropped, so the result can be shorter than the id list;
    // names_same_slides then rejects it on size.
    for (const auto& id : *ids) {
        const auto found = targets.find(id);
        if (found != targets.end()) ordered.push_back(found->second);
    }
    return ordered;
}

bool names_same_slides(const std::vector<std::string>& ordered, const std::vector<std::string>& discovered) {
    // Equal sizes, no duplicates in ordered, and every ordered name present together mean the two
    // lists hold the same names. Example: ordered {s1, s1} and discovered {s1, s2} match in size,
    // but unique holds only one entry, so the result is false.
    if (ordered.size() != discovered.size()) return false;
    const std::set<std::string_view> unique(ordered.begin(), ordered.end());
    const std::set<std::string_view> present(discovered.begin(), discovered.end());
    if (unique.size() != ordered.size()) return false;
    return std::all_of(ordered.begin(), ordered.end(), [&present](const std::string& n) { return present.contains(n); });
}

}  // namespace

Result<std::vector<std::string>> slide_relationship_ids_in_presentation(std::string_view presentation_xml) {
    std::vector<std::string> ids;
    xml::Tokenizer tokenizer(presentation_xml);
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        if (event->kind == xml::EventKind::Eof) break;
        if (!event->is_tag_open() || xml::local_name(event->name) != "sldId") continue;
        xml::AttributeReader attributes(*event);
        while (auto attribute = attributes.next())
            if (xml::name_matches(attribute->name, "id", xml::NameMatch::Prefixed))
                ids.push_back(xml::decoded_value(attribute->raw_value));
    }
    return ids;
}

Result<std::vector<std::string>> slide_parts(const PackageReader& reader) {
    std::vector<std::string> discovered = discovered_slides(reader);
    auto presentation = read_archive_text(reader, presentation_part);
    if (!presentation) return pass(presentation);
    // The read succeeded but the part is not there: the discovered order is the answer.
    if (!*presentation) return discovered;
    auto ordered = ordered_slides(reader, **presentation);
    if (!ordered) return pass(ordered);
    if (names_same_slides(*ordered, discovered)) return std::move(*ordered);
    return discovered;
}

}  // namespace velbrix
