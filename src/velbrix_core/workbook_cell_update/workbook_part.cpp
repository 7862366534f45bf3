/*
 * Reads the workbook part to find sheets by name and the parts a one-sheet edit needs, and
 * rewrites the workbook's calcPr. visit_sheets streams the sheet elements once and serves both
 * name lookups. locate_workbook follows the package's officeDocument relationship;
 * locate_workbook_parts then follows the workbook's own relationships from the sheet's r:id to its
 * worksheet, shared-string and calc-chain parts. open_sheet bundles the reader, those parts and
 * the worksheet text. request_full_calculation copies the workbook text through unchanged except
 * for one calcPr tag, which is either edited or inserted.
 */
#include "velbrix_core/workbook_cell_update/workbook_part.hpp"

#include <algorithm>

#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/workbook_cell_update/span_copier.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

constexpr std::string_view full_calculation = "fullCalcOnLoad";

// Only "1" and "true" count as true, so a calcPr with fullCalcOnLoad="0" or "false" is still
// rewritten.
bool is_true(std::string_view value) { return value == "1" || value == "true"; }

// The attribute's value with its references expanded; when expansion fails the raw text is used,
// so the scan does not fail.
std::string decoded(const xml::Attribute& a) {
    return xml::decode_references(a.raw_value).value_or(std::string(a.raw_value));
}

std::optional<std::string> part_of_type(const PackageReader& reader, std::string_view source,
                                        const std::vector<RelationshipSummary>& rels, std::string_view type) {
    // Only the first relationship of the type is used. A target the package lacks counts as
    // absent, so shared_strings and has_calc_chain report only parts that can be read.
    const auto typed = relationships_by_type(rels, {type});
    if (typed.empty()) return std::nullopt;
    std::string part = resolve_target(source, typed.front().target);
    if (!reader.find_entry(part)) return std::nullopt;
    return part;
}

// Each sheet element's name and relationship id, in order, until `visit` returns true.
template <typename Visit>
[[nodiscard]] Result<void> visit_sheets(std::string_view workbook_xml, Visit visit) {
    xml::Tokenizer reader(workbook_xml);
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) return {};
        if (!is_open_named(*event, "sheet")) continue;
        std::optional<std::string> name;
        std::optional<std::string> id;
        xml::AttributeReader attributes(*event);
        // The name is matched only as the unprefixed name attribute, while the id is taken by
        // local name, so r:id is found under any prefix.
        while (auto a = attributes.next()) {
            if (a->name == "name") name = decoded(*a);
            else if (xml::local_name(a->name) == "id") id = decoded(*a);
        }
        // A sheet lacking either attribute is still passed on, with that value empty.
        if (visit(name, id)) return {};
    }
}

}  // namespace

Result<std::vector<std::string>> read_sheet_names(std::string_view workbook_xml) {
    std::vector<std::string> names;
    auto found = visit_sheets(workbook_xml, [&](const std::optional<std::string>& name, const std::optional<std::string>&) {
        // Sheets without a name attribute are left out of the list.
        if (name) names.push_back(*name);
        return false;
    });
    if (!found) return pass(found);
    return names;
}

Result<std::optional<std::string>> find_sheet_relationship_id(std::string_view workbook_xml,
                                                              std::string_view sheet_name) {
    std::optional<std::string> found_id;
    auto found = visit_sheets(workbook_xml, [&](const std::optional<std::string>& name, const std::optional<std::string>& id) {
        // An unnamed sheet compares unequal to every name, so it never matches. The first match
        // ends the scan even when it has no id.
        if (name != sheet_name) return false;
        found_id = id;
        return true;
    });
    if (!found) return pass(found);
    return found_id;
}

Result<WorkbookParts> locate_workbook(const PackageReader& reader) {
    WorkbookParts parts;
    // The empty source stands for the package root, whose relationships lead to the workbook.
    auto package_rels = read_relationships(reader, "");
    if (!package_rels) return pass(package_rels);
    const auto office = relationships_by_type(*package_rels, {"/officeDocument"});
    if (office.empty()) return failure(Message::WorkbookPartMissing);
    parts.workbook = resolve_target("", office.front().target);
    auto workbook_xml = read_archive_bytes(reader, parts.workbook);
    if (!workbook_xml) return pass(workbook_xml);
    if (!*workbook_xml) return failure(Message::WorkbookPartMissing);
    parts.workbook_xml = std::move(**workbook_xml);
    return parts;
}

Result<WorkbookParts> locate_workbook_parts(const PackageReader& reader, std::string_view sheet_name) {
    auto located = locate_workbook(reader);
    if (!located) return pass(located);
    WorkbookParts& parts = *located;

    auto sheet_id = find_sheet_relationship_id(parts.workbook_xml, sheet_name);
    if (!sheet_id) return pass(sheet_id);
    // A sheet found without an r:id is reported the same way as a missing sheet.
    if (!*sheet_id) return failure(Message::SheetNotFound, {sheet_name});
    auto rels = read_relationships(reader, parts.workbook);
    if (!rels) return pass(rels);
    const auto sheet_rel = std::find_if(rels->begin(), rels->end(),
                                        [&](const RelationshipSummary& r) { return r.id == **sheet_id; });
    if (sheet_rel == rels->end()) return failure(Message::SheetRelationshipMissing, {sheet_name});
    // An external target lies outside the package, so there is no part to read or rewrite.
    if (is_external_relationship(*sheet_rel)) return failure(Message::WorkbookSheetExternal, {sheet_name, sheet_rel->target});
    parts.worksheet = resolve_target(parts.workbook, sheet_rel->target);
    parts.shared_strings = part_of_type(reader, parts.workbook, *rels, "/sharedStrings");
    parts.has_calc_chain = part_of_type(reader, parts.workbook, *rels, "/calcChain").has_value();
    return located;
}

Result<OpenSheet> open_sheet(ByteView xlsx, std::string_view sheet_name) {
    // The reader is given a std::string built from the bytes.
    auto reader = PackageReader::open_buffer(std::string(xlsx.bytes));
    if (!reader) return pass(reader);
    auto parts = locate_workbook_parts(*reader, sheet_name);
    if (!parts) return pass(parts);
    auto worksheet_xml = read_archive_bytes(*reader, parts->worksheet);
    if (!worksheet_xml) return pass(worksheet_xml);
    if (!*worksheet_xml) return failure(Message::SheetPartMissing, {parts->worksheet});
    return OpenSheet{std::move(*reader), std::move(*parts), std::move(**worksheet_xml)};
}

Result<std::optional<std::string>> request_full_calculation(std::string_view workbook_xml) {
    xml::Tokenizer reader(workbook_xml);
    // The extra 64 bytes leave room for the added attribute or the new calcPr element.
    xml::EventWriter writer(workbook_xml.size() + 64);
    SpanCopier copy(workbook_xml, writer);
    std::optional<std::string> prefix;  // of the root element, with its ":"
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) return std::nullopt;  // no workbook element to hold it
        // The first tag opened is the root. Its prefix, e.g. "x:" for x:workbook, is reused so
        // that a new calcPr gets the same prefix.
        if (!prefix && event->is_tag_open()) {
            const std::string_view p = xml::element_prefix(event->name);
            prefix = p.empty() ? std::string() : fill("{}:", {p});
        }
        // Depth counts an open start tag itself. A root child therefore reads as depth 2 when it
        // opens with a start tag, and as depth 1 as an empty-element tag, which leaves depth
        // unchanged.
        const bool root_child = (event->kind == EventKind::Start && reader.depth() == 2) ||
                                (event->kind == EventKind::Empty && reader.depth() == 1);
        if (root_child && xml::local_name(event->name) == "calcPr") {
            xml::AttributeReader attributes(*event);
            while (auto a = attributes.next())
                if (a->name == full_calculation && is_true(a->raw_value)) return std::nullopt;
            // Only the old calcPr tag's text is dropped; it is written again with fullCalcOnLoad
            // set to 1.
            copy.drop(*event);
            writer.write_raw(with_raw_attributes(*event, {}, {{std::string(full_calculation), "1"}}));
            break;
        }
        // Without a calcPr, a new one goes before the first root child that is_insert_point places
        // after calcPr in the workbook's child order, or else just before the root's end tag.
        const bool after_calc = root_child && is_insert_point(*event, "workbook", "calcPr");
        const bool root_end = event->kind == EventKind::End && reader.depth() == 0;
        if (after_calc || root_end) {
            copy.copy_before(*event);
            writer.write_raw(fill("<{}calcPr {}=\"1\"/>", {prefix.value_or(""), full_calculation}));
            break;
        }
    }
    // Everything after the edit point is copied raw; no further events are read once the loop
    // breaks.
    copy.finish();
    return writer.take();
}

}  // namespace velbrix
