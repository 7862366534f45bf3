#pragma once
// Writing a ZIP archive in one forward pass: the local header and data of each entry in
// turn, then the central directory and the end records, with ZIP64 fields and records only
// where a 32-bit (or, for the entry count, 16-bit) field would overflow.
//
// Entries copied from another archive bring their compressed data and every header fact
// (CRC included, never recomputed); new entries are stored or deflated here. Output goes to
// an open file through one large buffer, or into memory.

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/zip/deflate.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_directory.hpp"

namespace velbrix {

inline constexpr std::uint16_t zip_method_store = 0;
inline constexpr std::uint16_t zip_method_deflate = 8;
inline constexpr std::uint8_t zip_opsys_unix = 3;
inline constexpr std::uint16_t zip_version_current = 63;  // 6.3 of the format
inline constexpr std::uint16_t zip_flag_utf8 = 1 << 11;        // the name is UTF-8
inline constexpr std::uint16_t zip_flags_deflate_level = 0x0006;  // the level the data was deflated at

// The header facts of one entry, as its local and central headers carry them.
struct ZipEntryHeader {
    std::string name;  // raw bytes
    // General-purpose flags; only the UTF-8 and deflate-level bits are written, since the
    // writer never writes encrypted data or data descriptors.
    std::uint16_t flags = 0;
    std::uint16_t method = zip_method_store;
    std::uint16_t dos_time = 0;
    std::uint16_t dos_date = 0x21;  // 1980-01-01
    std::uint32_t crc = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint8_t opsys = zip_opsys_unix;  // upper byte of "version made by"
    std::uint16_t internal_attributes = 0;  // bit 0: text
    std::uint32_t external_attributes = 0;
    // The "version needed to extract" is at least this: a copied entry keeps its own where
    // that is higher than what the entry needs.
    std::uint16_t version_needed = 0;
};

struct DosDateTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0x21;
};

// Local time in DOS form (two-second steps); nothing, or a time before 1980, gives
// 1980-01-01 00:00:00.
[[nodiscard]] DosDateTime dos_date_time(std::optional<std::time_t> mtime);

// The flags of a new name: UTF-8 when it has bytes outside ASCII (our names are UTF-8); an
// ASCII name reads the same either way and goes without.
[[nodiscard]] std::uint16_t new_name_flags(std::string_view name);

// Which fields of an entry's central header move into its ZIP64 extra field.
struct Zip64Fields {
    bool size = false;
    bool compressed_size = false;
    bool offset = false;
    [[nodiscard]] bool any() const { return size || compressed_size || offset; }
};
[[nodiscard]] Zip64Fields central_zip64_fields(const ZipEntryHeader& header, std::uint64_t local_offset);
// The local header carries both sizes in a ZIP64 extra field when either overflows.
[[nodiscard]] bool local_needs_zip64(const ZipEntryHeader& header);
// The ZIP64 end records are written when the entry count or the central directory's size
// or offset does not fit the classic end record.
[[nodiscard]] bool archive_needs_zip64(std::uint64_t entry_count, std::uint64_t directory_size,
                                       std::uint64_t directory_offset);

// A deflated content at least this large is deflated as it is written, straight into the
// output a few pieces at a time, instead of whole into memory first: so a large part is held
// once (its content), not twice.
inline constexpr std::uint64_t deflate_when_written_size = 64ull << 20;

// A new entry's content as it goes into the archive.
struct EncodedContent {
    std::uint16_t method = zip_method_store;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;    // of the content
    std::string held;          // the data, when held here (deflated, or a content handed over)
    std::string_view stored;   // the data otherwise: the caller's content
    bool holds_data = false;
    // The data is the content itself, still to be deflated (method deflate) as it is written.
    bool deflate_when_written = false;
    [[nodiscard]] std::string_view data() const { return holds_data ? std::string_view(held) : stored; }
};

// The content stored (for zip_method_store) or deflated by `deflater` (for any other method),
// with its CRC; `content` must outlive the result when stored, or when it is at least
// `deflate_when_written_from` bytes and so left to be deflated as it is written (unless its
// deflated size could need a ZIP64 local header where the content's size does not: that
// header's length must be known before the data).
[[nodiscard]] Result<EncodedContent> encode_content(Deflater& deflater, std::uint16_t method, std::string_view content,
                                                    std::uint64_t deflate_when_written_from = deflate_when_written_size);

class ZipWriter {
public:
    // Who starts the writeback of what is written to a file.
    enum class Writeback : std::uint8_t {
        Kernel,     // the kernel, in its own time
        AsWritten,  // the writer, every few megabytes
    };

    // Writes to `fd`, which stays the caller's to close; `path` names it in write errors.
    [[nodiscard]] static ZipWriter to_file(int fd, std::string path, Writeback writeback = Writeback::Kernel);
    [[nodiscard]] static ZipWriter to_memory();

    // An entry whose compressed data the caller supplies through write_data, exactly
    // `header.compressed_size` bytes of it; the header carries the final CRC and sizes.
    // Zip "File already exists" for a second entry of the same name.
    [[nodiscard]] Result<void> begin_entry(ZipEntryHeader header);
    [[nodiscard]] Result<void> write_data(std::string_view compressed);
    // As write_data, with `length` bytes of another archive from `offset` on.
    [[nodiscard]] Result<void> copy_data(const ArchiveBytes& from, std::uint64_t offset, std::uint64_t length);
    // Zip "Zip archive inconsistent" when the data fell short of the declared size.
    [[nodiscard]] Result<void> end_entry();

    // A whole entry (header and data) taken from another archive file whose local header at
    // `local_offset` is, byte for byte, the one this writer would write for `header`: such
    // entries are copied as stretches of the other file, consecutive ones in one copy. False,
    // with nothing written, when the bytes differ or the data is not all there (the caller then
    // copies the data through the buffer).
    [[nodiscard]] Result<bool> copy_entry_verbatim(ZipEntryHeader header, const ArchiveBytes& from,
                                                   std::uint64_t local_offset);

    // A new entry from its content, stored or deflated (any other method deflates) at
    // level 6 as raw deflate; CRC, sizes and the deflate-level flags are set here.
    [[nodiscard]] Result<void> add_content(ZipEntryHeader header, std::string_view content);
    // As add_content, with the content encoded already (by encode_content). A content left to be
    // deflated as it is written goes out in pieces after its local header, which is then
    // written again with the compressed size: the bytes are those of the whole deflated copy.
    [[nodiscard]] Result<void> add_encoded(ZipEntryHeader header, const EncodedContent& encoded);

    // The central directory and the end records; flushes everything to the file.
    [[nodiscard]] Result<void> finish();
    // The archive written into memory (after finish).
    [[nodiscard]] std::string take_bytes();

private:
    struct CentralEntry {
        ZipEntryHeader header;
        std::uint64_t local_offset = 0;
    };
    // A stretch of another archive file still to be copied.
    struct Stretch {
        int fd = -1;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::uint64_t file_size = 0;  // of the whole file
    };
    struct Unmap {
        std::size_t length;
        void operator()(const char* address) const;
    };
    // A window of an input file mapped for copying.
    struct InputMapping {
        int fd = -1;
        std::uint64_t offset = 0;  // page-aligned
        std::size_t length = 0;
        std::unique_ptr<const char, Unmap> bytes;
    };
    // Input bytes read to compare local headers with.
    struct InputWindow {
        int fd = -1;
        std::uint64_t offset = 0;
        std::string bytes;
    };

    ZipWriter(int fd, std::string path, Writeback writeback);
    [[nodiscard]] Result<void> put(std::string_view bytes);
    [[nodiscard]] Result<void> rewrite(std::uint64_t offset, std::string_view bytes);
    [[nodiscard]] Result<void> add_deflating(ZipEntryHeader header, std::string_view content);
    [[nodiscard]] Result<void> flush();
    [[nodiscard]] Result<void> write_stretch();
    [[nodiscard]] std::string_view map_input(const Stretch& s);
    [[nodiscard]] Result<void> copy_through_buffer(std::uint64_t length);
    [[nodiscard]] bool input_holds(const ArchiveBytes& from, std::uint64_t offset, std::string_view expected);
    void start_writeback();

    int fd_;              // -1: in memory
    std::string path_;    // of the file behind fd_, for its write errors
    std::string buffer_;  // bytes not yet written to the file (all of them in memory)
    // While a stretch is pending, the buffer is empty, and anything else written goes after it.
    Stretch stretch_;
    InputMapping mapping_;  // the window mapped last, kept for the stretches that follow in it
    InputWindow input_window_;
    Writeback writeback_;
    std::uint64_t writeback_started_ = 0;  // bytes of the file whose writeback has been started
    Deflater deflater_;
    std::uint64_t offset_ = 0;  // bytes of the archive so far
    std::vector<CentralEntry> entries_;
    std::set<std::string, std::less<>> names_;
    std::uint64_t data_left_ = 0;  // of the open entry
    bool entry_open_ = false;
};

// Writes all of `bytes` to the file descriptor, retrying short and interrupted writes; a
// failure names `path`, the file's.
[[nodiscard]] Result<void> write_all(int fd, std::string_view bytes, std::string_view path);

}  // namespace velbrix
