/*
 * Rewrites a worksheet in one streaming pass so that it holds the pending cell updates. The source
 * text is copied raw by the span copier, and only tags that must change are dropped and written
 * anew. A state machine (before, in and after sheetData, and in a row) routes each event. A
 * cursor, next_, walks updates_.values in row-then-column order, writing each value into its
 * existing cell or as a new cell or row in document order. Along the way it widens dimension and
 * spans, refuses formula cells and values hidden by merges, and counts shared-string references
 * added and dropped.
 */
#include "velbrix_core/workbook_cell_update/worksheet_rewriter.hpp"

#include <algorithm>

#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Attributes of a cell that describe its old value and go with it.
constexpr std::string_view value_attributes[] = {"t", "vm", "cm"};

bool is_true(std::string_view value) { return value == "1" || value == "true"; }

// "{}:{}" of two corners, or the one corner when they are the same cell.
std::string range_reference(CellPosition first, CellPosition last) {
    // Example: {1,1} and {1,1} give "A1"; {1,1} and {5,3} give "A1:C5".
    if (first == last) return cell_reference(first);
    return fill("{}:{}", {cell_reference(first), cell_reference(last)});
}

struct Bounds {
    // The corners start inverted, so the first add sets both; each later add grows the box to
    // include the point.
    CellPosition low{UINT32_MAX, UINT32_MAX};
    CellPosition high{0, 0};
    void add(CellPosition p) {
        low = {std::min(low.row, p.row), std::min(low.column, p.column)};
        high = {std::max(high.row, p.row), std::max(high.column, p.column)};
    }
};

// What a cell holds up to its end tag (its start tag just read).
struct CellContent {
    bool has_formula = false;
    xml::Event end;
};

// Consumes the rest of the cell. The end event is kept so the caller can drop the old cell through
// its end tag.
[[nodiscard]] Result<CellContent> read_cell_content(xml::Tokenizer& reader) {
    CellContent content;
    std::size_t depth = 1;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) return failure(Message::WorksheetCellUnterminated);
        // Only an f directly inside c marks a formula.
        if (event->is_tag_open() && depth == 1 && xml::local_name(event->name) == "f") content.has_formula = true;
        if (event->kind == EventKind::Start) ++depth;
        if (event->kind == EventKind::End && --depth == 0) {
            content.end = *event;
            return content;
        }
    }
}

// Column ranges "1:3 5:6" of a row's spans.
void add_span_columns(std::string_view spans, std::uint32_t& low, std::uint32_t& high) {
    // Example: "1:3 5:6" widens low to 1 and high to 6. A piece without a colon or with an
    // unparsable number is skipped, and the order within a pair does not matter.
    std::size_t at = 0;
    while (at < spans.size()) {
        const auto end = std::min(spans.find_first_of(" \t\r\n", at), spans.size());
        const std::string_view pair = spans.substr(at, end - at);
        const auto colon = pair.find(':');
        if (colon != std::string_view::npos) {
            const auto first = parse_u32(pair.substr(0, colon));
            const auto last = parse_u32(pair.substr(colon + 1));
            if (first && last) {
                low = std::min({low, *first, *last});
                high = std::max({high, *first, *last});
            }
        }
        // After the last piece, at becomes size + 1, which ends the loop.
        at = end + 1;
    }
}

}  // namespace

// ---- the rewriter ----------------------------------------------------------------------

WorksheetCellRewriter::WorksheetCellRewriter(std::string_view worksheet_xml, const CellUpdateSet& updates,
                                             SharedStringTable* strings)
    : source_(worksheet_xml),
      reader_(worksheet_xml),
      writer_(worksheet_xml.size() + 64 * updates.values.size() + 64),
      copy_(worksheet_xml, writer_),
      updates_(updates),
      strings_(strings) {}

Result<WorksheetRewrite> WorksheetCellRewriter::rewrite() {
    while (true) {
        auto event = reader_.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) break;
        if (auto done = on(*event); !done) return pass(done);
    }
    // Input that ends inside sheetData or a row is refused rather than written out truncated.
    if (place_ == Place::InSheetData || place_ == Place::InRow) return failure(Message::SheetDataUnterminated);
    // Values still left mean no sheetData was reached to place them in, e.g. in a worksheet
    // without that element.
    if (next_ < updates_.values.size()) return failure(Message::SheetDataMissing);
    copy_.finish();
    result_.xml = writer_.take();
    return std::move(result_);
}

Result<void> WorksheetCellRewriter::on(const xml::Event& e) {
    switch (place_) {
        case Place::BeforeSheetData: on_before_sheet_data(e); return {};
        case Place::InSheetData:
            if (is_open_named(e, "row")) return on_row(e);
            if (is_end_named(e, "sheetData")) {
                // The remaining values all lie after the last existing row, so they are written as
                // new rows just before the closing tag.
                copy_.copy_before(e);
                write_rows_before(std::nullopt);
                place_ = Place::AfterSheetData;
            }
            return {};
        case Place::InRow:
            if (is_open_named(e, "c")) return on_cell(e);
            if (is_end_named(e, "row")) {
                copy_.copy_before(e);
                // Values in this row beyond its last existing cell are appended before the row's
                // end tag.
                write_cells_in_row(row_, std::nullopt);
                place_ = Place::InSheetData;
            }
            return {};
        case Place::AfterSheetData:
            // Checked only after all rows are written, but a refusal still fails the whole
            // rewrite.
            if (is_open_named(e, "mergeCell")) return refuse_covered_values(e);
            return {};
    }
    return {};
}

void WorksheetCellRewriter::on_before_sheet_data(const xml::Event& e) {
    if (is_open_named(e, "dimension")) return dimension_start(e);
    if (is_open_named(e, "col")) {
        const auto style = xml::attribute(e, "style");
        const auto min = parse_u32(xml::attribute(e, "min").value_or(""));
        const auto max = parse_u32(xml::attribute(e, "max").value_or(""));
        // Only styled ranges with both bounds are kept, for new cells in those columns; style "0"
        // adds nothing.
        if (style && *style != "0" && min && max) column_styles_.push_back(ColumnStyle{*min, *max, *style});
        return;
    }
    if (!is_open_named(e, "sheetData")) return;
    const std::string_view prefix = xml::element_prefix(e.name);
    // The prefix, with its colon, is reused for every element written, so new rows and cells carry
    // the sheet's own prefix.
    prefix_ = prefix.empty() ? std::string() : fill("{}:", {prefix});
    if (e.kind == EventKind::Start) {
        place_ = Place::InSheetData;
        return;
    }
    // An empty sheetData opens to take the new rows.
    copy_.drop(e);
    writer_.write_start(e.name, xml::attributes_of(e));
    write_rows_before(std::nullopt);
    writer_.write_end(e.name);
    place_ = Place::AfterSheetData;
}

// A merged range shows the value of its top-left cell only: a value for any other cell it
// covers would be stored where no reader shows it.
Result<void> WorksheetCellRewriter::refuse_covered_values(const xml::Event& merge_cell) const {
    const auto ref = xml::attribute(merge_cell, "ref");
    const auto colon = ref ? ref->find(':') : std::string_view::npos;
    // A single-cell or unparsable ref gives nothing to refuse.
    if (colon == std::string_view::npos) return {};
    const auto a = parse_cell_reference(ref->substr(0, colon));
    const auto b = parse_cell_reference(ref->substr(colon + 1));
    if (!a || !b) return {};
    // The corners are normalised, so a ref written as C3:B2 works the same as B2:C3.
    const CellPosition first{std::min(a->row, b->row), std::min(a->column, b->column)};
    const CellPosition last{std::max(a->row, b->row), std::max(a->column, b->column)};
    const std::vector<PendingValue>& values = updates_.values;
    // lower_bound needs updates_.values sorted by position; it finds the first value at or after
    // p.
    const auto at_or_after = [&](CellPosition p) {
        return std::lower_bound(values.begin(), values.end(), p,
                                [](const PendingValue& v, CellPosition q) { return v.position < q; });
    };
    // Row by row through the values that lie in the range's rows, skipping the columns outside it.
    for (auto it = at_or_after(first); it != values.end() && it->position.row <= last.row;) {
        // Example: merge B2:C3 with values at B2, D2 and C3. The walk starts at B2, the top-left
        // cell, which is allowed. D2 lies past column C, so the walk jumps to row 3 at column B,
        // finds C3 and refuses it. Only values are checked here, not emptied cells.
        const CellPosition p = it->position;
        if (p.column < first.column) {
            it = at_or_after({p.row, first.column});
        } else if (p.column > last.column) {
            // This guard stops row + 1 from wrapping to 0 and restarting the walk.
            if (p.row == UINT32_MAX) break;
            it = at_or_after({p.row + 1, first.column});
        } else if (p == first) {
            ++it;
        } else {
            return failure(Message::WorkbookCellInMerge,
                           {cell_reference(p), range_reference(first, last), cell_reference(first)});
        }
    }
    return {};
}

void WorksheetCellRewriter::dimension_start(const xml::Event& e) {
    const auto ref = xml::attribute(e, "ref");
    if (!ref) return;
    Bounds bounds;
    std::size_t at = 0;
    while (true) {
        const auto colon = ref->find(':', at);
        // Every colon-separated corner is parsed; if any fails, the dimension is left as it was.
        const auto corner = parse_cell_reference(ref->substr(at, colon == std::string_view::npos ? colon : colon - at));
        if (!corner) return;
        bounds.add(*corner);
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    // Only values widen the box, and emptied cells never shrink it. Example: ref A1:C5 with a
    // value at E2 becomes A1:E5.
    for (const PendingValue& pending : updates_.values) bounds.add(pending.position);
    const std::string updated = range_reference(bounds.low, bounds.high);
    // An unchanged ref keeps the source tag byte for byte.
    if (updated == *ref) return;
    copy_.drop(e);
    // The tag is written with the new ref and keeps its empty-element form.
    write_start(e, "ref", updated, e.kind == EventKind::Empty);
}

Result<void> WorksheetCellRewriter::on_row(const xml::Event& e) {
    const auto index = xml::attribute(e, "r");
    // A row without r follows the one before it.
    const auto row = index ? parse_u32(*index) : std::optional<std::uint32_t>(row_ + 1);
    // An r that does not parse as a row number is refused.
    if (!row) return failure(Message::WorksheetRowWithoutIndex);
    copy_.copy_before(e);
    // New rows for values above this row are written before it, so rows stay in order.
    write_rows_before(*row);
    row_ = *row;
    last_column_ = 0;
    const auto style = xml::attribute(e, "s");
    // A row's s applies to new cells only when customFormat is true; otherwise new cells fall back
    // to column styles.
    row_style_ = style && is_true(xml::attribute(e, "customFormat").value_or("")) ? *style : std::string_view();

    // Values are sorted and earlier rows were just written, so the next value lies either in this
    // row or in a later one.
    const bool has_pending = next_ < updates_.values.size() && updates_.values[next_].position.row == row_;
    const auto old_spans = xml::attribute(e, "spans");
    const auto spans = old_spans ? spans_for(*old_spans, row_) : std::nullopt;
    // An empty <row/> that gets values must become a start tag, the new cells and an end tag.
    const bool open_empty_row = e.kind == EventKind::Empty && has_pending;
    if (spans || open_empty_row) {
        copy_.drop(e);
        // The tag is rewritten when its spans change or it must be opened. It stays an
        // empty-element tag only when it gets no values.
        write_start(e, "spans", spans ? std::optional<std::string_view>(*spans) : std::nullopt,
                    e.kind == EventKind::Empty && !has_pending);
    }
    if (open_empty_row) {
        write_cells_in_row(row_, std::nullopt);
        writer_.write_end(e.name);
    }
    // An empty row, filled or not, needs no InRow state, because its end is already written or was
    // never open.
    if (e.kind == EventKind::Start) place_ = Place::InRow;
    return {};
}

std::optional<std::string> WorksheetCellRewriter::spans_for(std::string_view old_spans, std::uint32_t row) const {
    // low and high start inverted. high stays 0 only when the old spans give no pair and the row
    // has no values; the attribute is then left alone.
    std::uint32_t low = UINT32_MAX;
    std::uint32_t high = 0;
    add_span_columns(old_spans, low, high);
    for (std::size_t i = next_; i < updates_.values.size() && updates_.values[i].position.row == row; ++i) {
        low = std::min(low, updates_.values[i].position.column);
        high = std::max(high, updates_.values[i].position.column);
    }
    if (high == 0) return std::nullopt;
    // The result is one range covering the old spans and the new columns: "1:3" plus a value in
    // column 5 gives "1:5", and "1:3 5:6" becomes "1:6" even without new values.
    std::string spans = fill("{}:{}", {dec(low), dec(high)});
    // Equal text means the tag needs no rewrite.
    if (spans == old_spans) return std::nullopt;
    return spans;
}

Result<void> WorksheetCellRewriter::on_cell(const xml::Event& e) {
    const auto reference = xml::attribute(e, "r");
    // A cell without r follows the one before it in its row.
    const auto position = reference ? parse_cell_reference(*reference)
                                    : std::optional<CellPosition>(CellPosition{row_, last_column_ + 1});
    if (!position) return failure(Message::WorksheetCellWithoutReference);
    if (position->row != row_) return failure(Message::WorksheetCellOutsideRow);
    copy_.copy_before(e);
    // New cells whose columns come before this cell are written first.
    write_cells_in_row(row_, position->column);
    last_column_ = position->column;

    const WorkbookCellValue emptied{WorkbookCellKind::Empty, {}};
    const WorkbookCellValue* value = nullptr;
    // A value at exactly this position replaces the cell; otherwise an emptied position becomes an
    // empty cell. A value not matched here stays for a later cell or for the row's end.
    if (next_ < updates_.values.size() && updates_.values[next_].position == *position) {
        value = &updates_.values[next_++].value;
    } else if (updates_.empties(*position)) {
        value = &emptied;
    }
    if (value == nullptr) {
        // An untouched cell is left to the raw copy. Its content is read only to learn whether the
        // sheet holds formulas, which update_workbook_cells uses to decide on a recalculation
        // request.
        if (e.kind == EventKind::Empty) return {};
        auto content = read_cell_content(reader_);
        if (!content) return pass(content);
        result_.has_formula = result_.has_formula || content->has_formula;
        return {};
    }
    // The old cell referred to a shared string. The caller changes the part's count by
    // strings_added minus strings_dropped.
    if (xml::attribute(e, "t") == "s") ++result_.strings_dropped;
    copy_.drop(e);
    if (e.kind == EventKind::Start) {
        auto content = read_cell_content(reader_);
        if (!content) return pass(content);
        // A formula cell is refused rather than overwritten.
        if (content->has_formula) return failure(Message::WorksheetCellHoldsFormula);
        // The whole old cell, from its start tag to its end tag, is dropped and replaced by the
        // new one.
        copy_.drop_through(content->end);
    }
    // Attributes such as r and s are kept; t, vm and cm went with the old value.
    std::vector<xml::Attribute> kept;
    for (const xml::Attribute& a : xml::attributes_of(e)) {
        if (std::find(std::begin(value_attributes), std::end(value_attributes), a.name) == std::end(value_attributes)) {
            kept.push_back(a);
        }
    }
    write_cell(e.name, std::move(kept), *value);
    return {};
}

void WorksheetCellRewriter::write_rows_before(std::optional<std::uint32_t> limit) {
    const std::string row_name = fill("{}row", {prefix_});
    const std::string_view kept_style = row_style_;
    // The previous row's custom style must not reach the new rows, so it is cleared here and
    // restored for the caller.
    row_style_ = {};  // a new row has no style of its own
    // With no limit, every remaining value is written. Each pass writes one whole row, because
    // write_cells_in_row takes all of that row's values.
    while (next_ < updates_.values.size() && (!limit || updates_.values[next_].position.row < *limit)) {
        const std::uint32_t row = updates_.values[next_].position.row;
        const std::string number = dec(row);
        // New rows carry only r, with no spans or style.
        writer_.write_start(row_name, {{"r", number, '"'}});
        write_cells_in_row(row, std::nullopt);
        writer_.write_end(row_name);
    }
    row_style_ = kept_style;
}

void WorksheetCellRewriter::write_cells_in_row(std::uint32_t row, std::optional<std::uint32_t> limit) {
    while (next_ < updates_.values.size()) {
        const PendingValue& pending = updates_.values[next_];
        // Stops at another row, or at the column of the existing cell the caller is about to
        // handle.
        if (pending.position.row != row || (limit && pending.position.column >= *limit)) break;
        ++next_;
        write_new_cell(pending);
    }
}

// A new cell takes the style of its row, else that of its column.
std::string_view WorksheetCellRewriter::new_cell_style(std::uint32_t column) const {
    // The row style wins; among col ranges, the first one listed that covers the column is used.
    if (!row_style_.empty()) return row_style_;
    for (const ColumnStyle& range : column_styles_)
        if (column >= range.min && column <= range.max) return range.style;
    return {};
}

void WorksheetCellRewriter::write_new_cell(const PendingValue& pending) {
    const std::string reference = cell_reference(pending.position);
    std::vector<xml::Attribute> attributes = {{"r", reference, '"'}};
    if (const std::string_view style = new_cell_style(pending.position.column); !style.empty()) {
        attributes.push_back({"s", style, '"'});
    }
    write_cell(fill("{}c", {prefix_}), std::move(attributes), pending.value);
}

void WorksheetCellRewriter::write_cell(std::string_view name, std::vector<xml::Attribute> attributes,
                                       const WorkbookCellValue& value) {
    const std::string value_name = fill("{}v", {prefix_});
    std::string index;
    switch (value.kind) {
        // An emptied cell becomes a self-closing tag with its kept attributes and no t. It returns
        // early, so the shared end tag below is not written.
        case WorkbookCellKind::Empty: writer_.write_start(name, attributes, true); return;
        case WorkbookCellKind::Number:
            writer_.write_start(name, attributes);
            writer_.write_start(value_name, {});
            // write_text escapes the number's text as element content.
            writer_.write_text(value.text);
            writer_.write_end(value_name);
            break;
        case WorkbookCellKind::String:
            if (strings_ != nullptr) {
                // The text is stored by its index in the shared-string table, and each such cell
                // counts as one added reference.
                index = dec(strings_->index_of(value.text));
                ++result_.strings_added;
                attributes.push_back({"t", "s", '"'});
                writer_.write_start(name, attributes);
                writer_.write_start(value_name, {});
                // The index is decimal digits, so it is written raw.
                writer_.write_raw(index);
                writer_.write_end(value_name);
            } else {
                // Without a shared-string table, the text is stored inline as an is element with a
                // t child, so no other part changes.
                const std::string inline_name = fill("{}is", {prefix_});
                attributes.push_back({"t", "inlineStr", '"'});
                writer_.write_start(name, attributes);
                writer_.write_start(inline_name, {});
                write_text_element(writer_, fill("{}t", {prefix_}), value.text);
                writer_.write_end(inline_name);
            }
            break;
    }
    writer_.write_end(name);
}

// The tag of `e` with the attribute `name` set to `value` (replaced in place, or added),
// as a start tag or an empty-element tag.
void WorksheetCellRewriter::write_start(const xml::Event& e, std::string_view name,
                                        std::optional<std::string_view> value, bool empty) {
    std::vector<xml::Attribute> attributes = xml::attributes_of(e);
    // With no value, the tag is written with its attributes unchanged; on_row relies on this when
    // it only has to open an empty row.
    if (!value) return writer_.write_start(e.name, attributes, empty);
    auto found = std::find_if(attributes.begin(), attributes.end(), [&](const xml::Attribute& a) { return a.name == name; });
    // Replacing the attribute in place keeps the attribute order.
    if (found != attributes.end()) found->raw_value = *value;
    else attributes.push_back({name, *value, '"'});
    writer_.write_start(e.name, attributes, empty);
}

}  // namespace velbrix
