/*
 * Tests reading a ZIP archive's end records and central directory into CentralRecord values. They
 * also test entry_data_offset, which checks a record against the local header it points to and
 * gives the offset where the entry's data starts. Archives come from the zip_bytes fixture or from
 * ZipWriter, and damaged copies are made by patching bytes at offsets the ZIP format fixes. The
 * last test writes a package through PackageReader and write_package with raw copying, then
 * compares the untouched entries' local headers and data before and after.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_directory.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

ArchiveBytes in_memory(const std::string& bytes) { return {-1, bytes, bytes.size()}; }

// Deterministic bytes computed from the index and the seed, so each run and each seed gives the
// same content.
std::string pseudo_random(std::size_t size, std::uint32_t seed) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(((i + seed) * 2654435761u) >> 13);
    return out;
}

// Reads `width` bytes at `at` as a little-endian number, the byte order of ZIP header fields; the
// highest byte is shifted in first.
std::uint64_t le(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The local header and data of the entry `name`, found by walking the local headers.
std::string local_entry(const std::string& archive, const std::string& name) {
    // Scans for local header signatures. The name length sits at offset 26 and the name starts at
    // 30.
    for (auto at = archive.find("PK\x03\x04"); at != std::string::npos; at = archive.find("PK\x03\x04", at + 4)) {
        const std::size_t name_length = le(archive, at + 26, 2);
        if (archive.compare(at + 30, name_length, name) != 0) continue;
        // The length is 30 fixed bytes plus the name, the extra field (length at 28) and the
        // compressed data (size at 18).
        return archive.substr(at, 30 + name_length + le(archive, at + 28, 2) + le(archive, at + 18, 4));
    }
    return {};
}

TEST(ZipDirectory, RecordsCarryTheHeaderFactsAndLocateTheData) {
    const std::string archive = testing::zip_bytes({
        {"[Content_Types].xml", "<Types/>"},
        {"ppt/", ""},
        {"ppt/media/one.bin", "stored bytes", false},
    });
    // Records come in directory order: the content types file, the directory entry, then the
    // stored file.
    auto records = read_central_directory(in_memory(archive));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    const CentralRecord& stored = (*records)[2];
    EXPECT_EQ(stored.raw_name, "ppt/media/one.bin");
    EXPECT_EQ(stored.method, zip_method_store);
    EXPECT_EQ(stored.size, 12u);
    EXPECT_EQ(stored.compressed_size, 12u);
    EXPECT_EQ(stored.dos_time, testing::fixture_dos_time);
    EXPECT_EQ(stored.dos_date, testing::fixture_dos_date);
    EXPECT_EQ(stored.opsys, ZIP_OPSYS_UNIX);
    EXPECT_EQ(stored.external_attributes, testing::fixture_file_attributes);
    // The offset comes from the local header the record points to; the 12 bytes there are the
    // stored content itself.
    auto data = entry_data_offset(in_memory(archive), stored);
    ASSERT_TRUE(data);
    EXPECT_EQ(archive.substr(*data, 12), "stored bytes");
}

TEST(ZipDirectory, Zip64EndRecordsAreFollowed) {
    // 70,000 entries is more than the 16-bit count of the plain end record can hold, so the reader
    // has to follow the ZIP64 end records.
    ZipWriter writer = ZipWriter::to_memory();
    constexpr std::uint64_t count = 70'000;
    for (std::uint64_t i = 0; i < count; ++i) ASSERT_TRUE(writer.add_content({std::to_string(i)}, "x"));
    ASSERT_TRUE(writer.finish());
    const std::string archive = writer.take_bytes();
    auto records = read_central_directory(in_memory(archive));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), count);
    EXPECT_EQ(records->back().raw_name, "69999");
    auto data = entry_data_offset(in_memory(archive), records->back());
    ASSERT_TRUE(data);
    // The 35 skips 30 header bytes and the 5-byte name. That finds the data only while the local
    // header has no extra field.
    EXPECT_EQ(archive.substr(*data, records->back().compressed_size), local_entry(archive, "69999").substr(35));
}

// Damage anywhere in the end records, the directory or a local header gives no location, never
// a read out of bounds.
TEST(ZipDirectory, DamagedArchivesGiveNothing) {
    const std::string archive = testing::zip_bytes({{"a.xml", "<a/>"}, {"b.bin", "bb", false}});
    // These offsets are used to patch fields below: the entry count at 10 and the directory offset
    // at 16 of the end record, and the name length at 28 of the central header.
    const std::size_t end = archive.rfind("PK\x05\x06");
    const std::size_t directory = archive.find("PK\x01\x02");
    const auto patched = [&](std::size_t at, std::string bytes) {
        std::string out = archive;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"truncated", archive.substr(0, archive.size() - 5)},
        {"no end record", patched(end, "PK\x05\x07")},
        {"directory signature", patched(directory, "PK\x01\x03")},
        {"more records than fit", patched(end + 10, std::string("\xff\x00", 2))},
        {"directory past the end", patched(end + 16, std::string("\xff\xff\xff\x00", 4))},
        {"name past the directory", patched(directory + 28, std::string("\xff\x7f", 2))},
        {"tiny", "PK\x05\x06"},
    };
    // Each damaged variant must make reading fail outright, with no partial list of records.
    for (const auto& [what, bytes] : damaged) {
        EXPECT_FALSE(read_central_directory(in_memory(bytes))) << what;
    }
    auto records = read_central_directory(in_memory(archive));
    ASSERT_TRUE(records);
    CentralRecord moved = (*records)[1];
    // Each altered record below disagrees with its local header or with the archive size. The
    // shifted offset misses the header signature, the new name differs from the local name, and
    // the size reaches past the end.
    moved.local_offset += 1;
    EXPECT_FALSE(entry_data_offset(in_memory(archive), moved));
    CentralRecord renamed = (*records)[1];
    renamed.raw_name = "c.bin";
    EXPECT_FALSE(entry_data_offset(in_memory(archive), renamed));
    CentralRecord oversized = (*records)[1];
    oversized.compressed_size = archive.size();
    EXPECT_FALSE(entry_data_offset(in_memory(archive), oversized));
}

// Entries around a replaced one keep their local headers and data byte for byte, whether the
// stretch they are copied in stays where it was in the file (before the replaced entry) or
// shifts (after it, and longer than the writer maps of its input at a time); an input whose
// local headers carry fields of their own has its data copied under headers of ours.
TEST(ZipDirectory, RawCopiesAroundAReplacedEntryKeepTheirBytes) {
    const std::vector<testing::FixtureEntry> entries = {
        {"ppt/media/a.bin", pseudo_random(3'000'001, 1), false},
        {"ppt/b.xml", "<b>" + std::string(5000, 'b') + "</b>"},
        {"ppt/slides/slide1.xml", "<old/>"},
        {"ppt/media/c.bin", pseudo_random(9'000'003, 2), false},
        {"ppt/d.xml", "<d/>"},
    };
    testing::TempDir dir;
    const std::string plain = testing::zip_bytes(entries);
    // Runs once with the plain archive and once with one whose local headers carry an extra field.
    for (bool extra : {false, true}) {
        std::string input = plain;
        if (extra) {  // the same package with a field of its own in every local header
            zip_t* archive = zip_open(testing::write_zip(dir.path("extra.pptx"), entries).c_str(), 0, nullptr);
            ASSERT_NE(archive, nullptr);
            for (zip_uint64_t i = 0; i < entries.size(); ++i) {
                // A three-byte field is set on the local header only, so the local and central
                // headers differ in extra length.
                ASSERT_EQ(zip_file_extra_field_set(archive, i, 0xCAFE, ZIP_EXTRA_FIELD_NEW,
                                                   reinterpret_cast<const zip_uint8_t*>("pad"), 3, ZIP_FL_LOCAL),
                          0);
            }
            ASSERT_EQ(zip_close(archive), 0);
            input = testing::read_file(dir.path("extra.pptx"));
        }
        testing::write_file(dir.path("in.pptx"), input);
        auto reader = PackageReader::open(dir.path("in.pptx"));
        ASSERT_TRUE(reader);
        // Untouched entries are copied raw; only slide1 gets new content.
        WriteRequest request{*reader, dir.path("out.pptx"), {}, {}, {}, CopyPolicy::RawCopy};
        request.replaced.emplace("ppt/slides/slide1.xml", "<new>" + std::string(777, 'n') + "</new>");
        ASSERT_TRUE(write_package(request));
        const std::string output = testing::read_file(dir.path("out.pptx"));
        const auto in_headers = testing::read_headers_from_bytes(input);
        const auto out_headers = testing::read_headers_from_bytes(output);
        ASSERT_EQ(out_headers.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == "ppt/slides/slide1.xml") {
                EXPECT_EQ(out_headers[i].content, request.replaced.begin()->second);
                continue;
            }
            // The compressed bytes, CRC and time of each untouched entry must be kept in both
            // passes.
            EXPECT_EQ(out_headers[i].compressed, in_headers[i].compressed) << entries[i].name;
            EXPECT_EQ(out_headers[i].crc, in_headers[i].crc) << entries[i].name;
            EXPECT_EQ(out_headers[i].mtime, in_headers[i].mtime) << entries[i].name;
            // Whole local entries are compared only in the pass without the extra field, because
            // with it the output's own headers differ from the input's.
            if (!extra) {
                EXPECT_TRUE(local_entry(output, entries[i].name) == local_entry(input, entries[i].name));
            }
        }
    }
}

}  // namespace
}  // namespace velbrix
