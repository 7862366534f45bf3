#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

namespace velbrix {
namespace {

std::string rels_with_ids(const std::vector<std::string>& ids) {
    std::string xml = "<Relationships>";
    for (const auto& id : ids) xml += "<Relationship Id=\"" + id + "\" Type=\"t\" Target=\"x\"/>";
    return xml + "</Relationships>";
}

TEST(RelationshipIds, NextIsTheLargestNumberPlusOne) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {empty_relationships_xml(), "rId1"},
        {"not xml at all <<", "rId1"},
        {rels_with_ids({"a", "rel4", "rid3", "rIdA", "rId"}), "rId1"},
        {rels_with_ids({"rId2", "rId10", "rId3"}), "rId11"},
        {rels_with_ids({"rId1", "rId5"}), "rId6"},
        {rels_with_ids({"rId9"}), "rId10"},
        {rels_with_ids({"rId+4"}), "rId5"},
        {rels_with_ids({"rId-4", "rId4a", "rId+", "rId99999999999999999999"}), "rId1"},
        {rels_with_ids({"rId2"}) + "<Relationship Id=\"rId7\"", "rId3"},
    };
    for (const auto& c : cases) EXPECT_EQ(next_relationship_id(c.bytes), c.expected) << c.bytes;
}

TEST(RelationshipIds, PastTheLastNumberTheSmallestUnusedIsTaken) {
    struct Case {
        std::vector<std::string> ids;
        std::string expected;
    };
    const Case cases[] = {
        {{"rId18446744073709551615"}, "rId1"},
        {{"rId1", "rId18446744073709551615"}, "rId2"},
        {{"rId1", "rId2", "rId4", "rId18446744073709551615"}, "rId3"},
        {{"rId+18446744073709551615", "rId1"}, "rId2"},
        {{"rId18446744073709551614"}, "rId18446744073709551615"},
        {{"rId18446744073709551616", "rId3"}, "rId4"},  // beyond 64 bits: does not count
    };
    for (const auto& c : cases) EXPECT_EQ(next_relationship_id(rels_with_ids(c.ids)), c.expected) << c.expected;
}

TEST(RelationshipIds, SuccessiveIdsPastTheLastNumberAreDistinct) {
    std::string rels = rels_with_ids({"rId18446744073709551615", "rId2"});
    std::vector<std::string> taken;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(next_relationship_id(rels));
        auto added = append_relationship(rels, taken.back(), "t", "x");
        ASSERT_TRUE(added);
        rels = *added;
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"rId1", "rId3", "rId4"}));
}

TEST(UnusedNumbers, LargestPlusOneWhileTheRunFitsElseTheFirstGap) {
    constexpr std::uint64_t last32 = 4294967295;
    struct Case {
        std::set<std::uint64_t> used;
        std::uint64_t first, last, count;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {{}, 1, last32, 1, 1},
        {{}, 256, 2147483647, 1, 256},
        {{3, 9}, 1, last32, 1, 10},
        {{3, 9}, 1, last32, 4, 10},
        {{last32}, 1, last32, 1, 1},
        {{1, 2, last32}, 1, last32, 1, 3},
        {{1, 4, last32}, 1, last32, 2, 2},
        {{1, 3, last32}, 1, last32, 2, 4},           // a gap of one does not hold two
        {{last32 - 1}, 1, last32, 1, last32},
        {{last32 - 1}, 1, last32, 2, 1},             // the run would pass the last number
        {{5000000000}, 1, last32, 1, 1},             // a used number beyond the range
        {{100}, 256, 2147483647, 1, 256},            // every used number below the range
        {{UINT64_MAX}, 1, UINT64_MAX, 1, 1},
        {{UINT64_MAX}, 0, UINT64_MAX, 1, 0},
        {{1, 2, 3}, 1, 3, 1, std::nullopt},           // nothing left
        {{}, 1, 3, 4, std::nullopt},                  // a run longer than the range
        {{1, 2}, 1, 3, 1, 3},
        {{}, 1, 3, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_unused_number(c.used, c.first, c.last, c.count), c.expected)
            << c.first << ".." << c.last << " x" << c.count;
    }
}

TEST(RelationshipIds, IdOfATag) {
    struct Case {
        std::string tag;
        std::string expected;
    };
    const Case cases[] = {
        {"<Relationship Target=\"x\" Id=\"rId3\" Id=\"rId4\"/>", "rId3"},
        {"<Relationship r:Id=\"a&amp;b\"/>", "a&b"},
        {"<Relationship Id=\"a&bogus;\"/>", ""},
        {"<Relationship ID=\"rId1\"/>", ""},
    };
    for (const auto& c : cases) {
        xml::Tokenizer tokenizer(c.tag);
        auto event = tokenizer.next();
        ASSERT_TRUE(event);
        EXPECT_EQ(relationship_id(*event), c.expected) << c.tag;
    }
}

TEST(RelationshipAdders, EscapeOrNotAndTheirMissingMarkerErrors) {
    const std::string rels = "<Relationships>\n<Relationship Id=\"rId1\"/>\n</Relationships>\n";
    auto added = add_relationship(rels, "rId2", "http://t/image", "../media/a&b.png");
    ASSERT_TRUE(added);
    EXPECT_EQ(*added,
              "<Relationships>\n<Relationship Id=\"rId1\"/>\n<Relationship Id=\"rId2\" Type=\"http://t/image\" "
              "Target=\"../media/a&amp;b.png\"/></Relationships>\n");
    auto appended = append_relationship(rels, "rId2", "http://t/image", "../media/a&b.png");
    ASSERT_TRUE(appended);
    EXPECT_EQ(*appended,
              "<Relationships>\n<Relationship Id=\"rId1\"/>\n<Relationship Id=\"rId2\" Type=\"http://t/image\" "
              "Target=\"../media/a&b.png\"/></Relationships>\n");
    EXPECT_EQ(add_relationship("<Relationships/>", "a", "b", "c").error().display(),
              "invalid input: relationships part is missing </Relationships>");
    EXPECT_EQ(append_relationship("<Relationships/>", "a", "b", "c").error().display(),
              "xml text decode error: expected closing marker </Relationships>");
    // The last marker counts.
    EXPECT_EQ(add_relationship("</Relationships></Relationships>", "a", "b", "c").value(),
              "</Relationships><Relationship Id=\"a\" Type=\"b\" Target=\"c\"/></Relationships>");
}

TEST(RelationshipRemoval, RemovesMatchingElementsAndPassesTheRestThrough) {
    struct Case {
        std::string input;
        RelationshipIdSet ids;
        std::string expected;
        std::uint64_t removed;
    };
    const std::string head = "<?xml version=\"1.0\"?>\r\n<Relationships xmlns=\"x\">";
    const Case cases[] = {
        {head + "<Relationship Id=\"rId1\"/><Relationship Id='rId2' Target=\"a&amp;b\"/></Relationships>", {"rId2"},
         head + "<Relationship Id=\"rId1\"/></Relationships>", 1},
        {head + "<Relationship Id=\"rId2\"><x><y/></x></Relationship><Relationship Id=\"rId3\"/></Relationships>",
         {"rId2"}, head + "<Relationship Id=\"rId3\"/></Relationships>", 1},
        {head + "<Relationship Id=\"rId2\"/><r:Relationship Id=\"rId2\"></r:Relationship></Relationships>", {"rId2"},
         head + "</Relationships>", 2},
        {head + "<Relationship  Id=\"rId1\"  /></Relationships>", {"rId9"},
         head + "<Relationship  Id=\"rId1\"  /></Relationships>", 0},
        {"not xml", {}, "not xml", 0},
    };
    for (const auto& c : cases) {
        auto result = remove_relationships_by_id(c.input, c.ids);
        ASSERT_TRUE(result) << c.input;
        EXPECT_EQ(result->bytes, c.expected);
        EXPECT_EQ(result->removed, c.removed);
    }
    EXPECT_EQ(remove_relationships_by_id("<R><Relationship Id=\"rId2\"><x>", {"rId2"}).error().display(),
              "xml text decode error: unexpected EOF while removing relationship");
    EXPECT_EQ(remove_relationships_by_id("<R><a></b></R>", {"rId2"}).error().kind, ErrorKind::Xml);
}

TEST(RelationshipParts, EmptyPartText) {
    const std::string text = empty_relationships_xml();
    EXPECT_EQ(text.size(), 157u);
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "));
    EXPECT_TRUE(text.ends_with("></Relationships>\n"));
}

TEST(PartNames, RelativeTargets) {
    struct Case {
        std::string source, target, expected;
    };
    const Case cases[] = {
        {"ppt/slides/slide4.xml", "ppt/media/image2.png", "../media/image2.png"},
        {"ppt/slides/slide4.xml", "ppt/slides/slide5.xml", "slide5.xml"},
        {"ppt/slides/slide1.xml", "ppt/slides/media.png", "media.png"},
        {"ppt/slides/slide4.xml", "ppt/notesSlides/notesSlide4.xml", "../notesSlides/notesSlide4.xml"},
        {"ppt/presentation.xml", "ppt/slides/slide1.xml", "slides/slide1.xml"},
        {"presentation.xml", "ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
        {"a/b/c.xml", "a", "../../a"},
        {"ppt/slides/slide1.xml", "docProps/app.xml", "../../docProps/app.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(make_relative_target(c.source, c.target), c.expected) << c.target;
}

TEST(PartNames, NextFreeNumberedPart) {
    struct Case {
        PartNameSet names;
        std::string template_part;
        std::string expected;
    };
    const Case cases[] = {
        {{"ppt/charts/chart1.xml", "ppt/charts/chart2.xml"}, "ppt/charts/chart12.xml", "ppt/charts/chart3.xml"},
        {{}, "ppt/embeddings/Microsoft_Excel_Worksheet.xlsx", "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"},
        {{"ppt/media/1.png"}, "ppt/media/123.png", "ppt/media/2.png"},
        {{}, "ppt/embeddings/oleObject7", "ppt/embeddings/oleObject1"},
        {{"a1.b.c"}, "a9.b.c", "a9.b1.c"},
        {{}, "top", "top1"},
    };
    for (auto c : cases) {
        EXPECT_EQ(next_free_numbered_part(c.names, c.template_part), c.expected) << c.template_part;
        EXPECT_TRUE(c.names.contains(c.expected));
    }
    PartNameSet names;
    EXPECT_EQ(next_free_numbered_part(names, "ppt/slides/slide9.xml"), "ppt/slides/slide1.xml");
    EXPECT_EQ(next_free_numbered_part(names, "ppt/slides/slide9.xml"), "ppt/slides/slide2.xml");
}

const std::string types = "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
                          "<Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"old\"/></Types>";

TEST(ContentTypes, EnsureAddsOnlyWhatIsMissing) {
    struct Case {
        Result<std::string> result;
        std::string expected;
    };
    const std::string end = "</Types>";
    const std::string body = types.substr(0, types.size() - end.size());
    const Case cases[] = {
        {ensure_default_content_type(types, "png", "x"), types},
        {ensure_default_content_type(types, "PNG", "image/png"),
         body + "<Default Extension=\"PNG\" ContentType=\"image/png\"/></Types>"},
        {ensure_default_content_type(types, "a\"b", "c&d"),
         body + "<Default Extension=\"a&quot;b\" ContentType=\"c&amp;d\"/></Types>"},
        {ensure_content_type_override(types, "/ppt/slides/slide3.xml", "new"), types},
        {ensure_content_type_override(types, "/ppt/slides/slide4.xml", "s"),
         body + "<Override PartName=\"/ppt/slides/slide4.xml\" ContentType=\"s\"/></Types>"},
        {ensure_default_content_type("Extension=\"png\"", "png", "x"), "Extension=\"png\""},
        {append_content_type_override(types, "/ppt/slides/slide3.xml", "a&b"),
         body + "<Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"a&b\"/></Types>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.result.error().display();
        EXPECT_EQ(*c.result, c.expected);
    }
    EXPECT_EQ(ensure_default_content_type("<Types/>", "png", "x").error().display(),
              "invalid input: [Content_Types].xml is missing </Types>");
    EXPECT_EQ(ensure_content_type_override("<Types/>", "/a", "x").error().display(),
              "invalid input: [Content_Types].xml is missing </Types>");
    EXPECT_EQ(append_content_type_override("<Types/>", "/a", "x").error().display(),
              "xml text decode error: expected closing marker </Types>");
}

TEST(ContentTypes, FindOverrideWithOrWithoutLeadingSlash) {
    const std::string text = "<Types><Default Extension=\"xml\" ContentType=\"d\"/>"
                             "<Override PartName=\"/ppt/charts/chart1.xml\" ContentType=\"c&amp;1\"/>"
                             "<Override PartName=\"/ppt/charts/chart1.xml\" ContentType=\"second\"/>"
                             "<Override PartName=\"/ppt/x.xml\"/>"
                             "<Override PartName=\"/ppt/y.xml\" ContentType=\"y\"></Types>";
    struct Case {
        std::string part;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ppt/charts/chart1.xml", "c&1"},
        {"/ppt/charts/chart1.xml", "c&1"},
        {"ppt/x.xml", ""},
        {"ppt/missing.xml", std::nullopt},
        {"xml", std::nullopt},
        {"ppt/y.xml", "y"},  // read before the XML error
    };
    for (const auto& c : cases) EXPECT_EQ(find_content_type_override(text, c.part), c.expected) << c.part;
}

}  // namespace
}  // namespace velbrix
