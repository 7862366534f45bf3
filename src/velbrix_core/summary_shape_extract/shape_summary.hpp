#pragma once
// Shape and table summaries of a slide's XML: the top-level shape blocks of a shape tree,
// what each block holds (identity, kind, paragraphs, runs, run formatting, tables,
// relationship ids, transforms, group children), and the two table readers.
//
// Everything here is read-only and, apart from inspect_slide_table and groups nested too
// deep, never fails: a missing piece gives null, false, 0 or an empty list, and malformed
// XML cuts a scan short.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// What a group passes to its children: where the group is placed on the slide and the
// child coordinate space (chOff, chExt) that maps onto that place.
struct GroupMapping {
    TransformSummary placed;
    std::int64_t child_x = 0;
    std::int64_t child_y = 0;
    std::int64_t child_cx = 0;
    std::int64_t child_cy = 0;
};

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

// The top-level shape elements of a shape tree's content, in document order. Shapes inside
// an "mc:AlternateContent" element are skipped with it; shapes inside a group stay inside
// the group's block.
[[nodiscard]] std::vector<std::string_view> extract_shape_blocks(std::string_view text);

// Summaries refuse shapes inside more nested groups than this.
inline constexpr std::size_t max_group_nesting = 256;

// The summary of one shape block (UTF-8 text, such as a slice of a decoded slide); with a
// mapping, the block is a child of a group placed so. InvalidInput "shape groups nested
// more than 256 levels deep" for a block holding deeper groups.
[[nodiscard]] Result<ShapeSummary> summarize_shape_block(std::string_view block,
                                                         const std::optional<GroupMapping>& mapping = std::nullopt);
[[nodiscard]] Result<ShapeSummary> summarize_shape_block(std::string_view block,
                                                         const std::optional<GroupMapping>& mapping, TableMemo& tables);

// Paragraph scans of many shape blocks of one text (slices of it), taken from the events of
// one pass of the tokenizer over the whole text where those are the events a scan of the
// block alone would read: the block starts and ends on event boundaries and holds no
// comment, CDATA section or instruction, and the pass meets no XML error before its end.
// Any other block is scanned alone by finish().
class ParagraphScanner;
class ParagraphPass {
public:
    explicit ParagraphPass(std::string_view text);
    ~ParagraphPass();
    ParagraphPass(const ParagraphPass&) = delete;
    ParagraphPass& operator=(const ParagraphPass&) = delete;

    // The paragraphs of `block` go into `summary` (which must stay in place until finish()).
    void request(std::string_view block, ShapeSummary& summary);
    // The texts of the paragraphs of `block`, joined with line feeds, go into `text`.
    void request_text(std::string_view block, std::string& text);
    // Every event of the text, in order, from the start (the pass may stop early).
    void on(const xml::Event& event);
    // The same, with the local name of a tag's element ("" for other events) read already.
    void on(const xml::Event& event, std::string_view local);
    // Fills every request not completed by the pass.
    void finish();

private:
    // A text request inside a shape's block, whose scan is between paragraphs where the text's
    // block starts, reads its paragraphs off that scan instead of scanning them again.
    static constexpr std::size_t no_request = static_cast<std::size_t>(-1);
    struct Request {
        std::size_t begin;
        std::size_t end;
        ShapeSummary* summary;  // or else
        std::string* text;
        std::unique_ptr<ParagraphScanner> scanner;
        bool done = false;
        std::size_t read_off = no_request;  // the shape request whose scan serves this text
        std::size_t first_paragraph = 0;    // in that scan
    };
    void begin_request(std::size_t index);
    void complete(Request& r);
    void start();
    void fill_alone(const Request& r) const;

    std::string_view text_;
    std::vector<Request> requests_;
    std::vector<std::size_t> active_;  // requests whose block the pass is in
    std::size_t next_ = 0;            // the next request to start
    bool started_ = false;
};

// The summaries of the top-level shapes of the first "p:spTree" of a slide's text; with a
// pass, the paragraphs are filled when the pass finishes.
[[nodiscard]] Result<std::vector<ShapeSummary>> summarize_shape_tree(std::string_view text, TableMemo& tables,
                                                                     ParagraphPass* pass = nullptr);

// The same for one block, into `summary`.
[[nodiscard]] Result<void> summarize_shape_into(std::string_view block, const std::optional<GroupMapping>& mapping,
                                                TableMemo& tables, ShapeSummary& summary, ParagraphPass* pass);

// The block's first offset and extent ("a:xfrm", else "p:xfrm"), or nothing.
[[nodiscard]] std::optional<TransformSummary> extract_transform(std::string_view block);

// Where a shape with its own transform lands after a group's mapping.
[[nodiscard]] TransformSummary map_through_group(const TransformSummary& own, const GroupMapping& mapping);

// The text of every paragraph of the block: runs and fields in order, a line break as U+000B.
[[nodiscard]] std::vector<std::string> extract_paragraph_texts(std::string_view block);

// For each paragraph, for each run, the raw value of `attribute` on the run's `element`
// (both by local name), or nothing.
using RunPropertyValues = std::vector<std::vector<std::optional<std::string>>>;
[[nodiscard]] RunPropertyValues extract_paragraph_run_property(std::string_view block, std::string_view element,
                                                               std::string_view attribute);

// ---- tables ----------------------------------------------------------------------------

// Every "a:tbl" of the text with the text of each cell.
[[nodiscard]] std::vector<TableSummary> extract_tables(std::string_view bytes);
// The same for UTF-8 text, through a memo of that text.
[[nodiscard]] std::vector<TableSummary> extract_tables(std::string_view text, TableMemo& tables);

// The grid, row heights and cell merge flags of the table with this index (every table
// element of the slide in document order, from 0). InvalidInput "table index {} was not
// found" when there is no such table; Xml for malformed XML before the table ends.
[[nodiscard]] Result<TableInspection> inspect_slide_table(std::string_view slide_xml, std::uint64_t table_index);

// rowSpan, gridSpan, vMerge and hMerge of a cell's start tag.
[[nodiscard]] CellMergeFlags extract_cell_merge_flags(const xml::Event& cell_start);

}  // namespace velbrix
