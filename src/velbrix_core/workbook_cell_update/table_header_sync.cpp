/*
 * Keeps the names of a worksheet's tables in step with updates to their header cells.
 * sync_table_headers finds the sheet's table parts through its relationships. For each table,
 * rename_table_columns reads the layout and works out the new names from the pending values in the
 * first header row. It refuses emptied or non-text header cells and new names that clash, and
 * rewrites only the tableColumn tags whose names changed, copying the rest of the part unchanged
 * through a SpanCopier. set_table_ref uses the same copying to replace the ref of the root and its
 * autoFilter.
 */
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
    // When reference decoding fails, the raw attribute text is returned as it stands.
    return xml::decode_references(*raw).value_or(std::string(*raw));
}

const WorkbookCellValue* pending_value_at(const CellUpdateSet& updates, CellPosition position) {
    // The binary search relies on updates.values being sorted by position, as collect_cell_updates
    // builds it.
    const auto found = std::lower_bound(updates.values.begin(), updates.values.end(), position,
                                        [](const PendingValue& v, CellPosition p) { return v.position < p; });
    return found != updates.values.end() && found->position == position ? &found->value : nullptr;
}

// The new column names, or the refusal; nothing changed gives the same list.
[[nodiscard]] Result<std::vector<std::string>> renamed_columns(const TableLayout& layout, const CellUpdateSet& updates) {
    std::vector<std::string> names = layout.columns;
    std::vector<bool> changed(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Column i of the table is the cell i columns right of the table's first cell, in that
        // cell's row; only this first header row is checked.
        const CellPosition cell{layout.first->row, layout.first->column + static_cast<std::uint32_t>(i)};
        const WorkbookCellValue* value = pending_value_at(updates, cell);
        // A header cell that is emptied, or given a number, refuses the whole update; untouched
        // header cells keep their names.
        if (updates.empties(cell) || (value && value->kind != WorkbookCellKind::String)) {
            return failure(Message::TableHeaderNotText, {cell_reference(cell), layout.name});
        }
        if (value == nullptr) continue;
        // The name is encoded for an attribute value so it can be compared with the stored names,
        // which are also attribute values.
        std::string name = encode_spreadsheet_text(value->text, TextPlace::Attribute);
        changed[i] = name != names[i];
        names[i] = std::move(name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            // Only changed names are checked, against every other column and ignoring ASCII case.
            // Renaming B1 to "amount" next to "Amount" is refused, but duplicates already in the
            // part are not reported.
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
        // Columns are counted in document order, matching the order in which read_table_layout
        // collected the old names.
        const std::size_t i = column++;
        if (i >= names.size() || names[i] == old_names[i]) continue;
        copy.drop(*event);
        // The original tag is dropped and written again with only its name attribute replaced; the
        // text between changed tags is copied by the SpanCopier.
        writer.write_raw(with_raw_attributes(*event, {}, {{"name", xml_attr(names[i])}}));
    }
    copy.finish();
    return writer.take();
}

std::optional<std::uint32_t> row_count(const xml::Event& e, std::string_view name, std::uint32_t absent) {
    const auto value = decoded_attribute(e, name);
    // An absent attribute gives the default. A present one that does not parse gives nothing,
    // which the caller also turns into the default.
    return value ? parse_u32(*value) : std::optional(absent);
}

}  // namespace

Result<TableLayout> read_table_layout(std::string_view table_xml) {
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
            // The display name is preferred, then name, then "".
            layout.name = decoded_attribute(*event, "displayName").value_or(decoded_attribute(*event, "name").value_or(""));
            const auto ref = decoded_attribute(*event, "ref").value_or("");
            const std::size_t colon = ref.find(':');
            layout.first = parse_cell_reference(std::string_view(ref).substr(0, colon));
            // A ref without a colon names a single cell, so first and last are the same. For
            // "A1:C10", first is A1 and last is C10.
            layout.last = colon == std::string::npos ? layout.first : parse_cell_reference(std::string_view(ref).substr(colon + 1));
            // A headerRowCount of 0 means the table has no header row, and rename_table_columns
            // then leaves the table alone.
            layout.header_rows = row_count(*event, "headerRowCount", 1).value_or(1);
            layout.totals_rows = row_count(*event, "totalsRowCount", 0).value_or(0);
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

std::string set_table_ref(std::string_view table_xml, std::string_view ref) {
    xml::Tokenizer reader(table_xml);
    xml::EventWriter writer(table_xml.size() + 64);
    SpanCopier copy(table_xml, writer);
    bool root_seen = false;
    while (true) {
        auto event = reader.next();
        if (!event || event->kind == EventKind::Eof) break;  // read once already: well-formed
        if (!event->is_tag_open()) continue;
        const bool root = !root_seen;
        root_seen = true;
        // Besides the root, only autoFilter tags reported at depth 2 or less have their ref
        // replaced; every other tag is copied as it stands.
        if (!root && !(reader.depth() <= 2 && xml::local_name(event->name) == "autoFilter")) continue;
        copy.drop(*event);
        writer.write_raw(with_raw_attributes(*event, {}, {{"ref", xml_attr(ref)}}));
    }
    copy.finish();
    return writer.take();
}

Result<std::vector<NamedPart>> read_sheet_tables(const PackageReader& reader, std::string_view worksheet_part) {
    std::vector<NamedPart> tables;
    auto rels = read_relationships(reader, worksheet_part);
    if (!rels) return pass(rels);
    for (const RelationshipSummary& rel : relationships_by_type(*rels, {"/table"})) {
        // External targets are not parts of this package, so they are skipped.
        if (is_external_relationship(rel)) continue;
        std::string part = resolve_target(worksheet_part, rel.target);
        auto table_xml = read_archive_bytes(reader, part);
        if (!table_xml) return pass(table_xml);
        // A table part named by a relationship but absent from the archive is skipped without an
        // error.
        if (*table_xml) tables.push_back(NamedPart{std::move(part), std::move(**table_xml)});
    }
    return tables;
}

Result<std::optional<std::string>> rename_table_columns(std::string_view table_xml, const CellUpdateSet& updates) {
    auto layout = read_table_layout(table_xml);
    if (!layout) return pass(layout);
    // There is nothing to rename when the table has no header row or its ref does not start with a
    // valid cell.
    if (layout->header_rows == 0 || !layout->first) return std::nullopt;
    auto names = renamed_columns(*layout, updates);
    if (!names) return pass(names);
    // Unchanged names give no new part, so the caller rewrites only the tables whose headers
    // really moved.
    if (*names == layout->columns) return std::nullopt;
    return write_column_names(table_xml, *names, layout->columns);
}

Result<std::vector<NamedPart>> sync_table_headers(const PackageReader& reader, std::string_view worksheet_part,
                                                  const CellUpdateSet& updates) {
    std::vector<NamedPart> rewritten;
    // With no updates, the relationships and table parts are not read at all.
    if (updates.values.empty() && updates.emptied.empty()) return rewritten;
    auto tables = read_sheet_tables(reader, worksheet_part);
    if (!tables) return pass(tables);
    for (NamedPart& table : *tables) {
        auto renamed = rename_table_columns(table.bytes, updates);
        if (!renamed) return pass(renamed);
        if (*renamed) rewritten.push_back(NamedPart{std::move(table.name), std::move(**renamed)});
    }
    return rewritten;
}

}  // namespace velbrix
