#pragma once
// Reading a package: entries by position and exact name, part texts and bytes.
//
// Only the package layer sees libzip; the archive handle is an opaque pointer here.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_directory.hpp"

struct zip;  // libzip's archive (zip_t)

namespace velbrix {

// Header facts of one archive entry, as the writer needs them.
struct EntryStat {
    std::uint16_t method = 0;  // compression method (0 stored, 8 deflated)
    std::optional<std::time_t> mtime;
    std::uint64_t size = 0;
    std::uint64_t compressed_size = 0;
    std::uint32_t crc = 0;
};

// The most bytes of decompressed content that a part read whole into memory may hold. The
// size is counted as the data is inflated, whatever the entry's header claims; a larger
// part is refused with an error naming it. Streaming reads (inspection, copies) have no limit.
inline constexpr std::uint64_t part_size_limit = std::uint64_t{256} << 20;

// The name of an entry as Python's zipfile reads it: UTF-8 when the entry's UTF-8 flag is set,
// otherwise code page 437 (which ASCII names read the same in), converted to UTF-8.
[[nodiscard]] std::string decode_cp437(std::string_view raw);

// Receives the decompressed content of an entry piece by piece.
using ChunkSink = std::function<void(std::string_view chunk)>;

// An open, read-only package: over a file (kept open until destruction, so the file may be
// replaced by an output of the same name meanwhile) or over bytes in memory.
class PackageReader {
public:
    // Io with the system's text when the file cannot be opened; Zip with libzip's text when
    // it is not a readable ZIP archive.
    [[nodiscard]] static Result<PackageReader> open(std::string_view path);
    [[nodiscard]] static Result<PackageReader> open_buffer(std::string bytes);

    PackageReader(PackageReader&&) noexcept;
    PackageReader& operator=(PackageReader&&) noexcept;
    ~PackageReader();

    [[nodiscard]] std::uint64_t entry_count() const;
    // The entry's name as UTF-8 text (decoded as Python's zipfile does); lookups, results and
    // callers' part names use it.
    [[nodiscard]] const std::string& entry_name(std::uint64_t index) const;
    // The name's bytes as stored, for headers that carry the entry over.
    [[nodiscard]] const std::string& entry_raw_name(std::uint64_t index) const;
    // A directory entry: its name ends with "/".
    [[nodiscard]] bool is_directory(std::uint64_t index) const;
    // Exact, case-sensitive lookup; the first entry of that name.
    [[nodiscard]] std::optional<std::uint64_t> find_entry(std::string_view name) const;
    [[nodiscard]] Result<EntryStat> entry_stat(std::uint64_t index) const;

    // Streams the decompressed content through a fixed buffer: Zip when the entry cannot be
    // opened, Io when its data cannot be read (a CRC mismatch included), InvalidInput naming
    // the part as soon as the content passes `limit` bytes.
    [[nodiscard]] Result<void> read_entry_chunks(std::uint64_t index, const ChunkSink& sink,
                                                 std::uint64_t limit = UINT64_MAX) const;

    // For the package writer: the libzip archive, and the bytes it reads.
    [[nodiscard]] zip* archive() const;
    [[nodiscard]] ArchiveBytes archive_bytes() const;

private:
    struct State;
    explicit PackageReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The package's central directory, read beside libzip, when it lists exactly the entries
// libzip lists, name for name (index for index); empty otherwise.
[[nodiscard]] std::vector<CentralRecord> matching_central_directory(const PackageReader& reader);

// The Zip error of a part that an operation requires but the package lacks.
[[nodiscard]] std::unexpected<VelbrixError> missing_entry_error();

// The part's text, or nothing when the package has no such part or it cannot be opened;
// Io when its data cannot be read or is not UTF-8.
[[nodiscard]] Result<std::optional<std::string>> read_archive_text(const PackageReader& reader, std::string_view name);
// The part's bytes, or nothing when absent; Zip for other opening failures, Io for reading.
[[nodiscard]] Result<std::optional<std::string>> read_archive_bytes(const PackageReader& reader, std::string_view name);
// As read_archive_bytes, with absence as the Zip error "specified file not found in archive".
[[nodiscard]] Result<std::string> read_required_archive_bytes(const PackageReader& reader, std::string_view name);

}  // namespace velbrix
