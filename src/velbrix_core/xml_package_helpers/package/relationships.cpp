#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

#include <algorithm>
#include <cstdint>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view relationships_end = "</Relationships>";
constexpr std::string_view types_end = "</Types>";
constexpr std::string_view relationship_element = "<Relationship Id=\"{}\" Type=\"{}\" Target=\"{}\"/>";
constexpr std::string_view default_element = "<Default Extension=\"{}\" ContentType=\"{}\"/>";
constexpr std::string_view override_element = "<Override PartName=\"{}\" ContentType=\"{}\"/>";
constexpr std::string_view types_missing_end = "[Content_Types].xml is missing </Types>";

// Inserts before the last marker; a missing marker is the InvalidInput error `missing`.
Result<std::string> insert_or_refuse(std::string_view text, std::string_view marker, std::string_view insertion,
                                     std::string_view missing) {
    auto inserted = insert_before(text, marker, insertion);
    if (!inserted) return invalid_input(std::string(missing));
    return inserted;
}

// Adds `element` unless the text already holds `probe`.
Result<std::string> ensure_content_type(std::string_view text, std::string_view probe, std::string_view element) {
    if (text.find(probe) != std::string_view::npos) return std::string(text);
    return insert_or_refuse(text, types_end, element, types_missing_end);
}

struct OverrideFields {
    std::string part_name;
    std::string content_type;
};

// The last PartName and the last ContentType of an Override tag.
OverrideFields override_fields(const xml::Event& tag) {
    OverrideFields fields;
    xml::AttributeReader attributes(tag);
    while (auto attribute = attributes.next()) {
        const std::string_view local = xml::local_name(attribute->name);
        if (local == "PartName") fields.part_name = xml::decoded_value(attribute->raw_value);
        if (local == "ContentType") fields.content_type = xml::decoded_value(attribute->raw_value);
    }
    return fields;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view without_leading_slash(std::string_view name) { return name.starts_with('/') ? name.substr(1) : name; }

}  // namespace

std::optional<std::uint64_t> next_unused_number(const std::set<std::uint64_t>& used, std::uint64_t first,
                                                std::uint64_t last, std::uint64_t count) {
    if (count == 0 || first > last || last - first < count - 1) return std::nullopt;
    if (used.empty() || *used.rbegin() < last) {
        const std::uint64_t after_largest = used.empty() ? first : *used.rbegin() + 1;
        if (after_largest >= first && last - after_largest >= count - 1) return after_largest;
    }
    // The first gap of `count` unused numbers.
    std::uint64_t number = first;
    for (auto it = used.lower_bound(first); it != used.end(); ++it) {
        const std::uint64_t taken = *it;
        if (taken > last || taken - number >= count) break;
        if (taken == last) return std::nullopt;
        number = taken + 1;
    }
    if (last - number < count - 1) return std::nullopt;
    return number;
}

std::string next_relationship_id(std::string_view rels_bytes) {
    std::set<std::uint64_t> used;
    for (const auto& rel : parse_relationships(rels_bytes)) {
        if (rel.id.size() <= 3 || !rel.id.starts_with("rId")) continue;
        if (const auto number = parse_u64(std::string_view(rel.id).substr(3))) used.insert(*number);
    }
    // A relationship part cannot hold 2^64 - 1 ids, so a number is always left.
    return "rId" + dec(next_unused_number(used, 1, UINT64_MAX).value_or(1));
}

bool is_external_relationship(const RelationshipSummary& rel) {
    return rel.target_mode && equals_ignoring_ascii_case(*rel.target_mode, "External");
}

Result<std::string> add_relationship(std::string_view rels_text, std::string_view id,
                                     std::string_view relationship_type, std::string_view target) {
    const std::string element = fill(relationship_element, {xml_attr(id), xml_attr(relationship_type), xml_attr(target)});
    return insert_or_refuse(rels_text, relationships_end, element, "relationships part is missing </Relationships>");
}

Result<std::string> append_relationship(std::string_view rels_bytes, std::string_view id,
                                        std::string_view relationship_type, std::string_view target) {
    return insert_before(rels_bytes, relationships_end, fill(relationship_element, {id, relationship_type, target}));
}

Result<ElementRemoval> remove_matching_elements(std::string_view xml_bytes, const ElementTest& test,
                                                std::string_view eof_message) {
    xml::Tokenizer tokenizer(xml_bytes);
    xml::EventWriter writer(xml_bytes.size());
    ElementRemoval result;
    std::size_t skip_depth = 0;  // inside a dropped start tag
    while (true) {
        auto event = tokenizer.next();
        if (!event) return std::unexpected(event.error());
        if (event->kind == xml::EventKind::Eof) break;
        if (skip_depth > 0) {
            if (event->kind == xml::EventKind::Start) ++skip_depth;
            if (event->kind == xml::EventKind::End) --skip_depth;
        } else if (event->is_tag_open() && test(*event)) {
            ++result.removed;
            if (event->kind == xml::EventKind::Start) skip_depth = 1;
        } else {
            writer.write(*event);
        }
    }
    if (skip_depth > 0) return text_decode_error(std::string(eof_message));
    result.bytes = writer.take();
    return result;
}

Result<RelationshipRemoval> remove_relationships_by_id(std::string_view rels_bytes, const RelationshipIdSet& ids) {
    if (ids.empty()) return RelationshipRemoval{std::string(rels_bytes), 0};
    const auto listed = [&ids](const xml::Event& tag) {
        return xml::local_name(tag.name) == "Relationship" && ids.contains(relationship_id(tag));
    };
    return remove_matching_elements(rels_bytes, listed, "unexpected EOF while removing relationship");
}

std::string relationship_id(const xml::Event& tag) {
    return xml::decoded_value(xml::attribute(tag, "Id", xml::NameMatch::Local));
}

std::string empty_relationships_xml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>\n";
}

std::string make_relative_target(std::string_view source_part, std::string_view target_part) {
    std::vector<std::string_view> source_dirs = split_part_name(source_part);
    source_dirs.pop_back();
    const std::vector<std::string_view> target = split_part_name(target_part);
    const std::size_t limit = std::min(source_dirs.size(), target.size() - 1);
    std::size_t common = 0;
    while (common < limit && source_dirs[common] == target[common]) ++common;
    std::vector<std::string_view> relative(source_dirs.size() - common, "..");
    relative.insert(relative.end(), target.begin() + static_cast<std::ptrdiff_t>(common), target.end());
    return join_part_name(relative);
}

std::string next_free_numbered_part(PartNameSet& names, std::string_view template_part) {
    const auto slash = template_part.rfind('/');
    const std::size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view directory = template_part.substr(0, file_start);
    const std::string_view file = template_part.substr(file_start);
    const auto dot = file.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot);
    std::string_view stem = file.substr(0, file.size() - extension.size());
    while (!stem.empty() && is_ascii_digit(stem.back())) stem.remove_suffix(1);
    for (std::uint64_t n = 1;; ++n) {
        std::string candidate = fill("{}{}{}{}", {directory, stem, dec(n), extension});
        if (names.contains(candidate)) continue;
        names.insert(candidate);
        return candidate;
    }
}

Result<std::string> ensure_default_content_type(std::string_view types_text, std::string_view extension,
                                                std::string_view content_type) {
    return ensure_content_type(types_text, fill("Extension=\"{}\"", {extension}),
                               fill(default_element, {xml_attr(extension), xml_attr(content_type)}));
}

Result<std::string> ensure_content_type_override(std::string_view types_text, std::string_view part_name,
                                                 std::string_view content_type) {
    return ensure_content_type(types_text, fill("PartName=\"{}\"", {part_name}),
                               fill(override_element, {xml_attr(part_name), xml_attr(content_type)}));
}

Result<std::string> append_content_type_override(std::string_view types_bytes, std::string_view part_name,
                                                 std::string_view content_type) {
    return insert_before(types_bytes, types_end, fill(override_element, {part_name, content_type}));
}

std::optional<std::string> find_content_type_override(std::string_view types_text, std::string_view part_name) {
    const std::string wanted = part_name.starts_with('/') ? std::string(part_name) : fill("/{}", {part_name});
    xml::Tokenizer tokenizer(types_text);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return std::nullopt;
        if (!event->is_tag_open() || xml::local_name(event->name) != "Override") continue;
        OverrideFields fields = override_fields(*event);
        if (fields.part_name == wanted) return std::move(fields.content_type);
    }
}

bool same_part_name(std::string_view a, std::string_view b) {
    return equals_ignoring_ascii_case(without_leading_slash(a), without_leading_slash(b));
}

std::optional<std::string> content_type_of(std::string_view types_text, std::string_view part_name) {
    const std::string_view file = part_name.substr(part_name.rfind('/') + 1);
    const auto dot = file.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
    std::optional<std::string> by_default;
    xml::Tokenizer tokenizer(types_text);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return by_default;
        if (!event->is_tag_open()) continue;
        const std::string_view local = xml::local_name(event->name);
        if (local == "Override" && same_part_name(xml::decoded_value(xml::attribute(*event, "PartName", xml::NameMatch::Local)), part_name))
            return xml::decoded_value(xml::attribute(*event, "ContentType", xml::NameMatch::Local));
        if (local == "Default" && !by_default && !extension.empty() &&
            same_part_name(xml::decoded_value(xml::attribute(*event, "Extension", xml::NameMatch::Local)), extension))
            by_default = xml::decoded_value(xml::attribute(*event, "ContentType", xml::NameMatch::Local));
    }
}

Result<std::string> remove_content_type_overrides(std::string_view types_bytes, const PartNameSet& part_names) {
    if (part_names.empty()) return std::string(types_bytes);
    const auto removed = [&](const xml::Event& tag) {
        if (xml::local_name(tag.name) != "Override") return false;
        const std::string name = xml::decoded_value(xml::attribute(tag, "PartName", xml::NameMatch::Local));
        return std::ranges::any_of(part_names, [&](const std::string& part) { return same_part_name(part, name); });
    };
    auto kept = remove_matching_elements(types_bytes, removed, "unexpected EOF while removing content type override");
    if (!kept) return pass(kept);
    return std::move(kept->bytes);
}

}  // namespace velbrix
