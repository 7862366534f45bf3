/*
 * Opens a ZIP package with libzip from a file or an in-memory buffer and reads its entries. open
 * and open_buffer build a heap State holding the archive, the bytes or descriptor behind it, and
 * the entry names. index_names lists these once, decoding a name from CP437 when libzip's strict
 * reading differs from the stored bytes. read_entry_chunks copies through a fixed buffer under a
 * size limit, and read_entry and the read_archive_* functions build whole-part reads on it.
 * matching_central_directory checks the package's own central-directory parse against libzip's
 * listing.
 */
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"

#include <zip.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <unordered_map>

#include <sys/stat.h>
#include <unistd.h>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace {

// Each read_entry_chunks call copies through a stack array of this size.
constexpr std::size_t copy_buffer_size = 64 * 1024;

std::string libzip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

struct EntryFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryFileCloser>;

std::unexpected<VelbrixError> part_too_large_error(std::string_view name) {
    return failure(Message::PartTooLargeToRead, {name, dec(part_size_limit)});
}

// The whole decompressed content, refused once it passes the part size limit. The buffer is
// sized from the header's claim (at most the limit) so that an honest entry is read without
// reallocation.
Result<std::string> read_entry(const PackageReader& reader, std::uint64_t index) {
    // When stat fails, nothing is reserved and the read still runs. The limit is enforced again
    // while reading, since the header's size claim may be wrong.
    std::string out;
    if (auto st = reader.entry_stat(index)) {
        if (st->size > part_size_limit) return part_too_large_error(reader.entry_name(index));
        out.reserve(st->size);
    }
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) { out.append(chunk); }, part_size_limit);
    if (!read) return pass(read);
    return out;
}

// Unicode code points of the CP437 bytes 0x80 to 0xFF; the bytes below are ASCII.
constexpr std::uint16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The name libzip reads under the format's rule (CP437 unless the UTF-8 flag is set) differs
// from the stored bytes exactly when the name is to be decoded from CP437; libzip's own
// conversion is not used, since it maps control bytes to pictures.
std::string decoded_entry_name(zip_t* archive, std::uint64_t index, const std::string& raw) {
    // When libzip has no strict name, or the strict name equals the stored bytes, the stored bytes
    // are kept; otherwise they are decoded from CP437 here.
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (strict == nullptr || raw == strict) return raw;
    return decode_cp437(raw);
}

}  // namespace

std::string decode_cp437(std::string_view raw) {
    std::string out;
    // Each high byte becomes two or three UTF-8 bytes, so this reserve can fall short for
    // three-byte code points and the string then grows.
    out.reserve(raw.size() * 2);
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        const std::uint16_t cp = cp437_high[byte - 0x80];
        // Code points below 0x800 take two bytes; the rest, all fitting 16 bits, take three.
        // Examples: 0x00E9 gives C3 A9, and 0x2500 gives E2 94 80.
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

struct PackageReader::State {
    zip_t* archive = nullptr;
    std::string buffer;  // the bytes of an in-memory package; must outlive the archive
    int fd = -1;         // of a package file, owned by libzip's source (-1: in memory)
    std::uint64_t size = 0;
    std::vector<std::string> names;      // decoded
    std::vector<std::string> raw_names;  // as stored
    // The keys view into names. They stay valid because names is fully filled before any key is
    // made and the State itself stays put on the heap.
    std::unordered_map<std::string_view, std::uint64_t> index;

    ~State() {
        // zip_discard closes the archive without writing any changes.
        if (archive) zip_discard(archive);
    }

    // Lists the names once; the first entry of a name wins the lookup.
    void index_names() {
        const auto count = static_cast<std::uint64_t>(zip_get_num_entries(archive, 0));
        names.reserve(count);
        raw_names.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const char* name = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
            // A missing name is kept as an empty string so that names stay aligned with libzip's
            // indexes.
            raw_names.emplace_back(name ? name : "");
            names.push_back(decoded_entry_name(archive, i, raw_names.back()));
        }
        // emplace leaves an existing key alone, so a later duplicate never replaces the first
        // index. This loop runs only after names stops growing, since growth would move the
        // strings the keys view.
        for (std::uint64_t i = 0; i < count; ++i) index.emplace(names[i], i);
    }
};

PackageReader::PackageReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
PackageReader::PackageReader(PackageReader&&) noexcept = default;
PackageReader& PackageReader::operator=(PackageReader&&) noexcept = default;
PackageReader::~PackageReader() = default;

namespace {

// Opens the archive over `source`, which it then owns (freed here on failure).
Result<zip_t*> open_archive(zip_source_t* source) {
    zip_error_t error;
    zip_error_init(&error);
    // zip_open_from_source takes over the source only on success, so the failure path frees it.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        return zip_error(std::move(text));
    }
    zip_error_fini(&error);
    return archive;
}

}  // namespace

Result<PackageReader> PackageReader::open(std::string_view path) {
    auto fd = open_regular_file(path);
    if (!fd) return pass(fd);
    // Once fdopen succeeds the FILE owns the descriptor, so later failures close it with fclose;
    // only a failed fdopen closes the raw descriptor.
    std::FILE* file = ::fdopen(*fd, "rb");
    if (!file) {
        const int err = errno;
        ::close(*fd);
        return io_error(os_error_text(err, path));
    }
    struct stat st {};
    if (::fstat(fileno(file), &st) != 0) {
        const int err = errno;
        std::fclose(file);
        return io_error(os_error_text(err, path));
    }
    if (st.st_size == 0) {
        std::fclose(file);
        // libzip would take an empty file for an empty archive; it is not a ZIP archive.
        return zip_error(libzip_error_text(ZIP_ER_NOZIP));
    }
    zip_error_t error;
    zip_error_init(&error);
    // Offset 0 and length -1 make the source span the whole file. Once the source is created it
    // owns the FILE, so only a failed creation closes the FILE here.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        std::fclose(file);
        return zip_error(std::move(text));
    }
    zip_error_fini(&error);
    auto archive = open_archive(source);
    if (!archive) return pass(archive);
    auto state = std::make_unique<State>();
    state->archive = *archive;
    // The descriptor is kept for direct reads through archive_bytes, while libzip's source still
    // owns it.
    state->fd = fileno(file);
    state->size = static_cast<std::uint64_t>(st.st_size);
    state->index_names();
    return PackageReader(std::move(state));
}

Result<PackageReader> PackageReader::open_buffer(std::string bytes) {
    if (bytes.empty()) return zip_error(libzip_error_text(ZIP_ER_NOZIP));
    auto state = std::make_unique<State>();
    // The bytes move into the heap State before the source is made, so the pointer given to libzip
    // stays valid for the archive's life, even across moves of the PackageReader. The 0 argument
    // keeps libzip from freeing them.
    state->buffer = std::move(bytes);
    state->size = state->buffer.size();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(state->buffer.data(), state->buffer.size(), 0, &error);
    if (!source) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return zip_error(std::move(text));
    }
    zip_error_fini(&error);
    auto archive = open_archive(source);
    if (!archive) return pass(archive);
    state->archive = *archive;
    state->index_names();
    return PackageReader(std::move(state));
}

// Counts the names listed at open, which match libzip's entries index for index.
std::uint64_t PackageReader::entry_count() const { return state_->names.size(); }

// at() throws std::out_of_range for an index past the listing.
const std::string& PackageReader::entry_name(std::uint64_t index) const { return state_->names.at(index); }

const std::string& PackageReader::entry_raw_name(std::uint64_t index) const { return state_->raw_names.at(index); }

// An entry is a directory when its decoded name ends in '/'; an empty name is not one.
bool PackageReader::is_directory(std::uint64_t index) const {
    const std::string& name = entry_name(index);
    return !name.empty() && name.back() == '/';
}

// The lookup is by exact, case-sensitive decoded name, and for a duplicated name it answers the
// first entry.
std::optional<std::uint64_t> PackageReader::find_entry(std::string_view name) const {
    const auto found = state_->index.find(name);
    if (found == state_->index.end()) return std::nullopt;
    return found->second;
}

// Only the fields libzip marks valid are copied, and the others keep EntryStat's defaults.
Result<EntryStat> PackageReader::entry_stat(std::uint64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(state_->archive, index, 0, &st) != 0) return zip_error(zip_strerror(state_->archive));
    EntryStat out;
    if (st.valid & ZIP_STAT_COMP_METHOD) out.method = st.comp_method;
    if (st.valid & ZIP_STAT_MTIME) out.mtime = st.mtime;
    if (st.valid & ZIP_STAT_SIZE) out.size = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) out.compressed_size = st.comp_size;
    if (st.valid & ZIP_STAT_CRC) out.crc = st.crc;
    return out;
}

Result<void> PackageReader::read_entry_chunks(std::uint64_t index, const ChunkSink& sink,
                                             std::uint64_t limit) const {
    // On every early return, EntryFile closes the entry.
    EntryFile file(zip_fopen_index(state_->archive, index, 0));
    if (!file) return zip_error(zip_strerror(state_->archive));
    std::array<char, copy_buffer_size> buffer;
    std::uint64_t total = 0;
    while (true) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) return io_error(zip_file_strerror(file.get()));
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        // The limit is checked before the sink sees the chunk, so the sink never receives bytes
        // past the limit.
        if (total > limit) return part_too_large_error(entry_name(index));
        sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    // The entry is released so that zip_fclose's own error code can be reported. A close failure
    // still fails the read, even though the sink already got every byte.
    const int closed = zip_fclose(file.release());
    if (closed != 0) return io_error(libzip_error_text(closed));
    return {};
}

zip* PackageReader::archive() const { return state_->archive; }

// For an in-memory package, fd is -1 and buffer holds the bytes; for a file, the buffer is empty.
ArchiveBytes PackageReader::archive_bytes() const { return {state_->fd, state_->buffer, state_->size}; }

// Any disagreement gives an empty list: a failed parse, a different entry count, or a raw name
// differing at the same index. Names are compared as stored, before CP437 decoding.
std::vector<CentralRecord> matching_central_directory(const PackageReader& reader) {
    auto records = read_central_directory(reader.archive_bytes());
    if (!records || records->size() != reader.entry_count()) return {};
    for (std::uint64_t i = 0; i < records->size(); ++i) {
        if ((*records)[i].raw_name != reader.entry_raw_name(i)) return {};
    }
    return std::move(*records);
}

std::unexpected<VelbrixError> missing_entry_error() { return failure(Message::EntryNotFound); }

Result<std::optional<std::string>> read_archive_text(const PackageReader& reader, std::string_view name) {
    const auto index = reader.find_entry(name);
    // A name with no entry is absence before any read is tried.
    if (!index) return std::nullopt;
    auto bytes = read_entry(reader, *index);
    if (!bytes) {
        // Text reading treats every failure to open the entry as absence.
        if (bytes.error().kind == ErrorKind::Zip) return std::nullopt;
        return pass(bytes);
    }
    // Bytes that are not valid UTF-8 fail rather than count as absence.
    if (!is_valid_utf8(*bytes)) return failure(Message::PartNotUtf8);
    return std::optional<std::string>(std::move(*bytes));
}

// Unlike the text reader, every read error passes through and the bytes are not checked as UTF-8.
Result<std::optional<std::string>> read_archive_bytes(const PackageReader& reader, std::string_view name) {
    const auto index = reader.find_entry(name);
    if (!index) return std::nullopt;
    auto bytes = read_entry(reader, *index);
    if (!bytes) return pass(bytes);
    return std::optional<std::string>(std::move(*bytes));
}

Result<std::string> read_required_archive_bytes(const PackageReader& reader, std::string_view name) {
    auto bytes = read_archive_bytes(reader, name);
    if (!bytes) return pass(bytes);
    // An absent entry becomes EntryNotFound, and read errors pass through as they are.
    if (!*bytes) return missing_entry_error();
    return std::move(**bytes);
}

}  // namespace velbrix
