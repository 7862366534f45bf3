/*
 * Reads and edits the package's content-type list as text. The lookup walks tokenizer events and
 * compares decoded attribute values. The additions splice a filled element in front of "</Types>".
 * The removal hands remove_matching_elements a predicate on Override tags and keeps everything
 * else.
 */
#include "velbrix_core/xml_package_helpers/package/content_types.hpp"

#include <algorithm>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view types_end = "</Types>";
constexpr std::string_view default_element = "<Default Extension=\"{}\" ContentType=\"{}\"/>";
constexpr std::string_view override_element = "<Override PartName=\"{}\" ContentType=\"{}\"/>";

}  // namespace

Result<std::string> ensure_default_content_type(std::string_view types_text, std::string_view extension,
                                                std::string_view content_type) {
    // The test is a plain, case-sensitive substring search for the raw extension anywhere in the
    // text. Any element holding that exact attribute text leaves the input unchanged.
    if (types_text.find(fill("Extension=\"{}\"", {extension})) != std::string_view::npos) return std::string(types_text);
    return insert_before_or_refuse(types_text, types_end,
                                   fill(default_element, {xml_attr(extension), xml_attr(content_type)}),
                                   Message::TypesEndMissing);
}

Result<std::string> append_content_type_override(std::string_view types_bytes, std::string_view part_name,
                                                 std::string_view content_type) {
    return insert_before(types_bytes, types_end, fill(override_element, {part_name, content_type}));
}

std::optional<std::string> content_type_of(std::string_view types_text, std::string_view part_name) {
    // For "ppt/slides/slide1.xml" the file is "slide1.xml" and the extension is "xml". With no
    // slash, rfind gives npos and npos + 1 wraps to 0, keeping the whole name. With no dot the
    // extension is empty and no Default can match.
    const std::string_view file = part_name.substr(part_name.rfind('/') + 1);
    const auto dot = file.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
    std::optional<std::string> by_default;
    xml::Tokenizer tokenizer(types_text);
    while (true) {
        auto event = tokenizer.next();
        // A tokenizer error ends the scan the same way the end does, answering with the Default
        // found so far.
        if (!event || event->kind == xml::EventKind::Eof) return by_default;
        if (!event->is_tag_open()) continue;
        const std::string_view local = xml::local_name(event->name);
        const auto value = [&](std::string_view name) {
            return xml::decoded_value(xml::attribute(*event, name, xml::NameMatch::Local));
        };
        // A matching Override answers at once, even after a Default has matched; only the first
        // matching Default is kept.
        if (local == "Override" && same_part_name(value("PartName"), part_name)) return value("ContentType");
        if (local == "Default" && !by_default && !extension.empty() && same_part_name(value("Extension"), extension))
            by_default = value("ContentType");
    }
}

Result<std::string> remove_content_type_overrides(std::string_view types_bytes, const PartNameSet& part_names) {
    // An empty set returns the input bytes untouched.
    if (part_names.empty()) return std::string(types_bytes);
    const auto removed = [&](const xml::Event& tag) {
        if (xml::local_name(tag.name) != "Override") return false;
        const std::string name = xml::decoded_value(xml::attribute(tag, "PartName", xml::NameMatch::Local));
        return std::ranges::any_of(part_names, [&](const std::string& part) { return same_part_name(part, name); });
    };
    auto kept = remove_matching_elements(types_bytes, removed, Message::OverrideRemovalCut);
    if (!kept) return pass(kept);
    return std::move(kept->bytes);
}

}  // namespace velbrix
