/*
 * Reads a whole entry straight from the archive bytes, and answers Elsewhere at the first check
 * that fails. PartInflater keeps one raw-deflate z_stream, set up on its first call and reset on
 * each later call. DirectPartReader finds the entry's index through the PackageReader or through
 * its own raw-name map. It then checks the record, finds the data past the local header, reads it
 * and copies or inflates it. Last, it compares the CRC. Absent is returned only when the name
 * lookup finds nothing.
 */
#include "velbrix_core/xml_package_helpers/zip/direct_part_reader.hpp"

#include <zlib.h>

#include <limits>

#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"

namespace velbrix {

namespace {

// Bit 0 of the general-purpose flags marks an encrypted entry, which is left to libzip.
constexpr std::uint16_t encrypted_flag = 1;

}  // namespace

PartInflater::~PartInflater() {
    if (ready_) inflateEnd(&z_);
}

std::optional<std::string> PartInflater::inflate_exactly(std::string_view compressed, std::uint64_t size) {
    constexpr std::uint64_t step = std::numeric_limits<uInt>::max();
    // Both lengths must fit in uInt, so that one inflate call covers all the input and all the
    // output.
    if (compressed.size() > step || size > step) return std::nullopt;
    if (!ready_) {
        // Negative window bits select raw deflate with no zlib header. Later calls only reset,
        // which keeps the window that was already allocated.
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return std::nullopt;
        ready_ = true;
    } else if (inflateReset(&z_) != Z_OK) {
        return std::nullopt;
    }
    std::string out;
    // The buffer holds exactly `size` bytes, so a stream that would produce more cannot reach
    // Z_STREAM_END and is refused.
    out.resize_and_overwrite(size, [](char*, std::size_t n) { return n; });  // all of it inflated below
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z_.avail_in = static_cast<uInt>(compressed.size());
    z_.next_out = reinterpret_cast<Bytef*>(out.data());
    z_.avail_out = static_cast<uInt>(out.size());
    // A stream longer than `size`, or data left after its end, is not the plain case.
    if (inflate(&z_, Z_FINISH) != Z_STREAM_END || z_.total_out != size || z_.avail_in != 0) return std::nullopt;
    return out;
}

DirectPartReader::DirectPartReader(const PackageReader& reader)
    : reader_(&reader), bytes_(reader.archive_bytes()), directory_(matching_central_directory(reader)) {}

DirectPartReader::DirectPartReader(ArchiveBytes bytes, std::vector<CentralRecord> directory)
    : bytes_(bytes), directory_(std::move(directory)) {
    names_.reserve(directory_.size());
    // emplace keeps the first index when a raw name repeats. The keys are views into directory_'s
    // strings, so directory_ must not change after this.
    for (std::uint64_t i = 0; i < directory_.size(); ++i) names_.emplace(directory_[i].raw_name, i);
}

bool DirectPartReader::lists_same_entries(const PackageReader& reader) const {
    if (directory_.size() != reader.entry_count()) return false;
    for (std::uint64_t i = 0; i < directory_.size(); ++i) {
        const std::string& raw = directory_[i].raw_name;
        // The raw name and libzip's name must both equal the record's name, so a lookup through
        // either reader gives the same index.
        if (raw != reader.entry_raw_name(i) || raw != reader.entry_name(i)) return false;
    }
    return true;
}

std::optional<std::uint64_t> DirectPartReader::find_entry(std::string_view name) const {
    if (reader_) return reader_->find_entry(name);
    const auto found = names_.find(name);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

DirectPartReader::Part DirectPartReader::read(std::string_view name) const {
    PartInflater inflater;
    return read(name, inflater);
}

DirectPartReader::Part DirectPartReader::read(std::string_view name, PartInflater& inflater) const {
    const auto index = find_entry(name);
    if (!index) return {Outcome::Absent, {}};
    // An index from the reader that falls outside directory_ (for example, when directory_ is
    // empty) goes to Elsewhere.
    if (*index >= directory_.size()) return {};
    const CentralRecord& record = directory_[*index];
    if ((record.flags & encrypted_flag) || record.size > part_size_limit) return {};
    if (record.method != zip_method_store && record.method != zip_method_deflate) return {};
    const auto data = entry_data_offset(bytes_, record);
    if (!data) return {};
    std::string compressed;
    // The buffer is left unfilled on purpose, because read_at overwrites all of it. A short read
    // returns Elsewhere before the buffer is used.
    compressed.resize_and_overwrite(record.compressed_size, [](char*, std::size_t n) { return n; });  // read below
    if (!bytes_.read_at(*data, compressed.data(), compressed.size())) return {};
    std::optional<std::string> content;
    if (record.method == zip_method_store) {
        // A stored entry whose two sizes differ leaves content empty, which gives Elsewhere.
        if (record.size == record.compressed_size) content = std::move(compressed);
    } else {
        content = inflater.inflate_exactly(compressed, record.size);
    }
    if (!content) return {};
    const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(content->data()), content->size());
    // A CRC mismatch is passed to libzip, which then reports its own error for these bytes.
    if (crc != record.crc) return {};
    return {Outcome::Read, std::move(*content)};
}

}  // namespace velbrix
