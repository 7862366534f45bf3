#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"
#include "velbrix_core/xml_package_helpers/package/package_manifest.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"

namespace velbrix {

namespace {

// ---- the policy table ------------------------------------------------------------------

enum class EntryWrite : std::uint8_t {
    RawCopy,            // compressed data and header as they are
    ReEncode,           // same compressed data and method, new time and mode
    RecreateDirectory,  // a new stored directory entry, mode 040755
};

struct PolicyRow {
    CopyPolicy policy;
    EntryWrite unchanged;
    EntryWrite directory;
    bool replaced_keeps_time;  // a replaced entry keeps the input entry's modification time
};

constexpr PolicyRow policy_rows[] = {
    {CopyPolicy::RawCopy, EntryWrite::RawCopy, EntryWrite::RawCopy, false},
    {CopyPolicy::CopyWithRecreatedDirectories, EntryWrite::RawCopy, EntryWrite::RecreateDirectory, false},
    {CopyPolicy::ReEncodingCopy, EntryWrite::ReEncode, EntryWrite::RecreateDirectory, false},
    {CopyPolicy::ReEncodingCopyWithRemovals, EntryWrite::ReEncode, EntryWrite::ReEncode, false},
    {CopyPolicy::InMemoryCopy, EntryWrite::RawCopy, EntryWrite::RawCopy, true},
};

constexpr bool rows_follow_enum() {
    for (std::size_t i = 0; i < std::size(policy_rows); ++i) {
        if (static_cast<std::size_t>(policy_rows[i].policy) != i) return false;
    }
    return true;
}
static_assert(rows_follow_enum(), "one policy row per CopyPolicy, in enum order");

const PolicyRow& policy_row(CopyPolicy policy) { return policy_rows[static_cast<std::size_t>(policy)]; }

// ---- entry headers ---------------------------------------------------------------------

constexpr std::uint32_t file_attributes = 0100644u << 16;
constexpr std::uint32_t directory_attributes = 040755u << 16;

std::unexpected<VelbrixError> archive_error(zip_t* archive) { return zip_error(zip_strerror(archive)); }

struct SourceRef {
    zip_source_t* source;
    ~SourceRef() { zip_source_free(source); }
};

// What libzip reports of an input entry's header beyond its stat: the general-purpose flags
// (UTF-8 name, deflate level) and the text bit of the internal attributes.
struct InputAttributes {
    std::uint16_t flags = 0;
    std::uint16_t internal = 0;
};

// The general-purpose flags libzip reports of an entry (bits 1, 2, 4, 5 and 11).
constexpr std::uint16_t libzip_flags_mask = 0x0836;

// Read without opening the entry's data.
Result<InputAttributes> input_attributes(zip_t* in, zip_uint64_t index) {
    SourceRef entry{zip_source_zip(in, in, index, ZIP_FL_ENCRYPTED, 0, -1)};
    if (!entry.source) return archive_error(in);
    zip_file_attributes_t reported;
    zip_file_attributes_init(&reported);
    if (zip_source_get_file_attributes(entry.source, &reported) != 0) return InputAttributes{};
    InputAttributes attributes;
    if (reported.valid & ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS) {
        attributes.flags = reported.general_purpose_bit_flags & reported.general_purpose_bit_mask;
    }
    if ((reported.valid & ZIP_FILE_ATTRIBUTES_ASCII) && reported.ascii) attributes.internal = 1;
    return attributes;
}

// A header of our own: Unix host, the given time.
ZipEntryHeader header_at(std::string name, std::uint16_t flags, std::uint16_t method, DosDateTime when,
                         std::uint32_t attributes) {
    ZipEntryHeader header{std::move(name), flags, method, when.time, when.date};
    header.external_attributes = attributes;
    return header;
}

// As header_at, at 1980-01-01 00:00:00.
ZipEntryHeader new_header(std::string name, std::uint16_t flags, std::uint16_t method, std::uint32_t attributes) {
    return header_at(std::move(name), flags, method, DosDateTime{}, attributes);
}

// ---- copying compressed data -----------------------------------------------------------

constexpr std::size_t copy_buffer_size = 1 << 20;

// A stretch of an entry's data to read through libzip.
struct DataWindow {
    zip_flags_t flags;
    zip_uint64_t start;
    zip_int64_t length;  // -1: to the end
};

// libzip checks the CRC of every read that covers a whole stored entry, even one that asks
// for the compressed data. A raw copy takes the CRC from the header instead, so a stored
// entry is read as two windows (all but its last byte, then that byte), neither of which
// is checked; other methods are read whole as compressed data, which is never checked.
std::vector<DataWindow> data_windows(const EntryStat& stat) {
    if (stat.method != ZIP_CM_STORE || stat.compressed_size < 2) return {{ZIP_FL_COMPRESSED, 0, -1}};
    const auto last = static_cast<zip_int64_t>(stat.compressed_size - 1);
    return {{0, 0, last}, {0, static_cast<zip_uint64_t>(last), 1}};
}

Result<void> copy_window(zip_t* in, std::uint64_t index, const DataWindow& window, std::string& buffer,
                         ZipWriter& out) {
    SourceRef data{zip_source_zip(in, in, index, window.flags, window.start, window.length)};
    if (!data.source) return archive_error(in);
    if (zip_source_open(data.source) != 0) return zip_error(zip_error_strerror(zip_source_error(data.source)));
    if (buffer.empty()) buffer.resize(copy_buffer_size);
    while (true) {
        const zip_int64_t n = zip_source_read(data.source, buffer.data(), buffer.size());
        if (n < 0) return io_error(zip_error_strerror(zip_source_error(data.source)));
        if (n == 0) break;
        if (auto written = out.write_data(std::string_view(buffer.data(), static_cast<std::size_t>(n))); !written) {
            return written;
        }
    }
    zip_source_close(data.source);
    return {};
}

// The input entry's compressed data as it is, under `header`: straight from the archive's
// bytes where its directory record locates it (with the local header too, when that is
// already the one to write), else through libzip.
Result<void> copy_entry(ZipWriter& out, const PackageReader& input, std::uint64_t index, const EntryStat& stat,
                        const CentralRecord* record, ZipEntryHeader header, std::string& buffer) {
    header.crc = stat.crc;
    header.size = stat.size;
    header.compressed_size = stat.compressed_size;
    const ArchiveBytes bytes = input.archive_bytes();
    if (record) {
        auto verbatim = out.copy_entry_verbatim(header, bytes, record->local_offset);
        if (!verbatim) return std::unexpected(verbatim.error());
        if (*verbatim) return {};
    }
    if (auto begun = out.begin_entry(std::move(header)); !begun) return begun;
    if (const auto data = record ? entry_data_offset(bytes, *record) : std::nullopt) {
        if (auto copied = out.copy_data(bytes, *data, stat.compressed_size); !copied) return copied;
        return out.end_entry();
    }
    for (const DataWindow& window : data_windows(stat)) {
        if (auto copied = copy_window(input.archive(), index, window, buffer, out); !copied) return copied;
    }
    return out.end_entry();
}

// ---- the pass over the entries ---------------------------------------------------------

void count_entry(PackageFacts& facts, std::string_view name) {
    facts.part_count += 1;
    if (name.ends_with("vbaProject.bin")) facts.has_vba = true;
}

// What one pass shares: the request, its policy row, the output, the input's directory
// (empty when it could not be matched) and the copy buffer.
struct Pass {
    const WriteRequest& request;
    const PolicyRow& row;
    ZipWriter& out;
    std::vector<CentralRecord> directory = matching_central_directory(request.input);
    std::string buffer{};  // for copies through libzip, sized on first use
    WorkAhead<Result<EncodedContent>>* encoded = nullptr;  // the new contents, in the order written
    std::size_t next_encoded = 0;

    [[nodiscard]] const CentralRecord* record(std::uint64_t index) const {
        return index < directory.size() ? &directory[index] : nullptr;
    }
    [[nodiscard]] Result<EncodedContent> take_encoded() { return encoded->take(next_encoded++); }
};

// An input entry's header facts: from its central directory record when the directory
// matched libzip's listing (the time then exactly as stored), else asked of libzip.
struct InputEntry {
    EntryStat stat;
    DosDateTime time;
    InputAttributes attributes;
    std::uint8_t opsys = zip_opsys_unix;
    std::uint32_t external_attributes = 0;
    const CentralRecord* record = nullptr;
};

Result<InputEntry> read_input_entry(const Pass& pass, std::uint64_t index) {
    if (const CentralRecord* r = pass.record(index)) {
        const InputAttributes attributes{static_cast<std::uint16_t>(r->flags & libzip_flags_mask),
                                         static_cast<std::uint16_t>(r->internal_attributes & 1)};
        return InputEntry{{r->method, std::nullopt, r->size, r->compressed_size, r->crc},
                          {r->dos_time, r->dos_date}, attributes, r->opsys, r->external_attributes, r};
    }
    const PackageReader& input = pass.request.input;
    auto stat = input.entry_stat(index);
    if (!stat) return std::unexpected(stat.error());
    auto attributes = input_attributes(input.archive(), index);
    if (!attributes) return std::unexpected(attributes.error());
    InputEntry entry{*stat, dos_date_time(stat->mtime), *attributes};
    zip_file_get_external_attributes(input.archive(), index, 0, &entry.opsys, &entry.external_attributes);
    return entry;
}

// A content the pass writes anew: given, or made while writing; and how it is written.
struct NewContent {
    std::string_view bytes;
    const ContentMaker* make = nullptr;
    std::uint16_t method = ZIP_CM_STORE;
    std::string_view name{};  // of a content made while writing
};

// The new content of an entry the pass replaces (a directory the policy recreates is not).
std::optional<NewContent> replacement_of(const Pass& pass, std::uint64_t index) {
    const PackageReader& input = pass.request.input;
    if (input.is_directory(index) && pass.row.directory == EntryWrite::RecreateDirectory) return std::nullopt;
    const std::string& name = input.entry_name(index);
    if (const auto made = pass.request.made.find(name); made != pass.request.made.end())
        return NewContent{{}, &made->second, ZIP_CM_STORE, made->first};
    if (const auto replaced = pass.request.replaced.find(name); replaced != pass.request.replaced.end())
        return NewContent{replaced->second};
    return std::nullopt;
}

// Entries carried over keep their stored name bytes (and with them their flags); the
// decoded name only addresses them.
Result<void> write_input_entry(Pass& pass, std::uint64_t index) {
    const PackageReader& input = pass.request.input;
    const std::string& raw_name = input.entry_raw_name(index);
    auto entry = read_input_entry(pass, index);
    if (!entry) return std::unexpected(entry.error());
    const std::uint16_t flags = entry->attributes.flags;
    const std::uint16_t method = entry->stat.method;
    const bool directory = input.is_directory(index);
    if (directory && pass.row.directory == EntryWrite::RecreateDirectory) {
        return pass.out.add_content(new_header(raw_name, flags, ZIP_CM_STORE, directory_attributes), {});
    }
    if (replacement_of(pass, index)) {
        const DosDateTime when = pass.row.replaced_keeps_time ? entry->time : DosDateTime{};
        auto encoded = pass.take_encoded();
        if (!encoded) return std::unexpected(encoded.error());
        return pass.out.add_encoded(header_at(raw_name, flags, method, when, file_attributes), *encoded);
    }
    const EntryWrite how = directory ? pass.row.directory : pass.row.unchanged;
    ZipEntryHeader header = new_header(raw_name, flags, method, file_attributes);
    if (how == EntryWrite::RawCopy) {  // the input's time, host, external attributes and version
        header = header_at(raw_name, flags, method, entry->time, entry->external_attributes);
        header.opsys = entry->opsys;
        const CentralRecord* record = entry->record;
        if (record && record->version_needed <= zip_version_current) header.version_needed = record->version_needed;
    }
    header.internal_attributes = entry->attributes.internal;  // copied data: still text or not
    return copy_entry(pass.out, input, index, entry->stat, entry->record, std::move(header), pass.buffer);
}

// New parts in formats that are compressed already (pictures, video, sound, Office packages)
// are stored: deflating them again costs time and saves nothing.
constexpr std::string_view stored_extensions[] = {".png", ".jpg", ".jpeg", ".gif", ".mp4", ".m4v", ".mov", ".wmv",
                                                  ".mp3", ".m4a", ".wma", ".xlsx", ".docx", ".pptx", ".xlsm",
                                                  ".docm", ".pptm"};

// Whether the name ends with the (lower-case) extension, in any case.
bool has_extension(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() &&
           std::ranges::equal(name.substr(name.size() - extension.size()), extension,
                              [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

bool is_stored_format(std::string_view name) {
    return std::ranges::any_of(stored_extensions, [&](std::string_view extension) { return has_extension(name, extension); });
}

// XML parts are read whole by every later call, so none is written larger than a reader
// holds; pictures, movies and other binary parts are only copied or streamed.
Result<void> refuse_oversized_part(std::string_view name, std::size_t size, std::uint64_t limit) {
    if (size <= limit || !(has_extension(name, ".xml") || has_extension(name, ".rels"))) return {};
    return failure(Message::PartTooLargeToWrite, {name, dec(limit)});
}

Result<void> refuse_oversized_parts(const WriteRequest& request) {
    for (const auto& [name, bytes] : request.replaced)
        if (auto fits = refuse_oversized_part(name, bytes.size(), request.part_limit); !fits) return fits;
    for (const NamedPart& part : request.appended)
        if (auto fits = refuse_oversized_part(part.name, part.bytes.size(), request.part_limit); !fits) return fits;
    return {};
}

ZipEntryHeader appended_header(const NamedPart& part) {
    const std::uint16_t method = is_stored_format(part.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    return new_header(part.name, new_name_flags(part.name), method, file_attributes);
}

// The new contents in the order the pass writes them: the replaced entries in input order,
// then the appended parts.
Result<std::vector<NewContent>> new_contents(const Pass& pass) {
    const WriteRequest& request = pass.request;
    std::vector<NewContent> contents;
    for (std::uint64_t index = 0; index < request.input.entry_count(); ++index) {
        if (request.removed.contains(request.input.entry_name(index))) continue;
        auto replacement = replacement_of(pass, index);
        if (!replacement) continue;
        auto entry = read_input_entry(pass, index);
        if (!entry) return std::unexpected(entry.error());
        replacement->method = entry->stat.method;
        contents.push_back(*replacement);
    }
    for (const NamedPart& part : request.appended)
        contents.push_back({part.bytes, nullptr, appended_header(part).method});
    return contents;
}

// A new content encoded, made first when it is made while writing (and then held by the result).
Result<EncodedContent> encode_new_content(Deflater& deflater, const NewContent& content, const WriteRequest& request) {
    const std::uint64_t streamed_from = request.deflate_when_written_from;
    if (!content.make) return encode_content(deflater, content.method, content.bytes, streamed_from);
    auto made = (*content.make)();
    if (!made) return std::unexpected(made.error());
    if (auto fits = refuse_oversized_part(content.name, made->size(), request.part_limit); !fits) {
        return std::unexpected(fits.error());
    }
    auto encoded = encode_content(deflater, content.method, *made, streamed_from);
    if (encoded && !encoded->holds_data) {
        encoded->held = std::move(*made);
        encoded->holds_data = true;
    }
    return encoded;
}

// Every entry in turn, while the new contents are made and deflated on another thread ahead of
// the copying, so that the two overlap (and on this one too when it would wait for them). A
// large content is only made and summed there: it is deflated as it is written, on this one.
Result<PackageFacts> write_entries(ZipWriter& out, const WriteRequest& request) {
    Pass pass{request, policy_row(request.policy), out};
    auto contents = new_contents(pass);
    if (!contents) return std::unexpected(contents.error());
    std::array<Deflater, WorkAhead<Result<EncodedContent>>::slots> deflaters;  // one per thread
    WorkAhead<Result<EncodedContent>> encoded(contents->size(), [&](std::size_t i, std::size_t slot) {
        return encode_new_content(deflaters[slot], (*contents)[i], request);
    });
    pass.encoded = &encoded;
    PackageFacts facts;
    for (std::uint64_t index = 0; index < request.input.entry_count(); ++index) {
        const std::string& name = request.input.entry_name(index);
        if (request.removed.contains(name)) continue;
        count_entry(facts, name);
        if (auto written = write_input_entry(pass, index); !written) return std::unexpected(written.error());
    }
    for (const NamedPart& part : request.appended) {
        count_entry(facts, part.name);
        auto content = pass.take_encoded();
        if (!content) return std::unexpected(content.error());
        if (auto written = out.add_encoded(appended_header(part), *content); !written) {
            return std::unexpected(written.error());
        }
    }
    if (auto finished = out.finish(); !finished) return std::unexpected(finished.error());
    return facts;
}

// ---- files beside the output -----------------------------------------------------------

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    Result<void> close(std::string_view path) {
        const int result = ::close(fd);
        fd = -1;
        if (result != 0) return io_error(os_error_text(errno, path));
        return {};
    }
};

// Io when the path is empty, or exists and is not a regular file: renaming over it would
// replace a device node or a FIFO with a regular file.
Result<void> refuse_special_output(std::string_view output) {
    if (output.empty()) return io_error(std::string(empty_output_text));
    struct stat st {};
    if (::stat(std::string(output).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return io_error(os_error_text(EISDIR, output));
    return failure(Message::NotRegularFile, {output});
}

Result<void> rename_into_place(const std::string& temp, const std::string& output) {
    if (auto refused = refuse_special_output(output); !refused) return refused;
    if (std::rename(temp.c_str(), output.c_str()) != 0) return io_error(os_error_text(errno, output));
    return {};
}

// A temporary file in the output's directory, removed unless it was put in place (or handed
// to the open OutputCommit).
struct TempFile {
    std::string path;
    FileDescriptor file;
    bool placed = false;
    ~TempFile() {
        if (!placed && !path.empty()) ::unlink(path.c_str());
    }
    Result<void> rename_to(std::string_view output) {
        if (auto closed = file.close(path); !closed) return closed;
        if (OutputCommit* commit = OutputCommit::current()) {
            commit->hold({path, std::string(output)});
        } else if (auto renamed = rename_into_place(path, std::string(output)); !renamed) {
            return renamed;
        }
        placed = true;
        return {};
    }
};

// A short fixed name in the output's directory, so that any output name the file system
// allows leaves room for it.
constexpr std::string_view temp_name_pattern = ".velbrix-XXXXXX";

Result<void> create_temp_beside(std::string_view output, TempFile& temp) {
    if (auto refused = refuse_special_output(output); !refused) return refused;
    const std::filesystem::path directory = std::filesystem::path(output).parent_path();
    std::string pattern = (directory / temp_name_pattern).string();
    const std::string named = pattern;  // mkstemp leaves the failed pattern undefined
    temp.file.fd = ::mkstemp(pattern.data());
    if (temp.file.fd < 0) return io_error(os_error_text(errno, named));
    temp.path = std::move(pattern);
    return {};
}

thread_local OutputCommit* open_commit = nullptr;

// What the output path holds before the write.
struct OutputPath {
    mode_t mode;    // the output's: that of the file it replaces, else 0666 before the umask
    bool replaces;  // a file is there
};

OutputPath inspect_output(std::string_view output) {
    struct stat st {};
    if (::stat(std::string(output).c_str(), &st) == 0) return {static_cast<mode_t>(st.st_mode & 07777), true};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return {static_cast<mode_t>(0666 & ~mask), false};
}

// A file renamed over another is flushed by the file system at the rename (ext4 does, so that
// a crash leaves the old content or the new), all at once: starting the writeback as the file
// is written spreads that work over the writing. A new file is left to the kernel's writeback,
// which then costs the call nothing.
ZipWriter::Writeback writeback_for(const OutputPath& output) {
    return output.replaces ? ZipWriter::Writeback::AsWritten : ZipWriter::Writeback::Kernel;
}

Result<void> copy_file_data(int from, std::string_view from_path, int to, std::string_view to_path) {
    std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return io_error(os_error_text(errno, from_path));
        if (n == 0) return {};
        if (auto written = write_all(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)), to_path); !written) {
            return written;
        }
    }
}

}  // namespace

Result<void> prepare_output(std::string_view output) {
    const std::filesystem::path parent = std::filesystem::path(output).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) return io_error(os_error_text(error.value(), parent.native()));
    }
    return refuse_special_output(output);
}

OutputCommit::OutputCommit() : outer_(open_commit) { open_commit = this; }

OutputCommit::~OutputCommit() {
    for (const Pending& pending : pending_) ::unlink(pending.temp.c_str());
    open_commit = outer_;
}

OutputCommit* OutputCommit::current() { return open_commit; }

Result<void> OutputCommit::commit() {
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (auto renamed = rename_into_place(pending[i].temp, pending[i].output); !renamed) {
            for (std::size_t j = i; j < pending.size(); ++j) ::unlink(pending[j].temp.c_str());
            return renamed;
        }
    }
    return {};
}

Result<PackageFacts> write_package(const WriteRequest& request) {
    if (auto fits = refuse_oversized_parts(request); !fits) return std::unexpected(fits.error());
    TempFile temp;
    if (auto created = create_temp_beside(request.output, temp); !created) return std::unexpected(created.error());
    const OutputPath existing = inspect_output(request.output);
    if (::fchmod(temp.file.fd, existing.mode) != 0) return io_error(os_error_text(errno, temp.path));
    ZipWriter out = ZipWriter::to_file(temp.file.fd, temp.path, writeback_for(existing));
    auto facts = write_entries(out, request);
    if (!facts) return facts;
    if (auto placed = temp.rename_to(request.output); !placed) return std::unexpected(placed.error());
    return facts;
}

Result<std::string> write_package_to_memory(const WriteRequest& request) {
    if (auto fits = refuse_oversized_parts(request); !fits) return std::unexpected(fits.error());
    ZipWriter out = ZipWriter::to_memory();
    auto facts = write_entries(out, request);
    if (!facts) return std::unexpected(facts.error());
    return out.take_bytes();
}

Result<PackageFacts> write_package_with_replaced_part(const PackageReader& input, std::string_view output,
                                                      std::string_view part_name, std::string bytes) {
    WriteRequest request{input, std::string(output), {}, {}, {}, CopyPolicy::RawCopy};
    request.replaced.emplace(std::string(part_name), std::move(bytes));
    return write_package(request);
}

Result<PackageManifest> roundtrip_package(std::string_view input, std::string_view output) {
    if (auto prepared = prepare_output(output); !prepared) return std::unexpected(prepared.error());
    auto opened = open_regular_file(input);
    if (!opened) return std::unexpected(opened.error());
    FileDescriptor source{*opened};
    struct stat st {};
    if (::fstat(source.fd, &st) != 0) return io_error(os_error_text(errno, input));
    TempFile temp;
    if (auto created = create_temp_beside(output, temp); !created) return std::unexpected(created.error());
    if (auto copied = copy_file_data(source.fd, input, temp.file.fd, temp.path); !copied) {
        return std::unexpected(copied.error());
    }
    if (::fchmod(temp.file.fd, st.st_mode & 07777) != 0) return io_error(os_error_text(errno, temp.path));
    // The manifest is that of the copy, which is what the output will hold.
    auto manifest = inspect_package(temp.path);
    if (!manifest) return manifest;
    if (auto placed = temp.rename_to(output); !placed) return std::unexpected(placed.error());
    manifest->path = std::string(output);
    return manifest;
}

}  // namespace velbrix
