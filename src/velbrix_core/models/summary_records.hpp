#pragma once
// Records of the read-only summaries: presentation, slide, shape and table. Each record's
// JSON writer lists its fields in declaration order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// One table: the text of every cell, row by row.
struct TableSummary {
    std::vector<std::vector<std::string>> rows;
    std::uint64_t row_count = 0;
    std::uint64_t col_count = 0;  // the largest number of cells in any row
};

inline void write_json(JsonWriter& w, const TableSummary& t) {
    w.begin_object();
    w.field("rows", t.rows);
    w.field("row_count", t.row_count);
    w.field("col_count", t.col_count);
    w.end_object();
}

// The merge attributes of one cell element.
struct CellMergeFlags {
    std::uint64_t row_span = 1;
    std::uint64_t grid_span = 1;
    bool v_merge = false;
    bool h_merge = false;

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

inline void write_json(JsonWriter& w, const ParagraphFieldSummary& f) {
    w.begin_object();
    w.field("run_slot", f.run_slot);
    w.field("line_breaks_before", f.line_breaks_before);
    w.field("text", f.text);
    w.end_object();
}

// Offset and extent in EMU.
struct TransformSummary {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t cx = 0;
    std::int64_t cy = 0;

    friend bool operator==(const TransformSummary&, const TransformSummary&) = default;
};

inline void write_json(JsonWriter& w, const TransformSummary& t) {
    w.begin_object();
    w.field("x", t.x);
    w.field("y", t.y);
    w.field("cx", t.cx);
    w.field("cy", t.cy);
    w.end_object();
}

// One shape of a shape tree; a group carries its children.
struct ShapeSummary {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::string kind;
    bool is_placeholder = false;
    std::optional<std::string> placeholder_type;
    std::optional<std::string> placeholder_idx;
    std::string text;
    std::vector<std::string> paragraphs;
    std::vector<std::vector<std::string>> paragraph_runs;
    std::vector<std::vector<std::uint64_t>> paragraph_line_breaks;
    std::vector<std::vector<ParagraphFieldSummary>> paragraph_fields;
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
    std::optional<TransformSummary> transform;
    std::optional<TransformSummary> effective_transform;
    std::vector<ShapeSummary> children;
};

inline void write_json(JsonWriter& w, const ShapeSummary& s) {
    w.begin_object();
    w.field("id", s.id);
    w.field("name", s.name);
    w.field("kind", s.kind);
    w.field("is_placeholder", s.is_placeholder);
    w.field("placeholder_type", s.placeholder_type);
    w.field("placeholder_idx", s.placeholder_idx);
    w.field("text", s.text);
    w.field("paragraphs", s.paragraphs);
    w.field("paragraph_runs", s.paragraph_runs);
    w.field("paragraph_line_breaks", s.paragraph_line_breaks);
    w.field("paragraph_fields", s.paragraph_fields);
    w.field("paragraph_run_bold", s.paragraph_run_bold);
    w.field("paragraph_run_italic", s.paragraph_run_italic);
    w.field("paragraph_run_underline", s.paragraph_run_underline);
    w.field("paragraph_run_font_size", s.paragraph_run_font_size);
    w.field("paragraph_run_font_name", s.paragraph_run_font_name);
    w.field("tables", s.tables);
    w.field("relationship_ids", s.relationship_ids);
    w.field("has_chart", s.has_chart);
    w.field("has_picture", s.has_picture);
    w.field("has_group", s.has_group);
    w.field("transform", s.transform);
    w.field("effective_transform", s.effective_transform);
    w.field("children", s.children);
    w.end_object();
}

struct SlideSummary {
    std::string part;
    std::vector<std::string> texts;
    std::vector<ShapeSummary> shapes;
    std::vector<TableSummary> tables;
    std::vector<std::string> notes;
    std::vector<RelationshipSummary> relationships;
    std::vector<RelationshipSummary> image_relationships;
    std::vector<RelationshipSummary> chart_relationships;
    std::vector<RelationshipSummary> comment_relationships;
    std::vector<RelationshipSummary> media_relationships;
    std::vector<RelationshipSummary> ole_relationships;
    bool has_transition = false;
    bool has_timing = false;
};

inline void write_json(JsonWriter& w, const SlideSummary& s) {
    w.begin_object();
    w.field("part", s.part);
    w.field("texts", s.texts);
    w.field("shapes", s.shapes);
    w.field("tables", s.tables);
    w.field("notes", s.notes);
    w.field("relationships", s.relationships);
    w.field("image_relationships", s.image_relationships);
    w.field("chart_relationships", s.chart_relationships);
    w.field("comment_relationships", s.comment_relationships);
    w.field("media_relationships", s.media_relationships);
    w.field("ole_relationships", s.ole_relationships);
    w.field("has_transition", s.has_transition);
    w.field("has_timing", s.has_timing);
    w.end_object();
}

struct PresentationSummary {
    std::string path;
    std::uint64_t slide_count = 0;
    std::vector<SlideSummary> slides;
    bool has_vba = false;
};

inline void write_json(JsonWriter& w, const PresentationSummary& p) {
    w.begin_object();
    w.field("path", p.path);
    w.field("slide_count", p.slide_count);
    w.field("slides", p.slides);
    w.field("has_vba", p.has_vba);
    w.end_object();
}

}  // namespace velbrix
