/*
 * Builds small zip packages in memory or on disk for tests, and reads every entry's header fields
 * and data back from them. zip_bytes feeds FixtureEntry values through add_fixture_entries into an
 * in-memory libzip source, and write_zip saves that output to a path. with_method and
 * with_bytes_replaced then damage the raw bytes in place. read_headers_from_bytes reopens the
 * bytes read-only and returns one EntryHeaderFields per entry, in archive order. TempDir gives
 * each test a directory that is removed when the object goes out of scope.
 */
#pragma once
// Tiny packages for tests, built with libzip: name -> bytes, directory entries (names ending
// in "/"), stored or deflated, all with one distinctive time and mode so that tests can
// tell a copied header from a rewritten one. Also reads back every header field.

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velbrix::testing {

// For a directory entry, bytes and deflate are both ignored: only the name is added, and
// directories are always stored.
struct FixtureEntry {
    std::string name;  // a trailing "/" makes a directory entry
    std::string bytes;
    bool deflate = true;
};

// 2020-05-06 07:08:10 and mode 0600: neither is what the writer ever writes on its own.
inline constexpr std::uint16_t fixture_dos_time = (7 << 11) | (8 << 5) | (10 / 2);
// Worked value: the seconds field holds 10 / 2 = 5, because the DOS format counts seconds in steps
// of two. The year field holds 2020 - 1980 = 40.
inline constexpr std::uint16_t fixture_dos_date = ((2020 - 1980) << 9) | (5 << 5) | 6;
// Unix mode bits go in the upper 16 bits of the external attributes. The directory mode is 0700
// with the directory type bits set.
inline constexpr std::uint32_t fixture_file_attributes = 0100600u << 16;
inline constexpr std::uint32_t fixture_dir_attributes = 040700u << 16;

// std::mktime reads the fields as local time. tm_isdst = -1 lets the library decide whether
// daylight saving applies.
inline std::time_t local_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
// 1980 is the base year of the DOS date field, so this is the earliest date that field can hold.
inline std::time_t dos_epoch() { return local_time(1980, 1, 1); }
inline std::time_t fixture_time() { return local_time(2020, 5, 6, 7, 8, 10); }

inline void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("zip fixture: " + what);
}

// zip_source_buffer does not copy the bytes, so each entry's string must stay alive until
// zip_close. The method, time and attributes set after each add take effect when the archive is
// written.
inline void add_fixture_entries(zip_t* archive, const std::vector<FixtureEntry>& entries) {
    for (const auto& entry : entries) {
        zip_int64_t index;
        const bool directory = !entry.name.empty() && entry.name.back() == '/';
        if (directory) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        check(index >= 0, "add " + entry.name);
        const auto i = static_cast<zip_uint64_t>(index);
        // Directories are always stored, whatever deflate says.
        zip_set_file_compression(archive, i, entry.deflate && !directory ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_dostime(archive, i, fixture_dos_time, fixture_dos_date, 0);
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX,
                                         directory ? fixture_dir_attributes : fixture_file_attributes);
    }
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A package with no entries: just the end record.
inline std::string empty_zip_bytes() { return std::string("PK\x05\x06", 4) + std::string(18, '\0'); }

// An empty list skips libzip and returns the fixed end record.
inline std::string zip_bytes(const std::vector<FixtureEntry>& entries) {
    if (entries.empty()) return empty_zip_bytes();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The extra reference keeps the buffer source alive through zip_close, which would otherwise
    // free it. The written archive is then read back from that same source.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    check(archive != nullptr, "open buffer");
    add_fixture_entries(archive, entries);
    check(zip_close(archive) == 0, "close buffer");
    check(zip_source_open(source) == 0, "reopen buffer");
    zip_source_seek(source, 0, SEEK_END);
    // The archive's size comes from seeking to the end and asking for the position.
    std::string bytes(static_cast<std::size_t>(zip_source_tell(source)), '\0');
    zip_source_seek(source, 0, SEEK_SET);
    zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // This drops the reference added by zip_source_keep.
    zip_source_free(source);
    return bytes;
}

inline std::string write_zip(const std::string& path, const std::vector<FixtureEntry>& entries) {
    write_file(path, zip_bytes(entries));
    return path;
}

// Sets the compression method field of every header to `method` (an unsupported one, say).
inline std::string with_method(std::string bytes, std::uint16_t method) {
    // Writes the method little-endian at the given offset after each signature. For example,
    // method 99 becomes the bytes 0x63, 0x00. The next search starts just past the signature that
    // was found.
    const auto patch = [&](std::string_view signature, std::size_t offset) {
        for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            bytes[at + offset] = static_cast<char>(method & 0xFF);
            bytes[at + offset + 1] = static_cast<char>(method >> 8);
        }
    };
    // The method field sits 8 bytes into a local header and 10 bytes into a central directory
    // header.
    patch(std::string_view("PK\x03\x04", 4), 8);
    patch(std::string_view("PK\x01\x02", 4), 10);
    return bytes;
}

// Replaces every occurrence of `from` by `to` (same length): corrupts data or renames entries.
inline std::string with_bytes_replaced(std::string bytes, const std::string& from, const std::string& to) {
    // Equal lengths keep every offset and size in the headers valid after the replacement.
    check(from.size() == to.size(), "replacement of another length");
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
        bytes.replace(at, from.size(), to);
    }
    return bytes;
}

// Holds one entry's fields, as they are stored in the archive and as libzip reports them.
struct EntryHeaderFields {
    std::string name;
    std::uint16_t method = 0;
    std::time_t mtime = 0;
    std::uint8_t opsys = 0;
    std::uint32_t attributes = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressed_size = 0;
    std::string compressed;  // the stored data, as it is in the archive
    std::string content;     // the decompressed data
};

// With ZIP_FL_COMPRESSED this returns the raw stored bytes; with 0 it returns the decompressed
// data. Reading stops at the first call that returns zero or less.
inline std::string read_entry_data(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    zip_file_t* file = zip_fopen_index(archive, index, flags);
    check(file != nullptr, "open entry");
    std::string data;
    char buffer[4096];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(file);
    return data;
}

inline std::vector<EntryHeaderFields> read_headers_of(zip_t* archive) {
    std::vector<EntryHeaderFields> headers;
    const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive, 0));
    for (zip_uint64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // ZIP_FL_ENC_RAW returns the name bytes exactly as stored, with no conversion.
        check(zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &st) == 0, "stat");
        EntryHeaderFields h;
        h.name = st.name;
        h.method = st.comp_method;
        h.mtime = st.mtime;
        h.crc = st.crc;
        h.size = st.size;
        h.compressed_size = st.comp_size;
        zip_file_get_external_attributes(archive, i, 0, &h.opsys, &h.attributes);
        h.compressed = read_entry_data(archive, i, ZIP_FL_COMPRESSED);
        h.content = read_entry_data(archive, i, 0);
        headers.push_back(std::move(h));
    }
    return headers;
}

inline std::vector<EntryHeaderFields> read_headers_from_bytes(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The source wraps the caller's bytes without copying them. zip_discard closes the archive
    // without writing and releases the source.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    check(archive != nullptr, "open for reading headers");
    auto headers = read_headers_of(archive);
    zip_discard(archive);
    return headers;
}

inline std::vector<EntryHeaderFields> read_headers(const std::string& path) {
    return read_headers_from_bytes(read_file(path));
}

// `size` bytes that deflate only in part: pseudo-random stretches between runs copied from up
// to 20,000 bytes back, so that matches reach across the boundaries of deflated pieces.
inline std::string partly_random_bytes(std::size_t size) {
    // The string is reserved with room to spare because the last run may go up to 215 bytes past
    // size, before resize trims it.
    std::string out;
    out.reserve(size + 256);
    // xorshift64 with a fixed seed, so every call yields the same bytes.
    std::uint64_t state = 88172645463325252ull;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    while (out.size() < size) {
        const std::uint64_t r = next();
        // One r sets both numbers. For example, r % 200 == 4 gives a run of 20 bytes. A run copies
        // only when r % 3 == 0 and enough output exists; otherwise each byte draws a fresh random
        // value.
        const std::size_t run = 16 + r % 200;
        const std::size_t back = 1 + (r >> 20) % 20000;
        for (std::size_t k = 0; k < run; ++k) {
            const bool copy = r % 3 == 0 && out.size() >= back;
            // Copying byte by byte lets a run overlap itself when back is shorter than the run.
            out.push_back(copy ? out[out.size() - back] : static_cast<char>(next() & 0xFF));
        }
    }
    out.resize(size);
    return out;
}

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velbrix-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it needs a writable buffer. It throws
        // through check if the directory cannot be made.
        check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        root_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(root_, ignored);
    }
    // Copies are deleted so that only one object ever removes the directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Only builds the path; nothing is created on disk.
    [[nodiscard]] std::string path(const std::string& name) const { return (root_ / name).string(); }
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    // Names of the files in the directory (to see that no temporary file was left).
    [[nodiscard]] std::vector<std::string> listing() const {
        std::vector<std::string> names;
        // Lists only the top level and keeps file names alone. The sort makes the result
        // independent of the order the iterator returns.
        for (const auto& item : std::filesystem::directory_iterator(root_)) names.push_back(item.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path root_;
};

}  // namespace velbrix::testing
