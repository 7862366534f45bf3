#pragma once
// What every table edit shares: where a streamed event stands in the addressed table, the
// size limit of a table, the form of an existing cell (its cell properties and the
// formatting of its first paragraph and run), and new cells written in such a form.
//
// Tables are counted over the whole slide (self-closing ones too), rows as the tr elements
// of the addressed table, cells as the tc elements of a row, self-closing cells included.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// Rows times columns of the largest table an operation builds or grows.
inline constexpr std::uint64_t max_table_cells = 100000;

// InvalidInput when a table of `rows` x `cols` would pass the limit.
[[nodiscard]] Result<void> check_table_size(std::uint64_t rows, std::uint64_t cols);

// Follows the events of a slide and tells where they stand in the table counted `table`.
// Call step() with every event first, then ask.
class TableCursor {
public:
    explicit TableCursor(std::uint64_t table) : table_(table) {}

    void step(const xml::Event& e);

    // Inside the addressed table, from its start tag on (its end tag excluded).
    [[nodiscard]] bool in_table() const { return state_ == State::InTable; }
    // The event is the end tag of the addressed table.
    [[nodiscard]] bool at_table_end() const { return at_table_end_; }
    // Rows of the addressed table met so far; the current row is rows() - 1.
    [[nodiscard]] std::uint64_t rows() const { return rows_; }
    // Cells of the current row met so far; the current cell is cells() - 1.
    [[nodiscard]] std::uint64_t cells() const { return cells_; }
    // Between a row's start and end tags (the start tag included, the end tag not).
    [[nodiscard]] bool in_row() const { return in_row_; }
    // Between a cell's start and end tags (the start tag included, the end tag not).
    [[nodiscard]] bool in_cell() const { return in_cell_; }

private:
    enum class State : std::uint8_t { Before, InTable, After };
    std::uint64_t table_;
    std::uint64_t tables_seen_ = 0;
    State state_ = State::Before;
    bool at_table_end_ = false;
    std::uint64_t rows_ = 0;
    std::uint64_t cells_ = 0;
    bool in_row_ = false;
    bool in_cell_ = false;
};

// The formatting of a paragraph that new paragraphs copy: its start tag, its properties,
// its first run's start tag and run properties, and its end paragraph properties (each a
// view of the slide text, empty when absent).
struct ParagraphForm {
    std::optional<xml::Event> paragraph;
    std::string_view properties;
    std::optional<xml::Event> run;
    std::string_view run_properties;
    std::string_view end_properties;
};

// A cell's form: its first paragraph's and its cell properties (a:tcPr).
struct CellForm {
    ParagraphForm text;
    std::string_view cell_properties;
};

// Called right after a paragraph's start (or empty-element) tag was read: reads the
// paragraph through its end tag and returns its form.
[[nodiscard]] Result<ParagraphForm> read_paragraph_form(xml::Tokenizer& reader, const xml::Event& paragraph);

// The form of one tc element (its whole text, start to end tag).
[[nodiscard]] CellForm read_cell_form(std::string_view cell_element);

// One paragraph per line of `text` (split at line feeds), each in the form's formatting
// with one run holding the line; without a form, the plain paragraphs.
void write_paragraphs_in_form(xml::EventWriter& writer, const ParagraphForm& form, std::string_view text);

// A text body holding `text` in the form's formatting.
void write_cell_text_body(xml::EventWriter& writer, const ParagraphForm& form, std::string_view text);

// A cell holding `text` in the form's formatting and with its cell properties (a:tcPr):
// without a form, the cell of a new table.
void write_table_cell(xml::EventWriter& writer, const CellForm& form, std::string_view text);
// The same, empty.
void write_empty_table_cell(xml::EventWriter& writer, const CellForm& form);

// The addressed table as found in the slide text: every cell element of every row, and the
// extent tag (a:ext of p:xfrm) of the graphic frame holding the table.
struct TableLayout {
    std::vector<std::vector<std::string_view>> cells;
    std::optional<xml::Event> frame_extent;
};

// The layout of the table counted `table_index`, or nothing when there is no such table.
[[nodiscard]] Result<std::optional<TableLayout>> locate_table_layout(std::string_view slide_xml,
                                                                     std::uint64_t table_index);

// The extent tag with `attribute` (cx or cy) moved by `delta`, not below 0.
[[nodiscard]] std::string resized_extent(const xml::Event& extent, std::string_view attribute, std::int64_t delta);

}  // namespace velbrix
