// New children in schema order: each case is an element, the child to set, and the exact
// element expected (in place of a child of the same slot, before the first later sibling,
// before the end tag, or inside an opened-up empty-element tag).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"

using namespace velbrix;

namespace {

// Each case gives the element text, the local name of the child being set and that child's full
// XML. set_child returns the whole element rewritten, or nothing when it cannot place the child.
TEST(ChildOrder, SetChildPutsTheChildWhereTheSchemaWantsIt) {
    struct Case {
        std::string element;
        std::string child;
        std::string child_xml;
        std::string expected;
    };
    // A child of the same slot is replaced, so noFill and gradFill give way to solidFill. A new
    // child goes before the first later sibling, so solidFill lands before latin and hlinkClick
    // before extLst. A self-closing tag under any prefix is opened with its own prefix and name.
    const std::vector<Case> cases = {
        {"<a:rPr/>", "latin", "<a:latin typeface=\"X\"/>", "<a:rPr><a:latin typeface=\"X\"/></a:rPr>"},
        {"<x:rPr b=\"1\" />", "latin", "<a:latin/>", "<x:rPr b=\"1\"><a:latin/></x:rPr>"},
        {"<a:rPr><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:rPr>", "latin", "<a:latin/>",
         "<a:rPr><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin/></a:rPr>"},
        {"<a:rPr><a:latin/></a:rPr>", "solidFill", "<a:solidFill/>", "<a:rPr><a:solidFill/><a:latin/></a:rPr>"},
        {"<a:rPr><a:ln/><a:latin/></a:rPr>", "solidFill", "<a:solidFill/>",
         "<a:rPr><a:ln/><a:solidFill/><a:latin/></a:rPr>"},
        {"<a:rPr><a:noFill/><a:latin/></a:rPr>", "solidFill", "<a:solidFill/>",
         "<a:rPr><a:solidFill/><a:latin/></a:rPr>"},
        {"<a:rPr><a:gradFill><a:gsLst/></a:gradFill></a:rPr>", "solidFill", "<a:solidFill/>",
         "<a:rPr><a:solidFill/></a:rPr>"},
        {"<a:pPr><a:lnSpc/><a:buNone/></a:pPr>", "spcBef", "<a:spcBef/>",
         "<a:pPr><a:lnSpc/><a:spcBef/><a:buNone/></a:pPr>"},
        {"<a:bodyPr><a:prstTxWarp prst=\"textNoShape\"/></a:bodyPr>", "normAutofit", "<a:normAutofit/>",
         "<a:bodyPr><a:prstTxWarp prst=\"textNoShape\"/><a:normAutofit/></a:bodyPr>"},
        {"<a:tcPr><a:solidFill/><a:extLst/></a:tcPr>", "lnL", "<a:lnL/>",
         "<a:tcPr><a:lnL/><a:solidFill/><a:extLst/></a:tcPr>"},
        {"<a:rPr><a:latin/><a:extLst/></a:rPr>", "hlinkClick", "<a:hlinkClick/>",
         "<a:rPr><a:latin/><a:hlinkClick/><a:extLst/></a:rPr>"},
    };
    for (const Case& c : cases) {
        auto set = set_child(c.element, c.child, c.child_xml);
        ASSERT_TRUE(set) << c.element;
        EXPECT_EQ(*set, c.expected) << c.element;
    }
    // An element whose start tag has no matching end tag yields no result rather than a guessed
    // placement.
    EXPECT_FALSE(set_child("<a:rPr><a:latin>", "latin", "<a:latin/>"));
}

TEST(ChildOrder, ParagraphAppendPoints) {
    // br and r share one slot, so breaks and runs may interleave in any order.
    EXPECT_EQ(child_slot("p", "br"), child_slot("p", "r"));
    // Runs sort before endParaRPr, so an appended run lands ahead of the paragraph's end
    // properties.
    EXPECT_LT(*child_slot("p", "r"), *child_slot("p", "endParaRPr"));
    // An unknown child name and an unknown parent element both give no slot.
    EXPECT_FALSE(child_slot("p", "unknown"));
    EXPECT_FALSE(child_slot("nothing", "r"));
}

}  // namespace
