/*
 * ShapeSummary nests TableSummary values and, through children, further ShapeSummary values.
 * SlideSummary gathers shapes, tables and relationship lists. PresentationSummaryOf holds the
 * slides either as records or as already rendered JSON text, and json_size_hint sizes the output
 * for the rendered form. CellMergeFlags and TableInspection get no record_fields in this file.
 */
#pragma once
// Records of the read-only summaries: presentation, slide, shape and table. Each record's
// JSON writer lists its fields in declaration order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// One table: the text of every cell, row by row.
struct TableSummary {
    // Inner rows may hold different numbers of cells, which is why col_count is stored apart from
    // the rows.
    std::vector<std::vector<std::string>> rows;
    std::uint64_t row_count = 0;
    std::uint64_t col_count = 0;  // the largest number of cells in any row
};

template <>
inline constexpr auto record_fields<TableSummary> = fields(
    field("rows", &TableSummary::rows),
    field("row_count", &TableSummary::row_count),
    field("col_count", &TableSummary::col_count));

// The merge attributes of one cell element.
struct CellMergeFlags {
    // The defaults of 1 and false describe a cell that spans only itself and continues no merge.
    std::uint64_t row_span = 1;
    std::uint64_t grid_span = 1;
    bool v_merge = false;
    bool h_merge = false;

    // Defaulted, so two flags compare equal only when all four members do.
    friend bool operator==(const CellMergeFlags&, const CellMergeFlags&) = default;
};

// A located table's grid, row heights and the merge flags of every cell element.
struct TableInspection {
    std::vector<std::uint64_t> column_widths;
    std::vector<std::uint64_t> row_heights;
    std::vector<std::vector<CellMergeFlags>> cells;
    std::uint64_t column_count = 0;
    std::uint64_t row_count = 0;
};

// A field of a paragraph (slide number, date): where it stands among the paragraph's runs
// and line breaks, and its text.
struct ParagraphFieldSummary {
    std::uint64_t run_slot = 0;
    std::uint64_t line_breaks_before = 0;
    std::string text;
};

template <>
inline constexpr auto record_fields<ParagraphFieldSummary> = fields(
    field("run_slot", &ParagraphFieldSummary::run_slot),
    field("line_breaks_before", &ParagraphFieldSummary::line_breaks_before),
    field("text", &ParagraphFieldSummary::text));

// Offset and extent in EMU.
struct TransformSummary {
    // Signed 64-bit, so an offset left of or above the origin stays representable.
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t cx = 0;
    std::int64_t cy = 0;

    // Memberwise equality over x, y, cx and cy, so transform and effective_transform can be
    // compared directly.
    friend bool operator==(const TransformSummary&, const TransformSummary&) = default;
};

template <>
inline constexpr auto record_fields<TransformSummary> = fields(
    field("x", &TransformSummary::x),
    field("y", &TransformSummary::y),
    field("cx", &TransformSummary::cx),
    field("cy", &TransformSummary::cy));

// One shape of a shape tree; a group carries its children.
struct ShapeSummary {
    // id and name are optional and held as strings, so a shape may lack either and the id is not
    // parsed to a number.
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::string kind;
    bool is_placeholder = false;
    // The placeholder type and idx are each optional on their own, apart from is_placeholder.
    std::optional<std::string> placeholder_type;
    std::optional<std::string> placeholder_idx;
    std::string text;
    std::vector<std::string> paragraphs;
    // The per-paragraph fields are vectors of vectors: the outer level is one entry per paragraph,
    // the inner one its runs, breaks or fields.
    std::vector<std::vector<std::string>> paragraph_runs;
    std::vector<std::vector<std::uint64_t>> paragraph_line_breaks;
    std::vector<std::vector<ParagraphFieldSummary>> paragraph_fields;
    // std::optional<bool> per run keeps an unset property apart from an explicit false; the same
    // holds for italic and underline.
    std::vector<std::vector<std::optional<bool>>> paragraph_run_bold;
    std::vector<std::vector<std::optional<bool>>> paragraph_run_italic;
    std::vector<std::vector<std::optional<bool>>> paragraph_run_underline;
    std::vector<std::vector<std::optional<std::int64_t>>> paragraph_run_font_size;
    std::vector<std::vector<std::optional<std::string>>> paragraph_run_font_name;
    std::vector<TableSummary> tables;
    std::vector<std::string> relationship_ids;
    bool has_chart = false;
    bool has_picture = false;
    bool has_group = false;
    // Both transforms are optional, so an absent transform is distinct from a zero
    // TransformSummary.
    std::optional<TransformSummary> transform;
    std::optional<TransformSummary> effective_transform;
    // A vector of the enclosing type, which std::vector allows since C++17; it is empty for a
    // shape with no children.
    std::vector<ShapeSummary> children;
};

// children is listed last, so a group's own keys come before its nested shapes.
template <>
inline constexpr auto record_fields<ShapeSummary> = fields(
    field("id", &ShapeSummary::id),
    field("name", &ShapeSummary::name),
    field("kind", &ShapeSummary::kind),
    field("is_placeholder", &ShapeSummary::is_placeholder),
    field("placeholder_type", &ShapeSummary::placeholder_type),
    field("placeholder_idx", &ShapeSummary::placeholder_idx),
    field("text", &ShapeSummary::text),
    field("paragraphs", &ShapeSummary::paragraphs),
    field("paragraph_runs", &ShapeSummary::paragraph_runs),
    field("paragraph_line_breaks", &ShapeSummary::paragraph_line_breaks),
    field("paragraph_fields", &ShapeSummary::paragraph_fields),
    field("paragraph_run_bold", &ShapeSummary::paragraph_run_bold),
    field("paragraph_run_italic", &ShapeSummary::paragraph_run_italic),
    field("paragraph_run_underline", &ShapeSummary::paragraph_run_underline),
    field("paragraph_run_font_size", &ShapeSummary::paragraph_run_font_size),
    field("paragraph_run_font_name", &ShapeSummary::paragraph_run_font_name),
    field("tables", &ShapeSummary::tables),
    field("relationship_ids", &ShapeSummary::relationship_ids),
    field("has_chart", &ShapeSummary::has_chart),
    field("has_picture", &ShapeSummary::has_picture),
    field("has_group", &ShapeSummary::has_group),
    field("transform", &ShapeSummary::transform),
    field("effective_transform", &ShapeSummary::effective_transform),
    field("children", &ShapeSummary::children));

struct SlideSummary {
    std::string part;
    std::vector<std::string> texts;
    std::vector<ShapeSummary> shapes;
    std::vector<TableSummary> tables;
    std::vector<std::string> notes;
    std::vector<RelationshipSummary> relationships;
    // Five typed relationship lists sit beside the full one, each made of the same
    // RelationshipSummary record.
    std::vector<RelationshipSummary> image_relationships;
    std::vector<RelationshipSummary> chart_relationships;
    std::vector<RelationshipSummary> comment_relationships;
    std::vector<RelationshipSummary> media_relationships;
    std::vector<RelationshipSummary> ole_relationships;
    bool has_transition = false;
    bool has_timing = false;
};

template <>
inline constexpr auto record_fields<SlideSummary> = fields(
    field("part", &SlideSummary::part),
    field("texts", &SlideSummary::texts),
    field("shapes", &SlideSummary::shapes),
    field("tables", &SlideSummary::tables),
    field("notes", &SlideSummary::notes),
    field("relationships", &SlideSummary::relationships),
    field("image_relationships", &SlideSummary::image_relationships),
    field("chart_relationships", &SlideSummary::chart_relationships),
    field("comment_relationships", &SlideSummary::comment_relationships),
    field("media_relationships", &SlideSummary::media_relationships),
    field("ole_relationships", &SlideSummary::ole_relationships),
    field("has_transition", &SlideSummary::has_transition),
    field("has_timing", &SlideSummary::has_timing));

// Every slide of a presentation: as records, or each made final where it was summarised
// (rendered for the JSON text, for one).
template <class Slide>
struct PresentationSummaryOf {
    std::string path;
    std::uint64_t slide_count = 0;
    std::vector<Slide> slides;
    // Written last, after all the slides.
    bool has_vba = false;
};

// A partial specialization over every Slide type, so one field list serves both the record form
// and the rendered form.
template <class Slide>
inline constexpr auto record_fields<PresentationSummaryOf<Slide>> = fields(
    field("path", &PresentationSummaryOf<Slide>::path),
    field("slide_count", &PresentationSummaryOf<Slide>::slide_count),
    field("slides", &PresentationSummaryOf<Slide>::slides),
    field("has_vba", &PresentationSummaryOf<Slide>::has_vba));

using PresentationSummary = PresentationSummaryOf<SlideSummary>;
using RenderedPresentationSummary = PresentationSummaryOf<RenderedJson>;

// The rendered slides and room for the rest.
inline std::size_t json_size_hint(const RenderedPresentationSummary& summary) {
    // Starts from the path plus 128 bytes for the fixed keys, the count and the flag. For example,
    // a 20-byte path and slides rendered at 1000 and 500 bytes give 20 + 128 + 1008 + 508 = 1664.
    std::size_t size = summary.path.size() + 128;
    // Eight extra bytes per slide leave room for the separators between rendered slides.
    for (const RenderedJson& slide : summary.slides) size += slide.text.size() + 8;
    return size;
}

}  // namespace velbrix
