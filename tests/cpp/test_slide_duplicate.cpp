// Slide duplication: retargeting the relationships of copied parts.

#include <gtest/gtest.h>

#include <string>

#include "velbrix_core/package_mutation_slides/slide_duplicate.hpp"

namespace velbrix {
namespace {

TEST(RewriteRelationshipTargets, ReplacesMappedTargetsOnly) {
    // The part mixes a declaration, a single-quoted Id and an escaped external target, so passing
    // bytes through unchanged is checked against awkward input.
    const std::string rels =
        "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"r\">"
        "<Relationship Id=\"rId1\" Type=\"t/slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>"
        "<Relationship Id='rId2' Type=\"t/chart\" Target=\"../charts/chart1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"t/hyperlink\" Target=\"http://x/?a=1&amp;b=2\" TargetMode=\"External\"/>"
        "</Relationships>";
    // An empty map must give back the input byte for byte.
    auto same = rewrite_relationship_targets(rels, {});
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, rels);
    // rId9 names no relationship and is ignored. Only the rId2 element is rewritten, and it comes
    // out with double-quoted attributes, while rId3's &amp; stays as written.
    auto moved = rewrite_relationship_targets(rels, {{"rId2", "../charts/chart3.xml"}, {"rId9", "x"}});
    ASSERT_TRUE(moved);
    std::string expected = rels;
    expected.replace(expected.find("<Relationship Id='rId2'"),
                     std::string("<Relationship Id='rId2' Type=\"t/chart\" Target=\"../charts/chart1.xml\"/>").size(),
                     "<Relationship Id=\"rId2\" Type=\"t/chart\" Target=\"../charts/chart3.xml\"/>");
    EXPECT_EQ(*moved, expected);
    // Even with a non-empty map, a mismatched closing tag fails as ErrorKind::Xml.
    auto malformed = rewrite_relationship_targets("<Relationships></Other>", {{"rId1", "x"}});
    ASSERT_FALSE(malformed);
    EXPECT_EQ(malformed.error().kind, ErrorKind::Xml);
}

}  // namespace
}  // namespace velbrix
