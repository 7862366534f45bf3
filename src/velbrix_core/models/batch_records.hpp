/*
 * Declares the records an edit batch is read into and the summary record a batch returns. Each
 * record is paired with a record_fields table that maps JSON member names onto its members in
 * order. EditOperation holds one alternative per edit kind: the tag member of an incoming object
 * is matched against each record's static tag, and the remaining members fill that struct through
 * its table. Nested settings (spacing values, frame properties, run and paragraph font patches)
 * are read either as their own objects or flattened, so that their members share the enclosing
 * object. The json namespace at the end picks the spacing variant's tag member, gives the reader
 * names for these types, and marks which nested patches let unknown members pass.
 */
#pragma once
// The edit batch: one record per kind of edit, read from JSON through their field tables
// (a JSON array of objects tagged by "type", each record naming its own tag), and the
// batch's result record.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velbrix_core/json/json_reader.hpp"
#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/models/shape_index.hpp"
#include "velbrix_core/models/text_field_records.hpp"

namespace velbrix {

// ---- nested settings ---------------------------------------------------------------------

// A paragraph spacing: removed, absolute (EMU) or a multiple of the line.
struct SpacingClear {
    // This alternative has no members, so its JSON is the tag alone, e.g. {"kind": "clear"},
    // because the spacing variant is tagged by "kind" (see the json namespace below).
    static constexpr std::string_view tag = "clear";
};
// The empty table means a clear spacing carries nothing beyond its tag.
template <>
inline constexpr auto record_fields<SpacingClear> = fields();
// An absolute spacing, e.g. {"kind": "emu", "value": 12700}, which is one point at 12,700 EMU per
// point.
struct SpacingEmu {
    static constexpr std::string_view tag = "emu";
    std::int64_t value = 0;
};
// One member, "value", read as a signed 64-bit integer.
template <>
inline constexpr auto record_fields<SpacingEmu> = fields(field("value", &SpacingEmu::value));
// A multiple of the line height, held as a double so that fractional values such as 1.5 survive.
// It uses the same key "value" as the EMU alternative, so only the tag decides which type the
// number is read as.
struct SpacingMultiple {
    static constexpr std::string_view tag = "multiple";
    double value = 0;
};
// Same member name as SpacingEmu; {"kind": "multiple", "value": 1.5} lands here, while {"kind":
// "emu", "value": 1.5} is read as the integer alternative.
template <>
inline constexpr auto record_fields<SpacingMultiple> = fields(field("value", &SpacingMultiple::value));
using ParagraphSpacingValue = std::variant<SpacingClear, SpacingEmu, SpacingMultiple>;

// Each of the three spacings is optional on its own, so a patch can carry space_before alone. An
// absent member and a member holding SpacingClear are two distinct states that the patch keeps
// apart.
struct ParagraphSpacingPatch {
    std::optional<ParagraphSpacingValue> line_spacing;
    std::optional<ParagraphSpacingValue> space_before;
    std::optional<ParagraphSpacingValue> space_after;
};
// Member names match the struct's. Because this patch ignores unknown members, a misspelt key such
// as "space_befor" is passed over and leaves space_before empty instead of being refused.
template <>
inline constexpr auto record_fields<ParagraphSpacingPatch> =
    fields(field("line_spacing", &ParagraphSpacingPatch::line_spacing),
           field("space_before", &ParagraphSpacingPatch::space_before),
           field("space_after", &ParagraphSpacingPatch::space_after));

// Frame settings of a text shape: integer margins keyed by name, and three text settings. Each
// text setting is carried as a flag plus an optional value, the same pairing the run formatting
// patch uses.
struct TextFramePropertiesPatch {
    // Margin names are held sorted by the map, whatever order the request listed them in.
    std::map<std::string, std::int64_t> margins;
    // The flag records whether word_wrap is meant to be applied at all. That keeps "flag set,
    // value empty" apart from "flag off"; the two later pairs follow the same scheme.
    bool set_word_wrap = false;
    std::optional<std::string> word_wrap;
    bool set_vertical_anchor = false;
    std::optional<std::string> vertical_anchor;
    bool set_auto_size = false;
    std::optional<std::string> auto_size;
};
// margins and the three flags are defaulted entries, while the string values use field. Since this
// patch ignores unknown members, any other key inside a properties object is passed over.
template <>
inline constexpr auto record_fields<TextFramePropertiesPatch> =
    fields(defaulted_field("margins", &TextFramePropertiesPatch::margins),
           defaulted_field("set_word_wrap", &TextFramePropertiesPatch::set_word_wrap),
           field("word_wrap", &TextFramePropertiesPatch::word_wrap),
           defaulted_field("set_vertical_anchor", &TextFramePropertiesPatch::set_vertical_anchor),
           field("vertical_anchor", &TextFramePropertiesPatch::vertical_anchor),
           defaulted_field("set_auto_size", &TextFramePropertiesPatch::set_auto_size),
           field("auto_size", &TextFramePropertiesPatch::auto_size));

// Character settings of a run or of a paragraph's default run properties: each property is
// touched only when its flag is set; a set property without a value is removed.
struct TextRunFormattingPatch {
    // Worked case of the rule above: set_bold true with bold absent removes bold, while set_bold
    // false leaves even "bold": true unapplied.
    bool set_bold = false;
    std::optional<bool> bold;
    bool set_italic = false;
    std::optional<bool> italic;
    bool set_underline = false;
    std::optional<bool> underline;
    // size is a plain signed integer, unlike the boolean properties beside it.
    bool set_size = false;
    std::optional<std::int64_t> size;  // EMU
    bool set_name = false;
    std::optional<std::string> name;
    bool set_color = false;
    std::optional<std::string> color;  // six hexadecimal digits
};
// Table order matches the struct. This patch is flattened into SetTextRunFormattingEdit and
// ParagraphFontPatch, so its keys sit directly in those objects and must stay distinct from their
// own keys, such as slide_index, run_index and fill_type.
template <>
inline constexpr auto record_fields<TextRunFormattingPatch> =
    fields(field("set_bold", &TextRunFormattingPatch::set_bold), field("bold", &TextRunFormattingPatch::bold),
           field("set_italic", &TextRunFormattingPatch::set_italic), field("italic", &TextRunFormattingPatch::italic),
           field("set_underline", &TextRunFormattingPatch::set_underline),
           field("underline", &TextRunFormattingPatch::underline),
           field("set_size", &TextRunFormattingPatch::set_size), field("size", &TextRunFormattingPatch::size),
           field("set_name", &TextRunFormattingPatch::set_name), field("name", &TextRunFormattingPatch::name),
           defaulted_field("set_color", &TextRunFormattingPatch::set_color),
           field("color", &TextRunFormattingPatch::color));

// A paragraph's default run properties: the character settings plus a fill kind ("solid" or
// "background") and a language.
struct ParagraphFontPatch {
    // Flattened in the table below, so bold, size and the other character keys sit beside
    // fill_type and language_id in one object rather than under a "font" member.
    TextRunFormattingPatch font;
    bool set_fill_type = false;
    std::optional<std::string> fill_type;
    // The flag is named set_language while its value is language_id; the JSON keys use the same
    // two differing names.
    bool set_language = false;
    std::optional<std::string> language_id;
};
// Flattening nests here: this patch is flattened into SetParagraphFontPropertiesEdit, and its font
// patch into it. All character, fill and language keys therefore appear at the edit's own level,
// next to slide_index, shape_index and paragraph_index.
template <>
inline constexpr auto record_fields<ParagraphFontPatch> =
    fields(flattened(&ParagraphFontPatch::font), defaulted_field("set_fill_type", &ParagraphFontPatch::set_fill_type),
           field("fill_type", &ParagraphFontPatch::fill_type),
           defaulted_field("set_language", &ParagraphFontPatch::set_language),
           field("language_id", &ParagraphFontPatch::language_id));

// ---- the edits, in the order of their variant index ---------------------------------------

struct ReorderSlidesEdit {
    // Matched against the edit's "type" member to select this alternative. Every tag within
    // EditOperation must differ from the others, or one tag would name two alternatives.
    static constexpr std::string_view tag = "reorder_slides";
    // Read from a JSON array of non-negative integers; order within the array is kept in the
    // vector.
    std::vector<std::uint64_t> slide_indices;
};
template <>
inline constexpr auto record_fields<ReorderSlidesEdit> = fields(
    field("slide_indices", &ReorderSlidesEdit::slide_indices));

struct DeleteShapeEdit {
    static constexpr std::string_view tag = "delete_shape";
    std::uint64_t slide_index = 0;
    // The shape is addressed with a TreeChildIndex, as in SetShapeGeometryEdit, whereas the shape
    // text and paragraph edits use TextShapeIndex. The index type belongs to the edit kind, so a
    // number should not be moved between kinds on the assumption that it picks the same shape.
    TreeChildIndex shape_index = 0;
};
template <>
inline constexpr auto record_fields<DeleteShapeEdit> = fields(
    field("slide_index", &DeleteShapeEdit::slide_index),
    field("shape_index", &DeleteShapeEdit::shape_index));

struct DeleteGroupShapeChildEdit {
    static constexpr std::string_view tag = "delete_group_shape_child";
    std::uint64_t slide_index = 0;
    // Here the group and the child are named by shape ids, whereas the set_group_shape_child_*
    // edits address them by group_index and child_index.
    std::uint64_t group_shape_id = 0;
    std::uint64_t child_shape_id = 0;
};
template <>
inline constexpr auto record_fields<DeleteGroupShapeChildEdit> = fields(
    field("slide_index", &DeleteGroupShapeChildEdit::slide_index),
    field("group_shape_id", &DeleteGroupShapeChildEdit::group_shape_id),
    field("child_shape_id", &DeleteGroupShapeChildEdit::child_shape_id));

struct SetShapeTextEdit {
    static constexpr std::string_view tag = "set_shape_text";
    std::uint64_t slide_index = 0;
    // TextShapeIndex, the index type shared by every shape-level text, paragraph, append and frame
    // edit in this file.
    TextShapeIndex shape_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<SetShapeTextEdit> = fields(
    field("slide_index", &SetShapeTextEdit::slide_index),
    field("shape_index", &SetShapeTextEdit::shape_index),
    field("replacement", &SetShapeTextEdit::replacement));

struct SetGroupShapeChildTextEdit {
    static constexpr std::string_view tag = "set_group_shape_child_text";
    std::uint64_t slide_index = 0;
    std::uint64_t group_index = 0;
    // ContainerChildIndex, the type used by each group child edit that addresses its child by
    // index.
    ContainerChildIndex child_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<SetGroupShapeChildTextEdit> = fields(
    field("slide_index", &SetGroupShapeChildTextEdit::slide_index),
    field("group_index", &SetGroupShapeChildTextEdit::group_index),
    field("child_index", &SetGroupShapeChildTextEdit::child_index),
    field("replacement", &SetGroupShapeChildTextEdit::replacement));

struct SetGroupShapeChildParagraphTextEdit {
    static constexpr std::string_view tag = "set_group_shape_child_paragraph_text";
    std::uint64_t slide_index = 0;
    std::uint64_t group_index = 0;
    ContainerChildIndex child_index = 0;
    // Adds a paragraph to the group child path. The run-text edit below extends the path once more
    // with run_index, and each deeper edit repeats every member of the shallower one.
    std::uint64_t paragraph_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<SetGroupShapeChildParagraphTextEdit> = fields(
    field("slide_index", &SetGroupShapeChildParagraphTextEdit::slide_index),
    field("group_index", &SetGroupShapeChildParagraphTextEdit::group_index),
    field("child_index", &SetGroupShapeChildParagraphTextEdit::child_index),
    field("paragraph_index", &SetGroupShapeChildParagraphTextEdit::paragraph_index),
    field("replacement", &SetGroupShapeChildParagraphTextEdit::replacement));

struct SetGroupShapeChildRunTextEdit {
    static constexpr std::string_view tag = "set_group_shape_child_run_text";
    std::uint64_t slide_index = 0;
    std::uint64_t group_index = 0;
    ContainerChildIndex child_index = 0;
    std::uint64_t paragraph_index = 0;
    // The deepest address in the group child family: slide, group, child, paragraph, then run.
    std::uint64_t run_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<SetGroupShapeChildRunTextEdit> = fields(
    field("slide_index", &SetGroupShapeChildRunTextEdit::slide_index),
    field("group_index", &SetGroupShapeChildRunTextEdit::group_index),
    field("child_index", &SetGroupShapeChildRunTextEdit::child_index),
    field("paragraph_index", &SetGroupShapeChildRunTextEdit::paragraph_index),
    field("run_index", &SetGroupShapeChildRunTextEdit::run_index),
    field("replacement", &SetGroupShapeChildRunTextEdit::replacement));

struct SetParagraphTextEdit {
    static constexpr std::string_view tag = "set_paragraph_text";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    std::uint64_t paragraph_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<SetParagraphTextEdit> = fields(
    field("slide_index", &SetParagraphTextEdit::slide_index),
    field("shape_index", &SetParagraphTextEdit::shape_index),
    field("paragraph_index", &SetParagraphTextEdit::paragraph_index),
    field("replacement", &SetParagraphTextEdit::replacement));

struct ReplaceTextRunEdit {
    static constexpr std::string_view tag = "replace_text_run";
    std::uint64_t slide_index = 0;
    // The run is addressed by slide and run index alone, with no shape or paragraph index, unlike
    // the append and paragraph edits.
    std::uint64_t run_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<ReplaceTextRunEdit> = fields(
    field("slide_index", &ReplaceTextRunEdit::slide_index),
    field("run_index", &ReplaceTextRunEdit::run_index),
    field("replacement", &ReplaceTextRunEdit::replacement));

struct SetTextRunBoldEdit {
    static constexpr std::string_view tag = "set_text_run_bold";
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    // These single-property edits carry their value as an optional without a separate set flag,
    // unlike TextRunFormattingPatch, where each property has its own flag.
    std::optional<bool> bold;
};
template <>
inline constexpr auto record_fields<SetTextRunBoldEdit> = fields(
    field("slide_index", &SetTextRunBoldEdit::slide_index),
    field("run_index", &SetTextRunBoldEdit::run_index),
    field("bold", &SetTextRunBoldEdit::bold));

struct SetTextRunItalicEdit {
    static constexpr std::string_view tag = "set_text_run_italic";
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    std::optional<bool> italic;
};
template <>
inline constexpr auto record_fields<SetTextRunItalicEdit> = fields(
    field("slide_index", &SetTextRunItalicEdit::slide_index),
    field("run_index", &SetTextRunItalicEdit::run_index),
    field("italic", &SetTextRunItalicEdit::italic));

struct SetTextRunUnderlineEdit {
    static constexpr std::string_view tag = "set_text_run_underline";
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    std::optional<bool> underline;
};
template <>
inline constexpr auto record_fields<SetTextRunUnderlineEdit> = fields(
    field("slide_index", &SetTextRunUnderlineEdit::slide_index),
    field("run_index", &SetTextRunUnderlineEdit::run_index),
    field("underline", &SetTextRunUnderlineEdit::underline));

struct SetTextRunFontSizeEdit {
    static constexpr std::string_view tag = "set_text_run_font_size";
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    // A signed 64-bit integer, the same type as TextRunFormattingPatch::size.
    std::optional<std::int64_t> size;
};
template <>
inline constexpr auto record_fields<SetTextRunFontSizeEdit> = fields(
    field("slide_index", &SetTextRunFontSizeEdit::slide_index),
    field("run_index", &SetTextRunFontSizeEdit::run_index),
    field("size", &SetTextRunFontSizeEdit::size));

struct SetTextRunFontNameEdit {
    static constexpr std::string_view tag = "set_text_run_font_name";
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    std::optional<std::string> name;
};
template <>
inline constexpr auto record_fields<SetTextRunFontNameEdit> = fields(
    field("slide_index", &SetTextRunFontNameEdit::slide_index),
    field("run_index", &SetTextRunFontNameEdit::run_index),
    field("name", &SetTextRunFontNameEdit::name));

struct SetTextRunFormattingEdit {
    static constexpr std::string_view tag = "set_text_run_formatting";
    std::uint64_t slide_index = 0;
    std::uint64_t run_index = 0;
    // Flattened in the table below, so set_bold, bold and the other patch keys sit beside
    // slide_index and run_index in the edit's object.
    TextRunFormattingPatch patch;
};
// As part of an edit, this table refuses unknown members, including the flattened patch keys. A
// misspelt formatting key therefore fails here, while the same slip inside a frame properties
// object is passed over.
template <>
inline constexpr auto record_fields<SetTextRunFormattingEdit> = fields(
    field("slide_index", &SetTextRunFormattingEdit::slide_index),
    field("run_index", &SetTextRunFormattingEdit::run_index),
    flattened(&SetTextRunFormattingEdit::patch));

struct AppendParagraphTextEdit {
    static constexpr std::string_view tag = "append_paragraph_text";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    std::string text;
};
template <>
inline constexpr auto record_fields<AppendParagraphTextEdit> = fields(
    field("slide_index", &AppendParagraphTextEdit::slide_index),
    field("shape_index", &AppendParagraphTextEdit::shape_index),
    field("text", &AppendParagraphTextEdit::text));

struct AppendTextRunEdit {
    static constexpr std::string_view tag = "append_text_run";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    std::uint64_t paragraph_index = 0;
    // The appended text goes to an existing paragraph named by paragraph_index, whereas
    // AppendParagraphTextEdit above names no paragraph.
    std::string text;
};
template <>
inline constexpr auto record_fields<AppendTextRunEdit> = fields(
    field("slide_index", &AppendTextRunEdit::slide_index),
    field("shape_index", &AppendTextRunEdit::shape_index),
    field("paragraph_index", &AppendTextRunEdit::paragraph_index),
    field("text", &AppendTextRunEdit::text));

struct InsertParagraphLineBreakEdit {
    static constexpr std::string_view tag = "insert_paragraph_line_break";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    std::uint64_t paragraph_index = 0;
    std::uint64_t run_slot = 0;
};
template <>
inline constexpr auto record_fields<InsertParagraphLineBreakEdit> = fields(
    field("slide_index", &InsertParagraphLineBreakEdit::slide_index),
    field("shape_index", &InsertParagraphLineBreakEdit::shape_index),
    field("paragraph_index", &InsertParagraphLineBreakEdit::paragraph_index),
    field("run_slot", &InsertParagraphLineBreakEdit::run_slot));

struct SetParagraphPropertiesEdit {
    static constexpr std::string_view tag = "set_paragraph_properties";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    std::uint64_t paragraph_index = 0;
    // set_alignment pairs with an optional alignment. level, however, is a plain integer, so
    // set_level alone says whether it counts, and 0 is an ordinary value rather than an absent
    // one.
    bool set_alignment = false;
    std::optional<std::string> alignment;
    bool set_level = false;
    std::uint64_t level = 0;
    // An optional whole spacing patch whose spacings are each optional again. For example,
    // {"spacing": {"space_after": {"kind": "clear"}}} fills only space_after's member.
    std::optional<ParagraphSpacingPatch> spacing;
};
template <>
inline constexpr auto record_fields<SetParagraphPropertiesEdit> = fields(
    field("slide_index", &SetParagraphPropertiesEdit::slide_index),
    field("shape_index", &SetParagraphPropertiesEdit::shape_index),
    field("paragraph_index", &SetParagraphPropertiesEdit::paragraph_index),
    field("set_alignment", &SetParagraphPropertiesEdit::set_alignment),
    field("alignment", &SetParagraphPropertiesEdit::alignment),
    field("set_level", &SetParagraphPropertiesEdit::set_level),
    field("level", &SetParagraphPropertiesEdit::level),
    field("spacing", &SetParagraphPropertiesEdit::spacing));

struct SetParagraphFontPropertiesEdit {
    static constexpr std::string_view tag = "set_paragraph_font_properties";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    std::uint64_t paragraph_index = 0;
    // Flattened in the table below together with its own nested font patch, so one flat object
    // carries the address and every paragraph font key.
    ParagraphFontPatch patch;
};
template <>
inline constexpr auto record_fields<SetParagraphFontPropertiesEdit> = fields(
    field("slide_index", &SetParagraphFontPropertiesEdit::slide_index),
    field("shape_index", &SetParagraphFontPropertiesEdit::shape_index),
    field("paragraph_index", &SetParagraphFontPropertiesEdit::paragraph_index),
    flattened(&SetParagraphFontPropertiesEdit::patch));

struct SetShapeGeometryEdit {
    static constexpr std::string_view tag = "set_shape_geometry";
    std::uint64_t slide_index = 0;
    TreeChildIndex shape_index = 0;
    // Position and size are signed 64-bit integers named as EMU. The four are read as one set,
    // with no per-member flag to keep a value as it is.
    std::int64_t x_emu = 0;
    std::int64_t y_emu = 0;
    std::int64_t cx_emu = 0;
    std::int64_t cy_emu = 0;
};
template <>
inline constexpr auto record_fields<SetShapeGeometryEdit> = fields(
    field("slide_index", &SetShapeGeometryEdit::slide_index),
    field("shape_index", &SetShapeGeometryEdit::shape_index),
    field("x_emu", &SetShapeGeometryEdit::x_emu),
    field("y_emu", &SetShapeGeometryEdit::y_emu),
    field("cx_emu", &SetShapeGeometryEdit::cx_emu),
    field("cy_emu", &SetShapeGeometryEdit::cy_emu));

struct SetGroupShapeChildGeometryEdit {
    static constexpr std::string_view tag = "set_group_shape_child_geometry";
    std::uint64_t slide_index = 0;
    std::uint64_t group_index = 0;
    ContainerChildIndex child_index = 0;
    // The same four geometry members as SetShapeGeometryEdit, addressed through group and child
    // index instead of a TreeChildIndex.
    std::int64_t x_emu = 0;
    std::int64_t y_emu = 0;
    std::int64_t cx_emu = 0;
    std::int64_t cy_emu = 0;
};
template <>
inline constexpr auto record_fields<SetGroupShapeChildGeometryEdit> = fields(
    field("slide_index", &SetGroupShapeChildGeometryEdit::slide_index),
    field("group_index", &SetGroupShapeChildGeometryEdit::group_index),
    field("child_index", &SetGroupShapeChildGeometryEdit::child_index),
    field("x_emu", &SetGroupShapeChildGeometryEdit::x_emu),
    field("y_emu", &SetGroupShapeChildGeometryEdit::y_emu),
    field("cx_emu", &SetGroupShapeChildGeometryEdit::cx_emu),
    field("cy_emu", &SetGroupShapeChildGeometryEdit::cy_emu));

struct SetTextFramePropertiesEdit {
    static constexpr std::string_view tag = "set_text_frame_properties";
    std::uint64_t slide_index = 0;
    TextShapeIndex shape_index = 0;
    // Optional, so an edit without properties can be represented. The patch inside ignores unknown
    // members, while this edit itself does not.
    std::optional<TextFramePropertiesPatch> properties;
};
template <>
inline constexpr auto record_fields<SetTextFramePropertiesEdit> = fields(
    field("slide_index", &SetTextFramePropertiesEdit::slide_index),
    field("shape_index", &SetTextFramePropertiesEdit::shape_index),
    field("properties", &SetTextFramePropertiesEdit::properties));

struct ReplaceTableCellTextEdit {
    static constexpr std::string_view tag = "replace_table_cell_text";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    std::uint64_t row_index = 0;
    std::uint64_t col_index = 0;
    std::string replacement;
};
template <>
inline constexpr auto record_fields<ReplaceTableCellTextEdit> = fields(
    field("slide_index", &ReplaceTableCellTextEdit::slide_index),
    field("table_index", &ReplaceTableCellTextEdit::table_index),
    field("row_index", &ReplaceTableCellTextEdit::row_index),
    field("col_index", &ReplaceTableCellTextEdit::col_index),
    field("replacement", &ReplaceTableCellTextEdit::replacement));

struct SetTableCellMergeEdit {
    static constexpr std::string_view tag = "set_table_cell_merge";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    // Bounds of the area given as minimum and maximum row and column, each an unsigned index.
    std::uint64_t row_min = 0;
    std::uint64_t row_max = 0;
    std::uint64_t col_min = 0;
    std::uint64_t col_max = 0;
    std::string kind;
    // The only defaulted entry of this edit; every other member uses a plain field entry.
    std::vector<std::string> paragraphs;
};
template <>
inline constexpr auto record_fields<SetTableCellMergeEdit> = fields(
    field("slide_index", &SetTableCellMergeEdit::slide_index),
    field("table_index", &SetTableCellMergeEdit::table_index),
    field("row_min", &SetTableCellMergeEdit::row_min),
    field("row_max", &SetTableCellMergeEdit::row_max),
    field("col_min", &SetTableCellMergeEdit::col_min),
    field("col_max", &SetTableCellMergeEdit::col_max),
    field("kind", &SetTableCellMergeEdit::kind),
    defaulted_field("paragraphs", &SetTableCellMergeEdit::paragraphs));

struct SetTableStyleFlagsEdit {
    static constexpr std::string_view tag = "set_table_style_flags";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    // std::less<> makes the map transparent, so lookups by std::string_view or a literal need no
    // temporary std::string. Names stay sorted whatever order the JSON lists them in.
    std::map<std::string, bool, std::less<>> flags;
};
template <>
inline constexpr auto record_fields<SetTableStyleFlagsEdit> = fields(
    field("slide_index", &SetTableStyleFlagsEdit::slide_index),
    field("table_index", &SetTableStyleFlagsEdit::table_index),
    field("flags", &SetTableStyleFlagsEdit::flags));

struct InsertTableRowEdit {
    static constexpr std::string_view tag = "insert_table_row";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    // Insert and delete of rows share these three members, as the column pair shares its own. Only
    // the tag tells the members of each pair apart.
    std::uint64_t row_index = 0;
};
template <>
inline constexpr auto record_fields<InsertTableRowEdit> = fields(
    field("slide_index", &InsertTableRowEdit::slide_index),
    field("table_index", &InsertTableRowEdit::table_index),
    field("row_index", &InsertTableRowEdit::row_index));

struct DeleteTableRowEdit {
    static constexpr std::string_view tag = "delete_table_row";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    std::uint64_t row_index = 0;
};
template <>
inline constexpr auto record_fields<DeleteTableRowEdit> = fields(
    field("slide_index", &DeleteTableRowEdit::slide_index),
    field("table_index", &DeleteTableRowEdit::table_index),
    field("row_index", &DeleteTableRowEdit::row_index));

struct InsertTableColumnEdit {
    static constexpr std::string_view tag = "insert_table_column";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    std::uint64_t col_index = 0;
};
template <>
inline constexpr auto record_fields<InsertTableColumnEdit> = fields(
    field("slide_index", &InsertTableColumnEdit::slide_index),
    field("table_index", &InsertTableColumnEdit::table_index),
    field("col_index", &InsertTableColumnEdit::col_index));

struct DeleteTableColumnEdit {
    static constexpr std::string_view tag = "delete_table_column";
    std::uint64_t slide_index = 0;
    std::uint64_t table_index = 0;
    std::uint64_t col_index = 0;
};
template <>
inline constexpr auto record_fields<DeleteTableColumnEdit> = fields(
    field("slide_index", &DeleteTableColumnEdit::slide_index),
    field("table_index", &DeleteTableColumnEdit::table_index),
    field("col_index", &DeleteTableColumnEdit::col_index));

// Every key of `fields` replaced on the slide, also where a key runs over several runs
// (text_fields.hpp).
struct FillTextFieldsEdit {
    static constexpr std::string_view tag = "fill_text_fields";
    std::uint64_t slide_index = 0;
    // A member named fields beside the fields() helper. The table below reaches it through the
    // qualified &FillTextFieldsEdit::fields, so the two names do not clash.
    TextFields fields;
};
template <>
inline constexpr auto record_fields<FillTextFieldsEdit> = fields(
    field("slide_index", &FillTextFieldsEdit::slide_index),
    field("fields", &FillTextFieldsEdit::fields));

using EditOperation = std::variant<ReorderSlidesEdit,
                                   DeleteShapeEdit,
                                   DeleteGroupShapeChildEdit,
                                   SetShapeTextEdit,
                                   SetGroupShapeChildTextEdit,
                                   SetGroupShapeChildParagraphTextEdit,
                                   SetGroupShapeChildRunTextEdit,
                                   SetParagraphTextEdit,
                                   ReplaceTextRunEdit,
                                   SetTextRunBoldEdit,
                                   SetTextRunItalicEdit,
                                   SetTextRunUnderlineEdit,
                                   SetTextRunFontSizeEdit,
                                   SetTextRunFontNameEdit,
                                   SetTextRunFormattingEdit,
                                   AppendParagraphTextEdit,
                                   AppendTextRunEdit,
                                   InsertParagraphLineBreakEdit,
                                   SetParagraphPropertiesEdit,
                                   SetParagraphFontPropertiesEdit,
                                   SetShapeGeometryEdit,
                                   SetGroupShapeChildGeometryEdit,
                                   SetTextFramePropertiesEdit,
                                   ReplaceTableCellTextEdit,
                                   SetTableCellMergeEdit,
                                   SetTableStyleFlagsEdit,
                                   InsertTableRowEdit,
                                   DeleteTableRowEdit,
                                   InsertTableColumnEdit,
                                   DeleteTableColumnEdit,
                                   FillTextFieldsEdit>;
// Pins the number of edit kinds at 31. Adding or removing an alternative fails to compile until
// this count is updated too. Appending at the end keeps the variant index of every existing
// alternative, while inserting in the middle shifts every later one.
static_assert(std::variant_size_v<EditOperation> == 31);

// ---- the result ----------------------------------------------------------------------------

struct EditBatchSummary {
    std::string path;
    // Unsigned 64-bit, like each entry of edit_replacements.
    std::uint64_t edits = 0;
    std::uint64_t replacements = 0;
    // Flattened, so the package facts' members appear in the object between replacements and
    // edit_replacements rather than under a nested key.
    PackageFacts facts;
    // For example, three edits that matched 2, 0 and 5 times give [2, 0, 5].
    std::vector<std::uint64_t> edit_replacements;  // each edit's own count, in batch order
};
// Entries follow declaration order: path, edits, replacements, the facts' members, then
// edit_replacements.
template <>
inline constexpr auto record_fields<EditBatchSummary> =
    fields(field("path", &EditBatchSummary::path), field("edits", &EditBatchSummary::edits),
           field("replacements", &EditBatchSummary::replacements), flattened(&EditBatchSummary::facts),
           field("edit_replacements", &EditBatchSummary::edit_replacements));

namespace json {
// Spacing values name their alternative under "kind", not the "type" member that the edit array
// uses. Inside an edit, a spacing therefore reads e.g. {"kind": "multiple", "value": 1.5}.
template <>
inline constexpr std::string_view variant_tag_member<ParagraphSpacingValue> = "kind";
// The name the reader holds for this variant, the same as the C++ alias.
template <>
inline constexpr std::string_view variant_name<ParagraphSpacingValue> = "ParagraphSpacingValue";
// The name the reader holds for the edit variant, the same as the C++ alias.
template <>
inline constexpr std::string_view variant_name<EditOperation> = "EditOperation";
// Record names are given only for the two nested patches, which are also the two that ignore
// unknown members.
template <>
inline constexpr std::string_view record_name<ParagraphSpacingPatch> = "ParagraphSpacingPatch";
template <>
inline constexpr std::string_view record_name<TextFramePropertiesPatch> = "TextFramePropertiesPatch";
// The two nested patches ignore members they do not know; edits (the formatting patches
// flattened into them included) and spacing values refuse them.
template <>
inline constexpr bool ignore_unknown_fields<ParagraphSpacingPatch> = true;
// Set for these two patches only. A new patch left without this specialization refuses unknown
// members, as the edits do.
template <>
inline constexpr bool ignore_unknown_fields<TextFramePropertiesPatch> = true;
}  // namespace json

}  // namespace velbrix
