#include "velbrix_core/workbook_cell_update/table_header_sync.hpp"

#include <algorithm>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/workbook_cell_update/span_copier.hpp"
#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"
#include "velbrix_core/workbook_cell_update/workbook_part.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

std::optional<std::string> decoded_attribute(const xml::Event& e, std::string_view name) {
    const auto raw = xml::attribute(e, name);
    if (!raw) return std::nullopt;
    return xml::decode_references(*raw).value_or(std::string(*raw));
}

// What the header row of a table needs: its corner cells and its column names (stored form).
struct TableLayout {
    std::string name;
    std::optional<CellPosition> first;
    bool has_header = true;
    std::vector<std::string> columns;
};

[[nodiscard]] Result<TableLayout> read_table_layout(std::string_view table_xml) {
    TableLayout layout;
    xml::Tokenizer reader(table_xml);
    bool in_columns = false;
    bool root_seen = false;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) break;
        if (event->is_tag_open() && !root_seen) {
            root_seen = true;
            layout.name = decoded_attribute(*event, "displayName").value_or(decoded_attribute(*event, "name").value_or(""));
            const auto ref = decoded_attribute(*event, "ref").value_or("");
            layout.first = parse_cell_reference(std::string_view(ref).substr(0, ref.find(':')));
            layout.has_header = decoded_attribute(*event, "headerRowCount").value_or("1") != "0";
        } else if (is_start_named(*event, "tableColumns")) {
            in_columns = true;
        } else if (is_end_named(*event, "tableColumns")) {
            in_columns = false;
        } else if (in_columns && is_open_named(*event, "tableColumn")) {
            layout.columns.push_back(decoded_attribute(*event, "name").value_or(""));
        }
    }
    return layout;
}

const WorkbookCellValue* pending_value_at(const CellUpdateSet& updates, CellPosition position) {
    const auto found = std::lower_bound(updates.values.begin(), updates.values.end(), position,
                                        [](const PendingValue& v, CellPosition p) { return v.position < p; });
    return found != updates.values.end() && found->position == position ? &found->value : nullptr;
}

// The new column names, or the refusal; nothing changed gives the same list.
[[nodiscard]] Result<std::vector<std::string>> renamed_columns(const TableLayout& layout, const CellUpdateSet& updates) {
    std::vector<std::string> names = layout.columns;
    std::vector<bool> changed(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const CellPosition cell{layout.first->row, layout.first->column + static_cast<std::uint32_t>(i)};
        const WorkbookCellValue* value = pending_value_at(updates, cell);
        if (updates.empties(cell) || (value && value->kind != WorkbookCellKind::String)) {
            return failure(Message::TableHeaderNotText, {cell_reference(cell), layout.name});
        }
        if (value == nullptr) continue;
        std::string name = encode_spreadsheet_text(value->text, TextPlace::Attribute);
        changed[i] = name != names[i];
        names[i] = std::move(name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (i == j || !changed[i] || !equals_ignoring_ascii_case(names[i], names[j])) continue;
            const CellPosition cell{layout.first->row, layout.first->column + static_cast<std::uint32_t>(i)};
            return failure(Message::TableHeaderRepeated, {cell_reference(cell), layout.name, names[i]});
        }
    }
    return names;
}

// The table part with the name attribute of each tableColumn set from `names`.
std::string write_column_names(std::string_view table_xml, const std::vector<std::string>& names,
                               const std::vector<std::string>& old_names) {
    xml::Tokenizer reader(table_xml);
    xml::EventWriter writer(table_xml.size() + 256);
    SpanCopier copy(table_xml, writer);
    bool in_columns = false;
    std::size_t column = 0;
    while (true) {
        auto event = reader.next();
        if (!event || event->kind == EventKind::Eof) break;  // read once already: well-formed
        if (is_start_named(*event, "tableColumns")) in_columns = true;
        else if (is_end_named(*event, "tableColumns")) in_columns = false;
        if (!in_columns || !is_open_named(*event, "tableColumn")) continue;
        const std::size_t i = column++;
        if (i >= names.size() || names[i] == old_names[i]) continue;
        copy.drop(*event);
        writer.write_raw(with_raw_attributes(*event, {}, {{"name", xml_attr(names[i])}}));
    }
    copy.finish();
    return writer.take();
}

}  // namespace

Result<std::optional<std::string>> rename_table_columns(std::string_view table_xml, const CellUpdateSet& updates) {
    auto layout = read_table_layout(table_xml);
    if (!layout) return pass(layout);
    if (!layout->has_header || !layout->first) return std::nullopt;
    auto names = renamed_columns(*layout, updates);
    if (!names) return pass(names);
    if (*names == layout->columns) return std::nullopt;
    return write_column_names(table_xml, *names, layout->columns);
}

Result<std::vector<NamedPart>> sync_table_headers(const PackageReader& reader, std::string_view worksheet_part,
                                                  const CellUpdateSet& updates) {
    std::vector<NamedPart> rewritten;
    if (updates.values.empty() && updates.emptied.empty()) return rewritten;
    auto rels = read_relationships(reader, worksheet_part);
    if (!rels) return pass(rels);
    for (const RelationshipSummary& rel : relationships_by_type(*rels, {"/table"})) {
        if (is_external_relationship(rel)) continue;
        const std::string part = resolve_target(worksheet_part, rel.target);
        auto table_xml = read_archive_bytes(reader, part);
        if (!table_xml) return pass(table_xml);
        if (!*table_xml) continue;
        auto renamed = rename_table_columns(**table_xml, updates);
        if (!renamed) return pass(renamed);
        if (*renamed) rewritten.push_back(NamedPart{part, std::move(**renamed)});
    }
    return rewritten;
}

}  // namespace velbrix
