// Hostile inputs and paths at the package layer: entry names that are not UTF-8, parts too
// large to hold, inputs and outputs that are not regular files, the longest output names,
// and outputs held back until the caller commits them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

using testing::FixtureEntry;
using testing::TempDir;

// A package whose entry "ppt/media/XY.bin" has the stored name bytes `raw` instead of "XY"
// (same length), with the UTF-8 flag clear as the fixture writes ASCII names.
std::string package_with_raw_name(const std::string& raw) {
    // The replacement keeps the name's length, so every header offset in the archive stays valid.
    return testing::with_bytes_replaced(testing::zip_bytes({{"ppt/media/XY.bin", "data"}, {"a.xml", "<a/>"}}), "XY",
                                        raw);
}

// The reader must report the decoded name, keep the raw bytes, and find the entry by its decoded
// name.
TEST(HardeningNames, NamesWithoutTheUtf8FlagReadAsCp437) {
    struct Case {
        std::string raw;
        std::string decoded;
    };
    const std::vector<Case> cases = {
        {"\x84\x94", "ppt/media/\xC3\xA4\xC3\xB6.bin"},           // CP437 "äö"
        {"\xC3\xA4", "ppt/media/\xE2\x94\x9C\xC3\xB1.bin"},       // UTF-8 bytes without the flag, as zipfile reads them
        {"\x01\x7F", "ppt/media/\x01\x7F.bin"},                   // control bytes stay themselves
        {"\xFE\xFF", "ppt/media/\xE2\x96\xA0\xC2\xA0.bin"},
    };
    for (const Case& c : cases) {
        auto reader = PackageReader::open_buffer(package_with_raw_name(c.raw));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->entry_name(0), c.decoded);
        EXPECT_EQ(reader->entry_raw_name(0), "ppt/media/" + c.raw + ".bin");
        // Lookup matches against the decoded name, the same text entry_name returns.
        EXPECT_EQ(reader->find_entry(c.decoded), 0u);
    }
}

// Replacing a part addressed by its decoded name must still write the original stored name bytes
// under both copy policies.
TEST(HardeningNames, CopiesKeepTheStoredNameBytes) {
    TempDir dir;
    testing::write_file(dir.path("in.pptx"), package_with_raw_name("\x84\x94"));
    auto reader = PackageReader::open(dir.path("in.pptx"));
    ASSERT_TRUE(reader);
    for (CopyPolicy policy : {CopyPolicy::RawCopy, CopyPolicy::ReEncodingCopy}) {
        WriteRequest request{*reader, dir.path("out.pptx"), {}, {}, {}, policy};
        request.replaced.emplace("ppt/media/\xC3\xA4\xC3\xB6.bin", "new");
        ASSERT_TRUE(write_package(request));
        const auto headers = testing::read_headers(dir.path("out.pptx"));
        ASSERT_EQ(headers.size(), 2u);
        // The output header carries the raw name bytes, not their decoded UTF-8.
        EXPECT_EQ(headers[0].name, "ppt/media/\x84\x94.bin");
        EXPECT_EQ(headers[0].content, "new");
    }
}

// A part one byte over part_size_limit is refused by both the bytes reader and the text reader,
// with an error naming the part. A small part in the same package still reads.
TEST(HardeningParts, PartsPastTheLimitAreRefusedByName) {
    const std::string big(part_size_limit + 1, '\0');
    const std::string honest = testing::zip_bytes({{"ppt/slides/slide1.xml", big}, {"a.xml", "<a/>"}});
    // The same entry with both headers claiming 4096 bytes: the size is counted as it is read.
    const std::string lying =
        testing::with_bytes_replaced(honest, std::string("\x01\x00\x00\x10", 4), std::string("\x00\x10\x00\x00", 4));
    // Guards that the byte replacement found its target, so the second package really differs from
    // the first.
    ASSERT_NE(lying, honest);
    const std::string refusal = "invalid input: part ppt/slides/slide1.xml is larger than the limit of 268435456 "
                                "bytes for a part held in memory";
    // The lying package shows the limit holds against the bytes actually read, not the sizes the
    // headers claim.
    for (const std::string& package : {honest, lying}) {
        auto reader = PackageReader::open_buffer(package);
        ASSERT_TRUE(reader);
        auto bytes = read_archive_bytes(*reader, "ppt/slides/slide1.xml");
        ASSERT_FALSE(bytes);
        EXPECT_EQ(bytes.error().display(), refusal);
        auto text = read_archive_text(*reader, "ppt/slides/slide1.xml");
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().display(), refusal);
        EXPECT_TRUE(read_archive_bytes(*reader, "a.xml"));
    }
    // Streaming has no limit.
    auto reader = PackageReader::open_buffer(honest);
    ASSERT_TRUE(reader);
    std::uint64_t streamed = 0;
    // read_entry_chunks hands the entry over piece by piece. The summed chunk sizes must reach the
    // full length, one byte past the limit.
    ASSERT_TRUE(reader->read_entry_chunks(0, [&](std::string_view chunk) { streamed += chunk.size(); }));
    EXPECT_EQ(streamed, big.size());
}

TEST(HardeningFiles, OnlyRegularFilesAreRead) {
    TempDir dir;
    // Opening a FIFO for reading blocks until a writer appears, so a reader that opened it would
    // hang here instead of failing.
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string display;
    };
    // FIFOs and devices get the "is not a regular file" text, while a directory reports the OS
    // error 21 text with its path.
    const std::vector<Case> cases = {
        {dir.path("fifo"), "io error: " + dir.path("fifo") + " is not a regular file"},
        {"/dev/zero", "io error: /dev/zero is not a regular file"},
        {dir.root().string(), "io error: Is a directory (os error 21): " + dir.root().string()},
    };
    for (const Case& c : cases) {
        auto reader = PackageReader::open(c.path);
        ASSERT_FALSE(reader) << c.path;
        EXPECT_EQ(reader.error().display(), c.display);
        auto copied = roundtrip_package(c.path, dir.path("out.pptx"));
        ASSERT_FALSE(copied) << c.path;
        EXPECT_EQ(copied.error().display(), c.display);
    }
    // Only the FIFO remains, so the failed round trips left no output and no temporary file
    // behind.
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"fifo"});
}

// Output paths that exist but are not regular files are refused the same way by prepare_output, by
// writing with a replaced part, and by round-tripping.
TEST(HardeningFiles, OutputsThatAreNotRegularFilesAreRefused) {
    TempDir dir;
    const auto input = testing::write_zip(dir.path("in.pptx"), {{"a.xml", "<a/>"}});
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path("sub"));
    struct Case {
        std::string output;
        std::string display;
    };
    const std::vector<Case> cases = {
        {dir.path("fifo"), "io error: " + dir.path("fifo") + " is not a regular file"},
        {"/dev/null", "io error: /dev/null is not a regular file"},
        {dir.path("sub"), "io error: Is a directory (os error 21): " + dir.path("sub")},
    };
    auto reader = PackageReader::open(input);
    ASSERT_TRUE(reader);
    for (const Case& c : cases) {
        EXPECT_EQ(prepare_output(c.output).error().display(), c.display);
        auto written = write_package_with_replaced_part(*reader, c.output, "a.xml", "<b/>");
        ASSERT_FALSE(written) << c.output;
        EXPECT_EQ(written.error().display(), c.display);
        auto copied = roundtrip_package(input, c.output);
        ASSERT_FALSE(copied) << c.output;
        EXPECT_EQ(copied.error().display(), c.display);
    }
    // The FIFO and /dev/null keep their file types, so none of the refused writes replaced them
    // with a regular file.
    struct stat st {};
    ASSERT_EQ(::stat(dir.path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // No temporary files are left beside the input.
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"fifo", "in.pptx", "sub"}));
}

// Names of 249, 250 and 255 bytes must all work for both writing and round-tripping. 255 bytes is
// the usual longest file name on Linux file systems.
TEST(HardeningFiles, EveryLegalOutputNameWorks) {
    TempDir dir;
    const auto input = testing::write_zip(dir.path("in.pptx"), {{"a.xml", "<a/>"}});
    auto reader = PackageReader::open(input);
    ASSERT_TRUE(reader);
    for (std::size_t length : {249u, 250u, 255u}) {
        const std::string name(length, 'n');
        ASSERT_TRUE(write_package_with_replaced_part(*reader, dir.path(name), "a.xml", "<b/>")) << length;
        ASSERT_TRUE(roundtrip_package(input, dir.path(name))) << length;
        // Each output is removed, so the final listing proves nothing else was left behind.
        std::filesystem::remove(dir.path(name));
    }
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"in.pptx"});
}

// While an OutputCommit is alive, outputs are held back. They take their paths only when commit()
// succeeds, and dropping the object uncommitted leaves every path as it was.
TEST(HardeningCommit, OutputsWaitForTheCommit) {
    TempDir dir;
    const auto input = testing::write_zip(dir.path("in.pptx"), {{"a.xml", "<a/>"}});
    testing::write_file(dir.path("out.pptx"), "previous");
    auto reader = PackageReader::open(input);
    ASSERT_TRUE(reader);
    {
        OutputCommit dropped;
        ASSERT_TRUE(write_package_with_replaced_part(*reader, dir.path("out.pptx"), "a.xml", "<b/>"));
        ASSERT_TRUE(roundtrip_package(input, dir.path("copy.pptx")));
        // The old content stays while the commit is still open.
        EXPECT_EQ(testing::read_file(dir.path("out.pptx")), "previous");
    }
    // The dropped commit left out.pptx with its old content, and copy.pptx never appeared.
    EXPECT_EQ(testing::read_file(dir.path("out.pptx")), "previous");
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"in.pptx", "out.pptx"}));
    {
        OutputCommit committed;
        ASSERT_TRUE(write_package_with_replaced_part(*reader, dir.path("out.pptx"), "a.xml", "<b/>"));
        ASSERT_TRUE(roundtrip_package(input, dir.path("copy.pptx")));
        EXPECT_EQ(testing::read_file(dir.path("out.pptx")), "previous");
        // Only after this call do both outputs take their places.
        ASSERT_TRUE(committed.commit());
    }
    EXPECT_EQ(testing::read_headers(dir.path("out.pptx"))[0].content, "<b/>");
    // The round trip reproduces the input byte for byte.
    EXPECT_EQ(testing::read_file(dir.path("copy.pptx")), testing::read_file(input));
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"copy.pptx", "in.pptx", "out.pptx"}));
    // Without an open commit an output is in place at once.
    ASSERT_TRUE(write_package_with_replaced_part(*reader, dir.path("now.pptx"), "a.xml", "<c/>"));
    // With no OutputCommit alive, the write lands at once.
    EXPECT_EQ(testing::read_headers(dir.path("now.pptx"))[0].content, "<c/>");
}

}  // namespace
}  // namespace velbrix
