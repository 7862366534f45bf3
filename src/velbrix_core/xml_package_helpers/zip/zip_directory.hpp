#pragma once
// Where each entry's compressed data lies in an archive: its central directory read once,
// so that raw copies can move the data without passing it through libzip (from a mapping of
// the input, when both ends are files).
//
// libzip stays the reader of record: a directory that disagrees with what libzip lists (entry
// count, names, compressed sizes), or a local header that does not check out, yields no
// location, and the caller copies through libzip as before.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrix {

// The format's record signatures and limits, for the reader here and the writer.
inline constexpr std::uint32_t zip_local_signature = 0x04034b50;
inline constexpr std::uint32_t zip_central_signature = 0x02014b50;
inline constexpr std::uint32_t zip_end_signature = 0x06054b50;
inline constexpr std::uint32_t zip64_end_signature = 0x06064b50;
inline constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
inline constexpr std::uint16_t zip64_extra_id = 0x0001;
inline constexpr std::uint64_t zip_max16 = 0xFFFF;
inline constexpr std::uint64_t zip_max32 = 0xFFFFFFFF;

// The bytes of an archive: an open file (the descriptor stays its owner's) or memory.
struct ArchiveBytes {
    int fd = -1;             // -1: in memory
    std::string_view memory;
    std::uint64_t size = 0;  // of the whole archive

    // Reads exactly `length` bytes at `offset` into `out`; false when they are not all there.
    [[nodiscard]] bool read_at(std::uint64_t offset, char* out, std::size_t length) const;
};

// One central directory record: the header facts a raw copy carries over.
struct CentralRecord {
    std::string raw_name;
    std::uint16_t version_needed = 0;
    std::uint16_t flags = 0;  // general-purpose bit flags
    std::uint16_t method = 0;
    std::uint16_t dos_time = 0;
    std::uint16_t dos_date = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint8_t opsys = 0;  // upper byte of "version made by"
    std::uint16_t internal_attributes = 0;
    std::uint32_t external_attributes = 0;
    std::uint64_t local_offset = 0;  // of the local header
};

// The records in directory order, or nothing when the end records or the directory cannot be
// read as the format describes them.
[[nodiscard]] std::optional<std::vector<CentralRecord>> read_central_directory(const ArchiveBytes& archive);

// The offset of the entry's compressed data, past its local header; nothing when the local
// header is not where the record says or the data would run past the archive's end.
[[nodiscard]] std::optional<std::uint64_t> entry_data_offset(const ArchiveBytes& archive, const CentralRecord& record);

}  // namespace velbrix
