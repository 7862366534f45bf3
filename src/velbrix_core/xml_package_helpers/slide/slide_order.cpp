#include "velbrix_core/xml_package_helpers/slide/slide_order.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

namespace {

constexpr std::string_view presentation_part = "ppt/presentation.xml";

std::vector<std::string> discovered_slides(const PackageReader& reader) {
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i)
        if (is_slide_part(reader.entry_name(i))) names.push_back(reader.entry_name(i));
    return slide_parts_among(std::move(names));
}

// The slide-id list mapped through the presentation's slide relationships.
Result<std::vector<std::string>> ordered_slides(const PackageReader& reader, std::string_view presentation_xml) {
    auto ids = slide_relationship_ids_in_presentation(presentation_xml);
    if (!ids) return std::unexpected(ids.error());
    auto rels = read_relationships(reader, presentation_part);
    if (!rels) return std::unexpected(rels.error());
    std::map<std::string, std::string, std::less<>> targets;
    for (const auto& rel : *rels) {
        if (std::string_view(rel.relationship_type).ends_with("/slide")) {
            targets[rel.id] = resolve_target(presentation_part, rel.target);
        }
    }
    std::vector<std::string> ordered;
    for (const auto& id : *ids) {
        const auto found = targets.find(id);
        if (found != targets.end()) ordered.push_back(found->second);
    }
    return ordered;
}

bool names_same_slides(const std::vector<std::string>& ordered, const std::vector<std::string>& discovered) {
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
        if (!event) return std::unexpected(event.error());
        if (event->kind == xml::EventKind::Eof) break;
        if (!event->is_tag_open() || xml::local_name(event->name) != "sldId") continue;
        xml::AttributeReader attributes(*event);
        while (auto attribute = attributes.next()) {
            if (attribute->name.size() > 2 && attribute->name.ends_with(":id")) {
                ids.push_back(xml::decode_references(attribute->raw_value).value_or(std::string()));
            }
        }
    }
    return ids;
}

Result<std::vector<std::string>> slide_parts(const PackageReader& reader) {
    std::vector<std::string> discovered = discovered_slides(reader);
    auto presentation = read_archive_text(reader, presentation_part);
    if (!presentation) return std::unexpected(presentation.error());
    if (!*presentation) return discovered;
    auto ordered = ordered_slides(reader, **presentation);
    if (!ordered) return std::unexpected(ordered.error());
    if (names_same_slides(*ordered, discovered)) return std::move(*ordered);
    return discovered;
}

}  // namespace velbrix
