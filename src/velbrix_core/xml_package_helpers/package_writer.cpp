/*
 * Writes a ZIP package from an input package plus edits. Input entries are copied in stored order:
 * removed names are skipped, replaced names get new bytes, and appended parts are added after
 * them. A policy row chosen by CopyPolicy decides whether unchanged files and directories are
 * copied raw, re-encoded with a fresh header, or recreated as stored directories. Output goes to a
 * file through libzip (an empty package through a temporary file that is renamed into place) or to
 * memory through a buffer source. roundtrip_package instead copies a file byte for byte and
 * reports its manifest.
 */
#include "velbrix_core/xml_package_helpers/package_writer.hpp"

#include <zip.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velbrix_core/summary_package_extract.hpp"

namespace velbrix {

namespace {

// ---- the policy table ------------------------------------------------------------------

enum class EntryWrite : std::uint8_t {
    RawCopy,            // compressed data and header as they are
    ReEncode,           // same compressed data and method, new time and mode
    RecreateDirectory,  // a new stored directory entry, mode 040755
};

// One row per CopyPolicy: how unchanged file entries and directory entries are written, and
// whether a replaced entry keeps its time. For example, ReEncodingCopy re-encodes unchanged files
// but recreates directories, while ReEncodingCopyWithRemovals re-encodes both.
struct PolicyRow {
    CopyPolicy policy;
    EntryWrite unchanged;
    EntryWrite directory;
    bool replaced_keeps_time;  // a replaced entry keeps the input entry's modification time
};

constexpr PolicyRow policy_rows[] = {
    {CopyPolicy::SinglePartReplacement, EntryWrite::RawCopy, EntryWrite::RawCopy, false},
    {CopyPolicy::CopyWithRecreatedDirectories, EntryWrite::RawCopy, EntryWrite::RecreateDirectory, false},
    {CopyPolicy::ReEncodingCopy, EntryWrite::ReEncode, EntryWrite::RecreateDirectory, false},
    {CopyPolicy::ReEncodingCopyWithRemovals, EntryWrite::ReEncode, EntryWrite::ReEncode, false},
    {CopyPolicy::BatchCopy, EntryWrite::RawCopy, EntryWrite::RawCopy, false},
    {CopyPolicy::InMemoryCopy, EntryWrite::RawCopy, EntryWrite::RawCopy, true},
};

constexpr bool rows_follow_enum() {
    for (std::size_t i = 0; i < std::size(policy_rows); ++i) {
        if (static_cast<std::size_t>(policy_rows[i].policy) != i) return false;
    }
    return true;
}
// policy_row indexes the array by the enum's value, so the build fails unless row i holds the
// policy whose value is i. A row out of order would otherwise silently apply another policy's
// behaviour.
static_assert(rows_follow_enum(), "one policy row per CopyPolicy, in enum order");

const PolicyRow& policy_row(CopyPolicy policy) { return policy_rows[static_cast<std::size_t>(policy)]; }

// ---- entry headers ---------------------------------------------------------------------

constexpr std::uint32_t file_attributes = 0100644u << 16;
// Like file_attributes, a Unix mode placed in the high 16 bits of the external attributes, here
// the directory type bits with 0755.
constexpr std::uint32_t directory_attributes = 040755u << 16;

// The header fields the writer sets on every entry it adds.
struct EntryHeader {
    // The defaults describe a deflated Unix regular file 0644 with the earliest DOS time; appended
    // parts get exactly this header.
    std::int32_t method = ZIP_CM_DEFLATE;
    std::optional<std::time_t> mtime;  // nothing: 1980-01-01 00:00:00
    std::uint8_t opsys = ZIP_OPSYS_UNIX;
    std::uint32_t attributes = file_attributes;
};

std::unexpected<VelbrixError> archive_error(zip_t* archive) { return zip_error(zip_strerror(archive)); }

// Steps run in the order compression, time, attributes; the first libzip failure stops the rest
// and returns the archive's error text.
Result<void> set_header(zip_t* out, zip_uint64_t index, const EntryHeader& header) {
    if (zip_set_file_compression(out, index, header.method, 0) != 0) return archive_error(out);
    // The earliest DOS date-time: time word 0, date word 0x0021.
    const int timed = header.mtime ? zip_file_set_mtime(out, index, *header.mtime, 0)
                                   : zip_file_set_dostime(out, index, 0, 0x21, 0);
    if (timed != 0) return archive_error(out);
    if (zip_file_set_external_attributes(out, index, 0, header.opsys, header.attributes) != 0) {
        return archive_error(out);
    }
    return {};
}

// Adds `source` under `name` (the archive owns the source from here on) and sets its header.
Result<void> add_entry(zip_t* out, const std::string& name, zip_flags_t name_flags, zip_source_t* source,
                       const EntryHeader& header) {
    if (!source) return archive_error(out);
    const zip_int64_t index = zip_file_add(out, name.c_str(), source, name_flags);
    // zip_file_add does not take the source when it fails, so the source is freed here; on success
    // the archive frees it.
    if (index < 0) {
        zip_source_free(source);
        return archive_error(out);
    }
    return set_header(out, static_cast<zip_uint64_t>(index), header);
}

// Keeps the input's name encoding: UTF-8 when the name was stored as such, else CP437.
zip_flags_t name_flags(zip_t* in, zip_uint64_t index) {
    const char* raw = zip_get_name(in, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(in, index, ZIP_FL_ENC_STRICT);
    // Equal texts mean the stored name reads the same under both decodings, so flagging it UTF-8
    // keeps its meaning. A null from either call falls back to CP437.
    if (raw && strict && std::string_view(raw) == strict) return ZIP_FL_ENC_UTF_8;
    return ZIP_FL_ENC_CP437;
}

// Keeps the input's method and time, and reads its operating system and attributes, so a raw copy
// keeps the input header.
EntryHeader raw_copy_header(zip_t* in, zip_uint64_t index, const EntryStat& stat) {
    EntryHeader header{stat.method, stat.mtime, ZIP_OPSYS_UNIX, file_attributes};
    zip_file_get_external_attributes(in, index, 0, &header.opsys, &header.attributes);
    return header;
}

Result<void> copy_entry(zip_t* out, const PackageReader& input, std::uint64_t index, const EntryHeader& header) {
    zip_t* in = input.archive();
    // ZIP_FL_COMPRESSED with start 0 and length -1 takes the whole entry's compressed data, so the
    // data is not decompressed and compressed again.
    zip_source_t* source = zip_source_zip(out, in, index, ZIP_FL_COMPRESSED, 0, -1);
    return add_entry(out, input.entry_name(index), name_flags(in, index), source, header);
}

Result<void> recreate_directory(zip_t* out, const PackageReader& input, std::uint64_t index) {
    const zip_int64_t added = zip_dir_add(out, input.entry_name(index).c_str(), name_flags(input.archive(), index));
    if (added < 0) return archive_error(out);
    // The input header is ignored: the entry is stored, with the earliest DOS time and 040755
    // attributes.
    return set_header(out, static_cast<zip_uint64_t>(added), {ZIP_CM_STORE, std::nullopt, ZIP_OPSYS_UNIX, directory_attributes});
}

// New content from `bytes`, which must stay alive until the archive is closed.
Result<void> add_bytes(zip_t* out, const std::string& name, zip_flags_t flags, const std::string& bytes,
                       const EntryHeader& header) {
    // Free flag 0 means libzip reads `bytes` in place without owning it, which is why the
    // request's strings must outlive zip_close.
    return add_entry(out, name, flags, zip_source_buffer(out, bytes.data(), bytes.size(), 0), header);
}

// ---- the pass over the entries ---------------------------------------------------------

void count_entry(PackageFacts& facts, std::string_view name) {
    // Directory entries are counted as well, so part_count is the number of entries written.
    facts.part_count += 1;
    if (name.ends_with("vbaProject.bin")) facts.has_vba = true;
}

Result<void> write_input_entry(zip_t* out, const WriteRequest& request, const PolicyRow& row, std::uint64_t index,
                               const EntryStat& stat) {
    const PackageReader& input = request.input;
    const bool directory = input.is_directory(index);
    // This check comes before replacements, so a directory under RecreateDirectory is recreated
    // even when its name is in `replaced`.
    if (directory && row.directory == EntryWrite::RecreateDirectory) return recreate_directory(out, input, index);
    const std::string& name = input.entry_name(index);
    if (const auto replaced = request.replaced.find(name); replaced != request.replaced.end()) {
        // Only method and time come from the input; opsys and attributes take the Unix file
        // defaults. Every row except InMemoryCopy gives the earliest DOS time.
        const EntryHeader header{stat.method, row.replaced_keeps_time ? stat.mtime : std::nullopt};
        return add_bytes(out, name, name_flags(input.archive(), index), replaced->second, header);
    }
    const EntryWrite how = directory ? row.directory : row.unchanged;
    if (how == EntryWrite::RawCopy) return copy_entry(out, input, index, raw_copy_header(input.archive(), index, stat));
    // ReEncode uses the default header apart from the method, so the time becomes the earliest DOS
    // date and the attributes 0644, even for a directory entry.
    return copy_entry(out, input, index, EntryHeader{stat.method, std::nullopt});
}

Result<PackageFacts> write_entries(zip_t* out, const WriteRequest& request) {
    const PolicyRow& row = policy_row(request.policy);
    PackageFacts facts;
    for (std::uint64_t index = 0; index < request.input.entry_count(); ++index) {
        // The stat is read before the removal check, so a failing stat aborts the write even for
        // an entry that would be dropped.
        auto stat = request.input.entry_stat(index);
        if (!stat) return std::unexpected(stat.error());
        const std::string& name = request.input.entry_name(index);
        if (request.removed.contains(name)) continue;
        count_entry(facts, name);
        if (auto written = write_input_entry(out, request, row, index, *stat); !written) {
            return std::unexpected(written.error());
        }
    }
    // Appended parts follow all kept input entries, with UTF-8 names. Without an overwrite flag,
    // zip_file_add fails on a name that was already added.
    for (const NamedPart& part : request.appended) {
        count_entry(facts, part.name);
        if (auto written = add_bytes(out, part.name, ZIP_FL_ENC_UTF_8, part.bytes, EntryHeader{}); !written) {
            return std::unexpected(written.error());
        }
    }
    return facts;
}

// A libzip error as ours: failures of the operating system are Io with its text.
VelbrixError error_from_libzip(zip_error_t* error) {
    // Only a system error with a nonzero errno becomes Io; every other libzip error, zlib ones
    // included, becomes Zip.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
        return {ErrorKind::Io, os_error_text(zip_error_code_system(error))};
    }
    return {ErrorKind::Zip, zip_error_strerror(error)};
}

// Discards the archive (writing nothing) unless it was closed.
struct OutputArchive {
    zip_t* archive;
    ~OutputArchive() {
        if (archive) zip_discard(archive);
    }
    Result<void> close() {
        // On failure `archive` stays set, so the destructor still discards it.
        if (zip_close(archive) != 0) return std::unexpected(error_from_libzip(zip_get_error(archive)));
        archive = nullptr;
        return {};
    }
};

// An archive with no entries: just the end-of-central-directory record.
std::string empty_archive_bytes() {
    // 22 bytes: the end-of-central-directory signature followed by zero counts, sizes, offset and
    // comment length.
    std::string bytes(22, '\0');
    bytes.replace(0, 4, "PK\x05\x06");
    return bytes;
}

// ---- files beside the output -----------------------------------------------------------

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // fd is cleared even when ::close fails, so the destructor never closes the descriptor a
    // second time.
    Result<void> close() {
        const int result = ::close(fd);
        fd = -1;
        if (result != 0) return io_error(os_error_text(errno));
        return {};
    }
};

// A temporary file in the output's directory, removed unless it was renamed into place.
struct TempFile {
    std::string path;
    FileDescriptor file;
    bool placed = false;
    // Runs before the member `file` closes its descriptor, so the path is unlinked while still
    // open, which POSIX allows. An empty path means mkstemp failed.
    ~TempFile() {
        if (!placed && !path.empty()) ::unlink(path.c_str());
    }
    Result<void> rename_to(std::string_view output) {
        // The file is closed first so a close error stops the rename. The temporary file sits in
        // the output's directory, so rename replaces any existing output in one step.
        if (auto closed = file.close(); !closed) return closed;
        if (std::rename(path.c_str(), std::string(output).c_str()) != 0) return io_error(os_error_text(errno));
        placed = true;
        return {};
    }
};

Result<void> create_temp_beside(std::string_view output, TempFile& temp) {
    // mkstemp fills in the XXXXXX in place (out.pptx becomes e.g. out.pptx.a1B2c3) and creates the
    // file with mode 0600. path is set only on success.
    std::string pattern = std::string(output) + ".XXXXXX";
    temp.file.fd = ::mkstemp(pattern.data());
    if (temp.file.fd < 0) return io_error(os_error_text(errno));
    temp.path = std::move(pattern);
    return {};
}

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // ::write may take fewer bytes than asked, so the loop skips what was written and retries
        // on EINTR.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return io_error(os_error_text(errno));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void> copy_file_data(int from, int to) {
    std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return io_error(os_error_text(errno));
        if (n == 0) return {};
        if (auto written = write_all(to, std::string_view(buffer.data(), static_cast<std::size_t>(n))); !written) {
            return written;
        }
    }
}

// Writes `bytes` as the output file: temporary file, then rename; mode 0666 before the umask.
Result<void> write_file_beside(std::string_view output, std::string_view bytes) {
    TempFile temp;
    if (auto created = create_temp_beside(output, temp); !created) return created;
    // The umask can only be read by setting it, so it is set to 0 and restored at once. With umask
    // 022 the file gets 0666 & ~022 = 0644 instead of mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(temp.file.fd, 0666 & ~mask) != 0) return io_error(os_error_text(errno));
    if (auto written = write_all(temp.file.fd, bytes); !written) return written;
    return temp.rename_to(output);
}

Result<zip_t*> open_output_file(std::string_view output) {
    int code = 0;
    // ZIP_TRUNCATE starts with no entries even if the file exists. A failed open's code is wrapped
    // in a zip_error_t so error_from_libzip can read it.
    zip_t* archive = zip_open(std::string(output).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        VelbrixError failure = error_from_libzip(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(failure));
    }
    return archive;
}

// The bytes an in-memory archive was written into.
Result<std::string> source_bytes(zip_source_t* source) {
    // The source must be open before seeking. Seeking to the end and telling gives the size, then
    // one read takes everything; a short read is an error.
    if (zip_source_open(source) != 0) return std::unexpected(error_from_libzip(zip_source_error(source)));
    std::string bytes;
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    if (read != size) return std::unexpected(error_from_libzip(zip_source_error(source)));
    return bytes;
}

struct SourceRef {
    zip_source_t* source;
    ~SourceRef() { zip_source_free(source); }
};

}  // namespace

Result<void> prepare_output(std::string_view output) {
    // A bare file name has an empty parent and nothing is created; create_directories also
    // succeeds when the directories already exist.
    const std::filesystem::path parent = std::filesystem::path(output).parent_path();
    if (parent.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return io_error(os_error_text(error.value()));
    return {};
}

Result<PackageFacts> write_package(const WriteRequest& request) {
    auto opened = open_output_file(request.output);
    if (!opened) return std::unexpected(opened.error());
    OutputArchive out{*opened};
    auto facts = write_entries(out.archive, request);
    if (!facts) return facts;
    // libzip writes nothing at all for an archive without entries.
    if (facts->part_count == 0) {
        // The empty archive is written through a temporary file and rename; `out` then discards
        // the unused libzip archive on return.
        if (auto written = write_file_beside(request.output, empty_archive_bytes()); !written) {
            return std::unexpected(written.error());
        }
        return facts;
    }
    if (auto closed = out.close(); !closed) return std::unexpected(closed.error());
    return facts;
}

Result<std::string> write_package_to_memory(const WriteRequest& request) {
    zip_error_t error;
    zip_error_init(&error);
    // A growable buffer source that starts empty; zip_close writes the archive into it.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source) {
        VelbrixError failure = error_from_libzip(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(failure));
    }
    SourceRef keep{source};  // our reference, dropped on return
    // The extra reference, dropped by `keep`, lets the source outlive zip_close. `keep` is
    // declared before `out`, so the archive is discarded first and the source freed last.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(source);  // the reference the archive did not take
        VelbrixError failure = error_from_libzip(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(failure));
    }
    zip_error_fini(&error);
    OutputArchive out{archive};
    auto facts = write_entries(out.archive, request);
    if (!facts) return std::unexpected(facts.error());
    // With no entries the end record is returned directly, and the unused archive is discarded.
    if (facts->part_count == 0) return empty_archive_bytes();
    if (auto closed = out.close(); !closed) return std::unexpected(closed.error());
    // After a successful close the source holds the whole archive; `keep` still holds a reference
    // while it is read back.
    return source_bytes(source);
}

Result<PackageFacts> write_package_with_replaced_part(const PackageReader& input, std::string_view output,
                                                      std::string_view part_name, std::string bytes) {
    // The replacement bytes live in the request, which outlives the write, as add_bytes requires.
    WriteRequest request{input, std::string(output), {}, {}, {}, CopyPolicy::SinglePartReplacement};
    request.replaced.emplace(std::string(part_name), std::move(bytes));
    return write_package(request);
}

Result<PackageManifest> roundtrip_package(std::string_view input, std::string_view output) {
    if (auto prepared = prepare_output(output); !prepared) return std::unexpected(prepared.error());
    FileDescriptor source{::open(std::string(input).c_str(), O_RDONLY | O_CLOEXEC)};
    if (source.fd < 0) return io_error(os_error_text(errno));
    struct stat st {};
    if (::fstat(source.fd, &st) != 0) return io_error(os_error_text(errno));
    TempFile temp;
    if (auto created = create_temp_beside(output, temp); !created) return std::unexpected(created.error());
    if (auto copied = copy_file_data(source.fd, temp.file.fd); !copied) return std::unexpected(copied.error());
    // The copy gets the input's permission bits, including setuid, setgid and sticky, not a
    // umask-based mode.
    if (::fchmod(temp.file.fd, st.st_mode & 07777) != 0) return io_error(os_error_text(errno));
    // The manifest is that of the copy, which is what the output will hold.
    auto manifest = inspect_package(temp.path);
    // On failure the temporary file is unlinked by its destructor, and the output is left as it
    // was.
    if (!manifest) return manifest;
    if (auto placed = temp.rename_to(output); !placed) return std::unexpected(placed.error());
    // The manifest was read from the temporary path, so it is pointed at the output name.
    manifest->path = std::string(output);
    return manifest;
}

}  // namespace velbrix
