/*
 * Checks reading a package from a zip archive: the errors of opening, how entries are listed and
 * found, and the rules that tell an absent entry from a failed read of text or bytes. It also
 * covers reading a part's relationships and ordering the slide parts from the presentation's slide
 * id list. Archives are built from entry lists by the zip fixture helpers, either in memory or in
 * a temporary directory.
 */
#include <gtest/gtest.h>

#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_order.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

using testing::FixtureEntry;
using testing::TempDir;

// Throws instead of asserting, since gtest's ASSERT macros only work in functions returning void;
// a bad fixture then fails the test with the error text.
PackageReader open_entries(const std::vector<FixtureEntry>& entries) {
    auto reader = PackageReader::open_buffer(testing::zip_bytes(entries));
    if (!reader) throw std::runtime_error(reader.error().display());
    return std::move(*reader);
}

// File errors are io errors carrying the OS message, the code and the path. A file that is not a
// zip, including an empty one, is a zip error without the path.
TEST(PackageReaderOpen, FailuresAreIoOrZipWithTheirTexts) {
    TempDir dir;
    testing::write_file(dir.path("text.pptx"), "this is not a zip archive");
    testing::write_file(dir.path("empty.pptx"), "");
    struct Case {
        std::string path;
        std::string display;
    };
    const Case cases[] = {
        {dir.path("missing.pptx"), "io error: No such file or directory (os error 2): " + dir.path("missing.pptx")},
        {dir.root().string(), "io error: Is a directory (os error 21): " + dir.root().string()},
        {dir.path("text.pptx"), "zip error: Not a zip archive"},
        {dir.path("empty.pptx"), "zip error: Not a zip archive"},
    };
    for (const auto& c : cases) {
        auto reader = PackageReader::open(c.path);
        ASSERT_FALSE(reader) << c.path;
        EXPECT_EQ(reader.error().display(), c.display) << c.path;
    }
    EXPECT_EQ(PackageReader::open_buffer("junk").error().display(), "zip error: Not a zip archive");
}

TEST(PackageReaderOpen, ListsEntriesByPositionAndExactName) {
    TempDir dir;
    // Entries keep archive order. A name ending in "/" is a directory, and the false flag stores
    // A.xml uncompressed, as the ZIP_CM_STORE check confirms.
    const auto path = testing::write_zip(dir.path("p.pptx"), {{"b.xml", "B"}, {"ppt/", ""}, {"A.xml", "a", false}});
    auto reader = PackageReader::open(path);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->entry_count(), 3u);
    EXPECT_EQ(reader->entry_name(0), "b.xml");
    EXPECT_EQ(reader->entry_name(1), "ppt/");
    EXPECT_TRUE(reader->is_directory(1));
    EXPECT_FALSE(reader->is_directory(2));
    // Lookups match the exact name: a different case or a leading slash finds nothing.
    EXPECT_EQ(reader->find_entry("A.xml"), 2u);
    EXPECT_EQ(reader->find_entry("a.xml"), std::nullopt);
    EXPECT_EQ(reader->find_entry("/A.xml"), std::nullopt);
    auto stat = reader->entry_stat(2);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->method, ZIP_CM_STORE);
    EXPECT_EQ(stat->mtime, testing::fixture_time());
}

// A missing entry is a success with no value for both text and bytes; bytes come back raw even
// when they are not UTF-8, while text refuses them; and the required read turns absence into a zip
// error.
TEST(ReadArchive, AbsenceAndFailureRulesOfTextAndBytes) {
    const std::string bad_utf8 = "a\xff" "b";
    auto reader = open_entries({{"t.xml", "<a/>"}, {"bin", bad_utf8}});
    EXPECT_EQ(read_archive_text(reader, "t.xml").value(), "<a/>");
    EXPECT_EQ(read_archive_text(reader, "none.xml").value(), std::nullopt);
    EXPECT_EQ(read_archive_bytes(reader, "none.xml").value(), std::nullopt);
    EXPECT_EQ(read_archive_bytes(reader, "bin").value(), bad_utf8);
    auto text = read_archive_text(reader, "bin");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().display(), "io error: stream did not contain valid UTF-8");
    EXPECT_EQ(read_required_archive_bytes(reader, "none.xml").error().display(),
              "zip error: specified file not found in archive");
}

TEST(ReadArchive, UnopenableEntryIsAbsentAsTextButZipAsBytes) {
    // Rewrites the entry's compression method to a number the reader cannot open. The archive
    // still opens, and only reading the entry shows the problem.
    auto reader = PackageReader::open_buffer(testing::with_method(testing::zip_bytes({{"t.xml", "<a/>"}}), 97));
    ASSERT_TRUE(reader);
    // Text treats an entry it cannot open as absent, while bytes report it as a Zip error.
    EXPECT_EQ(read_archive_text(*reader, "t.xml").value(), std::nullopt);
    auto bytes = read_archive_bytes(*reader, "t.xml");
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind, ErrorKind::Zip);
}

TEST(ReadArchive, DamagedDataIsAnIoError) {
    const std::string content(1000, 'x');
    // The entry is stored uncompressed, so changing one x in its data leaves the headers and the
    // recorded CRC alone; the archive opens, and only the read sees the mismatch.
    auto damaged = testing::with_bytes_replaced(testing::zip_bytes({{"t.xml", content, false}}), "xxxx", "xyxx");
    auto reader = PackageReader::open_buffer(damaged);
    ASSERT_TRUE(reader);
    auto text = read_archive_text(*reader, "t.xml");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().display(), "io error: CRC error");
}

TEST(Relationships, ReadFromThePackageOrEmpty) {
    // Relationships are read from the part's .rels beside it; a part without one gives an empty
    // list, not an error.
    auto reader = open_entries({{"ppt/_rels/presentation.xml.rels",
                                 "<Relationships><Relationship Id=\"rId1\" Type=\"t\" Target=\"x\"/></Relationships>"}});
    EXPECT_EQ(read_relationships(reader, "ppt/presentation.xml").value().size(), 1u);
    EXPECT_TRUE(read_relationships(reader, "ppt/slides/slide1.xml").value().empty());
}

TEST(SlideOrder, RelationshipIdsOfTheSlideIdList) {
    // Ids come from every p:sldId in document order, including the one under p:notes, from
    // whichever prefixed id attribute it has, with entities decoded ("a&amp;b" gives "a&b"). The
    // unprefixed sldId gives nothing.
    const auto ids = slide_relationship_ids_in_presentation(
        "<p:presentation><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId3\"/><p:sldId id=\"257\" x:id=\"a&amp;b\"/>"
        "<sldId id=\"1\"/></p:sldIdLst><p:notes><p:sldId r:id=\"rId9\"></p:sldId></p:notes></p:presentation>");
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<std::string>{"rId3", "a&b", "rId9"}));
    // Mismatched tags give an Xml error.
    EXPECT_EQ(slide_relationship_ids_in_presentation("<a></b>").error().kind, ErrorKind::Xml);
}

// Every slide id shares the number 300, so only the r:id values and their order matter.
std::string presentation_xml(const std::vector<std::string>& ids) {
    std::string xml = "<p:presentation xmlns:r=\"r\"><p:sldIdLst>";
    for (const auto& id : ids) xml += "<p:sldId id=\"300\" r:id=\"" + id + "\"/>";
    return xml + "</p:sldIdLst></p:presentation>";
}

// Every relationship gets the same slide type; only the ids and targets differ between cases.
std::string presentation_rels(const std::vector<std::pair<std::string, std::string>>& id_targets) {
    std::string xml = "<Relationships>";
    for (const auto& [id, target] : id_targets) {
        xml += "<Relationship Id=\"" + id + "\" Type=\"http://x/relationships/slide\" Target=\"" + target + "\"/>";
    }
    return xml + "</Relationships>";
}

// The listed order is used only when the list, after dropping ids that have no relationship, names
// each slide part exactly once; otherwise the slide entries are sorted naturally. A duplicate, an
// incomplete list, a target that is not a slide part or a slide part missing from the archive all
// fall back.
TEST(SlideOrder, SlideIdListWhenItNamesExactlyTheSlidesElseNaturalOrder) {
    const std::vector<std::string> slide_entries = {"ppt/slides/slide10.xml", "ppt/slides/slide2.xml",
                                                    "ppt/slides/slide1.xml"};
    const std::vector<std::string> natural = {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml",
                                              "ppt/slides/slide10.xml"};
    struct Case {
        std::string what;
        std::optional<std::string> presentation;
        std::vector<std::pair<std::string, std::string>> rels;
        std::vector<std::string> expected;
    };
    const std::vector<std::pair<std::string, std::string>> all_rels = {
        {"rId1", "slides/slide1.xml"}, {"rId2", "slides/slide2.xml"}, {"rId3", "/ppt/slides/slide10.xml"}};
    const Case cases[] = {
        {"listed order", presentation_xml({"rId3", "rId1", "rId2"}), all_rels,
         {"ppt/slides/slide10.xml", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml"}},
        {"list names two of three", presentation_xml({"rId2", "rId1"}), all_rels, natural},
        {"no presentation part", std::nullopt, all_rels, natural},
        {"duplicate id", presentation_xml({"rId1", "rId1", "rId2"}), all_rels, natural},
        {"id without relationship is skipped", presentation_xml({"rId3", "rId1", "rId2", "rId9"}), all_rels,
         {"ppt/slides/slide10.xml", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml"}},
        {"id of a missing slide part", presentation_xml({"rId3", "rId1", "rId2", "rId4"}),
         {{"rId1", "slides/slide1.xml"}, {"rId2", "slides/slide2.xml"}, {"rId3", "slides/slide10.xml"},
          {"rId4", "slides/slide4.xml"}},
         natural},
        {"id of another type", presentation_xml({"rId3", "rId1", "rId4"}),
         {{"rId1", "slides/slide1.xml"}, {"rId3", "slides/slide10.xml"}}, natural},
        {"target not a slide part", presentation_xml({"rId1", "rId2", "rId3"}),
         {{"rId1", "slides/slide1.xml"}, {"rId2", "slides/slide2.xml"}, {"rId3", "slides/other.xml"}}, natural},
    };
    // The slide entries go in unsorted (10, 2, 1) so that natural order is visible, and slide1's
    // .rels entry shows that relationship parts are not counted as slides.
    for (const auto& c : cases) {
        std::vector<FixtureEntry> entries = {{"ppt/slides/_rels/slide1.xml.rels", "<Relationships/>"}};
        for (const auto& name : slide_entries) entries.push_back({name, "<p:sld/>"});
        if (c.presentation) entries.push_back({"ppt/presentation.xml", *c.presentation});
        entries.push_back({"ppt/_rels/presentation.xml.rels", presentation_rels(c.rels)});
        auto reader = open_entries(entries);
        auto slides = slide_parts(reader);
        ASSERT_TRUE(slides) << c.what;
        EXPECT_EQ(*slides, c.expected) << c.what;
    }
}

TEST(SlideOrder, SlidesAndErrors) {
    auto reader = open_entries({{"ppt/presentation.xml", presentation_xml({"rId2", "rId1"})},
                                {"ppt/_rels/presentation.xml.rels",
                                 presentation_rels({{"rId1", "slides/slide1.xml"}, {"rId2", "slides/slide2.xml"}})},
                                {"ppt/slides/slide1.xml", ""},
                                {"ppt/slides/slide2.xml", ""}});
    // The list's order 2, 1 wins over natural order, and the empty slide contents show that slide
    // parts are not parsed here.
    EXPECT_EQ(slide_parts(reader).value(), (std::vector<std::string>{"ppt/slides/slide2.xml", "ppt/slides/slide1.xml"}));

    // A malformed presentation is an Xml error; an empty list in a package with no slide entries
    // gives an empty result.
    auto malformed = open_entries({{"ppt/presentation.xml", "<p:presentation></p:sldIdLst>"}});
    EXPECT_EQ(slide_parts(malformed).error().kind, ErrorKind::Xml);
    auto empty = open_entries({{"ppt/presentation.xml", presentation_xml({})}});
    EXPECT_TRUE(slide_parts(empty).value().empty());
}

}  // namespace
}  // namespace velbrix
