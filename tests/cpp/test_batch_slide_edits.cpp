// One slide's edits in a batch: deletions after every other edit, by the shape tree as it
// was read; the relationships only deleted shapes used; the animations that targeted them;
// and the values a batch refuses before anything is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/package_mutation_batch/edit_checks.hpp"
#include "velbrix_core/package_mutation_batch/edit_dispatch.hpp"

namespace velbrix {
namespace {

// Builds a top-level shape whose cNvPr carries the given id. A p:txBody with one run is added only
// when text is not empty, so sp(3) has no body at all.
std::string sp(int id, std::string_view text = "") {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"s\"/></p:nvSpPr><p:spPr/>" +
           (text.empty() ? std::string() : "<p:txBody><a:bodyPr/><a:p><a:r><a:t>" + std::string(text) + "</a:t></a:r></a:p></p:txBody>") +
           "</p:sp>";
}
// A picture whose blip points at a relationship through r:embed. This lets the tests tie a shape
// to a relationship id and watch that id leave when its last user is deleted.
std::string pic(int id, std::string_view rel) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"p\"/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" +
           std::string(rel) + "\"/></p:blipFill><p:spPr/></p:pic>";
}
// A group shape with its own cNvPr id, holding the given children after its grpSpPr.
std::string group(int id, std::string_view children) {
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"g\"/></p:nvGrpSpPr><p:grpSpPr/>" +
           std::string(children) + "</p:grpSp>";
}
// The tree opens with its own empty nvGrpSpPr and grpSpPr before the shapes. Any timing markup
// goes after p:cSld, as a sibling inside p:sld.
std::string slide(std::string_view shapes, std::string_view timing = "") {
    return "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr/><p:grpSpPr/>" + std::string(shapes) + "</p:spTree></p:cSld>" +
           std::string(timing) + "</p:sld>";
}

// Passes each edit by pointer together with its position in the batch. The two vectors are filled
// in step.
Result<SlideEditsResult> apply_edits(std::string_view xml, const std::vector<EditOperation>& edits) {
    std::vector<const EditOperation*> pointers;
    std::vector<std::size_t> positions;
    // The position is pushed before the pointer, so each edit's position equals its index in
    // `edits`. That index is the N in the "edit N" of every error message.
    for (const EditOperation& e : edits) positions.push_back(pointers.size()), pointers.push_back(&e);
    return apply_slide_edit_operations(xml, pointers, positions);
}

// Indexes count top-level shapes of the tree as read: 1 is sp(3), 3 is pic(5) and 4 is pic(6). All
// deletions run after the text edit and none shifts another's index. Deleting 1 first therefore
// does not turn index 3 into pic(6). What is left is sp(2, "b"), sp(4) and pic(7). Only rId2 is
// reported as removed: rId3 is still used by pic 7, even though pic 6 went.
TEST(BatchSlideEdits, DeletionsComeLastByTheTreeAsRead) {
    const std::string xml = slide(sp(2, "a") + sp(3) + sp(4) + pic(5, "rId2") + pic(6, "rId3") + pic(7, "rId3"));
    auto result = apply_edits(xml, {DeleteShapeEdit{0, 1}, DeleteShapeEdit{0, 3}, SetShapeTextEdit{0, 0, "b"},
                              DeleteShapeEdit{0, 4}});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->xml, slide(sp(2, "b") + sp(4) + pic(7, "rId3")));
    // One count per edit, in batch order, including the text edit that sits between the deletions.
    EXPECT_EQ(result->counts, (std::vector<std::uint64_t>{1, 1, 1, 1}));
    EXPECT_EQ(result->removed_relationships, (RelationshipIdSet{"rId2"}));
}

// A group child is named by the cNvPr ids of the group and the child, not by index. Removing the
// picture also drops rId4, since nothing else in the slide embeds it.
TEST(BatchSlideEdits, GroupChildDeletion) {
    const std::string xml = slide(group(10, sp(11) + pic(12, "rId4")));
    auto result = apply_edits(xml, {DeleteGroupShapeChildEdit{0, 10, 12}});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->xml, slide(group(10, sp(11))));
    EXPECT_EQ(result->removed_relationships, (RelationshipIdSet{"rId4"}));
}

// Each batch fails as a whole, and the error names the first edit that cannot hold. The tree has
// two top-level shapes: the group at index 0 and sp(2) at index 1.
TEST(BatchSlideEdits, Failures) {
    const std::string xml = slide(group(10, sp(11)) + sp(2));
    struct Case {
        std::vector<EditOperation> edits;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{DeleteShapeEdit{0, 1}, DeleteShapeEdit{0, 1}}, "edit 1 (delete_shape): shape index 1 is deleted more than once"},
        {{DeleteShapeEdit{0, 0}, SetShapeTextEdit{0, 0, "b"}, DeleteShapeEdit{0, 2}},
         "edit 2 (delete_shape): shape index 2 was not found"},
        {{DeleteGroupShapeChildEdit{0, 9, 11}}, "edit 0 (delete_group_shape_child): group shape id 9 was not found"},
        {{DeleteGroupShapeChildEdit{0, 10, 2}},
         "edit 0 (delete_group_shape_child): group child shape id 2 was not found in group 10"},
        {{DeleteGroupShapeChildEdit{0, 10, 11}, DeleteShapeEdit{0, 0}, DeleteGroupShapeChildEdit{0, 10, 11}},
         "edit 2 (delete_group_shape_child): group child shape id 11 in group 10 is deleted more than once"},
        {{SetShapeTextEdit{0, 1, "b"}, InsertTableRowEdit{0, 0, 0}}, "edit 1 (insert_table_row): table index 0 was not found"},
    };
    // Every case runs against the same unchanged xml, so no case depends on another.
    for (const auto& [edits, message] : cases) {
        auto result = apply_edits(xml, edits);
        ASSERT_FALSE(result) << message;
        EXPECT_EQ(result.error().message, message);
    }
}

// One effect node whose set behaviour targets a shape by spid. This is the form the deletion looks
// for when removing a deleted shape's animations.
std::string effect(int spid) {
    return "<p:par><p:cTn id=\"5\"><p:childTnLst><p:set><p:cBhvr><p:cTn id=\"6\"/><p:tgtEl><p:spTgt spid=\"" +
           std::to_string(spid) + "\"/></p:tgtEl></p:cBhvr></p:set></p:childTnLst></p:cTn></p:par>";
}
// A root tmRoot node holding a sequence whose child list takes the effects. The build list follows
// in p:bldLst.
std::string timing(std::string_view effects, std::string_view builds) {
    return "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" nodeType=\"tmRoot\"><p:childTnLst><p:seq><p:cTn id=\"2\">"
           "<p:childTnLst>" + std::string(effects) + "</p:childTnLst></p:cTn></p:seq></p:childTnLst></p:cTn></p:par>"
           "</p:tnLst><p:bldLst>" + std::string(builds) + "</p:bldLst></p:timing>";
}

// Deleting shape index 0 (id 2) removes its effect and its p:bldP, and leaves those of id 3
// untouched.
TEST(BatchSlideEdits, AnimationsOfDeletedShapesGo) {
    const std::string both = timing(effect(2) + effect(3), "<p:bldP spid=\"2\" grpId=\"0\"/><p:bldP spid=\"3\" grpId=\"0\"/>");
    auto one = apply_edits(slide(sp(2) + sp(3), both), {DeleteShapeEdit{0, 0}});
    ASSERT_TRUE(one) << one.error().message;
    EXPECT_EQ(one->xml, slide(sp(3), timing(effect(3), "<p:bldP spid=\"3\" grpId=\"0\"/>")));

    // When the deleted shape held the only effect and the only build, the whole p:timing element
    // goes. The result is a plain slide with no timing.
    auto all = apply_edits(slide(sp(2) + sp(3), timing(effect(2), "<p:bldP spid=\"2\" grpId=\"0\"/>")), {DeleteShapeEdit{0, 0}});
    ASSERT_TRUE(all) << all.error().message;
    EXPECT_EQ(all->xml, slide(sp(3)));
}

// check_edit looks at an edit's values alone, before any slide is read. Each case sets one bad
// value on an otherwise default edit.
TEST(BatchChecks, RefusedValues) {
    // The size is taken in EMU, so 100 is below the 12700 lower bound named in the message.
    SetTextRunFormattingEdit size{};
    size.patch.set_size = true;
    size.patch.size = 100;
    SetTextRunFormattingEdit colour{};
    colour.patch.set_color = true;
    // A leading '#' is refused: the colour must be six hexadecimal digits and nothing else.
    colour.patch.color = "#FF0000";
    SetTextRunFormattingEdit hidden{};
    // A value given without its set_ flag is refused rather than ignored.
    hidden.patch.bold = true;
    SetParagraphPropertiesEdit level{};
    level.set_level = true;
    level.level = 9;
    SetParagraphPropertiesEdit align{};
    align.set_alignment = true;
    // Alignment takes the schema's tokens, so "center" fails where "ctr" would pass.
    align.alignment = "center";
    SetParagraphFontPropertiesEdit fill{};
    fill.patch.set_fill_type = true;
    fill.patch.fill_type = "gradient";
    // The name holds a character that an XML document cannot carry, so the edit is refused before
    // it could be written.
    SetTextRunFontNameEdit name{0, 0, std::string("A\x01")};
    struct Case {
        EditOperation edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {size, "edit 0 (set_text_run_formatting): invalid font size 100 (expected 12700 to 50800126 EMU, 1 to 4000 points)"},
        {colour, "edit 0 (set_text_run_formatting): invalid colour \"#FF0000\" (expected six hexadecimal digits such as FF0000)"},
        {hidden, "edit 0 (set_text_run_formatting): `bold` is given while `set_bold` is false"},
        {level, "edit 0 (set_paragraph_properties): invalid level 9 (expected 0 to 8)"},
        {align, "edit 0 (set_paragraph_properties): invalid alignment \"center\" (expected one of l, ctr, r, just, justLow, dist, thaiDist)"},
        {fill, "edit 0 (set_paragraph_font_properties): invalid fill type \"gradient\" (expected solid or background)"},
        {name, "edit 0 (set_text_run_font_name): invalid font name text (expected characters an XML document can hold)"},
        {SetShapeGeometryEdit{0, 0, 0, 0, -1, 5}, "edit 0 (set_shape_geometry): invalid width -1 (expected 0 to 27273042316900 EMU)"},
    };
    // Position 0 is passed, which is why every message starts with "edit 0".
    for (const auto& [edit, message] : cases) {
        auto checked = check_edit(0, edit);
        ASSERT_FALSE(checked) << message;
        EXPECT_EQ(checked.error().message, message);
    }
}

}  // namespace
}  // namespace velbrix
