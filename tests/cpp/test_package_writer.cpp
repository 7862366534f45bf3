/*
 * Tests how a package is written from a PackageReader and a WriteRequest, to a file or to memory.
 * A request can replace, remove, make (by callback) and append entries, and its CopyPolicy decides
 * how every other entry is copied. The output's zip headers are read back and compared field by
 * field with the input's, to tell a raw copy from a re-encoded entry or a re-created directory.
 * File writes go through a temporary file in the output's directory. The tests check that failures
 * leave an existing output unchanged and that no temporaries remain. Further tests cover
 * SlideEditor choosing a policy from the kind of change, locating slides, and its opening order,
 * along with prepare_output and roundtrip_package.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>

#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

using testing::EntryHeaderFields;
using testing::FixtureEntry;
using testing::TempDir;

// The fixture has repeated compressible XML, a directory entry, a slide, a slide relationship part
// and two binary parts. The false flag has the fixture store an entry uncompressed, as the
// stored-replacement test below shows.
std::vector<FixtureEntry> sample_entries() {
    std::string media(3000, '\0');
    // Fills the media with a fixed, varying byte pattern so that its data is neither empty nor
    // uniform.
    for (std::size_t i = 0; i < media.size(); ++i) media[i] = static_cast<char>((i * 7919) % 251);
    std::string types = "<Types>";
    for (int i = 0; i < 50; ++i) types += "<Default Extension=\"x\" ContentType=\"y\"/>";
    return {
        {"[Content_Types].xml", types + "</Types>"},
        {"ppt/", ""},
        {"ppt/slides/slide1.xml", "<p:sld>old old old old old old</p:sld>"},
        {"ppt/media/image1.png", media, false},
        {"ppt/vbaProject.bin", "macro", false},
        {"ppt/slides/_rels/slide1.xml.rels", "<Relationships></Relationships>"},
    };
}

// Throws when the name is absent, so a missing entry fails the test with its name instead of
// reading past the vector.
const EntryHeaderFields& header_named(const std::vector<EntryHeaderFields>& headers, const std::string& name) {
    for (const auto& h : headers) {
        if (h.name == name) return h;
    }
    throw std::runtime_error("no entry " + name);
}

// These are the three ways an entry can reach the output: its header and data copied as they are,
// its compressed data kept under a new header, or a directory entry written anew.
enum class Written { Raw, ReEncoded, Recreated };

// Under a raw copy, every compared header field matches the input, including the time, the host
// system and the external attributes.
void expect_raw(const EntryHeaderFields& in, const EntryHeaderFields& out) {
    EXPECT_EQ(out.method, in.method) << in.name;
    EXPECT_EQ(out.mtime, in.mtime) << in.name;
    EXPECT_EQ(out.opsys, in.opsys) << in.name;
    EXPECT_EQ(out.attributes, in.attributes) << in.name;
    EXPECT_EQ(out.crc, in.crc) << in.name;
    EXPECT_EQ(out.size, in.size) << in.name;
    EXPECT_EQ(out.compressed, in.compressed) << in.name;
}

// Same compressed data and method; only the time and the mode are new.
void expect_reencoded(const EntryHeaderFields& in, const EntryHeaderFields& out) {
    // The time becomes the DOS epoch and the host becomes Unix. The attributes hold the
    // regular-file mode 0644 in their upper 16 bits, following the zip convention for Unix modes.
    EXPECT_EQ(out.method, in.method) << in.name;
    EXPECT_EQ(out.mtime, testing::dos_epoch()) << in.name;
    EXPECT_EQ(out.opsys, ZIP_OPSYS_UNIX) << in.name;
    EXPECT_EQ(out.attributes, 0100644u << 16) << in.name;
    EXPECT_EQ(out.crc, in.crc) << in.name;
    EXPECT_EQ(out.size, in.size) << in.name;
    EXPECT_EQ(out.compressed, in.compressed) << in.name;
}

// A re-created directory is stored, dated at the epoch and has size 0, with the directory mode
// 040755 in the upper 16 bits; its CRC and host system are not compared.
void expect_recreated_directory(const EntryHeaderFields& out) {
    EXPECT_EQ(out.method, ZIP_CM_STORE) << out.name;
    EXPECT_EQ(out.mtime, testing::dos_epoch()) << out.name;
    EXPECT_EQ(out.attributes, 040755u << 16) << out.name;
    EXPECT_EQ(out.size, 0u) << out.name;
}

void expect_written(Written how, const EntryHeaderFields& in, const EntryHeaderFields& out) {
    if (how == Written::Raw) expect_raw(in, out);
    if (how == Written::ReEncoded) expect_reencoded(in, out);
    if (how == Written::Recreated) expect_recreated_directory(out);
}

// Each row holds a policy, how it writes ordinary files and directory entries, and whether the
// replaced slide keeps the input entry's time instead of the epoch.
struct PolicyCase {
    CopyPolicy policy;
    Written files;
    Written directories;
    bool replaced_keeps_time;
};

// Only InMemoryCopy keeps the replaced entry's time. ReEncodingCopyWithRemovals re-encodes the
// directory entry like a file, while the other two re-encoding rows re-create it.
const PolicyCase policy_cases[] = {
    {CopyPolicy::RawCopy, Written::Raw, Written::Raw, false},
    {CopyPolicy::CopyWithRecreatedDirectories, Written::Raw, Written::Recreated, false},
    {CopyPolicy::ReEncodingCopy, Written::ReEncoded, Written::Recreated, false},
    {CopyPolicy::ReEncodingCopyWithRemovals, Written::ReEncoded, Written::ReEncoded, false},
    {CopyPolicy::InMemoryCopy, Written::Raw, Written::Raw, true},
};

// The output keeps the input order, with the removed relationship part gone and the appended
// entries last in request order. The replacement for a name not in the input adds no entry. The
// replaced slide is deflated with mode 0644 whatever the policy.
void expect_policy_output(const PolicyCase& c, const std::vector<EntryHeaderFields>& in,
                          const std::vector<EntryHeaderFields>& out) {
    const std::vector<std::string> expected_names = {"[Content_Types].xml",  "ppt/", "ppt/slides/slide1.xml",
                                                     "ppt/media/image1.png", "ppt/vbaProject.bin", "ppt/new.xml",
                                                     "ppt/empty.xml"};
    std::vector<std::string> names;
    for (const auto& h : out) names.push_back(h.name);
    EXPECT_EQ(names, expected_names);
    for (const auto& name : {"[Content_Types].xml", "ppt/media/image1.png", "ppt/vbaProject.bin"}) {
        expect_written(c.files, header_named(in, name), header_named(out, name));
    }
    expect_written(c.directories, header_named(in, "ppt/"), header_named(out, "ppt/"));

    const auto& replaced = header_named(out, "ppt/slides/slide1.xml");
    EXPECT_EQ(replaced.content, "<p:sld>new</p:sld>");
    EXPECT_EQ(replaced.method, ZIP_CM_DEFLATE);
    EXPECT_EQ(replaced.mtime, c.replaced_keeps_time ? testing::fixture_time() : testing::dos_epoch());
    EXPECT_EQ(replaced.attributes, 0100644u << 16);
    for (const auto& name : {"ppt/new.xml", "ppt/empty.xml"}) {
        const auto& appended = header_named(out, name);
        EXPECT_EQ(appended.mtime, testing::dos_epoch());
        EXPECT_EQ(appended.attributes, 0100644u << 16);
    }
    EXPECT_EQ(header_named(out, "ppt/new.xml").method, ZIP_CM_DEFLATE);
    EXPECT_EQ(header_named(out, "ppt/new.xml").content, "<new/>");
    EXPECT_EQ(header_named(out, "ppt/empty.xml").size, 0u);
}

// The aggregate order is input, output, replaced, removed, appended and policy.
WriteRequest sample_request(const PackageReader& input, const std::string& output, CopyPolicy policy) {
    WriteRequest request{input, output, {}, {}, {}, policy};
    request.replaced.emplace("ppt/slides/slide1.xml", "<p:sld>new</p:sld>");
    // No input entry has this name, so the output names checked above show that it is dropped.
    request.replaced.emplace("ppt/not-in-the-input.xml", "ignored");
    request.removed.insert("ppt/slides/_rels/slide1.xml.rels");
    request.appended = {{"ppt/new.xml", "<new/>"}, {"ppt/empty.xml", ""}};
    return request;
}

// Every policy writes to the same out.pptx, replacing the previous run's file. part_count is 7:
// six input entries, minus one removed, plus two appended. has_vba comes from ppt/vbaProject.bin.
TEST(PackageWriter, EveryPolicyWritesTheHeadersOfItsRow) {
    TempDir dir;
    const auto input_path = testing::write_zip(dir.path("in.pptx"), sample_entries());
    const auto in = testing::read_headers(input_path);
    auto reader = PackageReader::open(input_path);
    ASSERT_TRUE(reader);
    for (const auto& c : policy_cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        const std::string output = dir.path("out.pptx");
        auto facts = write_package(sample_request(*reader, output, c.policy));
        ASSERT_TRUE(facts) << facts.error().display();
        EXPECT_EQ(facts->part_count, 7u);
        EXPECT_TRUE(facts->has_vba);
        expect_policy_output(c, in, testing::read_headers(output));
    }
    // An empty output path is given for a memory write; its headers must match the InMemoryCopy
    // row.
    auto bytes = write_package_to_memory(sample_request(*reader, "", CopyPolicy::InMemoryCopy));
    ASSERT_TRUE(bytes);
    expect_policy_output(policy_cases[4], in, testing::read_headers_from_bytes(*bytes));
    // Only the input and the last output remain, so no temporary file was left behind by any run.
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"in.pptx", "out.pptx"}));
}

// A raw copy of a package that libzip wrote reproduces it byte for byte: every header field
// and the data, through the file and through memory. Stored data is copied with the CRC of
// its header, unchecked and not recomputed, so a stored entry whose bytes no longer match
// its CRC is copied as it is, as a file copy would.
TEST(PackageWriter, RawCopyOfALibzipPackageIsByteIdentical) {
    // A 3 MiB buffer of varying bytes makes the copy span many blocks, not a single small read.
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string package = testing::zip_bytes({
        {"[Content_Types].xml", sample_entries()[0].bytes},
        {"ppt/", ""},
        {"ppt/media/big.bin", big, false},
        {"ppt/media/one.bin", "1", false},
        {"ppt/media/empty.bin", "", false},
        {"ppt/media/\xc3\xbc.bin", "stored and corrupted later", false},
    });
    // Changes the stored data without touching its CRC, so the header no longer matches the bytes.
    const std::string corrupted =
        testing::with_bytes_replaced(package, "stored and corrupted later", "STORED and corrupted later");
    TempDir dir;
    // Both the intact package and the corrupted one must come out identical to their input.
    for (const std::string& input : {package, corrupted}) {
        testing::write_file(dir.path("in.pptx"), input);
        auto reader = PackageReader::open(dir.path("in.pptx"));
        ASSERT_TRUE(reader);
        auto facts = write_package({*reader, dir.path("out.pptx"), {}, {}, {}, CopyPolicy::RawCopy});
        ASSERT_TRUE(facts) << facts.error().display();
        EXPECT_TRUE(testing::read_file(dir.path("out.pptx")) == input);
        auto bytes = write_package_to_memory({*reader, "", {}, {}, {}, CopyPolicy::InMemoryCopy});
        ASSERT_TRUE(bytes) << bytes.error().display();
        EXPECT_TRUE(*bytes == input);
    }
}

// Replacing a stored entry keeps the STORE method for the new content; the package has two parts
// and no vbaProject.bin.
TEST(PackageWriter, StoredReplacedEntryStaysStored) {
    auto reader = PackageReader::open_buffer(testing::zip_bytes({{"a.xml", "old", false}, {"b.xml", "b"}}));
    ASSERT_TRUE(reader);
    TempDir dir;
    auto facts = write_package_with_replaced_part(*reader, dir.path("out.pptx"), "a.xml", "new");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->part_count, 2u);
    EXPECT_FALSE(facts->has_vba);
    const auto out = testing::read_headers(dir.path("out.pptx"));
    EXPECT_EQ(out[0].method, ZIP_CM_STORE);
    EXPECT_EQ(out[0].content, "new");
}

// The name contains non-ASCII UTF-8 bytes. Both the reader and both policies keep them, and the
// appended name + "2" lands third in the output.
TEST(PackageWriter, NamesKeepTheirBytes) {
    const std::string name = "ppt/media/\xc3\xbc \xe2\x82\xac.png";
    auto reader = PackageReader::open_buffer(testing::zip_bytes({{name, "x"}, {"a.xml", "a"}}));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->entry_name(0), name);
    for (CopyPolicy policy : {CopyPolicy::RawCopy, CopyPolicy::ReEncodingCopy}) {
        auto bytes = write_package_to_memory({*reader, "", {{name, "y"}}, {}, {{name + "2", "z"}}, policy});
        ASSERT_TRUE(bytes);
        const auto out = testing::read_headers_from_bytes(*bytes);
        EXPECT_EQ(out[0].name, name);
        EXPECT_EQ(out[0].content, "y");
        EXPECT_EQ(out[2].name, name + "2");
    }
}

// has_vba is true for a vbaProject.bin under any directory. It is false when that name is only
// part of a relationship part's name, and false when that entry is removed. A directory entry is
// counted in part_count.
TEST(PackageWriter, VbaFactFollowsTheWrittenEntryNames) {
    struct Case {
        std::vector<FixtureEntry> entries;
        std::set<std::string, std::less<>> removed;
        std::uint64_t part_count;
        bool has_vba;
    };
    const Case cases[] = {
        {{{"xl/vbaProject.bin", "m"}, {"a.xml", ""}}, {}, 2, true},
        {{{"ppt/_rels/vbaProject.bin.rels", ""}}, {}, 1, false},
        {{{"xl/vbaProject.bin", "m"}, {"a.xml", ""}}, {"xl/vbaProject.bin"}, 1, false},
        {{{"a/", ""}, {"a/b.xml", ""}}, {}, 2, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        auto reader = PackageReader::open_buffer(testing::zip_bytes(c.entries));
        ASSERT_TRUE(reader);
        WriteRequest request{*reader, dir.path("out.zip"), {}, c.removed, {}, CopyPolicy::ReEncodingCopyWithRemovals};
        auto facts = write_package(request);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->part_count, c.part_count);
        EXPECT_EQ(facts->has_vba, c.has_vba);
    }
}

// The output path is the input path itself, while the reader stays open.
TEST(PackageWriter, EditOfAFileOntoItself) {
    TempDir dir;
    const auto path = testing::write_zip(dir.path("deck.pptx"), sample_entries());
    const auto before = testing::read_headers(path);
    {
        auto reader = PackageReader::open(path);
        ASSERT_TRUE(reader);
        auto facts = write_package_with_replaced_part(*reader, path, "ppt/slides/slide1.xml", "<p:sld>new</p:sld>");
        ASSERT_TRUE(facts) << facts.error().display();
        // The open input still reads the old package.
        EXPECT_EQ(read_archive_text(*reader, "ppt/slides/slide1.xml").value(), before[2].content);
    }
    // The entry count is unchanged, the slide (fixture index 2) is new, and the media (index 3) is
    // copied raw; only deck.pptx remains, so the temporary file was renamed over it.
    const auto after = testing::read_headers(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[2].content, "<p:sld>new</p:sld>");
    expect_raw(before[3], after[3]);
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"deck.pptx"});
}

// An existing output holding "previous" must survive each of three failures unchanged, with no
// temporary file left.
TEST(PackageWriter, FailureLeavesTheOutputAsItWas) {
    TempDir dir;
    // Two entries of the same name: the second cannot be written.
    const auto twin = testing::with_bytes_replaced(testing::zip_bytes({{"a.xml", "1"}, {"b.xml", "2"}}), "b.xml", "a.xml");
    auto reader = PackageReader::open_buffer(twin);
    ASSERT_TRUE(reader);
    testing::write_file(dir.path("out.pptx"), "previous");
    auto failed = write_package({*reader, dir.path("out.pptx"), {}, {}, {}, CopyPolicy::RawCopy});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ErrorKind::Zip);
    EXPECT_EQ(testing::read_file(dir.path("out.pptx")), "previous");
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"out.pptx"});

    // The last entry claims more data than the file holds: copying it fails while finishing.
    std::string cut = testing::zip_bytes({{"a.xml", "aaaa", false}, {"z.bin", "0123456789", false}});
    // rfind finds the last entry's central and local headers. The offsets 20 and 18 are where the
    // zip format keeps the compressed size in those two headers, and that field is overwritten
    // there.
    for (auto [signature, offset] : {std::pair{std::string("PK\x01\x02", 4), 20}, {std::string("PK\x03\x04", 4), 18}}) {
        const auto at = cut.rfind(signature);
        cut.replace(at + offset, 4, std::string("\xff\xff\x00\x00", 4));
    }
    testing::write_file(dir.path("cut.pptx"), cut);
    auto cut_reader = PackageReader::open(dir.path("cut.pptx"));
    ASSERT_TRUE(cut_reader);
    auto unfinished = write_package({*cut_reader, dir.path("out.pptx"), {}, {}, {}, CopyPolicy::RawCopy});
    ASSERT_FALSE(unfinished);
    EXPECT_EQ(testing::read_file(dir.path("out.pptx")), "previous");
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"cut.pptx", "out.pptx"}));
    // Removing the cut input lets the final listing show only out.pptx.
    std::filesystem::remove(dir.path("cut.pptx"));

    auto good = PackageReader::open_buffer(testing::zip_bytes({{"a.xml", "1"}}));
    ASSERT_TRUE(good);
    // The parent directory is not created here. The error names the temporary-file template inside
    // that missing directory, which shows where the temporary file is made.
    auto no_dir = write_package({*good, dir.path("missing/out.pptx"), {}, {}, {}, CopyPolicy::RawCopy});
    ASSERT_FALSE(no_dir);
    EXPECT_EQ(no_dir.error().display(),
              "io error: No such file or directory (os error 2): " + dir.path("missing/.velbrix-XXXXXX"));
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"out.pptx"});
}

// New contents from a size on (lowered here to 0) are deflated as they are written: a replaced,
// a made and an appended one give the package the deflated copies give, byte for byte. A
// write that fails on the way (the file size limit) is an io error and leaves no output.
TEST(PackageWriter, ContentsDeflatedAsWrittenMakeThePackageOfTheDeflatedCopies) {
    TempDir dir;
    auto reader = PackageReader::open(testing::write_zip(dir.path("in.pptx"), sample_entries()));
    ASSERT_TRUE(reader);
    const std::string large = testing::partly_random_bytes((3 << 20) + 7);
    // Builds the same request for any output and threshold: a replaced slide, a made relationship
    // part and two appended binaries, all large.
    const auto request_for = [&](const std::string& output, std::uint64_t deflated_as_written_from) {
        WriteRequest request{*reader, output, {}, {}, {}, CopyPolicy::RawCopy};
        request.replaced.emplace("ppt/slides/slide1.xml", large);
        request.made.emplace("ppt/slides/_rels/slide1.xml.rels", [&]() -> Result<std::string> { return large + "!"; });
        request.appended = {{"ppt/embeddings/oleObject1.bin", large.substr(1)}, {"ppt/media/image2.png", large}};
        request.deflate_when_written_from = deflated_as_written_from;
        return request;
    };
    // With the threshold at the maximum, no content is deflated while it is written. That output
    // is the reference the streamed file and the memory write must equal byte for byte.
    ASSERT_TRUE(write_package(request_for(dir.path("held.pptx"), std::numeric_limits<std::uint64_t>::max())));
    ASSERT_TRUE(write_package(request_for(dir.path("streamed.pptx"), 0)));
    const std::string expected = testing::read_file(dir.path("held.pptx"));
    EXPECT_TRUE(testing::read_file(dir.path("streamed.pptx")) == expected);
    auto in_memory = write_package_to_memory(request_for("", 0));
    ASSERT_TRUE(in_memory);
    EXPECT_TRUE(*in_memory == expected);
    EXPECT_TRUE(header_named(testing::read_headers(dir.path("streamed.pptx")), "ppt/embeddings/oleObject1.bin").content ==
                large.substr(1));

    // The soft file-size limit is lowered to 1 MiB and the hard limit kept. SIGXFSZ is ignored so
    // that going over the limit makes the write fail with an error rather than end the process.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit lowered{1 << 20, limit.rlim_max};
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    auto failed = write_package(request_for(dir.path("held.pptx"), 0));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous_handler);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ErrorKind::Io);
    // The error names the temporary file in the output's directory, and held.pptx keeps the bytes
    // of the earlier successful write.
    EXPECT_TRUE(failed.error().message.starts_with("File too large (os error 27): " + dir.path(".velbrix-")));
    EXPECT_TRUE(testing::read_file(dir.path("held.pptx")) == expected);
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"held.pptx", "in.pptx", "streamed.pptx"}));
}

// An XML part larger than a reader holds is refused before the output is created (or, when
// it is made while writing, as soon as it is made), whoever built it; binary parts are not
// limited. The limit is lowered here to 8 bytes.
TEST(PackageWriter, RefusesXmlPartsLargerThanAReaderHolds) {
    // Each case gives replaced, appended or made parts and the name expected in the refusal.
    struct Case {
        std::string what;
        std::map<std::string, std::string, std::less<>> replaced;
        std::vector<NamedPart> appended;
        std::string made;      // the made content of a.xml, if any
        std::string refused;   // the part named in the error, or "" when the write succeeds
    };
    const std::string nine(9, 'x');
    // With a limit of 8, exactly 8 bytes pass. Nine bytes are refused for .xml and .rels parts,
    // and for an upper-case extension too, and also for a made part. Images, movies, .bin and
    // .xlsx parts of the same size pass.
    const std::vector<Case> cases = {
        {"at the limit", {{"a.xml", std::string(8, 'x')}}, {{"b.rels", std::string(8, 'x')}}, "", ""},
        {"a replaced slide", {{"a.xml", nine}}, {}, "", "a.xml"},
        {"an appended relationship part", {}, {{"p/_rels/a.xml.rels", nine}}, "", "p/_rels/a.xml.rels"},
        {"an extension in capitals", {}, {{"B.XML", nine}}, "", "B.XML"},
        {"a made part", {}, {}, nine, "a.xml"},
        {"pictures, movies and objects", {{"m.png", nine}}, {{"m.mp4", nine}, {"o.bin", nine}, {"x.xlsx", nine}}, "", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto reader = PackageReader::open_buffer(testing::zip_bytes({{"a.xml", "1"}, {"m.png", "2"}}));
        ASSERT_TRUE(reader);
        WriteRequest request{*reader, dir.path("out.pptx"), c.replaced, {}, c.appended, CopyPolicy::RawCopy};
        // The made callback is set only when the case gives content, since an empty string means
        // no made part.
        if (!c.made.empty()) request.made.emplace("a.xml", [&]() -> Result<std::string> { return c.made; });
        request.part_limit = 8;
        testing::write_file(dir.path("out.pptx"), "previous");
        const std::string message =
            "invalid input: part " + c.refused + " would be larger than the limit of 8 bytes for a part held in memory";
        // The file write and the memory write must both refuse with the same message, and the
        // output must keep "previous" with no temporary file.
        auto written = write_package(request);
        auto in_memory = write_package_to_memory(request);
        if (c.refused.empty()) {
            EXPECT_TRUE(written && in_memory) << c.what;
            continue;
        }
        ASSERT_FALSE(written) << c.what;
        EXPECT_EQ(written.error().display(), message) << c.what;
        ASSERT_FALSE(in_memory) << c.what;
        EXPECT_EQ(in_memory.error().display(), message) << c.what;
        EXPECT_EQ(testing::read_file(dir.path("out.pptx")), "previous") << c.what;
        EXPECT_EQ(dir.listing(), std::vector<std::string>{"out.pptx"}) << c.what;
    }
    auto reader = PackageReader::open_buffer(testing::zip_bytes({{"a.xml", "1"}}));
    // part_limit falls back to part_size_limit when it is not set, and the policy is defaulted
    // too.
    const WriteRequest defaults{*reader, "", {}, {}, {}};
    EXPECT_EQ(defaults.part_limit, part_size_limit);
}

TEST(PackageWriter, NewOutputGetsTheDefaultPermissionsAndEmptyInputAValidArchive) {
    TempDir dir;
    // With umask 027, new files get 0666 minus 027, which is 0640; the old mask is restored before
    // any ASSERT.
    const mode_t mask = ::umask(027);
    auto reader = PackageReader::open_buffer(testing::zip_bytes({{"a.xml", "1"}}));
    auto facts = write_package({*reader, dir.path("new.pptx"), {}, {}, {}, CopyPolicy::RawCopy});
    auto empty = PackageReader::open_buffer(testing::empty_zip_bytes());
    auto nothing = write_package({*empty, dir.path("empty.pptx"), {}, {}, {}, CopyPolicy::RawCopy});
    ::umask(mask);
    ASSERT_TRUE(facts);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->part_count, 0u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.path("new.pptx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(dir.path("empty.pptx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // An input with no entries still yields a valid archive equal to the fixture's empty zip,
    // through a file and through memory.
    EXPECT_TRUE(PackageReader::open(dir.path("empty.pptx")));
    EXPECT_EQ(testing::read_file(dir.path("empty.pptx")), testing::empty_zip_bytes());
    EXPECT_EQ(write_package_to_memory({*empty, "", {}, {}, {}, CopyPolicy::InMemoryCopy}).value(),
              testing::empty_zip_bytes());
}

// Replacing an existing output keeps its mode 0604 instead of the mode a new file would get.
TEST(PackageWriter, ReplacedOutputKeepsItsMode) {
    TempDir dir;
    testing::write_file(dir.path("out.pptx"), "previous");
    ASSERT_EQ(::chmod(dir.path("out.pptx").c_str(), 0604), 0);
    auto reader = PackageReader::open_buffer(testing::zip_bytes({{"a.xml", "1"}}));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(write_package({*reader, dir.path("out.pptx"), {}, {}, {}, CopyPolicy::RawCopy}));
    struct stat st {};
    ASSERT_EQ(::stat(dir.path("out.pptx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(testing::read_headers(dir.path("out.pptx"))[0].content, "1");
}

// The copy policy of an edit follows from what it changes: new shapes alone copy every other
// entry raw, media parts re-create the directories, rewritten content re-encodes the rest.
struct ChangeCase {
    SlideChange change;
    Written files;
    Written directories;
};

// Each change kind is paired with how it writes the untouched files and the directory entry.
const ChangeCase change_cases[] = {
    {SlideChange::NewShapes, Written::Raw, Written::Raw},
    {SlideChange::MediaParts, Written::Raw, Written::Recreated},
    {SlideChange::SlideContent, Written::ReEncoded, Written::Recreated},
};

// The edit callback rewrites the slide XML and returns 7, which comes back as done->value.
// part_count is 6 because nothing is removed or appended.
TEST(SlideEditor, EachChangeWritesTheOtherEntriesUnderItsPolicy) {
    TempDir dir;
    const auto input_path = testing::write_zip(dir.path("in.pptx"), sample_entries());
    const auto in = testing::read_headers(input_path);
    for (const auto& c : change_cases) {
        SCOPED_TRACE(static_cast<int>(c.change));
        auto editor = SlideEditor::open(input_path, dir.path("out.pptx"));
        ASSERT_TRUE(editor);
        auto done = editor->edit_slide(SlideRef::named("ppt/slides/slide1.xml"),
                                       SlideEditing{c.change, [](OpenSlide& slide, SlideEditor&) -> Result<int> {
                                                        slide.xml = "<p:sld>new</p:sld>";
                                                        return 7;
                                                    }});
        ASSERT_TRUE(done) << done.error().display();
        EXPECT_EQ(done->slide_part, "ppt/slides/slide1.xml");
        EXPECT_EQ(done->value, 7);
        EXPECT_EQ(done->facts.part_count, 6u);
        const auto out = testing::read_headers(dir.path("out.pptx"));
        EXPECT_EQ(header_named(out, "ppt/slides/slide1.xml").content, "<p:sld>new</p:sld>");
        for (const auto& name : {"ppt/media/image1.png", "ppt/vbaProject.bin"}) {
            expect_written(c.files, header_named(in, name), header_named(out, name));
        }
        expect_written(c.directories, header_named(in, "ppt/"), header_named(out, "ppt/"));
    }
}

// Slides by index follow the slide order; without an index every slide part is taken in the
// order of the entries.
TEST(SlideEditor, LocatesSlidesByIndexOrEverySlidePart) {
    // The entries are in the order slide10, notes, slide2; notes.xml is not taken as a slide.
    TempDir dir;
    const auto input_path = testing::write_zip(dir.path("in.pptx"), {
                                                                        {"ppt/slides/slide10.xml", "<p:sld/>"},
                                                                        {"ppt/slides/notes.xml", "<p:sld/>"},
                                                                        {"ppt/slides/slide2.xml", "<p:sld/>"},
                                                                    });
    struct Case {
        std::optional<std::uint64_t> index;
        std::vector<std::string> slides;  // empty: refused
    };
    // Index 0 picks slide2 and index 1 picks slide10, so slide numbers compare as numbers, not as
    // text. Index 2 is beyond the two slides and is refused.
    const Case cases[] = {
        {std::nullopt, {"ppt/slides/slide10.xml", "ppt/slides/slide2.xml"}},
        {0, {"ppt/slides/slide2.xml"}},
        {1, {"ppt/slides/slide10.xml"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        auto editor = SlideEditor::open(input_path, dir.path("out.pptx"));
        ASSERT_TRUE(editor);
        auto located = editor->locate_slides(c.index);
        if (c.slides.empty()) {
            ASSERT_FALSE(located);
            EXPECT_EQ(located.error().message, "slide index 2 was not found");
        } else {
            EXPECT_EQ(located.value(), c.slides);
        }
    }
}

// What an edit reads from outside the package is read first: its failure is the answer,
// before the output's directories are made and before the input is found missing.
TEST(SlideEditor, OpeningReportsAFailedReadFirst) {
    // open_reading runs the read callback first. A failed read is returned before the output's
    // directory exists. After a successful read, the missing input fails with an Io error, but
    // "new" has already been made.
    TempDir dir;
    const auto input_path = testing::write_zip(dir.path("in.pptx"), sample_entries());
    const auto failed_read = []() -> Result<int> { return invalid_input("no such file"); };
    const auto read = []() -> Result<int> { return 3; };

    auto refused = SlideEditor::open_reading(dir.path("missing.pptx"), dir.path("new/out.pptx"), failed_read);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "no such file");
    EXPECT_FALSE(std::filesystem::exists(dir.path("new")));

    auto missing = SlideEditor::open_reading(dir.path("missing.pptx"), dir.path("new/out.pptx"), read);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::Io);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("new")));

    auto opened = SlideEditor::open_reading(input_path, dir.path("new/out.pptx"), read);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->read, 3);
    EXPECT_EQ(opened->editor.output(), dir.path("new/out.pptx"));
}

// Missing parents are created and an existing one is accepted again. A bare file name has no
// parent to make, and no file is created. A regular file standing in the path gives an Io error.
TEST(PrepareOutput, CreatesMissingParentsOnly) {
    TempDir dir;
    EXPECT_TRUE(prepare_output(dir.path("a/b/c/out.pptx")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("a/b/c")));
    EXPECT_TRUE(prepare_output(dir.path("a/b/c/out.pptx")));
    EXPECT_TRUE(prepare_output("out-in-cwd.pptx"));
    EXPECT_FALSE(std::filesystem::exists("out-in-cwd.pptx"));
    testing::write_file(dir.path("file"), "x");
    auto blocked = prepare_output(dir.path("file/sub/out.pptx"));
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind, ErrorKind::Io);
}

// The roundtrip copies the input byte for byte, reports six parts (the directory entry included)
// and the output path. The new output is expected to have the input's mode 0640. Writing onto the
// input itself also succeeds, leaving no temporary file.
TEST(Roundtrip, CopiesByteForByteAndReportsTheOutputPath) {
    TempDir dir;
    const auto input = testing::write_zip(dir.path("in.pptx"), sample_entries());
    ASSERT_EQ(::chmod(input.c_str(), 0640), 0);
    const std::string output = dir.path("sub/out.pptx");
    auto manifest = roundtrip_package(input, output);
    ASSERT_TRUE(manifest) << manifest.error().display();
    EXPECT_EQ(manifest->path, output);
    EXPECT_EQ(manifest->parts.size(), 6u);
    EXPECT_EQ(testing::read_file(output), testing::read_file(input));
    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    auto onto_itself = roundtrip_package(input, input);
    ASSERT_TRUE(onto_itself);
    EXPECT_EQ(testing::read_file(input), testing::read_file(output));
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"in.pptx", "sub"}));
}

// Input that is not a zip, whether or not the output exists, and a missing input all fail.
// out.pptx is never created and existing.pptx keeps its content.
TEST(Roundtrip, FailureLeavesNoOutput) {
    TempDir dir;
    testing::write_file(dir.path("text.pptx"), "not a zip");
    testing::write_file(dir.path("existing.pptx"), "keep me");
    struct Case {
        std::string input, output, display;
    };
    const Case cases[] = {
        {dir.path("text.pptx"), dir.path("out.pptx"), "zip error: Not a zip archive"},
        {dir.path("text.pptx"), dir.path("existing.pptx"), "zip error: Not a zip archive"},
        {dir.path("missing.pptx"), dir.path("out.pptx"),
         "io error: No such file or directory (os error 2): " + dir.path("missing.pptx")},
    };
    for (const auto& c : cases) {
        auto manifest = roundtrip_package(c.input, c.output);
        ASSERT_FALSE(manifest);
        EXPECT_EQ(manifest.error().display(), c.display);
    }
    EXPECT_EQ(testing::read_file(dir.path("existing.pptx")), "keep me");
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"existing.pptx", "text.pptx"}));
}

}  // namespace
}  // namespace velbrix
