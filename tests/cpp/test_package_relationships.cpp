/*
 * Tests the relationship helpers on text and on packages. Small relationship parts are built as
 * strings and passed to the free functions that allocate ids, read an id from a tag, add or remove
 * elements, parse, and filter. Each result is compared with the exact expected text, id or list.
 * The graph tests open an in-memory zip through PackageReader and read its relationship graph.
 * reachable_parts then walks that graph from given start parts, optionally refusing links through
 * a cut predicate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

// Builds a Relationships part with one element per id, all with the same Type and Target so that
// only Id varies between elements; ids are pasted in unescaped, so a quote inside an id would
// break the markup.
std::string rels_with_ids(const std::vector<std::string>& ids) {
    std::string xml = "<Relationships>";
    for (const auto& id : ids) xml += "<Relationship Id=\"" + id + "\" Type=\"t\" Target=\"x\"/>";
    return xml + "</Relationships>";
}

// Only ids of the form rId plus digits count. Empty or non-XML input, other prefixes, a lower-case
// "rid", and a bare "rId" all give rId1. A leading '+' is accepted, so rId+4 gives rId5. A '-',
// trailing letters, a lone '+' and a 20-digit value do not count. In the last case an unfinished
// tag after the closing marker is ignored, so only rId2 counts and rId3 comes next.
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
    // The input bytes are streamed into the failure message so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(next_relationship_id(c.bytes), c.expected) << c.bytes;
}

// When the largest number is the 64-bit maximum, adding one would overflow, so the smallest unused
// positive number is taken instead: {max} gives rId1 and {1, max} gives rId2. One below the
// maximum still gives its successor. A number past 64 bits is not counted at all, so rId3 alone
// decides the last case.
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

// Each new id is appended before the next call, so later calls see it; with the maximum and rId2
// present, the gaps fill as 1, then 3 (2 is taken), then 4.
TEST(RelationshipIds, SuccessiveIdsPastTheLastNumberAreDistinct) {
    std::string rels = rels_with_ids({"rId18446744073709551615", "rId2"});
    std::vector<std::string> taken;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(next_relationship_id(rels));
        // ASSERT stops the loop if appending fails, so rels is never replaced by an empty result.
        auto added = append_relationship(rels, taken.back(), "t", "x");
        ASSERT_TRUE(added);
        rels = *added;
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"rId1", "rId3", "rId4"}));
}

// relationship_id reads the Id of a single tag. The first of two Id attributes wins, unlike
// parse_relationships below, where the later attribute wins. A prefixed r:Id counts and has its
// entity decoded. An undecodable entity gives "". The attribute name is case-sensitive, so ID is
// not read.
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
        // The tokenizer runs over the tag alone, so its first event is that tag.
        xml::Tokenizer tokenizer(c.tag);
        auto event = tokenizer.next();
        ASSERT_TRUE(event);
        EXPECT_EQ(relationship_id(*event), c.expected) << c.tag;
    }
}

// Both adders insert the new element just before the last </Relationships> and add no newline.
// add_relationship escapes '&' in the target, while append_relationship writes it as given. A
// self-closing <Relationships/> has no closing marker, so both fail, each with its own error kind
// and text.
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

// Removal drops each element whose Id is in the set, together with its children and with a
// prefixed name. Every other byte passes through unchanged: the declaration, CRLF, single quotes
// and doubled spaces. removed counts the elements dropped. Input that is not XML, with an empty
// set, comes back as it was.
TEST(RelationshipRemoval, RemovesMatchingElementsAndPassesTheRestThrough) {
    struct Case {
        std::string input;
        RelationshipIdSet ids;
        std::string expected;
        std::uint64_t removed;
    };
    // The head carries a CRLF and a namespace, so the expectations show that these bytes are
    // copied through untouched.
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
    // An element being removed that never ends gives an EOF error. A mismatched end tag is an Xml
    // error even though no Id in it matches.
    EXPECT_EQ(remove_relationships_by_id("<R><Relationship Id=\"rId2\"><x>", {"rId2"}).error().display(),
              "xml text decode error: unexpected EOF while removing relationship");
    EXPECT_EQ(remove_relationships_by_id("<R><a></b></R>", {"rId2"}).error().kind, ErrorKind::Xml);
}

// The empty part is fixed text; its length is pinned so that any edit to it shows up here. The
// first id case above also relies on it.
TEST(RelationshipParts, EmptyPartText) {
    const std::string text = empty_relationships_xml();
    EXPECT_EQ(text.size(), 157u);
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "));
    EXPECT_TRUE(text.ends_with("></Relationships>\n"));
}

// Every element named Relationship is collected, with or without a prefix and even without
// attributes, but RelationshipX is not. The list is sorted by id as a string, then by target. So
// "" comes first, "rId10" precedes "rId2", and the two rId2 entries order by target, "b" before
// "late". The trailing "<Broken" ends the scan with an XML error, yet the elements already read
// are kept.
TEST(Relationships, ParsedSortedByIdThenTargetWhateverTheMarkup) {
    const std::string xml =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"x\">"
        "<Relationship Id=\"rId2\" Type=\"t/slide\" Target=\"b\"/>"
        "<r:Relationship Id=\"rId10\" Type=\"t/image\" Target=\"a&amp;b\" TargetMode=\"External\"></r:Relationship>"
        "<Relationship Id=\"rId2\" Type=\"t/x\" Target=\"a\" Target=\"late\"/>"
        "<Relationship Type=\"bad&value;\"/>"
        "<RelationshipX Id=\"rId1\"/>"
        "<Relationship Id=\"rId3\" Target=\"cut\"/><Broken";
    // The five elements are the one without an Id, rId10, the two rId2 entries and rId3.
    const auto rels = parse_relationships(xml);
    ASSERT_EQ(rels.size(), 5u);
    EXPECT_EQ(rels[0].id, "");
    EXPECT_EQ(rels[0].relationship_type, "");  // a value that cannot be decoded counts as ""
    EXPECT_EQ(rels[1].id, "rId10");
    EXPECT_EQ(rels[1].target, "a&b");
    EXPECT_EQ(rels[1].target_mode, "External");
    EXPECT_EQ(rels[2].target, "b");
    EXPECT_EQ(rels[3].target, "late");  // the later of two equal attributes wins
    EXPECT_EQ(rels[3].target_mode, std::nullopt);
    EXPECT_EQ(rels[4].id, "rId3");  // collected before the XML error ended the scan
    EXPECT_TRUE(parse_relationships("not xml <<<").empty());
}

// An entry is kept when its type ends with any listed suffix, and the input order is kept rather
// than the suffix order; "imageX" does not end in "/image", so rId3 is dropped.
TEST(Relationships, FilteredByTypeSuffixInListOrder) {
    const std::vector<RelationshipSummary> rels = {
        {"rId1", "http://x/relationships/image", "a", {}},
        {"rId2", "http://x/relationships/video", "b", {}},
        {"rId3", "http://x/relationships/imageX", "c", {}},
        {"rId4", "http://other/media", "d", {}},
    };
    const auto kept = relationships_by_type(rels, {"/media", "/image", "/video"});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].id, "rId1");
    EXPECT_EQ(kept[1].id, "rId2");
    EXPECT_EQ(kept[2].id, "rId4");
}

// Only parts named as some part's relationship part are read into the graph: a stray ".rels"
// elsewhere holds no part's relationships. Targets resolve from the source part, those of
// the package root as package-absolute names.
TEST(RelationshipGraph, ReadFromTheRelationshipPartsOnly) {
    // The same part text has an absolute target, a relative one with a TargetMode, and an empty
    // target.
    const std::string rels = "<Relationships><Relationship Id=\"rId1\" Target=\"/ppt/a.xml\"/>"
                             "<Relationship Id=\"rId2\" Target=\"../media/b.png\" TargetMode=\"external\"/>"
                             "<Relationship Id=\"rId3\" Target=\"\"/></Relationships>";
    // Of these four entries, only _rels/.rels (for the package root) and
    // ppt/slides/_rels/slide1.xml.rels (for slide1.xml) name the relationships of a part.
    auto reader = PackageReader::open_buffer(testing::zip_bytes({{"_rels/.rels", rels},
                                                                 {"loose.rels", rels},
                                                                 {"ppt/slides/_rels/slide1.xml.rels", rels},
                                                                 {"ppt/_rels/x/y.rels", rels}}));
    ASSERT_TRUE(reader);
    auto graph = read_relationship_graph(*reader);
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->size(), 2u);
    EXPECT_EQ((*graph)[0].source, "");
    EXPECT_EQ((*graph)[1].source, "ppt/slides/slide1.xml");
    ASSERT_EQ((*graph)[1].links.size(), 2u);  // the empty target left out
    // "/ppt/a.xml" loses its leading slash whether the source is the root or the slide, while
    // "../media/b.png" resolves against ppt/slides/ to ppt/media/b.png.
    EXPECT_EQ((*graph)[0].links[0].part, "ppt/a.xml");
    EXPECT_EQ((*graph)[1].links[0].part, "ppt/a.xml");
    EXPECT_EQ((*graph)[1].links[1].part, "ppt/media/b.png");
    // A TargetMode of lower-case "external" still marks the link external.
    EXPECT_TRUE((*graph)[1].links[1].external);
    EXPECT_FALSE((*graph)[1].links[0].has_target_mode);
}

// Reachability follows links without a TargetMode and leaves out those a cut refuses.
TEST(RelationshipGraph, ReachablePartsWithAndWithoutACut) {
    // Builds a link whose third field is has_target_mode and whose external flag is always false.
    const auto link = [](std::string id, std::string part, bool mode = false) {
        return RelationshipLink{std::move(id), std::move(part), mode, false};
    };
    // The root leads to p.xml, and p.xml leads to s1, s2 and x.png, which has a target mode; both
    // s1 and s2 lead to m.png.
    const RelationshipGraph graph = {
        {"_rels/.rels", "", {link("rId1", "p.xml")}},
        {"_rels/p.xml.rels", "p.xml", {link("rId1", "s1.xml"), link("rId2", "s2.xml"), link("rId3", "x.png", true)}},
        {"_rels/s1.xml.rels", "s1.xml", {link("rId1", "m.png")}},
        {"_rels/s2.xml.rels", "s2.xml", {link("rId1", "m.png"), link("rId2", "n.png")}},
    };
    // x.png is missing because links with a target mode are not followed; m.png appears once
    // although two paths reach it, and the start part "" is included.
    EXPECT_EQ(reachable_parts(graph, {""}), (PartNameSet{"", "p.xml", "s1.xml", "s2.xml", "m.png", "n.png"}));
    // The cut refuses rId2 from p.xml's relationship part only, so s2 and n.png drop out while
    // m.png is still reached through s1.
    const auto no_s2 = [](const RelationshipSource& source, const RelationshipLink& l) {
        return source.rels_part == "_rels/p.xml.rels" && l.id == "rId2";
    };
    EXPECT_EQ(reachable_parts(graph, {""}, no_s2), (PartNameSet{"", "p.xml", "s1.xml", "m.png"}));
    // Start parts need not be graph sources: q.xml has no relationship part yet is in the result.
    EXPECT_EQ(reachable_parts(graph, {"s2.xml", "q.xml"}), (PartNameSet{"s2.xml", "q.xml", "m.png", "n.png"}));
}

}  // namespace
}  // namespace velbrix
