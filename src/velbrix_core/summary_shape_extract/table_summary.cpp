/*
 * Summarises each a:tbl element of a text into rows of cell texts and memoises the result by the
 * address where the element starts. elements_named lists the elements of one name in order.
 * summarize_table walks the rows and cells of a table and takes each cell's text from its
 * paragraphs, or leaves the text to a paragraph pass to fill in later. With no pass,
 * TableMemo::tables_into copies the summaries into the caller's vector at once. With a pass, it
 * records the vector and the summary pointers, and complete() copies them after the pass has
 * written the cell texts.
 */
#include "velbrix_core/summary_shape_extract/table_summary.hpp"

#include <algorithm>
#include <string>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/summary_shape_extract/paragraph_pass.hpp"
#include "velbrix_core/summary_shape_extract/paragraphs.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// The successive `name` elements of the text; the listing stops at one whose end is missing.
std::vector<std::string_view> elements_named(std::string_view text, std::string_view name, std::size_t at = 0) {
    std::vector<std::string_view> out;
    while (const auto start = find_tag_start(text, at, name)) {
        const auto end = find_element_end(text, *start, name);
        if (!end) break;
        out.push_back(text.substr(*start, *end - *start));
        // Resuming after the element's end means an element of the same name nested inside it is
        // not listed separately.
        at = *end;
    }
    return out;
}

// With a pass, the cells' texts are left to it (a row's cells stay where they are when the
// row moves into the table).
TableSummary summarize_table(std::string_view table, ParagraphPass* pass) {
    TableSummary summary;
    for (std::string_view row : elements_named(table, "a:tr")) {
        const std::vector<std::string_view> blocks = elements_named(row, "a:tc");
        std::vector<std::string> cells(blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (pass) pass->request_text(blocks[i], cells[i]);
            else cells[i] = join_lines(extract_paragraph_texts(blocks[i]));
        }
        // col_count is the length of the widest row, and shorter rows are not padded: rows of 2
        // and 3 cells give col_count 3.
        summary.col_count = std::max<std::uint64_t>(summary.col_count, cells.size());
        summary.rows.push_back(std::move(cells));
    }
    summary.row_count = summary.rows.size();
    return summary;
}

}  // namespace

const TableSummary& TableMemo::summary_of(std::string_view table_element) {
    // The key is the view's data pointer, so a table is only found again when the view points into
    // the same text buffer; a new entry is summarised once.
    auto [at, added] = by_start_.try_emplace(table_element.data());
    if (added) at->second = summarize_table(table_element, pass_);
    return at->second;
}

void TableMemo::tables_into(std::vector<TableSummary>& tables, std::string_view text, std::size_t from) {
    std::vector<const TableSummary*> found;
    for (std::string_view table : elements_named(text, "a:tbl", from)) found.push_back(&summary_of(table));
    if (pass_) {
        // The stored pointers stay valid because unordered_map never moves its elements, even when
        // it rehashes.
        waiting_.emplace_back(&tables, std::move(found));
        return;
    }
    for (const TableSummary* table : found) tables.push_back(*table);
}

void TableMemo::complete() {
    for (auto& [tables, found] : waiting_)
        for (const TableSummary* table : found) tables->push_back(*table);
    waiting_.clear();
    // Once the pass is dropped, later tables_into calls copy the summaries at once.
    pass_ = nullptr;
}

std::vector<TableSummary> extract_tables(std::string_view bytes) {
    std::string storage;
    TableMemo tables;
    // storage is kept alive for the whole call because the view returned by lossy_utf8_view may
    // point into it.
    return extract_tables(lossy_utf8_view(bytes, storage), tables);
}

std::vector<TableSummary> extract_tables(std::string_view text, TableMemo& memo) {
    std::vector<TableSummary> tables;
    memo.tables_into(tables, text, 0);
    return tables;
}

}  // namespace velbrix
