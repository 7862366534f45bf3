/*
 * Reads a ZIP archive's end records and central directory from ArchiveBytes, which is either
 * memory or a file read with pread. read_directory_extent scans the tail backwards for the end
 * record and prefers the ZIP64 end record when a locator sits just before it.
 * read_central_directory walks the records in order and applies each record's ZIP64 extra field.
 * entry_data_offset checks the local header against a record to find where the entry's data
 * starts. Integers are little-endian and are built byte by byte. Any inconsistency gives nullopt.
 */
#include "velbrix_core/xml_package_helpers/zip/zip_directory.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velbrix {

namespace {


// These are the fixed sizes of the format's records. An end record's comment is at most 0xFFFF
// bytes, which limits how far from the end the record can be.
constexpr std::size_t end_record_size = 22;
constexpr std::size_t zip64_locator_size = 20;
constexpr std::size_t zip64_end_record_size = 56;
constexpr std::size_t central_record_size = 46;
constexpr std::size_t local_header_size = 30;
constexpr std::size_t max_comment_size = 0xFFFF;


// There is no bounds check here: every caller first makes sure that at + 1 lies within bytes.
std::uint64_t get16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// The bytes 50 4B 03 04 give 0x04034B50, which is zip_local_signature.
std::uint64_t get32(std::string_view bytes, std::size_t at) { return get16(bytes, at) | get16(bytes, at + 2) << 16; }

std::uint64_t get64(std::string_view bytes, std::size_t at) { return get32(bytes, at) | get32(bytes, at + 4) << 32; }

std::optional<std::string> read_string(const ArchiveBytes& archive, std::uint64_t offset, std::uint64_t length) {
    // Writing the check as a subtraction avoids the overflow that offset + length could cause.
    if (offset > archive.size || length > archive.size - offset) return std::nullopt;
    std::string out(length, '\0');
    if (!archive.read_at(offset, out.data(), out.size())) return std::nullopt;
    return out;
}

// Where the central directory lies and how many records it holds.
struct DirectoryExtent {
    std::uint64_t count = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The ZIP64 end record named by the locator just before the classic end record.
std::optional<DirectoryExtent> read_zip64_extent(const ArchiveBytes& archive, std::uint64_t end_offset) {
    // The locator takes the 20 bytes right before the end record. With fewer bytes before it there
    // can be no ZIP64 record.
    if (end_offset < zip64_locator_size) return std::nullopt;
    auto locator = read_string(archive, end_offset - zip64_locator_size, zip64_locator_size);
    if (!locator || get32(*locator, 0) != zip64_locator_signature) return std::nullopt;
    // The locator's 64-bit field at offset 8 gives the offset of the ZIP64 end record, and
    // read_string checks its bounds.
    auto record = read_string(archive, get64(*locator, 8), zip64_end_record_size);
    if (!record || get32(*record, 0) != zip64_end_signature) return std::nullopt;
    // The fields at 32, 40 and 48 are the total entry count, the directory size and the directory
    // offset.
    return DirectoryExtent{get64(*record, 32), get64(*record, 40), get64(*record, 48)};
}

// The last end record whose comment fits within the archive, read from the tail.
std::optional<DirectoryExtent> read_directory_extent(const ArchiveBytes& archive) {
    if (archive.size < end_record_size) return std::nullopt;
    // The tail is at most 22 + 65535 = 65557 bytes, which holds an end record with the longest
    // possible comment.
    const std::uint64_t tail_size = std::min<std::uint64_t>(archive.size, end_record_size + max_comment_size);
    const std::uint64_t tail_offset = archive.size - tail_size;
    auto tail = read_string(archive, tail_offset, tail_size);
    if (!tail) return std::nullopt;
    // The first value checked is the last possible start, tail size - 22, and the scan goes down
    // to 0. A tail of exactly 22 bytes checks only offset 0.
    for (std::size_t at = tail->size() - end_record_size + 1; at-- > 0;) {
        if (get32(*tail, at) != zip_end_signature) continue;
        // A candidate whose comment length (at +20) runs past the archive's end is skipped. This
        // can happen when signature bytes appear inside a later comment.
        if (at + end_record_size + get16(*tail, at + 20) > tail->size()) continue;
        const DirectoryExtent classic{get16(*tail, at + 10), get32(*tail, at + 12), get32(*tail, at + 16)};
        // A ZIP64 record named by a valid locator wins over the classic values.
        if (auto zip64 = read_zip64_extent(archive, tail_offset + at)) return zip64;
        // Saturated values mean that the real figures live in a ZIP64 record. Without one, they
        // cannot be used.
        if (classic.count == zip_max16 || classic.size == zip_max32 || classic.offset == zip_max32) return std::nullopt;
        return classic;
    }
    return std::nullopt;
}

// Replaces the fields that a record marks as living in its ZIP64 extra field.
bool apply_zip64_extra(std::string_view extra, CentralRecord& record) {
    // Each block is an id, a length and then the data. A block whose length runs past the extra
    // field fails the whole record.
    while (extra.size() >= 4) {
        const std::uint64_t id = get16(extra, 0);
        const std::uint64_t length = get16(extra, 2);
        if (length > extra.size() - 4) return false;
        if (id == zip64_extra_id) {
            std::string_view values = extra.substr(4, length);
            // The ZIP64 block holds only the values saturated in the fixed part, in the order
            // size, compressed size, offset. For example, if only compressed_size is 0xFFFFFFFF,
            // the block's first 8 bytes become compressed_size.
            for (std::uint64_t* field : {record.size == zip_max32 ? &record.size : nullptr,
                                         record.compressed_size == zip_max32 ? &record.compressed_size : nullptr,
                                         record.local_offset == zip_max32 ? &record.local_offset : nullptr}) {
                if (field == nullptr) continue;
                if (values.size() < 8) return false;
                *field = get64(values, 0);
                values.remove_prefix(8);
            }
            return true;
        }
        extra.remove_prefix(4 + length);
    }
    // With no ZIP64 block, the fields keep the values read from the fixed part.
    return true;
}

// The fixed part of a central directory record.
CentralRecord read_central_record(std::string_view fixed) {
    CentralRecord record;
    record.opsys = static_cast<std::uint8_t>(get16(fixed, 4) >> 8);
    record.version_needed = static_cast<std::uint16_t>(get16(fixed, 6));
    record.flags = static_cast<std::uint16_t>(get16(fixed, 8));
    record.method = static_cast<std::uint16_t>(get16(fixed, 10));
    record.dos_time = static_cast<std::uint16_t>(get16(fixed, 12));
    record.dos_date = static_cast<std::uint16_t>(get16(fixed, 14));
    record.crc = static_cast<std::uint32_t>(get32(fixed, 16));
    record.compressed_size = get32(fixed, 20);
    record.size = get32(fixed, 24);
    record.internal_attributes = static_cast<std::uint16_t>(get16(fixed, 36));
    record.external_attributes = static_cast<std::uint32_t>(get32(fixed, 38));
    record.local_offset = get32(fixed, 42);
    return record;
}

}  // namespace

bool ArchiveBytes::read_at(std::uint64_t offset, char* out, std::size_t length) const {
    if (offset > size || length > size - offset) return false;
    if (fd < 0) {
        std::memcpy(out, memory.data() + offset, length);
        return true;
    }
    while (length > 0) {
        // pread leaves the descriptor's file offset alone. A short count continues the loop from
        // where it stopped, EINTR retries, and 0 or an error fails.
        const ssize_t n = ::pread(fd, out, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::vector<CentralRecord>> read_central_directory(const ArchiveBytes& archive) {
    const auto extent = read_directory_extent(archive);
    if (!extent) return std::nullopt;
    // Each record takes at least its fixed part, which bounds the count a directory can claim.
    if (extent->count > extent->size / central_record_size) return std::nullopt;
    const auto directory = read_string(archive, extent->offset, extent->size);
    if (!directory) return std::nullopt;
    std::vector<CentralRecord> records;
    // The check above bounds the count, so this reservation stays in proportion to the directory's
    // size.
    records.reserve(extent->count);
    std::string_view rest = *directory;
    for (std::uint64_t i = 0; i < extent->count; ++i) {
        if (rest.size() < central_record_size || get32(rest, 0) != zip_central_signature) return std::nullopt;
        const std::size_t name_length = get16(rest, 28);
        const std::size_t extra_length = get16(rest, 30);
        const std::size_t comment_length = get16(rest, 32);
        // For example, an 11-byte name with no extra field and no comment takes 57 bytes.
        const std::size_t record_size = central_record_size + name_length + extra_length + comment_length;
        if (rest.size() < record_size) return std::nullopt;
        CentralRecord record = read_central_record(rest.substr(0, central_record_size));
        // The name is kept byte for byte, with no change of encoding.
        record.raw_name = rest.substr(central_record_size, name_length);
        const std::string_view extra = rest.substr(central_record_size + name_length, extra_length);
        if (!apply_zip64_extra(extra, record)) return std::nullopt;
        records.push_back(std::move(record));
        rest.remove_prefix(record_size);
    }
    // Any bytes after the last counted record are ignored.
    return records;
}

std::optional<std::uint64_t> entry_data_offset(const ArchiveBytes& archive, const CentralRecord& record) {
    const std::uint64_t name_length = record.raw_name.size();
    // The local header's 30 fixed bytes and its name are read together. The name length is at 26
    // and the extra length at 28.
    auto header = read_string(archive, record.local_offset, local_header_size + name_length);
    if (!header || get32(*header, 0) != zip_local_signature || get16(*header, 26) != name_length ||
        std::string_view(*header).substr(local_header_size) != record.raw_name) {
        return std::nullopt;
    }
    // The local extra length can differ from the central one, so the local value is used. For
    // example, offset 0, an 11-byte name and no extra field put the data at 41.
    const std::uint64_t data = record.local_offset + local_header_size + name_length + get16(*header, 28);
    // The compressed data must end within the archive. The check is again written as a subtraction
    // to avoid overflow.
    if (data > archive.size || record.compressed_size > archive.size - data) return std::nullopt;
    return data;
}

}  // namespace velbrix
