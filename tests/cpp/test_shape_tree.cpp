// New shapes at group targets: which container a target selects, where the new child goes,
// the ids it gets, and the messages of targets that do not exist. Each case is a tiny slide
// and the exact slide text expected (or the error's display form).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/xml_builders/shape_insertion.hpp"

using namespace velbrix;

namespace {

std::string tree(const std::string& shapes) {
    return "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/></p:nvGrpSpPr><p:grpSpPr/>" + shapes +
           "</p:spTree></p:cSld></p:sld>";
}
std::string sp(std::uint64_t id) { return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"s\"/></p:nvSpPr></p:sp>"; }
std::string pic(std::uint64_t id) { return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"p\"/></p:nvPicPr></p:pic>"; }
std::string grp(std::uint64_t id, const std::string& children) {
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"g\"/></p:nvGrpSpPr><p:grpSpPr/>" +
           children + "</p:grpSp>";
}
// What the builder below writes for a shape with that id.
std::string mark(std::uint64_t id) { return "<new id=\"" + std::to_string(id) + "\"/>"; }

struct Case {
    std::string what;
    GroupTarget target;
    std::string input;
    std::string expected;  // the new slide text, or the error's display form
    std::uint64_t shape_id = 0;
};

// The shared slide has top-level order pic 2, group a (id 3), sp 10, group b (id 11), so ids 1 to
// 12 are taken and a plain insert into it gets 13. GroupTarget::group counts only group shapes, so
// index 0 is a and index 1 is b; nested and deeper indices count every child, so inside a the
// children are sp 4 (0), group 5 (1) and pic 9 (2).
TEST(InsertNewShape, PlacesTheShapeInTheTargetContainer) {
    const std::string a = grp(3, sp(4) + grp(5, sp(6) + grp(7, sp(8))) + pic(9));
    const std::string b = grp(11, sp(12));
    const std::string slide = tree(pic(2) + a + sp(10) + b);
    // Error cases carry only a message, so their shape_id stays 0 and is never compared. The new
    // shape always lands as the last child of its container, but before a trailing p:extLst.
    const std::vector<Case> cases = {
        {"top level goes last", GroupTarget::top_level(), tree(sp(2)), tree(sp(2) + mark(3)), 3},
        {"the second top-level group is b", GroupTarget::group(1), slide,
         tree(pic(2) + a + sp(10) + grp(11, sp(12) + mark(13))), 13},
        {"no third top-level group", GroupTarget::group(2), slide, "invalid input: group shape index 2 was not found"},
        {"the nested group", GroupTarget::nested(0, 1), slide,
         tree(pic(2) + grp(3, sp(4) + grp(5, sp(6) + grp(7, sp(8)) + mark(13)) + pic(9)) + sp(10) + b), 13},
        {"a nested child that is no group", GroupTarget::nested(0, 0), slide,
         "invalid input: nested group child index 0 is not a group shape"},
        {"a nested child that does not exist", GroupTarget::nested(0, 3), slide,
         "invalid input: nested group child index 3 was not found"},
        {"the deeper group", GroupTarget::deeper(0, 1, 1), slide,
         tree(pic(2) + grp(3, sp(4) + grp(5, sp(6) + grp(7, sp(8) + mark(13))) + pic(9)) + sp(10) + b), 13},
        {"a deeper child that is no group", GroupTarget::deeper(0, 1, 0), slide,
         "invalid input: deeper nested group child index 0 is not a group shape"},
        {"a deeper child that does not exist", GroupTarget::deeper(0, 1, 2), slide,
         "invalid input: deeper nested group child index 2 was not found"},
        {"a new group in a group takes the first id", GroupTarget::new_group_in(1), slide,
         tree(pic(2) + a + sp(10) +
              grp(11, sp(12) + group_shape_with_child_xml(13, mark(14)))),
         14},
        {"before the extension list of the tree", GroupTarget::top_level(),
         tree(sp(2) + "<p:extLst><p:ext uri=\"u\"/></p:extLst>"),
         tree(sp(2) + mark(3) + "<p:extLst><p:ext uri=\"u\"/></p:extLst>"), 3},
        {"self-closing children and group properties", GroupTarget::nested(0, 1),
         tree("<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/><p:sp/><p:grpSp><p:nvGrpSpPr/><p:grpSpPr/></p:grpSp></p:grpSp>"),
         tree("<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/><p:sp/><p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + mark(2) +
              "</p:grpSp></p:grpSp>"),
         2},
        {"an alternate content child counts once", GroupTarget::nested(0, 1),
         tree(grp(2, "<mc:AlternateContent><mc:Choice>" + sp(3) + "</mc:Choice><mc:Fallback>" + sp(3) +
                         "</mc:Fallback></mc:AlternateContent>" + grp(4, ""))),
         tree(grp(2, "<mc:AlternateContent><mc:Choice>" + sp(3) + "</mc:Choice><mc:Fallback>" + sp(3) +
                         "</mc:Fallback></mc:AlternateContent>" + grp(4, mark(5)))),
         5},
        {"a slide without a shape tree", GroupTarget::top_level(), "<p:sld><p:cSld/></p:sld>",
         "invalid input: slide XML is missing </p:spTree>"},
        {"a shape tree cut off", GroupTarget::top_level(), "<p:sld><p:cSld><p:spTree>" + sp(2),
         "invalid input: slide XML is missing </p:spTree>"},
        {"ids past the 32-bit range take the smallest free one", GroupTarget::top_level(),
         tree(sp(4294967295) + sp(1) + sp(3)), tree(sp(4294967295) + sp(1) + sp(3) + mark(2)), 2},
    };
    // The builder ignores everything but the id, so each expected text can be spelled with
    // mark(id).
    for (const Case& c : cases) {
        auto inserted = insert_new_shape(c.input, c.target,
                                         [](std::uint64_t id) -> Result<std::string> { return mark(id); });
        // A failed insert is compared by its display form, which is the expected text for error
        // cases.
        if (!inserted) {
            EXPECT_EQ(inserted.error().display(), c.expected) << c.what;
            continue;
        }
        EXPECT_EQ(inserted->xml, c.expected) << c.what;
        EXPECT_EQ(inserted->shape_id, c.shape_id) << c.what;
    }
}

// The 100000 levels of p:grpSp are far deeper than a call stack allows one frame per element.
// nested(0, 0) targets the second level. None of the groups has a p:cNvPr, so only the tree's id 1
// is taken and the new shape gets 2.
TEST(ShapeTree, DeepNestingIsOnePassWithoutRecursion) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<p:grpSp>";
    for (int i = 0; i < 100000; ++i) deep += "</p:grpSp>";
    auto inserted = insert_new_shape(tree(deep), GroupTarget::nested(0, 0),
                                     [](std::uint64_t id) -> Result<std::string> { return mark(id); });
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->shape_id, 2u);
}

}  // namespace
