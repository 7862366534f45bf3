#include "velbrix_core/xml_package_helpers/zip/deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"

namespace velbrix {

namespace {

constexpr std::size_t piece_size = 1 << 20;
constexpr std::size_t dictionary_size = 32 << 10;  // the deflate window
constexpr std::size_t step = std::numeric_limits<uInt>::max();

std::unexpected<VelbrixError> deflate_failure() { return failure(Message::ZipInternal); }

// One zlib stream, set up on first use and reset for each later content.
struct DeflateStream {
    z_stream z{};
    bool ready = false;
    DeflateStream() = default;
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    ~DeflateStream() {
        if (ready) deflateEnd(&z);
    }

    Result<void> start() {
        if (ready) return deflateReset(&z) == Z_OK ? Result<void>{} : deflate_failure();
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            return deflate_failure();
        }
        ready = true;
        return {};
    }

    // Deflates `content` after `dictionary`, appending to `out`; the stream ends with Z_FINISH
    // when `last`, else on a byte boundary.
    Result<void> run(std::string_view dictionary, std::string_view content, bool last, std::string& out) {
        if (auto started = start(); !started) return started;
        if (!dictionary.empty() &&
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            return deflate_failure();
        }
        const int finish = last ? Z_FINISH : Z_SYNC_FLUSH;
        std::size_t produced = out.size();
        out.resize(produced + std::min<std::size_t>(deflateBound(&z, content.size()), step));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        std::size_t left = content.size();
        while (true) {
            const std::size_t feed = std::min(left, step);
            z.avail_in = static_cast<uInt>(feed);
            if (produced == out.size()) out.resize(std::max<std::size_t>(out.size() * 2, 64));
            z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            z.avail_out = static_cast<uInt>(std::min(out.size() - produced, step));
            const uInt room = z.avail_out;
            const int status = ::deflate(&z, feed == left ? finish : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) return deflate_failure();
            produced += room - z.avail_out;
            left -= feed - z.avail_in;
            // Done when the stream ended, or the flush completed with room to spare.
            if (status == Z_STREAM_END || (!last && left == 0 && z.avail_out > 0)) break;
        }
        out.resize(produced);
        return {};
    }

    // Deflates one piece (at most a piece_size) after `dictionary` into the `room` bytes at
    // `out`, in one call: the room is the piece's bound. Returns the bytes written.
    Result<std::size_t> run_into(std::string_view dictionary, std::string_view piece, bool last, char* out,
                                 std::size_t room) {
        if (auto started = start(); !started) return pass(started);
        if (!dictionary.empty() &&
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            return deflate_failure();
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = static_cast<uInt>(room);
        const int status = ::deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool done = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
        if (!done) return deflate_failure();
        return room - z.avail_out;
    }
};

}  // namespace

struct Deflater::Stream : DeflateStream {};

Deflater::Deflater() = default;
Deflater::~Deflater() = default;
Deflater::Deflater(Deflater&&) noexcept = default;
Deflater& Deflater::operator=(Deflater&&) noexcept = default;

namespace {

std::string_view piece_of(std::string_view content, std::size_t i) { return content.substr(i * piece_size, piece_size); }

std::string_view dictionary_of(std::string_view content, std::size_t i) {
    if (i == 0) return {};
    const std::size_t start = i * piece_size;
    return content.substr(start - dictionary_size, dictionary_size);
}

std::size_t piece_count(std::uint64_t size) { return (size + piece_size - 1) / piece_size; }

const std::size_t piece_stride = compressBound(piece_size) + 64;  // and a sync flush's empty block

// Pieces [first, first + n) of the `count` pieces of `content` deflated side by side, each by
// a stream of its own, into its own stride of `out` (only the bytes a piece writes touch
// memory); the bytes each piece wrote.
Result<std::vector<std::size_t>> deflate_batch(std::string_view content, std::size_t first, std::size_t n,
                                               std::size_t count, char* out) {
    std::vector<Result<std::size_t>> produced(n, std::size_t{0});
    for_each_index_on_cores(n, [&](std::size_t j) {
        const std::size_t i = first + j;
        DeflateStream stream;
        produced[j] = stream.run_into(dictionary_of(content, i), piece_of(content, i), i + 1 == count,
                                      out + j * piece_stride, piece_stride);
    });
    std::vector<std::size_t> sizes;
    sizes.reserve(n);
    for (auto& size : produced) {
        if (!size) return pass(size);
        sizes.push_back(*size);
    }
    return sizes;
}

// All pieces deflated into one buffer as long as their bounds, then closed up in order. So a
// large content is held once more only as far as it compresses to, never as pieces and their
// concatenation at once.
Result<std::string> deflate_pieces(std::string_view content) {
    const std::size_t count = piece_count(content.size());
    std::string out;
    out.resize_and_overwrite(count * piece_stride, [](char*, std::size_t size) { return size; });
    auto sizes = deflate_batch(content, 0, count, count, out.data());
    if (!sizes) return pass(sizes);
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::memmove(out.data() + size, out.data() + i * piece_stride, (*sizes)[i]);
        size += (*sizes)[i];
    }
    out.resize(size);
    return out;
}

// How many pieces deflate_to deflates side by side before it hands them on: two for each core,
// so that the cores stay busy to the end of a batch, and at most 16 (16 MiB of content).
std::size_t stream_batch_pieces() {
    return std::clamp<std::size_t>(2 * std::size_t{std::thread::hardware_concurrency()}, 4, 16);
}

std::uint32_t crc32_of_piece(std::string_view piece) {
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(piece.data()), piece.size()));
}

}  // namespace

std::uint32_t crc32_of(std::string_view content) {
    if (content.size() <= 2 * piece_size) return crc32_of_piece(content);
    const std::size_t count = (content.size() + piece_size - 1) / piece_size;
    std::vector<std::uint32_t> crcs(count);
    for_each_index_on_cores(count, [&](std::size_t i) { crcs[i] = crc32_of_piece(piece_of(content, i)); });
    uLong crc = crcs[0];
    for (std::size_t i = 1; i < count; ++i)
        crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(piece_of(content, i).size()));
    return static_cast<std::uint32_t>(crc);
}

std::uint64_t deflated_size_bound(std::uint64_t size) {
    return std::max<std::uint64_t>(piece_count(size), 1) * piece_stride;
}

Result<std::string> Deflater::deflate(std::string_view content) {
    if (content.size() > 2 * piece_size) return deflate_pieces(content);
    if (!stream_) stream_ = std::make_unique<Stream>();
    std::string out;
    if (auto ran = stream_->run({}, content, true, out); !ran) return pass(ran);
    return out;
}

Result<void> Deflater::deflate_to(std::string_view content, const DeflatedSink& sink) {
    if (content.size() <= 2 * piece_size) {
        auto deflated = deflate(content);
        if (!deflated) return pass(deflated);
        return sink(*deflated);
    }
    const std::size_t count = piece_count(content.size());
    const std::size_t batch = stream_batch_pieces();
    std::string out;
    out.resize_and_overwrite(std::min(count, batch) * piece_stride, [](char*, std::size_t size) { return size; });
    for (std::size_t first = 0; first < count; first += batch) {
        const std::size_t n = std::min(count - first, batch);
        auto sizes = deflate_batch(content, first, n, count, out.data());
        if (!sizes) return pass(sizes);
        for (std::size_t j = 0; j < n; ++j) {
            if (auto taken = sink(std::string_view(out.data() + j * piece_stride, (*sizes)[j])); !taken) return taken;
        }
    }
    return {};
}

}  // namespace velbrix
