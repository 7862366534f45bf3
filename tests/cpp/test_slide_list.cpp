// The slide-id list: new ids, appending an entry, reordering, and the blank slide's
// placeholder blocks taken over from a layout.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/package_mutation_slides/slide_delete.hpp"
#include "velbrix_core/package_mutation_slides/slide_list.hpp"

namespace velbrix {
namespace {

// Declares both the p and r prefixes, so every presentation built here parses with namespaces
// bound.
const std::string kOpen = "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\">";
const std::string kClose = "</p:presentation>";

std::string presentation(const std::string& body) { return kOpen + body + kClose; }

// space goes before, between and after the three entries. The entries are ids 256 to 258 with rId2
// to rId4, so the white-space handling of rewrites shows in the output.
std::string three_slides(const std::string& space = "") {
    return presentation("<p:sldIdLst>" + space + "<p:sldId id=\"256\" r:id=\"rId2\"/>" + space +
                        "<p:sldId id=\"257\" r:id=\"rId3\"/>" + space + "<p:sldId id=\"258\" r:id=\"rId4\"/>" + space +
                        "</p:sldIdLst>");
}

TEST(NextSlideId, TakesOneMoreThanTheLargestIdAndAtLeast256) {
    struct Case {
        std::string xml;
        std::uint64_t expected;
    };
    // The cases expect a leading + to be read, so +400 gives 401. Negative or non-numeric ids and
    // ids below 256 are passed over, so both the -900/12x case and the id 100 case give 256.
    const std::vector<Case> cases = {
        {presentation(""), 256},
        {presentation("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"300\" r:id=\"rId3\"/></p:sldIdLst>"), 301},
        {presentation("<p:sldIdLst><p:sldId id=\"+400\" r:id=\"rId2\"/></p:sldIdLst>"), 401},
        {presentation("<p:sldIdLst><p:sldId id=\"-900\" r:id=\"rId2\"/><p:sldId id=\"12x\"/></p:sldIdLst>"), 256},
        {presentation("<p:sldIdLst><p:sldId id=\"100\"/></p:sldIdLst>"), 256},
        // an XML error ends the scan with what was read
        {kOpen + "<p:sldIdLst><p:sldId id=\"500\"/></p:wrong><p:sldId id=\"900\"/>", 501},
    };
    for (const Case& c : cases) EXPECT_EQ(next_slide_id(c.xml), c.expected) << c.xml;
}

TEST(AppendSlideId, PlacesTheEntryInTheListOrMakesOne) {
    const std::string entry = "<p:sldId id=\"300\" r:id=\"rId9\"/>";
    const std::string masters = "<p:sldMasterIdLst><p:sldMasterId id=\"1\" r:id=\"rId1\"/></p:sldMasterIdLst>";
    const std::string notes = "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId5\"/></p:notesMasterIdLst>";
    const std::string size = "<p:sldSz cx=\"1\" cy=\"2\"/>";
    struct Case {
        std::string xml;
        std::string expected;
    };
    // The first case adds an entry at the end of an existing list. The other cases cover a missing
    // list and place the new one after the master id lists, or before p:sldSz, p:notesSz or
    // p:defaultTextStyle, or at the very end of the presentation.
    const std::vector<Case> cases = {
        {presentation("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/></p:sldIdLst>"),
         presentation("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/>" + entry + "</p:sldIdLst>")},
        // an empty-element list is opened up: never a second list
        {presentation(masters + "<p:sldIdLst/>" + size), presentation(masters + "<p:sldIdLst>" + entry + "</p:sldIdLst>" + size)},
        {presentation(masters + "<p:sldIdLst />" + size), presentation(masters + "<p:sldIdLst>" + entry + "</p:sldIdLst>" + size)},
        {presentation(masters + size), presentation(masters + "<p:sldIdLst>" + entry + "</p:sldIdLst>" + size)},
        // the list follows the notes master list, as the schema orders them
        {presentation(masters + notes + size), presentation(masters + notes + "<p:sldIdLst>" + entry + "</p:sldIdLst>" + size)},
        {presentation(size), presentation("<p:sldIdLst>" + entry + "</p:sldIdLst>" + size)},
        {presentation("<p:notesSz cx=\"1\" cy=\"2\"/>"), presentation("<p:sldIdLst>" + entry + "</p:sldIdLst><p:notesSz cx=\"1\" cy=\"2\"/>")},
        {presentation("<p:defaultTextStyle/>"), presentation("<p:sldIdLst>" + entry + "</p:sldIdLst><p:defaultTextStyle/>")},
        {presentation(""), presentation("<p:sldIdLst>" + entry + "</p:sldIdLst>")},
    };
    for (const Case& c : cases) {
        auto result = append_slide_id(c.xml, 300, "rId9");
        ASSERT_TRUE(result) << c.xml;
        EXPECT_EQ(*result, c.expected) << c.xml;
    }
    // Without a </p:presentation> there is nowhere to place the list, so the call fails.
    auto missing = append_slide_id("<p:other/>", 300, "rId9");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "xml text decode error: expected closing marker </p:presentation>");
}

TEST(ReorderSlideIds, MovesWholeElementsAndKeepsWhiteSpaceInPlace) {
    const std::string a = "<p:sldId id=\"256\" r:id=\"rId2\"/>";
    const std::string b = "<p:sldId id=\"257\" r:id=\"rId3\"><p:extLst><p:ext uri=\"u\"/></p:extLst></p:sldId>";
    const std::string c = "<p:sldId id=\"258\" r:id=\"rId4\"/>";
    // Entry b has children, so it must be moved as a whole element rather than as its opening tag.
    const std::string list = presentation("<p:sldIdLst>\n  " + a + "\n  " + b + "\n  " + c + "\n</p:sldIdLst>");
    // Position i of the result takes old entry order[i], so {2, 0, 1} gives c, a, b. The white
    // space stays where it was and the reordered elements follow it just before the closing tag.
    auto moved = reorder_slide_ids(list, {2, 0, 1});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->count, 1u);
    EXPECT_EQ(moved->bytes, presentation("<p:sldIdLst>\n  \n  \n  \n" + c + a + b + "</p:sldIdLst>"));

    // The identity order leaves the bytes untouched and reports count 0, while the real move above
    // reports 1.
    auto same = reorder_slide_ids(list, {0, 1, 2});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->count, 0u);
    EXPECT_EQ(same->bytes, list);

    // An empty list that is written as an open and close pair accepts an empty order.
    auto empty = reorder_slide_ids(presentation("<p:sldIdLst></p:sldIdLst>"), {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count, 0u);
}

// Only p:sldIdLst is rewritten. The p14:sldIdLst inside the section extension has the same local
// name but must stay in its original order.
TEST(ReorderSlideIds, LeavesSectionListsOfTheExtensionsAlone) {
    const std::string sections =
        "<p:extLst><p:ext uri=\"s\"><p14:sectionLst xmlns:p14=\"x\"><p14:section name=\"A\" id=\"{1}\">"
        "<p14:sldIdLst><p14:sldId id=\"256\"/><p14:sldId id=\"257\"/></p14:sldIdLst></p14:section>"
        "</p14:sectionLst></p:ext></p:extLst>";
    const std::string xml = presentation("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>"
                                         "</p:sldIdLst>" + sections);
    auto moved = reorder_slide_ids(xml, {1, 0});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->bytes, presentation("<p:sldIdLst><p:sldId id=\"257\" r:id=\"rId3\"/><p:sldId id=\"256\" r:id=\"rId2\"/>"
                                         "</p:sldIdLst>" + sections));
}

TEST(ReorderSlideIds, RefusesBadOrdersAndBrokenLists) {
    struct Case {
        std::string xml;
        std::vector<std::uint64_t> order;
        std::string message;
    };
    // The entry count is checked first. Otherwise the first bad entry is reported, so {0, 0, 7}
    // fails on the duplicate 0 and {7, 0, 0} on the missing 7. Unlike an empty open and close
    // list, a self-closing or absent list is an error here.
    const std::vector<Case> cases = {
        {three_slides(), {}, "invalid input: slide order has 0 entries for 3 slides"},
        {three_slides(), {0, 1}, "invalid input: slide order has 2 entries for 3 slides"},
        {three_slides(), {0, 0, 7}, "invalid input: slide order index 0 is duplicated"},
        {three_slides(), {7, 0, 0}, "invalid input: slide order index 7 was not found"},
        {presentation("<p:sldIdLst/>"), {}, "xml text decode error: presentation has no slide id list"},
        {presentation(""), {}, "xml text decode error: presentation has no slide id list"},
        {kOpen + "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"><p:extLst>", {0},
         "xml text decode error: unexpected EOF while reading slide id"},
    };
    for (const Case& c : cases) {
        auto result = reorder_slide_ids(c.xml, c.order);
        ASSERT_FALSE(result) << c.xml;
        EXPECT_EQ(result.error().display(), c.message) << c.xml;
    }
    // Broken nesting is an Xml error, not a decode error.
    auto malformed = reorder_slide_ids(kOpen + "<p:sldIdLst></p:other>", {});
    ASSERT_FALSE(malformed);
    EXPECT_EQ(malformed.error().kind, ErrorKind::Xml);
}

TEST(SlideDeletionList, DropsDeletedEntriesAndAppliesTheSurvivorOrder) {
    struct Case {
        RelationshipIdSet deleted;
        std::optional<std::vector<std::string>> ordered;
        std::string expected;
    };
    const std::string a = "<p:sldId id=\"256\" r:id=\"rId2\"/>";
    const std::string b = "<p:sldId id=\"257\" r:id=\"rId3\"/>";
    const std::string c = "<p:sldId id=\"258\" r:id=\"rId4\"/>";
    // The input has " \n" around every entry. Deleted entries vanish, all white space stays in
    // front, and the survivors follow, either in document order or in the order given by r:id. An
    // unknown id still regroups the elements this way.
    const std::vector<Case> cases = {
        {{"rId3"}, std::nullopt, presentation("<p:sldIdLst> \n \n \n \n" + a + c + "</p:sldIdLst>")},
        {{"rId3"}, std::vector<std::string>{"rId4", "rId2"}, presentation("<p:sldIdLst> \n \n \n \n" + c + a + "</p:sldIdLst>")},
        {{"rId9"}, std::nullopt, presentation("<p:sldIdLst> \n \n \n \n" + a + b + c + "</p:sldIdLst>")},
    };
    for (const Case& k : cases) {
        auto result = rewrite_presentation_xml_for_slide_deletion(three_slides(" \n"), k.deleted, k.ordered);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, k.expected);
    }
    // A self-closing list is returned unchanged here, while reorder_slide_ids refuses it.
    const std::string empty_list = presentation("<p:sldIdLst/>");
    auto unchanged = rewrite_presentation_xml_for_slide_deletion(empty_list, {"rId2"}, std::nullopt);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, empty_list);
}

TEST(PlaceholderBlocks, TakesContentPlaceholdersWithGeometryAndTextEmptied) {
    const std::string title =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
        "<p:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/></a:xfrm></p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>Click</a:t></a:r></a:p>"
        "</p:txBody></p:sp>";
    // Title's position is cleared to an empty p:spPr, and its text body becomes a bare body
    // properties element, an empty list style and one empty paragraph.
    const std::string title_emptied =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
        "<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p/></p:txBody></p:sp>";
    const std::string body = "<p:sp><p:nvSpPr><p:nvPr><p:ph idx=\"1\"/></p:nvPr></p:nvSpPr><p:spPr/></p:sp>";
    auto footer = [](const std::string& type) {
        return "<p:sp><p:nvSpPr><p:nvPr><p:ph type=\"" + type + "\" idx=\"10\"/></p:nvPr></p:nvSpPr></p:sp>";
    };
    const std::string plain = "<p:sp><p:nvSpPr><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>";
    const std::string with_attributes = "<p:sp useBgFill=\"1\"><p:nvSpPr><p:nvPr><p:ph/></p:nvPr></p:nvSpPr></p:sp>";
    const std::string grouped = "<p:grpSp><p:grpSpPr/>" + body + "</p:grpSp>";
    // The layout holds every kind of candidate: a title, three footer-type placeholders, a shape
    // without p:ph, a shape with a p:ph and a useBgFill attribute, and a placeholder inside a
    // group.
    const std::string layout = "<p:sldLayout><p:cSld><p:spTree>" + title + footer("dt") + footer("ftr") +
                               footer("sldNum") + plain + with_attributes + grouped + "</p:spTree></p:cSld></p:sldLayout>";
    // Only the title and the grouped body come out, in document order. The grouped body shows that
    // groups are searched, and since it has no text body, none is added. The dt, ftr and sldNum
    // placeholders, the shape without p:ph and the useBgFill shape are all left out.
    EXPECT_EQ(extract_placeholder_shape_blocks(layout), (std::vector<std::string>{title_emptied, body}));
    // A fragment with no complete shape yields no blocks rather than an error.
    EXPECT_TRUE(extract_placeholder_shape_blocks("<p:sp><p:ph/>").empty());
}

TEST(BlankSlideTemplates, FillTheShapesAndTheLayoutTarget) {
    // The shapes go right after the tree's p:grpSpPr at the template's indentation, and the text
    // ends with a newline.
    const std::string slide = blank_slide_xml("<p:sp/>");
    EXPECT_NE(slide.find("      <p:grpSpPr/>\n      <p:sp/>\n    </p:spTree>"), std::string::npos);
    EXPECT_TRUE(slide.ends_with("</p:sld>\n"));
    // The layout rels part has a single relationship, rId1, of the slideLayout type pointing at
    // the given target.
    EXPECT_NE(slide_layout_rels_xml("../slideLayouts/slideLayout2.xml")
                  .find("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/slideLayout\" Target=\"../slideLayouts/slideLayout2.xml\"/></Relationships>\n"),
              std::string::npos);
}

TEST(NextSlideNumber, FollowsTheLargestNumberWhateverTheOrder) {
    // The largest number found wins whatever the order, so 7 gives 8, and an empty list gives 1.
    EXPECT_EQ(next_slide_number({"ppt/slides/slide7.xml", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml"}), 8u);
    EXPECT_EQ(next_slide_number({}), 1u);
    EXPECT_EQ(slide_part_name(8), "ppt/slides/slide8.xml");
}

}  // namespace
}  // namespace velbrix
