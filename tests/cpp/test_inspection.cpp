/*
 * Tests package inspection: classifying parts by name, reading a zip into a manifest of parts
 * sorted by name with size, SHA-256 digest and kind, and rendering manifests as JSON. Fixture
 * helpers build archives on disk or in memory. inspect_package opens a path, while inspect_archive
 * takes an already opened PackageReader plus the path to record. Any bad entry fails the whole
 * inspection. A corpus test runs only when decks are found, checking that each one inspects,
 * copies byte for byte, and keeps its manifest when rewritten under both copy policies.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "velbrix_core/xml_package_helpers/package/package_manifest.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "zip_fixture.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_order.hpp"

namespace velbrix {
namespace {

using testing::FixtureEntry;
using testing::TempDir;

// Digest the tests expect for every part with no bytes: the empty file and the directory entry
// alike.
constexpr std::string_view empty_sha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The first matching rule wins, so a .rels part under _rels is relationships even when it names
// vbaProject.bin. The .xml rule comes before media, and it is case-sensitive: "slide1.XML" falls
// through to binary. Media, by contrast, takes "image1.PNG" and the bare "ppt/media/" prefix.
TEST(PartKinds, FirstMatchingRuleByName) {
    const std::pair<std::string, std::string> cases[] = {
        {"ppt/slides/_rels/slide1.xml.rels", "relationships"},
        {"ppt/vbaProject.bin", "vba"},
        {"xl/vbaProject.bin", "vba"},
        {"ppt/_rels/vbaProject.bin.rels", "relationships"},
        {"ppt/media/image1.xml", "xml"},
        {"[Content_Types].xml", "xml"},
        {"ppt/media/image1.PNG", "media"},
        {"ppt/media/", "media"},
        {"ppt/embeddings/oleObject1.bin", "embedding"},
        {"ppt/", "binary"},
        {"docProps/thumbnail.jpeg", "binary"},
        {"ppt/slides/slide1.XML", "binary"},
    };
    for (const auto& [name, kind] : cases) {
        // part_kind_names is indexed by the enum value, so its order must follow PartKind's.
        EXPECT_EQ(part_kind_names[static_cast<std::size_t>(part_kind_of(name))], kind) << name;
    }
}

// The entries are written out of order. The manifest orders names by bytes, so uppercase "A.xml"
// comes before "a.xml", and "ppt/" sorts last. The 100000-byte part checks that sizes are not
// truncated.
TEST(Inspection, RecordsSortedByteWiseWithSizesAndDigests) {
    TempDir dir;
    const auto path = testing::write_zip(
        dir.path("p.pptx"),
        {{"b.xml", "abc"}, {"A.xml", "", false}, {"a.xml", std::string(100000, 'z')}, {"ppt/", ""}});
    auto manifest = inspect_package(path);
    ASSERT_TRUE(manifest) << manifest.error().display();
    EXPECT_EQ(manifest->path, path);
    ASSERT_EQ(manifest->parts.size(), 4u);
    const std::vector<std::string> names = {manifest->parts[0].name, manifest->parts[1].name,
                                            manifest->parts[2].name, manifest->parts[3].name};
    EXPECT_EQ(names, (std::vector<std::string>{"A.xml", "a.xml", "b.xml", "ppt/"}));
    EXPECT_EQ(manifest->parts[0].size, 0u);
    EXPECT_EQ(manifest->parts[0].sha256, empty_sha256);
    EXPECT_EQ(manifest->parts[1].size, 100000u);
    EXPECT_EQ(manifest->parts[2].sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(manifest->parts[3].sha256, empty_sha256);
    EXPECT_EQ(manifest->parts[3].kind, PartKind::Binary);
    // A single part renders with two-space indents, fields in the order name, size, sha256, kind,
    // and no trailing newline.
    EXPECT_EQ(render_json(manifest->parts[2]),
              "{\n  \"name\": \"b.xml\",\n  \"size\": 3,\n  \"sha256\": "
              "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\",\n  \"kind\": \"xml\"\n}");
}

// The path is recorded exactly as given, not resolved. The working directory is restored right
// after the call, before any ASSERT can leave the process in the temporary directory.
TEST(Inspection, EmptyArchiveRelativePathAndVba) {
    TempDir dir;
    testing::write_file(dir.path("empty.pptx"), testing::empty_zip_bytes());
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.root());
    auto manifest = inspect_package("./empty.pptx");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->path, "./empty.pptx");
    EXPECT_TRUE(manifest->parts.empty());
    EXPECT_EQ(render_json(*manifest), "{\n  \"path\": \"./empty.pptx\",\n  \"parts\": []\n}");

    // has_vba counts only the project binary itself; a relationships part named after it does not
    // count.
    auto with_vba = PackageReader::open_buffer(testing::zip_bytes({{"ppt/vbaProject.bin", "m"}}));
    auto rels_only = PackageReader::open_buffer(testing::zip_bytes({{"ppt/_rels/vbaProject.bin.rels", "r"}}));
    EXPECT_TRUE(has_vba(inspect_archive(*with_vba, "x").value()));
    EXPECT_FALSE(has_vba(inspect_archive(*rels_only, "x").value()));
}

// No partial manifest is returned. One case alters content bytes so the stored CRC no longer
// matches. The other sets an unsupported compression method on an otherwise valid entry.
TEST(Inspection, FailsWholeOnABadEntry) {
    const std::string content(1000, 'x');
    struct Case {
        std::string bytes;
        std::string display;
    };
    const Case cases[] = {
        {testing::with_bytes_replaced(testing::zip_bytes({{"t.xml", content, false}}), "xxxx", "xyxx"),
         "io error: CRC error"},
        {testing::with_method(testing::zip_bytes({{"t.xml", content}}), 97), "zip error: Compression method not supported"},
    };
    for (const auto& c : cases) {
        auto reader = PackageReader::open_buffer(c.bytes);
        ASSERT_TRUE(reader);
        auto manifest = inspect_archive(*reader, "p");
        ASSERT_FALSE(manifest);
        EXPECT_EQ(manifest.error().display(), c.display);
    }
    // A missing file reports the OS error together with the path.
    EXPECT_EQ(inspect_package("/nonexistent/deck.pptx").error().display(),
              "io error: No such file or directory (os error 2): /nonexistent/deck.pptx");
}

// The decks of the shared corpus, when it is present on this machine.
std::vector<std::filesystem::path> corpus_decks() {
    // The environment variable overrides the default directory. With the error_code overload, a
    // missing directory yields an empty list instead of an exception, and the test then skips.
    // Sorting gives a stable order.
    const char* configured = std::getenv("VELBRIX_CORPUS");
    const std::filesystem::path root = configured ? configured : "/work/shared/corpus/pptx";
    std::vector<std::filesystem::path> decks;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(root, error)) {
        if (item.path().extension() == ".pptx") decks.push_back(item.path());
    }
    std::sort(decks.begin(), decks.end());
    return decks;
}

// Every real deck inspects, round-trips byte for byte, and keeps its manifest through a raw
// and a re-encoding rewrite.
TEST(Corpus, InspectRoundtripAndRewriteEveryDeck) {
    const auto decks = corpus_decks();
    if (decks.empty()) GTEST_SKIP() << "no corpus (set VELBRIX_CORPUS)";
    TempDir dir;
    for (const auto& deck : decks) {
        SCOPED_TRACE(deck.string());
        auto manifest = inspect_package(deck.string());
        ASSERT_TRUE(manifest) << manifest.error().display();
        EXPECT_FALSE(manifest->parts.empty());
        // The round-tripped copy must match the original deck byte for byte.
        auto copy = roundtrip_package(deck.string(), dir.path("copy.pptx"));
        ASSERT_TRUE(copy) << copy.error().display();
        EXPECT_EQ(copy->parts.size(), manifest->parts.size());
        EXPECT_EQ(testing::read_file(dir.path("copy.pptx")), testing::read_file(deck.string()));
        auto reader = PackageReader::open(deck.string());
        ASSERT_TRUE(reader);
        EXPECT_TRUE(slide_parts(*reader));
        for (CopyPolicy policy : {CopyPolicy::RawCopy, CopyPolicy::ReEncodingCopy}) {
            // Under both policies the rewrite must keep the part count and the rendered manifest,
            // meaning names, sizes, digests and kinds are unchanged.
            auto facts = write_package({*reader, dir.path("rewritten.pptx"), {}, {}, {}, policy});
            ASSERT_TRUE(facts) << facts.error().display();
            EXPECT_EQ(facts->part_count, manifest->parts.size());
            auto rewritten = inspect_package(dir.path("rewritten.pptx"));
            ASSERT_TRUE(rewritten);
            EXPECT_EQ(render_json(rewritten->parts), render_json(manifest->parts));
        }
    }
}

}  // namespace
}  // namespace velbrix
