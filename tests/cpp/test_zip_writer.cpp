/*
 * Tests ZipWriter, which writes an archive into memory or to a file descriptor. Copied entries go
 * through begin_entry, write_data and end_entry, with sizes and CRC fixed in their header up
 * front; new content goes through add_content, and finish ends the archive before take_bytes hands
 * it over. Also tested are the DOS time conversion, the functions that decide when ZIP64 fields
 * and end records are needed, the multithreaded Deflater, and encode_content with add_encoded,
 * which can leave deflating until the entry is written. Output is read back through libzip and
 * zlib, or at the offsets the ZIP format fixes. Two parallel helpers, for_each_index_on_cores and
 * WorkAhead, are tested at the end.
 */
#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <limits>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

// ZIP fields are little-endian, with the low byte first; le32 and le64 build on this.
std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}
std::uint32_t le32(const std::string& bytes, std::size_t at) { return le16(bytes, at) | (le16(bytes, at + 2) << 16); }
std::uint64_t le64(const std::string& bytes, std::size_t at) {
    return le32(bytes, at) | (std::uint64_t{le32(bytes, at + 4)} << 32);
}

// The general-purpose flags and internal attributes of the central header of `name`.
std::pair<std::uint16_t, std::uint16_t> central_flags(const std::string& archive, const std::string& name) {
    // Walks the central header signatures. The name length is at 28, the name at 46, the flags at
    // 8 and the internal attributes at 36.
    for (auto at = archive.find("PK\x01\x02"); at != std::string::npos; at = archive.find("PK\x01\x02", at + 4)) {
        if (archive.compare(at + 46, le16(archive, at + 28), name) == 0) return {le16(archive, at + 8), le16(archive, at + 36)};
    }
    // A missing name throws, which fails the calling test instead of returning an arbitrary pair.
    throw std::runtime_error("no central header for " + name);
}

// A raw deflate of `content` at zlib's default level, as Python's zipfile writes it too.
std::string default_level_deflated(const std::string& content) {
    z_stream z{};
    // Negative window bits give a raw deflate stream with no zlib header, as ZIP entries hold.
    // Memory level 8 and the default strategy are zlib's defaults.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output, so one Z_FINISH call completes the stream
    // and total_out is its exact length.
    std::string out(deflateBound(&z, content.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string sample_text() {
    std::string text;
    // 400 runs of markup with repeating numbers, used as the small content throughout.
    for (int i = 0; i < 400; ++i) text += "<a:t>run " + std::to_string(i * 37 % 101) + "</a:t>";
    return text;
}

TEST(ZipWriter, EntriesReadBackWithEveryHeaderField) {
    const std::string text = sample_text();
    const std::string deflated = default_level_deflated(text);
    const DosDateTime when = dos_date_time(testing::fixture_time());
    struct Case {
        ZipEntryHeader header;
        std::string data;     // compressed data for a copied entry, content for a new one
        bool copied;
        std::string content;  // what libzip reads back
    };
    // All cases share the fixture time. Flags, method and the Unix file mode in the high 16 bits
    // of the external attributes differ per case.
    const auto header = [&](std::string name, std::uint16_t flags, std::uint16_t method, std::uint32_t attributes) {
        ZipEntryHeader h{std::move(name), flags, method, when.time, when.date};
        h.external_attributes = attributes;
        return h;
    };
    Case copied_stored{header("media/a.bin", 0, zip_method_store, 0100600u << 16), "stored bytes", true, "stored bytes"};
    // The CRC is taken from a fixture archive of the same content, because a copied entry must
    // arrive with its CRC already known.
    copied_stored.header.crc = testing::read_headers_from_bytes(testing::zip_bytes({{"x", "stored bytes", false}}))[0].crc;
    copied_stored.header.size = copied_stored.header.compressed_size = copied_stored.data.size();
    // The copied deflated entry carries the deflate-level flag bits and an internal attribute, and
    // both must survive the copy.
    Case copied_deflated{header("ppt/slide.xml", zip_flags_deflate_level, zip_method_deflate, 0100644u << 16),
                         deflated, true, text};
    copied_deflated.header.crc = testing::read_headers_from_bytes(testing::zip_bytes({{"x", text}}))[0].crc;
    copied_deflated.header.size = text.size();
    copied_deflated.header.compressed_size = deflated.size();
    copied_deflated.header.internal_attributes = 1;
    // The cases cover copied stored and copied deflated data, new stored and new deflated content,
    // empty content, a directory entry (mode 040755) and a name flagged as UTF-8.
    const std::vector<Case> cases = {
        copied_stored,
        copied_deflated,
        {header("new/stored.xml", 0, zip_method_store, 0100644u << 16), text, false, text},
        {header("new/deflated.xml", 0, zip_method_deflate, 0100644u << 16), text, false, text},
        {header("new/empty.xml", 0, zip_method_deflate, 0100644u << 16), "", false, ""},
        {header("ppt/", 0, zip_method_store, 040755u << 16), "", false, ""},
        {header("ppt/\xc3\xbc.xml", zip_flag_utf8, zip_method_deflate, 0100644u << 16), "u", false, "u"},
    };
    ZipWriter writer = ZipWriter::to_memory();
    for (const Case& c : cases) {
        // Copied data is written as given, already compressed. New content is compressed by the
        // writer when its method is deflate.
        if (c.copied) {
            ASSERT_TRUE(writer.begin_entry(c.header));
            ASSERT_TRUE(writer.write_data(c.data));
            ASSERT_TRUE(writer.end_entry());
        } else {
            ASSERT_TRUE(writer.add_content(c.header, c.data));
        }
    }
    ASSERT_TRUE(writer.finish());
    const std::string archive = writer.take_bytes();
    const auto read = testing::read_headers_from_bytes(archive);
    ASSERT_EQ(read.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& out = read[i];
        SCOPED_TRACE(c.header.name);
        EXPECT_EQ(out.name, c.header.name);
        EXPECT_EQ(out.method, c.header.method);
        // Every entry reads back with the fixture time and a Unix origin, whatever its method.
        EXPECT_EQ(out.mtime, testing::fixture_time());
        EXPECT_EQ(out.opsys, ZIP_OPSYS_UNIX);
        EXPECT_EQ(out.attributes, c.header.external_attributes);
        EXPECT_EQ(out.size, c.content.size());
        // Copied entries must return the CRC they were given and their exact compressed bytes. New
        // entries are checked by their decompressed content.
        if (c.copied) {
            EXPECT_EQ(out.crc, c.header.crc);
            EXPECT_EQ(out.compressed, c.data);
        } else {
            EXPECT_EQ(out.content, c.content);
        }
        const auto [flags, internal] = central_flags(archive, c.header.name);
        const bool new_deflated = !c.copied && c.header.method == zip_method_deflate;
        // New deflated entries have the deflate-level bits cleared from their flags; all other
        // entries keep their flags unchanged.
        EXPECT_EQ(flags, new_deflated ? c.header.flags & ~zip_flags_deflate_level : c.header.flags);
        EXPECT_EQ(internal, c.header.internal_attributes);
    }
    // New content deflates at the default level.
    EXPECT_EQ(read[3].compressed, deflated);
    // New content is deflated at zlib's default level, so its bytes equal default_level_deflated,
    // for empty content too.
    EXPECT_EQ(read[4].compressed, default_level_deflated(""));
}

TEST(ZipWriter, RefusesWhatWouldMakeABrokenArchive) {
    ZipWriter writer = ZipWriter::to_memory();
    ZipEntryHeader header{"a.bin"};
    // The header promises 4 bytes of both size and compressed size, and the writer holds the data
    // to that.
    header.size = header.compressed_size = 4;
    ASSERT_TRUE(writer.begin_entry(header));
    // Five bytes would overshoot and are refused. The later calls show that nothing was written,
    // so 3 + 1 bytes still fit.
    EXPECT_EQ(writer.write_data("12345").error().display(), "zip error: Zip archive inconsistent");
    ASSERT_TRUE(writer.write_data("123"));
    // Ending the entry with 3 of 4 bytes is refused, and so is finishing while it is open. The
    // entry stays open, so writing the last byte then completes it.
    EXPECT_EQ(writer.end_entry().error().display(), "zip error: Zip archive inconsistent");
    EXPECT_FALSE(writer.finish());
    ASSERT_TRUE(writer.write_data("4"));
    ASSERT_TRUE(writer.end_entry());
    // A name already in the archive is refused, and the failed add leaves only the first entry.
    EXPECT_EQ(writer.add_content({"a.bin"}, "again").error().display(), "zip error: File already exists");
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(testing::read_headers_from_bytes(writer.take_bytes()).size(), 1u);
}

TEST(ZipWriter, DosTimes) {
    struct Case {
        std::optional<std::time_t> mtime;
        std::uint16_t time, date;
    };
    // A missing time, and any time before 1980, gives time 0 and the earliest DOS date, 0x21 =
    // month 1 << 5 | day 1 with year 0. The last case is the latest time the format can hold: 2107
    // is year 127 after 1980, and 58 seconds are stored as 29 two-second units.
    const Case cases[] = {
        {std::nullopt, 0, 0x21},
        {testing::local_time(1979, 12, 31, 23, 59, 58), 0, 0x21},
        {testing::dos_epoch(), 0, 0x21},
        {testing::fixture_time(), testing::fixture_dos_time, testing::fixture_dos_date},
        {testing::fixture_time() + 1, testing::fixture_dos_time, testing::fixture_dos_date},  // two-second steps
        {testing::local_time(2107, 12, 31, 23, 59, 58), (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
    };
    for (const Case& c : cases) {
        const DosDateTime when = dos_date_time(c.mtime);
        EXPECT_EQ(when.time, c.time);
        EXPECT_EQ(when.date, c.date);
    }
}

TEST(ZipWriter, Zip64Decisions) {
    // The fields are 32 bits wide and 0xFFFFFFFF is the marker value, so a value that reaches it
    // needs ZIP64, not only a value above it.
    constexpr std::uint64_t limit = 0xFFFFFFFF;
    struct EntryCase {
        std::uint64_t size, compressed, offset;
        bool local, size64, compressed64, offset64;
    };
    // The local header needs ZIP64 when either size reaches the limit. The central header decides
    // for size, compressed size and offset one by one, so an offset at the limit needs only the
    // central offset field.
    const EntryCase entries[] = {
        {limit - 1, limit - 1, limit - 1, false, false, false, false},
        {limit, 10, 0, true, true, false, false},  // 0xFFFFFFFF itself is the marker
        {limit * 2, limit + 1, 0, true, true, true, false},
        {10, 10, limit, false, false, false, true},
    };
    for (const EntryCase& c : entries) {
        ZipEntryHeader header{"x"};
        header.size = c.size;
        header.compressed_size = c.compressed;
        EXPECT_EQ(local_needs_zip64(header), c.local);
        const Zip64Fields fields = central_zip64_fields(header, c.offset);
        EXPECT_EQ(fields.size, c.size64);
        EXPECT_EQ(fields.compressed_size, c.compressed64);
        EXPECT_EQ(fields.offset, c.offset64);
    }
    struct ArchiveCase {
        std::uint64_t count, size, offset;
        bool zip64;
    };
    // An archive needs the ZIP64 end records when the entry count reaches 0xFFFF, or when the
    // directory size or offset reaches 0xFFFFFFFF; one below each limit is still plain.
    const ArchiveCase archives[] = {
        {0xFFFE, limit - 1, limit - 1, false},
        {0xFFFF, 0, 0, true},
        {1, limit, 0, true},
        {1, 0, limit, true},
    };
    for (const ArchiveCase& c : archives) EXPECT_EQ(archive_needs_zip64(c.count, c.size, c.offset), c.zip64);
}

TEST(ZipWriter, LocalHeaderOfAHugeEntryCarriesBothSizesInItsZip64Field) {
    ZipWriter writer = ZipWriter::to_memory();
    ZipEntryHeader header{"big.bin", 0, zip_method_deflate};
    header.size = 5'000'000'000;
    header.compressed_size = 4'500'000'000;
    ASSERT_TRUE(writer.begin_entry(header));
    // Before finish, take_bytes returns what has been written so far, here the local header alone.
    const std::string local = writer.take_bytes();
    // 30 fixed bytes, the 7-byte name and a 20-byte ZIP64 extra field: 4 bytes of id and length,
    // then the 8-byte size and the 8-byte compressed size.
    ASSERT_EQ(local.size(), 30u + 7 + 20);
    EXPECT_EQ(le16(local, 4), 45);  // version needed
    // Both 32-bit size fields hold the marker, which sends readers to the extra field.
    EXPECT_EQ(le32(local, 18), 0xFFFFFFFFu);
    EXPECT_EQ(le32(local, 22), 0xFFFFFFFFu);
    EXPECT_EQ(le16(local, 28), 20);  // extra length
    EXPECT_EQ(le16(local, 37), 1);   // ZIP64 extra id
    EXPECT_EQ(le16(local, 39), 16);
    // The extra field starts at 37, right after the name, so its data runs from 41: the
    // uncompressed size first, then the compressed size.
    EXPECT_EQ(le64(local, 41), 5'000'000'000u);
    EXPECT_EQ(le64(local, 49), 4'500'000'000u);
}

TEST(ZipWriter, MoreThan65535EntriesGetTheZip64EndRecords) {
    ZipWriter writer = ZipWriter::to_memory();
    constexpr std::uint64_t count = 70'000;
    for (std::uint64_t i = 0; i < count; ++i) ASSERT_TRUE(writer.add_content({std::to_string(i)}, ""));
    ASSERT_TRUE(writer.finish());
    const std::string archive = writer.take_bytes();
    EXPECT_NE(archive.find("PK\x06\x06"), std::string::npos);
    // Without a comment, the plain end record is the last 22 bytes; its total entry count at
    // offset 10 holds the 0xFFFF marker.
    EXPECT_EQ(le16(archive, archive.size() - 22 + 10), 0xFFFF);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    // ZIP_CHECKCONS asks libzip to check the archive's consistency as it opens it.
    zip_t* read = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(read, nullptr) << zip_error_strerror(&error);
    EXPECT_EQ(zip_get_num_entries(read, 0), static_cast<zip_int64_t>(count));
    EXPECT_STREQ(zip_get_name(read, count - 1, 0), "69999");
    zip_discard(read);
}

}  // namespace
}  // namespace velbrix

namespace velbrix {
namespace {

// Inflates a raw deflate stream in 64 KiB steps. Anything but one complete stream with no bytes
// left over gives a fixed string that none of the test contents equals.
std::string inflated(const std::string& raw) {
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    std::string out;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    int status = Z_OK;
    // Z_OK means progress was made. The loop ends on Z_STREAM_END, or on an error status such as
    // Z_BUF_ERROR when the input ends before the stream does.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && z.avail_in == 0 ? out : "(not one stream)";
}

// Content deflated in pieces on several threads is one stream that inflates back, the same
// bytes on every run, hardly larger than one stream of it; small contents in a row reuse the
// stream and each still inflates alone.
TEST(Deflater, LargeContentIsOneStreamSmallContentsReuseTheirs) {
    std::string large;
    // Just over 5 MiB of cell markup, far past the sizes tested below where one stream gives way
    // to pieces.
    for (int i = 0; large.size() < (5u << 20) + 12345; ++i) large += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7 % 1000) + "</v></c>";
    Deflater deflater;
    auto first = deflater.deflate(large);
    // A fresh Deflater must give the same bytes, so the output cannot depend on threads or timing.
    auto again = Deflater().deflate(large);
    ASSERT_TRUE(first && again);
    EXPECT_TRUE(*first == *again);
    EXPECT_TRUE(inflated(*first) == large);
    // Pieced output may be a little larger than one stream, and up to 1% more is allowed.
    EXPECT_LT(first->size(), default_level_deflated(large).size() * 101 / 100);
    for (const std::string& small : {sample_text(), std::string(), std::string("x"), sample_text() + "!"}) {
        auto compressed = deflater.deflate(small);
        ASSERT_TRUE(compressed);
        // The small contents, empty included, reuse one deflater, yet each must equal a separate
        // default-level stream, so no state carries over between calls.
        EXPECT_TRUE(*compressed == default_level_deflated(small));
    }
}

// An archive of a small entry, `content` under `method`, then another small entry, each
// encoded with contents from `deflated_as_written_from` bytes on left to be deflated as written.
Result<void> write_three(ZipWriter& out, std::uint16_t method, const std::string& content,
                         std::uint64_t deflated_as_written_from) {
    Deflater deflater;
    const std::string small = sample_text();
    const std::tuple<std::string, const std::string&, std::uint16_t> entries[] = {
        {"a.xml", small, zip_method_deflate}, {"big.bin", content, method}, {"z.xml", small, zip_method_deflate}};
    for (const auto& [name, bytes, entry_method] : entries) {
        // Only compressing entries of at least the threshold size are left to be deflated as they
        // are written; the expectation below checks this rule for each entry.
        auto encoded = encode_content(deflater, entry_method, bytes, deflated_as_written_from);
        if (!encoded) return std::unexpected(encoded.error());
        EXPECT_EQ(encoded->deflate_when_written, entry_method != zip_method_store && bytes.size() >= deflated_as_written_from);
        // The first failure to encode or add is returned; otherwise finish ends the archive.
        if (auto added = out.add_encoded({name, 0, entry_method}, *encoded); !added) return added;
    }
    return out.finish();
}

// A content deflated as it is written, into memory or into a file, makes the archive the
// deflated copy makes, byte for byte: at the sizes where one stream gives way to pieces, at
// piece and batch boundaries, empty, and stored.
TEST(ZipWriter, ContentDeflatedAsWrittenMakesTheArchiveOfTheDeflatedCopy) {
    // Pieces are 1 MiB, and the sizes sit around multiples of a piece, as the case comments say.
    constexpr std::size_t piece = 1 << 20;
    struct Case {
        std::size_t size;
        std::uint16_t method;
    };
    const Case cases[] = {
        {0, zip_method_deflate},
        {5000, zip_method_deflate},
        {piece, zip_method_deflate},
        {2 * piece, zip_method_deflate},      // the largest deflated as one stream
        {2 * piece + 1, zip_method_deflate},  // three pieces, the last of one byte
        {3 * piece - 1, zip_method_deflate},
        {3 * piece, zip_method_deflate},
        {3 * piece + 1, zip_method_deflate},
        {16 * piece, zip_method_deflate},      // one batch of pieces
        {16 * piece + 1, zip_method_deflate},  // and a second one of one byte
        {3 * piece + 1, zip_method_store},
    };
    // One partly random buffer is cut to each size, so the contents differ only in length.
    const std::string longest = testing::partly_random_bytes(16 * piece + 1);
    testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, method " + std::to_string(c.method));
        const std::string content = longest.substr(0, c.size);
        ZipWriter held = ZipWriter::to_memory();
        // With the maximum threshold nothing is deflated as written, which gives the reference
        // archive. Threshold 0 defers every compressing entry.
        ASSERT_TRUE(write_three(held, c.method, content, std::numeric_limits<std::uint64_t>::max()));
        const std::string expected = held.take_bytes();

        ZipWriter in_memory = ZipWriter::to_memory();
        ASSERT_TRUE(write_three(in_memory, c.method, content, 0));
        EXPECT_TRUE(in_memory.take_bytes() == expected);

        const std::string path = dir.path("out.zip");
        // The test opens and closes the descriptor itself, and passes the path to the writer as
        // well.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ZipWriter to_file = ZipWriter::to_file(fd, path);
        const auto written = write_three(to_file, c.method, content, 0);
        ::close(fd);
        ASSERT_TRUE(written);
        const std::string file = testing::read_file(path);
        EXPECT_TRUE(file == expected);

        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
        // Reading back with the consistency check confirms that the middle entry inflates to the
        // content.
        zip_t* read = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(testing::read_entry_data(read, 1, 0) == content);
        zip_discard(read);
    }
}

// A write that fails while a content is deflated into the file is an io error naming the file.
TEST(ZipWriter, WriteFailingWhileDeflatingIsAnIoError) {
    testing::TempDir dir;
    const std::string path = dir.path("read-only.zip");
    testing::write_file(path, "");
    // The file is opened read-only, so a write through this descriptor fails with EBADF.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ZipWriter out = ZipWriter::to_file(fd, path);
    Deflater deflater;
    const std::string content = testing::partly_random_bytes(3 << 20);  // the encoding views it
    auto encoded = encode_content(deflater, zip_method_deflate, content, 0);
    // 3 MiB with threshold 0 is deferred, so the deflating and the failing write both happen
    // inside add_encoded.
    ASSERT_TRUE(encoded && encoded->deflate_when_written);
    const auto added = out.add_encoded({"big.bin", 0, zip_method_deflate}, *encoded);
    ::close(fd);
    ASSERT_FALSE(added);
    // The error is an io error carrying the OS message and the path given to to_file.
    EXPECT_EQ(added.error().display(), "io error: Bad file descriptor (os error 9): " + path);
}

}  // namespace
}  // namespace velbrix

#include <atomic>
#include <chrono>
#include <thread>

#include "velbrix_core/parallel/parallel_work.hpp"

namespace velbrix {
namespace {

// Every index is worked once; an exception on any thread reaches the caller.
TEST(ParallelWork, EachIndexOnceAndExceptionsReachTheCaller) {
    // Each index increments only its own slot, so no two threads share an element, and every slot
    // must end at exactly 1.
    std::vector<int> seen(1000, 0);
    for_each_index_on_cores(seen.size(), [&](std::size_t i) { seen[i] += 1; });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000);
    // Many indices throw, and a std::runtime_error must reach the caller.
    EXPECT_THROW(for_each_index_on_cores(1000, [](std::size_t i) {
                     if (i % 7 == 3) throw std::runtime_error("boom");
                 }),
                 std::runtime_error);
}

// Results come in order, a call's exception comes with its take, and an object dropped while
// calls are still to come stops without making them all.
TEST(ParallelWork, WorkAheadGivesResultsInOrderAndStopsWhenDropped) {
    // The callable gets the index as its first argument, and take(i) returns the result for i,
    // here its square, in index order.
    WorkAhead<std::size_t> squares(100, [](std::size_t i, std::size_t) { return i * i; });
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(squares.take(i), i * i);
    WorkAhead<int> failing(3, [](std::size_t i, std::size_t) -> int {
        if (i == 1) throw std::runtime_error("boom");
        return 1;
    });
    // The exception from index 1 is rethrown by take(1) only; the indices before and after it
    // still give their results.
    EXPECT_EQ(failing.take(0), 1);
    EXPECT_THROW((void)failing.take(1), std::runtime_error);
    EXPECT_EQ(failing.take(2), 1);
    std::atomic<std::size_t> made{0};
    {
        // Each call sleeps 100 microseconds and the object is destroyed as soon as the scope ends,
        // so fewer than all 100,000 calls may run before it stops.
        WorkAhead<int> dropped(100'000, [&](std::size_t, std::size_t) {
            ++made;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            return 0;
        });
    }
    EXPECT_LT(made.load(), 100'000u);
}

}  // namespace
}  // namespace velbrix
