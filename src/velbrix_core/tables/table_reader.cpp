/*
 * Reads one table of a slide into a TableInspection: column widths from gridCol, row heights from
 * tr and the merge flags of each cell. inspect_slide_table tokenizes the slide and numbers every
 * opening tbl tag in document order; once the addressed one is seen, it hands each later event to
 * a TableReader until the table's end tag, then take() derives the counts.
 * extract_cell_merge_flags parses a tc start tag's rowSpan, gridSpan, vMerge and hMerge.
 */
#include "velbrix_core/tables/table_reader.hpp"

#include <optional>
#include <vector>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::Event;
using xml::EventKind;

// A missing or unparsable value reads as 0.
std::uint64_t unsigned_attribute(const Event& e, std::string_view local) {
    const auto raw = xml::attribute(e, local, xml::NameMatch::Local);
    if (!raw) return 0;
    return parse_u64(*raw).value_or(0);
}

// Collects the grid, rows and cells of the target table once the locator has reached it.
class TableReader {
public:
    // True once the table's end has been read.
    bool on(const Event& e) {
        // Names are compared by local part, so any prefix is accepted.
        const std::string_view local = xml::local_name(e.name);
        if (e.kind == EventKind::End) {
            if (local == "tbl") return true;
            if (local == "tblGrid") in_grid_ = false;
            else if (local == "tr" && in_row_) end_row();
            return false;
        }
        // Text and other events carry nothing read here.
        if (!e.is_tag_open()) return false;
        if (local == "tblGrid") {
            // A self-closing grid never opens the grid state.
            in_grid_ = e.kind == EventKind::Start;
        } else if (local == "gridCol" && in_grid_) {
            // A gridCol outside the grid is ignored.
            table_.column_widths.push_back(unsigned_attribute(e, "w"));
        } else if (local == "tr") {
            // Every row records a height; a self-closing row is closed at once with no cells, so
            // cells stays aligned with row_heights.
            table_.row_heights.push_back(unsigned_attribute(e, "h"));
            in_row_ = true;
            if (e.kind == EventKind::Empty) end_row();
        } else if (local == "tc" && in_row_) {
            // A cell outside a row is ignored.
            row_.push_back(extract_cell_merge_flags(e));
        }
        return false;
    }

    [[nodiscard]] TableInspection take() {
        // Counts come from the grid and the row heights, not from the cells, so a row may hold
        // more or fewer cells than column_count.
        table_.column_count = table_.column_widths.size();
        table_.row_count = table_.row_heights.size();
        return std::move(table_);
    }

private:
    void end_row() {
        in_row_ = false;
        table_.cells.push_back(std::move(row_));
        // The moved-from vector is cleared so the next row starts empty.
        row_.clear();
    }

    TableInspection table_;
    std::vector<CellMergeFlags> row_;
    bool in_grid_ = false;
    bool in_row_ = false;
};

}  // namespace

Result<TableInspection> inspect_slide_table(std::string_view slide_xml, std::uint64_t table_index) {
    xml::Tokenizer tokenizer(slide_xml);
    std::uint64_t tables_seen = 0;
    std::optional<TableReader> target;
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) break;
        if (target) {
            if (target->on(*event)) return target->take();
            continue;
        }
        if (!event->is_tag_open() || xml::local_name(event->name) != "tbl") continue;
        // Every table before the target is counted, self-closing ones included.
        if (tables_seen++ != table_index) continue;
        target.emplace();
        // An empty-element table has no grid and no rows.
        if (event->kind == EventKind::Empty) return target->take();
    }
    // Also reached when the input ends before the addressed table's end tag.
    return failure(Message::TableIndexNotFound, {dec(table_index)});
}

CellMergeFlags extract_cell_merge_flags(const Event& cell_start) {
    struct SpanField {
        std::string_view name;
        std::uint64_t CellMergeFlags::*field;
    };
    struct MergeField {
        std::string_view name;
        bool CellMergeFlags::*field;
    };
    static constexpr SpanField spans[] = {{"rowSpan", &CellMergeFlags::row_span},
                                          {"gridSpan", &CellMergeFlags::grid_span}};
    static constexpr MergeField merges[] = {{"vMerge", &CellMergeFlags::v_merge}, {"hMerge", &CellMergeFlags::h_merge}};

    CellMergeFlags flags;
    xml::AttributeReader reader(cell_start);
    while (const auto attribute = reader.next()) {
        // Values that are not valid UTF-8 are skipped.
        if (!is_valid_utf8(attribute->raw_value)) continue;
        for (const SpanField& span : spans)
            if (attribute->name == span.name)
                if (const auto n = parse_u64(attribute->raw_value)) flags.*span.field = *n;
        for (const MergeField& merge : merges)
            if (attribute->name == merge.name)
                flags.*merge.field = attribute->raw_value == "1" || attribute->raw_value == "true";
    }
    return flags;
}

}  // namespace velbrix
