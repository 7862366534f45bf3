#pragma once
// Table summaries: every "a:tbl" of a slide's text, or of a shape's block, with the text of
// each cell.

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velbrix_core/models/summary_records.hpp"

namespace velbrix {

// Table summaries by the table element they were read from. The readers below that take a
// memo summarise each table element of one text once, however many readers meet it (the
// slide's table list and the tables of its shapes). Use one memo per text.
//
// With a paragraph pass over that text, the cells' texts come from the pass, and the tables of
// shapes are put in place by complete(), once the pass has finished.
class ParagraphPass;
class TableMemo {
public:
    explicit TableMemo(ParagraphPass* pass = nullptr) : pass_(pass) {}

    [[nodiscard]] const TableSummary& summary_of(std::string_view table_element);
    // Puts the summaries of the successive "a:tbl" elements of `text` from `from` on into
    // `tables` (which must stay in place until complete()).
    void tables_into(std::vector<TableSummary>& tables, std::string_view text, std::size_t from);
    // After the pass has finished: the tables of shapes put in place; the memo no longer uses it.
    void complete();

private:
    std::unordered_map<const char*, TableSummary> by_start_;  // in one text, a start fixes the element
    ParagraphPass* pass_;
    std::vector<std::pair<std::vector<TableSummary>*, std::vector<const TableSummary*>>> waiting_;
};

// Every "a:tbl" of the text with the text of each cell.
[[nodiscard]] std::vector<TableSummary> extract_tables(std::string_view bytes);
// The same for UTF-8 text, through a memo of that text.
[[nodiscard]] std::vector<TableSummary> extract_tables(std::string_view text, TableMemo& tables);

}  // namespace velbrix
