// Slide deletion: the relationship graph, what a deletion removes, and the XML rewrites of
// relationship parts, content types and parts that referred to a removed relationship.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/package_mutation_slides/slide_delete.hpp"
#include "velbrix_core/xml_package_helpers/package/content_types.hpp"

namespace velbrix {
namespace {

// The middle argument is the part the relationships belong to; the package root's _rels/.rels has
// an empty one.
RelationshipSource source(std::string rels, std::string from, std::vector<RelationshipLink> links) {
    return {std::move(rels), std::move(from), std::move(links)};
}

// Builds a link with both flags false, as every link in the graph below has except slide1's rId4.
RelationshipLink link(std::string id, std::string part) { return {std::move(id), std::move(part), false, false}; }

// Deleting slide2 while keeping slide1 removes exactly the five parts in the expected set.
// shared.png and slideLayout1 survive because slide1 still reaches them, and notesMaster1 survives
// because the presentation does. chart1 goes even though orphan.xml links to it, because
// orphan.xml itself is reached from nothing. slide2 goes despite slide1's rId3 pointing at it.
TEST(SlideRemovals, DropWhatOnlyDeletedSlidesReach) {
    const RelationshipGraph graph = {
        source("_rels/.rels", "", {link("rId1", "ppt/presentation.xml"), link("rId2", "docProps/core.xml")}),
        source("ppt/_rels/presentation.xml.rels", "ppt/presentation.xml",
               {link("rId1", "ppt/slideMasters/slideMaster1.xml"), link("rId2", "ppt/slides/slide1.xml"),
                link("rId3", "ppt/slides/slide2.xml"), link("rId4", "ppt/notesMasters/notesMaster1.xml")}),
        source("ppt/slides/_rels/slide1.xml.rels", "ppt/slides/slide1.xml",
               {link("rId1", "ppt/slideLayouts/slideLayout1.xml"), link("rId2", "ppt/media/shared.png"),
                link("rId3", "ppt/slides/slide2.xml"),
                {"rId4", "ppt/media/linked.png", true, false}}),
        source("ppt/slides/_rels/slide2.xml.rels", "ppt/slides/slide2.xml",
               {link("rId1", "ppt/slideLayouts/slideLayout1.xml"), link("rId2", "ppt/media/shared.png"),
                link("rId3", "ppt/media/own.png"), link("rId4", "ppt/notesSlides/notesSlide2.xml"),
                link("rId5", "ppt/charts/chart1.xml")}),
        source("ppt/notesSlides/_rels/notesSlide2.xml.rels", "ppt/notesSlides/notesSlide2.xml",
               {link("rId1", "ppt/notesMasters/notesMaster1.xml"), link("rId2", "ppt/slides/slide2.xml")}),
        source("ppt/charts/_rels/chart1.xml.rels", "ppt/charts/chart1.xml",
               {link("rId1", "ppt/embeddings/book1.xlsx")}),
        source("ppt/_rels/orphan.xml.rels", "ppt/orphan.xml", {link("rId1", "ppt/charts/chart1.xml")}),
    };
    const std::vector<std::string> entries = {
        "[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "ppt/presentation.xml",
        "ppt/_rels/presentation.xml.rels", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml",
        "ppt/slides/_rels/slide2.xml.rels", "ppt/media/shared.png", "ppt/media/own.png", "ppt/media/linked.png",
        "ppt/notesSlides/notesSlide2.xml", "ppt/notesMasters/notesMaster1.xml", "ppt/charts/chart1.xml",
        "ppt/embeddings/book1.xlsx", "ppt/slideLayouts/slideLayout1.xml", "ppt/orphan.xml",
    };
    // The arguments are the zip entries, the graph, the slides being deleted and the slides being
    // kept.
    const SlideRemovals removals = compute_slide_removals(entries, graph, {"ppt/slides/slide2.xml"}, {"ppt/slides/slide1.xml"});
    EXPECT_EQ(removals.parts, (PartSet{"ppt/charts/chart1.xml", "ppt/embeddings/book1.xlsx", "ppt/media/own.png",
                                      "ppt/notesSlides/notesSlide2.xml", "ppt/slides/slide2.xml"}));
    // chart1's rels part is not among the entries but still comes out of the graph, so rels_parts
    // is checked by membership only.
    EXPECT_TRUE(removals.rels_parts.contains("ppt/slides/_rels/slide2.xml.rels"));
    EXPECT_TRUE(removals.rels_parts.contains("ppt/charts/_rels/chart1.xml.rels"));
}

TEST(DropElements, RemovesReferencesToRemovedRelationships) {
    struct Case {
        std::string xml;
        std::string expected;
        std::uint64_t dropped;
    };
    const RelationshipIdSet ids = {"rId7"};
    // The expected texts show how much is dropped. The whole referring element goes along with its
    // children, so the a:snd naming rId8 goes too. Only the element naming rId7 leaves a list, and
    // dropped counts removed elements.
    const std::vector<Case> cases = {
        {"<p:cNvPr id=\"2\" name=\"x\"><a:hlinkClick r:id=\"rId7\" action=\"ppaction://hlinksldjump\"/></p:cNvPr>",
         "<p:cNvPr id=\"2\" name=\"x\"></p:cNvPr>", 1},
        {"<a:rPr><a:hlinkClick r:id=\"rId7\"><a:snd r:embed=\"rId8\"/></a:hlinkClick></a:rPr><a:t>x</a:t>",
         "<a:rPr></a:rPr><a:t>x</a:t>", 1},
        {"<p:custShow name=\"c\" id=\"0\"><p:sldLst><p:sld r:id=\"rId6\"/><p:sld r:id=\"rId7\"/></p:sldLst></p:custShow>",
         "<p:custShow name=\"c\" id=\"0\"><p:sldLst><p:sld r:id=\"rId6\"/></p:sldLst></p:custShow>", 1},
        // plain attributes and namespace declarations are no relationship references
        {"<a:x id=\"rId7\" xmlns:r=\"rId7\"/>", "<a:x id=\"rId7\" xmlns:r=\"rId7\"/>", 0},
    };
    for (const Case& c : cases) {
        auto result = drop_relationship_references(c.xml, ids);
        ASSERT_TRUE(result) << c.xml;
        EXPECT_EQ(result->bytes, c.expected) << c.xml;
        EXPECT_EQ(result->removed, c.dropped) << c.xml;
    }
    // Input that ends inside an open element is a decode error, not a partial result.
    auto cut = drop_relationship_references("<a:p><a:hlinkClick r:id=\"rId7\"><a:snd/>", ids);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().kind, ErrorKind::XmlTextDecode);
}

TEST(ContentTypeOverrides, RemovedPartsTakeTheirOverridesAlong) {
    // The last override is written as an open and close pair and its name uses an entity, so
    // removal must cover both element forms and compare the decoded name.
    const std::string types =
        "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/ppt/slides/slide2.xml\" ContentType=\"s\"/>"
        "<Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\"s\"/>"
        "<Override PartName=\"/ppt/media/a&amp;b.xml\" ContentType=\"x\"></Override></Types>";
    // Part names compare without regard to ASCII case, with or without the leading "/".
    auto result = remove_content_type_overrides(types, {"ppt/Slides/slide2.xml", "/ppt/media/a&b.xml"});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result,
              "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
              "<Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\"s\"/></Types>");

    auto cut = remove_content_type_overrides("<Types><Override PartName=\"/a.xml\">", {"/a.xml"});
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().display(), "xml text decode error: unexpected EOF while removing content type override");
    // A mismatched closing tag is reported as ErrorKind::Xml, apart from the end-of-input decode
    // error above.
    auto malformed = remove_content_type_overrides("<Types></Other>", {"/a.xml"});
    ASSERT_FALSE(malformed);
    EXPECT_EQ(malformed.error().kind, ErrorKind::Xml);
}

TEST(RelationshipsForDeletion, DropsTheDeletedIdsAndPassesTheRestThrough) {
    // rId3 is written as an open and close pair, and that form is removed whole just as a
    // self-closing one would be.
    const std::string rels =
        "<Relationships><Relationship Id=\"rId2\" Target=\"slides/slide1.xml\"/>"
        "<Relationship Id=\"rId3\" Target=\"slides/slide2.xml\"></Relationship></Relationships>";
    auto result = rewrite_relationships_for_slide_deletion(rels, {"rId3"});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "<Relationships><Relationship Id=\"rId2\" Target=\"slides/slide1.xml\"/></Relationships>");
    // A truncated part fails with its own message rather than passing through.
    auto cut = rewrite_relationships_for_slide_deletion("<Relationships><Relationship Id=\"rId3\">", {"rId3"});
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().display(), "xml text decode error: unexpected EOF while removing relationship");
}

}  // namespace
}  // namespace velbrix
