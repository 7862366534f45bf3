#pragma once
// Raw deflate of new entries at zlib's default level (6) and memory level 8.
//
// One stream's state is kept between entries, since setting up its tables costs more than
// deflating a small part. Content of several megabytes is cut into fixed pieces deflated side
// by side on the machine's cores: each piece is primed with the 32 KiB before it, so matches
// reach back as in one stream, and every piece but the last ends on a byte boundary (a sync
// flush), so the pieces join into one valid stream. The pieces are fixed in size, so the
// output is the same on every machine. Their CRC-32 is computed in the same pieces and
// combined. Since every piece is deflated on its own, the stream can also be handed on a few
// pieces at a time (deflate_to), the same bytes without holding them all.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

// The CRC-32 of `content` (as zlib's crc32).
[[nodiscard]] std::uint32_t crc32_of(std::string_view content);

// At least as many bytes as Deflater deflates a content of `size` bytes into.
[[nodiscard]] std::uint64_t deflated_size_bound(std::uint64_t size);

// Takes deflated bytes in order; a failure stops the deflating with that failure.
using DeflatedSink = std::function<Result<void>(std::string_view deflated)>;

class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(Deflater&&) noexcept;
    Deflater& operator=(Deflater&&) noexcept;

    [[nodiscard]] Result<std::string> deflate(std::string_view content);
    // The same bytes as deflate, handed to `sink` a few pieces at a time: a large content is
    // held deflated only a batch of pieces at once (at most 16 MiB of content).
    [[nodiscard]] Result<void> deflate_to(std::string_view content, const DeflatedSink& sink);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;  // created on first use
};

}  // namespace velbrix
