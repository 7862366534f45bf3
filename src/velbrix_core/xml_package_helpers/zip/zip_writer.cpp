#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"

#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace {

constexpr std::size_t buffer_capacity = 1 << 20;
constexpr std::size_t direct_write_size = 64 << 10;  // pieces this large skip the buffer
constexpr std::uint64_t page_size = 4096;
constexpr std::uint64_t writeback_step = 8 << 20;
constexpr std::size_t input_window_size = 4096;
constexpr std::size_t mapping_window = 4 << 20;  // of input mapped at a time

constexpr std::uint16_t written_flags = zip_flag_utf8 | zip_flags_deflate_level;
constexpr std::uint8_t made_by_version = zip_version_current;

// ---- little-endian fields --------------------------------------------------------------

void put16(std::string& out, std::uint64_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint64_t value) {
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}

void put64(std::string& out, std::uint64_t value) {
    put32(out, value & zip_max32);
    put32(out, value >> 32);
}

// A 32-bit field, or its ZIP64 marker when the value lives in the extra field.
std::uint64_t field32(std::uint64_t value, bool in_zip64) { return in_zip64 ? zip_max32 : value; }

// ---- headers ---------------------------------------------------------------------------

std::uint16_t version_needed(const ZipEntryHeader& header, bool zip64) {
    const std::uint16_t needed = zip64 ? 45 : header.method == zip_method_deflate || header.name.ends_with('/') ? 20 : 10;
    return std::max(needed, header.version_needed);
}

std::uint16_t general_flags(const ZipEntryHeader& header) { return header.flags & written_flags; }

std::string zip64_extra(const Zip64Fields& fields, const ZipEntryHeader& header, std::uint64_t offset) {
    std::string values;
    if (fields.size) put64(values, header.size);
    if (fields.compressed_size) put64(values, header.compressed_size);
    if (fields.offset) put64(values, offset);
    if (values.empty()) return values;
    std::string extra;
    put16(extra, zip64_extra_id);
    put16(extra, values.size());
    return extra + values;
}

std::string local_header(const ZipEntryHeader& h) {
    const bool zip64 = local_needs_zip64(h);
    const std::string extra = zip64_extra({zip64, zip64, false}, h, 0);
    std::string out;
    out.reserve(30 + h.name.size() + extra.size());
    put32(out, zip_local_signature);
    put16(out, version_needed(h, zip64));
    put16(out, general_flags(h));
    put16(out, h.method);
    put16(out, h.dos_time);
    put16(out, h.dos_date);
    put32(out, h.crc);
    put32(out, field32(h.compressed_size, zip64));
    put32(out, field32(h.size, zip64));
    put16(out, h.name.size());
    put16(out, extra.size());
    return out + h.name + extra;
}

std::string central_header(const ZipEntryHeader& h, std::uint64_t local_offset) {
    const Zip64Fields zip64 = central_zip64_fields(h, local_offset);
    const std::string extra = zip64_extra(zip64, h, local_offset);
    std::string out;
    out.reserve(46 + h.name.size() + extra.size());
    put32(out, zip_central_signature);
    put16(out, (std::uint16_t{h.opsys} << 8) | made_by_version);
    put16(out, version_needed(h, zip64.any()));
    put16(out, general_flags(h));
    put16(out, h.method);
    put16(out, h.dos_time);
    put16(out, h.dos_date);
    put32(out, h.crc);
    put32(out, field32(h.compressed_size, zip64.compressed_size));
    put32(out, field32(h.size, zip64.size));
    put16(out, h.name.size());
    put16(out, extra.size());
    put16(out, 0);  // comment length
    put16(out, 0);  // disk number
    put16(out, h.internal_attributes);
    put32(out, h.external_attributes);
    put32(out, field32(local_offset, zip64.offset));
    return out + h.name + extra;
}

std::string end_records(std::uint64_t count, std::uint64_t directory_size, std::uint64_t directory_offset) {
    std::string out;
    if (archive_needs_zip64(count, directory_size, directory_offset)) {
        const std::uint64_t record_offset = directory_offset + directory_size;
        put32(out, zip64_end_signature);
        put64(out, 44);  // size of the rest of this record
        put16(out, (std::uint16_t{zip_opsys_unix} << 8) | made_by_version);
        put16(out, 45);
        put32(out, 0);  // this disk
        put32(out, 0);  // disk of the central directory
        put64(out, count);
        put64(out, count);
        put64(out, directory_size);
        put64(out, directory_offset);
        put32(out, zip64_locator_signature);
        put32(out, 0);  // disk of the ZIP64 end record
        put64(out, record_offset);
        put32(out, 1);  // number of disks
    }
    put32(out, zip_end_signature);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::min(count, zip_max16));
    put16(out, std::min(count, zip_max16));
    put32(out, std::min(directory_size, zip_max32));
    put32(out, std::min(directory_offset, zip_max32));
    put16(out, 0);  // comment length
    return out;
}

// A copied entry's data ends before its declared size: the input changed or is damaged (libzip's
// text for the same case).
std::unexpected<VelbrixError> premature_end() { return failure(Message::ZipPrematureEnd); }

}  // namespace

Result<void> write_all(int fd, std::string_view bytes, std::string_view path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return io_error(os_error_text(errno, path));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

DosDateTime dos_date_time(std::optional<std::time_t> mtime) {
    if (!mtime) return {};
    std::tm tm{};
    if (!::localtime_r(&*mtime, &tm) || tm.tm_year < 80) return {};
    const auto time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    const auto date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    return {time, date};
}

std::uint16_t new_name_flags(std::string_view name) {
    const bool ascii = std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? 0 : zip_flag_utf8;
}

Zip64Fields central_zip64_fields(const ZipEntryHeader& header, std::uint64_t local_offset) {
    return {header.size >= zip_max32, header.compressed_size >= zip_max32, local_offset >= zip_max32};
}

bool local_needs_zip64(const ZipEntryHeader& header) {
    return header.size >= zip_max32 || header.compressed_size >= zip_max32;
}

bool archive_needs_zip64(std::uint64_t entry_count, std::uint64_t directory_size, std::uint64_t directory_offset) {
    return entry_count >= zip_max16 || directory_size >= zip_max32 || directory_offset >= zip_max32;
}

ZipWriter::ZipWriter(int fd, std::string path, Writeback writeback)
    : fd_(fd), path_(std::move(path)), writeback_(writeback) {
    if (fd_ >= 0) buffer_.reserve(buffer_capacity);
}

ZipWriter ZipWriter::to_file(int fd, std::string path, Writeback writeback) {
    return ZipWriter(fd, std::move(path), writeback);
}

ZipWriter ZipWriter::to_memory() { return ZipWriter(-1, {}, Writeback::Kernel); }

// Writes out the pending stretch, then the buffer.
Result<void> ZipWriter::flush() {
    if (auto copied = write_stretch(); !copied) return copied;
    if (auto written = write_all(fd_, buffer_, path_); !written) return written;
    buffer_.clear();
    start_writeback();
    return {};
}

// Starts the writeback of each few megabytes as they are written (when asked to), so that the
// disk works while the rest is copied. Advisory: failures change nothing.
void ZipWriter::start_writeback() {
    const std::uint64_t written = offset_ - buffer_.size() - stretch_.length;
    if (writeback_ != Writeback::AsWritten || written - writeback_started_ < writeback_step) return;
    ::sync_file_range(fd_, static_cast<off_t>(writeback_started_), static_cast<off_t>(written - writeback_started_),
                      SYNC_FILE_RANGE_WRITE);
    writeback_started_ = written;
}

// Copies the pending stretch in steps that start the writeback between them: each step is
// written straight from a mapping of the input, so its bytes are copied once, from the
// input's pages into the output's. Where the input cannot be mapped, they pass through the
// buffer.
Result<void> ZipWriter::write_stretch() {
    Stretch& s = stretch_;
    while (s.length > 0) {
        const std::string_view mapped = map_input(s);
        if (mapped.empty()) {
            if (auto copied = copy_through_buffer(std::min<std::uint64_t>(s.length, buffer_capacity)); !copied) return copied;
            continue;
        }
        const std::size_t piece = std::min<std::uint64_t>(s.length, mapped.size());
        if (auto written = write_all(fd_, mapped.substr(0, piece), path_); !written) return written;
        s.offset += piece;
        s.length -= piece;
        start_writeback();
    }
    return {};
}

void ZipWriter::Unmap::operator()(const char* address) const { ::munmap(const_cast<char*>(address), length); }

// The input from the stretch's offset to the end of a mapped window: the window mapped last
// when it holds that offset, else a new one from its page on (populated at once: faulting
// the pages in one at a time costs more than the copy). Only the kernel reads the mapping,
// so a file cut short meanwhile makes the write fail instead of raising a signal. Empty when
// the file cannot be mapped.
std::string_view ZipWriter::map_input(const Stretch& s) {
    InputMapping& m = mapping_;
    if (!m.bytes || m.fd != s.fd || s.offset < m.offset || s.offset >= m.offset + m.length) {
        m = {};
        const std::uint64_t start = s.offset / page_size * page_size;
        const std::size_t span = std::min<std::uint64_t>(mapping_window, std::max(s.file_size, s.offset + s.length) - start);
        void* address = ::mmap(nullptr, span, PROT_READ, MAP_SHARED | MAP_POPULATE, s.fd, static_cast<off_t>(start));
        if (address == MAP_FAILED) return {};
        m = {s.fd, start, span, std::unique_ptr<const char, Unmap>(static_cast<const char*>(address), Unmap{span})};
    }
    const std::size_t skip = s.offset - m.offset;
    return {m.bytes.get() + skip, m.length - skip};
}

// The next `length` bytes of the pending stretch read and written through the (then empty) buffer.
Result<void> ZipWriter::copy_through_buffer(std::uint64_t length) {
    Stretch& s = stretch_;
    const ArchiveBytes source{s.fd, {}, s.offset + length};
    buffer_.resize_and_overwrite(length, [&](char* data, std::size_t size) {
        return source.read_at(s.offset, data, size) ? size : 0;
    });
    if (buffer_.empty()) return premature_end();
    if (auto written = write_all(fd_, buffer_, path_); !written) return written;
    buffer_.clear();
    s.offset += length;
    s.length -= length;
    start_writeback();
    return {};
}

// Large pieces go to the file in one write; small ones gather in the buffer first.
Result<void> ZipWriter::put(std::string_view bytes) {
    if (stretch_.length > 0) {
        if (auto copied = write_stretch(); !copied) return copied;
    }
    offset_ += bytes.size();
    if (fd_ < 0 || bytes.size() < direct_write_size) {
        buffer_.append(bytes);
        if (fd_ < 0 || buffer_.size() < buffer_capacity) return {};
        return flush();
    }
    if (auto flushed = flush(); !flushed) return flushed;
    if (auto written = write_all(fd_, bytes, path_); !written) return written;
    start_writeback();
    return {};
}

Result<void> ZipWriter::begin_entry(ZipEntryHeader header) {
    if (entry_open_) return failure(Message::ZipInconsistent);
    if (!names_.insert(header.name).second) return failure(Message::ZipEntryExists);
    const std::uint64_t local_offset = offset_;
    if (auto written = put(local_header(header)); !written) return written;
    data_left_ = header.compressed_size;
    entry_open_ = true;
    entries_.push_back({std::move(header), local_offset});
    return {};
}

Result<bool> ZipWriter::copy_entry_verbatim(ZipEntryHeader header, const ArchiveBytes& from,
                                            std::uint64_t local_offset) {
    if (entry_open_) return failure(Message::ZipInconsistent);
    if (fd_ < 0 || from.fd < 0 || names_.contains(header.name)) return false;
    const std::string expected = local_header(header);
    const std::uint64_t length = expected.size() + header.compressed_size;
    if (local_offset > from.size || length > from.size - local_offset) return false;
    if (!input_holds(from, local_offset, expected)) return false;
    if (stretch_.length > 0 && (stretch_.fd != from.fd || stretch_.offset + stretch_.length != local_offset)) {
        if (auto copied = write_stretch(); !copied) return pass(copied);
    }
    if (stretch_.length == 0) {
        if (auto flushed = flush(); !flushed) return pass(flushed);
        stretch_ = {from.fd, local_offset, 0, from.size};
    }
    stretch_.length += length;
    names_.insert(header.name);
    entries_.push_back({std::move(header), offset_});
    offset_ += length;
    return true;
}

// Whether the input has `expected` at `offset`, read a few kilobytes at a time: the local
// headers of small entries lie close together, so one read serves several.
bool ZipWriter::input_holds(const ArchiveBytes& from, std::uint64_t offset, std::string_view expected) {
    InputWindow& w = input_window_;
    if (w.fd != from.fd || offset < w.offset || offset + expected.size() > w.offset + w.bytes.size()) {
        const std::size_t length = std::min<std::uint64_t>(std::max(expected.size(), input_window_size), from.size - offset);
        w = {from.fd, offset, std::string(length, '\0')};
        if (!from.read_at(offset, w.bytes.data(), length)) {
            w = {};
            return false;
        }
    }
    return std::string_view(w.bytes).substr(offset - w.offset, expected.size()) == expected;
}

Result<void> ZipWriter::write_data(std::string_view compressed) {
    if (!entry_open_ || compressed.size() > data_left_) return failure(Message::ZipInconsistent);
    data_left_ -= compressed.size();
    return put(compressed);
}

Result<void> ZipWriter::copy_data(const ArchiveBytes& from, std::uint64_t offset, std::uint64_t length) {
    if (!entry_open_ || length > data_left_) return failure(Message::ZipInconsistent);
    data_left_ -= length;
    if (from.fd < 0) return put(from.memory.substr(offset, length));
    // Read straight into the buffer's free room, a buffer's worth at a time (the whole data when
    // writing into memory); gathering the pieces keeps the writes to the file large.
    while (length > 0) {
        const std::size_t piece = fd_ < 0 ? length : std::min<std::uint64_t>(length, buffer_capacity - buffer_.size());
        bool read = true;
        buffer_.resize_and_overwrite(buffer_.size() + piece, [&](char* data, std::size_t size) {
            read = from.read_at(offset, data + size - piece, piece);
            return read ? size : size - piece;
        });
        if (!read) return premature_end();
        offset_ += piece;
        offset += piece;
        length -= piece;
        if (fd_ >= 0 && buffer_.size() >= buffer_capacity) {
            if (auto flushed = flush(); !flushed) return flushed;
        }
    }
    return {};
}

Result<void> ZipWriter::end_entry() {
    if (!entry_open_ || data_left_ != 0) return failure(Message::ZipInconsistent);
    entry_open_ = false;
    return {};
}

namespace {

// Whether the local header of a deflated content of `size` bytes has the same length whatever
// its compressed size turns out to be: it carries a ZIP64 field when the size needs one, and
// the compressed size cannot need one where the size does not.
bool local_header_length_known(std::uint64_t size) {
    return size >= zip_max32 || deflated_size_bound(size) < zip_max32;
}

}  // namespace

Result<EncodedContent> encode_content(Deflater& deflater, std::uint16_t method, std::string_view content,
                                      std::uint64_t deflate_when_written_from) {
    EncodedContent encoded{zip_method_store, crc32_of(content), content.size(), {}, content, false};
    if (method == zip_method_store) return encoded;
    encoded.method = zip_method_deflate;
    if (content.size() >= deflate_when_written_from && local_header_length_known(content.size())) {
        encoded.deflate_when_written = true;
        return encoded;
    }
    auto deflated = deflater.deflate(content);
    if (!deflated) return pass(deflated);
    encoded.held = std::move(*deflated);
    encoded.stored = {};
    encoded.holds_data = true;
    return encoded;
}

Result<void> ZipWriter::add_content(ZipEntryHeader header, std::string_view content) {
    auto encoded = encode_content(deflater_, header.method, content);
    if (!encoded) return pass(encoded);
    return add_encoded(std::move(header), *encoded);
}

Result<void> ZipWriter::add_encoded(ZipEntryHeader header, const EncodedContent& encoded) {
    header.method = encoded.method;
    header.crc = encoded.crc;
    header.size = encoded.size;
    header.compressed_size = encoded.data().size();
    header.flags &= ~zip_flags_deflate_level;  // level bits 0: normal compression
    if (encoded.deflate_when_written) return add_deflating(std::move(header), encoded.data());
    if (auto begun = begin_entry(std::move(header)); !begun) return begun;
    if (auto written = write_data(encoded.data()); !written) return written;
    return end_entry();
}

// The local header goes out with a compressed size of 0 and is written again once the data is
// out; encode_content made sure its length stays the same.
Result<void> ZipWriter::add_deflating(ZipEntryHeader header, std::string_view content) {
    header.compressed_size = 0;
    if (auto begun = begin_entry(std::move(header)); !begun) return begun;
    const std::uint64_t data_offset = offset_;
    auto deflated = deflater_.deflate_to(content, [this](std::string_view piece) { return put(piece); });
    if (!deflated) return deflated;
    CentralEntry& entry = entries_.back();
    entry.header.compressed_size = offset_ - data_offset;
    const std::string local = local_header(entry.header);
    if (local.size() != data_offset - entry.local_offset) return failure(Message::ZipInconsistent);
    if (auto rewritten = rewrite(entry.local_offset, local); !rewritten) return rewritten;
    return end_entry();
}

// Writes `bytes` again over bytes of the archive from `offset` on: in the buffer while they are
// still there (all of them in memory), else in the file once the buffer is out.
Result<void> ZipWriter::rewrite(std::uint64_t offset, std::string_view bytes) {
    const std::uint64_t buffered_from = offset_ - buffer_.size();
    if (offset >= buffered_from) {
        buffer_.replace(offset - buffered_from, bytes.size(), bytes);
        return {};
    }
    if (auto flushed = flush(); !flushed) return flushed;
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return io_error(os_error_text(errno, path_));
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return {};
}

Result<void> ZipWriter::finish() {
    if (entry_open_) return failure(Message::ZipInconsistent);
    const std::uint64_t directory_offset = offset_;
    for (const CentralEntry& entry : entries_) {
        if (auto written = put(central_header(entry.header, entry.local_offset)); !written) return written;
    }
    const std::uint64_t directory_size = offset_ - directory_offset;
    if (auto written = put(end_records(entries_.size(), directory_size, directory_offset)); !written) return written;
    if (fd_ < 0) return {};
    return flush();
}

std::string ZipWriter::take_bytes() { return std::move(buffer_); }

}  // namespace velbrix
