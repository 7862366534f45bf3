#include "velbrix_core/workbook_cell_update/update_workbook_cells.hpp"

#include <unordered_set>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/workbook_cell_update/cell_update_set.hpp"
#include "velbrix_core/workbook_cell_update/shared_string_table.hpp"
#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"
#include "velbrix_core/workbook_cell_update/table_header_sync.hpp"
#include "velbrix_core/workbook_cell_update/workbook_part.hpp"
#include "velbrix_core/workbook_cell_update/worksheet_rewriter.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"

namespace velbrix {

namespace {

// The stored texts of the string values: the only shared strings worth indexing.
std::unordered_set<std::string> wanted_strings(const CellUpdateSet& updates) {
    std::unordered_set<std::string> wanted;
    for (const PendingValue& pending : updates.values) {
        if (pending.value.kind == WorkbookCellKind::String) {
            wanted.insert(encode_spreadsheet_text(pending.value.text, TextPlace::Element));
        }
    }
    return wanted;
}

// The workbook's shared-string part, read and parsed when first needed.
struct SharedStrings {
    std::optional<std::string> part;  // none: the workbook keeps its strings inline
    std::string xml;
    SharedStringTable table;
    bool loaded = false;

    [[nodiscard]] Result<void> load(const PackageReader& reader, const std::unordered_set<std::string>& wanted) {
        if (!part || loaded) return {};
        auto read = read_required_archive_bytes(reader, *part);
        if (!read) return pass(read);
        xml = std::move(*read);
        auto parsed = SharedStringTable::parse(*part, xml, wanted);
        if (!parsed) return pass(parsed);
        table = std::move(*parsed);
        loaded = true;
        return {};
    }

    SharedStringTable* table_or_null() { return part ? &table : nullptr; }

    // The part after the worksheet rewrite, when its items or its count change.
    [[nodiscard]] Result<std::optional<std::string>> rewrite(const PackageReader& reader, const WorksheetRewrite& sheet) {
        const auto count_change =
            static_cast<std::int64_t>(sheet.strings_added) - static_cast<std::int64_t>(sheet.strings_dropped);
        if (!part || (count_change == 0 && table.appended.empty())) return std::nullopt;
        if (auto done = load(reader, {}); !done) return pass(done);
        auto rewritten = SharedStringTable::rewrite(table, xml, count_change);
        if (!rewritten) return pass(rewritten);
        return std::optional<std::string>(std::move(*rewritten));
    }
};

}  // namespace

Result<ByteBuffer> update_workbook_cells(ByteView xlsx, std::string_view sheet_name,
                                         const JsonArg<WorkbookCellUpdates>& cells) {
    auto updates = collect_cell_updates(cells.value);
    if (!updates) return pass(updates);
    auto reader = PackageReader::open_buffer(std::string(xlsx.bytes));
    if (!reader) return pass(reader);
    auto parts = locate_workbook_parts(*reader, sheet_name);
    if (!parts) return pass(parts);
    auto worksheet_xml = read_archive_bytes(*reader, parts->worksheet);
    if (!worksheet_xml) return pass(worksheet_xml);
    if (!*worksheet_xml) return failure(Message::SheetPartMissing, {parts->worksheet});

    WriteRequest request{*reader, {}, {}, {}, {}, CopyPolicy::InMemoryCopy};
    auto tables = sync_table_headers(*reader, parts->worksheet, *updates);
    if (!tables) return pass(tables);
    for (NamedPart& table : *tables) request.replaced.emplace(std::move(table.name), std::move(table.bytes));

    // The shared strings are read before the rewrite only when strings are to be stored;
    // otherwise only when replaced string cells change the part's count.
    SharedStrings strings{parts->shared_strings, {}, {}, false};
    if (updates->has_strings()) {
        if (auto loaded = strings.load(*reader, wanted_strings(*updates)); !loaded) return std::unexpected(loaded.error());
    }
    auto sheet = WorksheetCellRewriter(**worksheet_xml, *updates, strings.table_or_null()).rewrite();
    if (!sheet) return pass(sheet);
    worksheet_xml->reset();  // the largest part: not held while the new one is deflated
    auto strings_part = strings.rewrite(*reader, *sheet);
    if (!strings_part) return pass(strings_part);
    if (*strings_part) request.replaced.emplace(*parts->shared_strings, std::move(**strings_part));
    // Formulas that depend on the changed cells still hold their old results.
    const bool changes = !updates->values.empty() || !updates->emptied.empty();
    if (changes && (sheet->has_formula || parts->has_calc_chain)) {
        auto workbook = request_full_calculation(parts->workbook_xml);
        if (!workbook) return pass(workbook);
        if (*workbook) request.replaced.emplace(parts->workbook, std::move(**workbook));
    }
    request.replaced.emplace(parts->worksheet, std::move(sheet->xml));

    auto written = write_package_to_memory(request);
    if (!written) return pass(written);
    return ByteBuffer{std::move(*written)};
}

}  // namespace velbrix
