// The edit batch as read from JSON: every kind of edit in its object form, the array form,
// defaults of omitted members, and the reader's messages for malformed batches.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "velbrix_core/models/batch_records.hpp"

namespace velbrix {
namespace {

// Reads one object of every edit kind but the last tag, `fill_text_fields`, in the order the
// reader's messages list the tags, then checks the defaults that omitted members take and the two
// forms an edit may come in.
TEST(BatchRecords, ReadsEveryKindOfEdit) {
    // Some entries leave members out or pass null on purpose (`bold` in the `set_text_run_bold`
    // edit, `set_color`, `properties`, `paragraphs`), so that the checks below see what an omitted
    // member reads as.
    const std::string batch = R"([
        {"type":"reorder_slides","slide_indices":[1,0]},
        {"type":"delete_shape","slide_index":0,"shape_index":1},
        {"type":"delete_group_shape_child","slide_index":0,"group_shape_id":4,"child_shape_id":5},
        {"type":"set_shape_text","slide_index":0,"shape_index":0,"replacement":"a"},
        {"type":"set_group_shape_child_text","slide_index":0,"group_index":0,"child_index":0,"replacement":"a"},
        {"type":"set_group_shape_child_paragraph_text","slide_index":0,"group_index":0,"child_index":0,"paragraph_index":0,"replacement":"a"},
        {"type":"set_group_shape_child_run_text","slide_index":0,"group_index":0,"child_index":0,"paragraph_index":0,"run_index":0,"replacement":"a"},
        {"type":"set_paragraph_text","slide_index":0,"shape_index":0,"paragraph_index":0,"replacement":"a"},
        {"type":"replace_text_run","slide_index":0,"run_index":0,"replacement":"a"},
        {"type":"set_text_run_bold","slide_index":0,"run_index":0},
        {"type":"set_text_run_italic","slide_index":0,"run_index":0,"italic":false},
        {"type":"set_text_run_underline","slide_index":0,"run_index":0,"underline":null},
        {"type":"set_text_run_font_size","slide_index":0,"run_index":0,"size":254000},
        {"type":"set_text_run_font_name","slide_index":0,"run_index":0,"name":"Arial"},
        {"type":"set_text_run_formatting","slide_index":0,"run_index":0,"set_bold":true,"bold":true,"set_italic":false,
         "set_underline":false,"set_size":false,"set_name":false},
        {"type":"append_paragraph_text","slide_index":0,"shape_index":0,"text":"a"},
        {"type":"append_text_run","slide_index":0,"shape_index":0,"paragraph_index":0,"text":"a"},
        {"type":"insert_paragraph_line_break","slide_index":0,"shape_index":0,"paragraph_index":0,"run_slot":0},
        {"type":"set_paragraph_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_alignment":true,
         "alignment":"ctr","set_level":false,"level":0,"spacing":{"line_spacing":{"kind":"multiple","value":1.5},
         "space_before":{"kind":"emu","value":76200},"space_after":{"kind":"clear"}}},
        {"type":"set_paragraph_font_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_bold":true,
         "bold":true,"set_italic":false,"set_underline":false,"set_size":false,"set_name":false,"set_language":true,
         "language_id":"de-DE"},
        {"type":"set_shape_geometry","slide_index":0,"shape_index":0,"x_emu":-91440,"y_emu":0,"cx_emu":1,"cy_emu":1},
        {"type":"set_group_shape_child_geometry","slide_index":0,"group_index":0,"child_index":0,"x_emu":0,"y_emu":0,"cx_emu":1,"cy_emu":1},
        {"type":"set_text_frame_properties","slide_index":0,"shape_index":0},
        {"type":"replace_table_cell_text","slide_index":0,"table_index":0,"row_index":0,"col_index":0,"replacement":"a"},
        {"type":"set_table_cell_merge","slide_index":0,"table_index":0,"row_min":0,"row_max":1,"col_min":0,"col_max":1,"kind":"merge"},
        {"type":"set_table_style_flags","slide_index":0,"table_index":0,"flags":{"firstRow":true,"bandRow":false}},
        {"type":"insert_table_row","slide_index":0,"table_index":0,"row_index":0},
        {"type":"delete_table_row","slide_index":0,"table_index":0,"row_index":0},
        {"type":"insert_table_column","slide_index":0,"table_index":0,"col_index":0},
        {"type":"delete_table_column","slide_index":0,"table_index":0,"col_index":0}
    ])";
    // `read_text` gives either the edits or an error that can be streamed, so a failed read prints
    // the reader's message next to the failed assertion.
    auto edits = json::read_text<std::vector<EditOperation>>(batch);
    ASSERT_TRUE(edits) << edits.error();
    ASSERT_EQ(edits->size(), 30u);
    // Entry i must read as alternative i of `EditOperation`, so moving either an alternative or a
    // batch entry makes this fail at the first position that differs.
    for (std::size_t i = 0; i < edits->size(); ++i) EXPECT_EQ((*edits)[i].index(), i);
    // Entry 9 has no `bold` member, so it takes the default of false.
    EXPECT_FALSE(std::get<SetTextRunBoldEdit>((*edits)[9]).bold);
    // Entry 14 gives no `set_color`, so the formatting patch reads it as false.
    EXPECT_FALSE(std::get<SetTextRunFormattingEdit>((*edits)[14]).patch.set_color);
    // Each spacing member's `kind` picks its alternative: "multiple" gives `SpacingMultiple`,
    // "emu" gives `SpacingEmu`, and "clear" gives `SpacingClear`, which carries no `value`.
    const auto& spacing = *std::get<SetParagraphPropertiesEdit>((*edits)[18]).spacing;
    EXPECT_EQ(std::get<SpacingMultiple>(*spacing.line_spacing).value, 1.5);
    EXPECT_EQ(std::get<SpacingEmu>(*spacing.space_before).value, 76200);
    EXPECT_TRUE(std::holds_alternative<SpacingClear>(*spacing.space_after));
    // Entry 22 gives no `properties`, so the optional stays empty.
    EXPECT_FALSE(std::get<SetTextFramePropertiesEdit>((*edits)[22]).properties);
    // A merge with no `paragraphs` member reads as an empty list.
    EXPECT_TRUE(std::get<SetTableCellMergeEdit>((*edits)[24]).paragraphs.empty());
    // The `flags` object has two members (`firstRow`, `bandRow`), so it reads as two entries.
    EXPECT_EQ(std::get<SetTableStyleFlagsEdit>((*edits)[25]).flags.size(), 2u);

    // In the array form the tag comes first and the fields follow by position in their declared
    // order: slide_index 1, shape_index 2, x_emu 3, y_emu 4, cx_emu 5, and cy_emu 6.
    auto array_form = json::read_text<std::vector<EditOperation>>(R"([["set_shape_geometry", 1, 2, 3, 4, 5, 6]])");
    ASSERT_TRUE(array_form) << array_form.error();
    EXPECT_EQ(std::get<SetShapeGeometryEdit>(array_form->front()).cy_emu, 6);

    // Both patches carry an unknown `note` member (a number in the text frame properties, an array
    // in the spacing), and the read must still succeed.
    auto patches = json::read_text<std::vector<EditOperation>>(
        R"([{"type":"set_text_frame_properties","slide_index":0,"shape_index":0,"properties":{"set_word_wrap":true,
             "word_wrap":"none","note":1}},
            {"type":"set_paragraph_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_alignment":false,
             "set_level":false,"level":0,"spacing":{"space_after":{"kind":"clear"},"note":[1]}}])");
    ASSERT_TRUE(patches) << patches.error();
    // When `properties` is given, the optional holds the patch, and its `set_word_wrap` is read as
    // given.
    EXPECT_TRUE(std::get<SetTextFramePropertiesEdit>(patches->front()).properties->set_word_wrap);
}

// Each malformed batch must fail with exactly this message, ending in the 1-based line and column
// where reading stopped. In the first case, `[{"slide_index":0}]`, column 18 is the closing brace,
// so a missing field is reported at the end of its object.
TEST(BatchRecords, Messages) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The unknown-tag message names all 31 tags in their declared order, so adding or moving a tag
    // changes the expected text.
    const std::string all_tags =
        "`reorder_slides`, `delete_shape`, `delete_group_shape_child`, `set_shape_text`, `set_group_shape_child_text`, "
        "`set_group_shape_child_paragraph_text`, `set_group_shape_child_run_text`, `set_paragraph_text`, "
        "`replace_text_run`, `set_text_run_bold`, `set_text_run_italic`, `set_text_run_underline`, "
        "`set_text_run_font_size`, `set_text_run_font_name`, `set_text_run_formatting`, `append_paragraph_text`, "
        "`append_text_run`, `insert_paragraph_line_break`, `set_paragraph_properties`, "
        "`set_paragraph_font_properties`, `set_shape_geometry`, `set_group_shape_child_geometry`, "
        "`set_text_frame_properties`, `replace_table_cell_text`, `set_table_cell_merge`, `set_table_style_flags`, "
        "`insert_table_row`, `delete_table_row`, `insert_table_column`, `delete_table_column`, `fill_text_fields`";
    // The cases cover tags matched by exact case, integers one step past each bound (2^63 and
    // -2^63-1 for i64, 2^64 and -1 for u64), a float or a null where an integer is needed, an
    // object where the batch array belongs, an array form with 3 values for 2 fields, and input
    // cut off after a comma. That last case is reported at column 24, its final character.
    const std::vector<Case> cases = {
        {R"([{"slide_index":0}])", "missing field `type` at line 1 column 18"},
        {R"([{"type":"Delete_shape"}])",
         "unknown variant `Delete_shape`, expected one of " + all_tags + " at line 1 column 23"},
        {R"([{"type":"set_text_run_formatting","slide_index":0,"run_index":0}])",
         "missing field `set_bold` at line 1 column 65"},
        {R"([{"type":"set_paragraph_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_alignment":false,"set_level":false}])",
         "missing field `level` at line 1 column 128"},
        {R"([{"type":"delete_shape","slide_index":0,"slide_index":0,"shape_index":0}])",
         "duplicate field `slide_index` at line 1 column 72"},
        {R"([{"type":"delete_shape","slide_index":-1,"shape_index":0}])",
         "invalid value: integer `-1`, expected u64 at line 1 column 40"},
        {R"([{"type":"set_shape_geometry","slide_index":0,"shape_index":0,"x_emu":0.5,"y_emu":0,"cx_emu":0,"cy_emu":0}])",
         "invalid type: floating point `0.5`, expected i64 at line 1 column 73"},
        {R"([{"type":"set_shape_geometry","slide_index":0,"shape_index":0,"x_emu":9223372036854775808,"y_emu":0,"cx_emu":0,"cy_emu":0}])",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 89"},
        {R"([{"type":"delete_shape","slide_index":null,"shape_index":0}])",
         "invalid type: null, expected u64 at line 1 column 42"},
        {R"([{"type":"set_paragraph_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_alignment":false,"set_level":false,"level":0,"spacing":{"line_spacing":{"value":1}}}])",
         "missing field `kind` at line 1 column 175"},
        {R"([{"type":"set_paragraph_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_alignment":false,"set_level":false,"level":0,"spacing":{"line_spacing":{"kind":"lines"}}}])",
         "unknown variant `lines`, expected one of `clear`, `emu`, `multiple` at line 1 column 179"},
        {R"({"type":"delete_shape"})", "invalid type: map, expected a sequence at line 1 column 23"},
        // unknown members of an edit or of a spacing value are refused; those of the two patches are not
        {R"([{"type":"set_text_run_bold","slide_index":0,"run_index":0,"bold":true,"bolt":1}])",
         "unknown field `bolt`, expected one of `type`, `slide_index`, `run_index`, `bold` at line 1 column 79"},
        {R"([{"type":"set_paragraph_properties","slide_index":0,"shape_index":0,"paragraph_index":0,"set_alignment":false,"set_level":false,"level":0,"spacing":{"line_spacing":{"kind":"clear","value":1}}}])",
         "unknown field `value`, expected one of `kind` at line 1 column 189"},
        {R"([["delete_shape", 0, 1, 2]])",
         "invalid length 3, expected struct variant EditOperation::delete_shape with 2 elements at line 1 column 26"},
        {R"([{"type":"delete_shape","slide_index":0,"shape_index":18446744073709551616}])",
         "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 74"},
        {R"([{"type":"set_shape_geometry","slide_index":0,"shape_index":0,"x_emu":-9223372036854775809,"y_emu":0,"cx_emu":0,"cy_emu":0}])",
         "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 90"},
        {R"([{"type":"delete_shape",)", "key must be a string at line 1 column 24"},
    };
    // `ASSERT_FALSE` stops the test at the first batch that reads without an error, because
    // `read.error()` could not be called on it.
    for (const Case& c : cases) {
        auto read = json::read_text<std::vector<EditOperation>>(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.message) << c.text;
    }
}

}  // namespace
}  // namespace velbrix
