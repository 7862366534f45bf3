/*
 * Reads an image's width and height from its first bytes without decoding it. read_picture_size
 * checks a table of signatures, each at its own offset, and hands the bytes to the reader of the
 * first format that matches. Each reader pulls fixed-width integers through read_uint, which
 * yields nothing when a field would run past the end. sized turns a missing or zero side into no
 * size at all, so callers get either two positive numbers or nothing.
 */
#include "velbrix_core/package_mutation_media/picture_size.hpp"

#include <cstddef>
#include <cstdlib>

namespace velbrix {

namespace {

// Unsigned integers of `size` bytes at `at`, little- or big-endian; nothing past the end.
std::optional<std::uint64_t> read_uint(std::string_view bytes, std::size_t at, std::size_t size, bool big_endian) {
    // Checked as a subtraction so that a large `at` cannot overflow `at + size`.
    if (at > bytes.size() || bytes.size() - at < size) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Big-endian takes bytes in order; little-endian starts from the last. For example, bytes
        // 01 02 read little-endian give 0x0201 = 513.
        const auto byte = static_cast<unsigned char>(bytes[at + (big_endian ? i : size - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}
std::optional<std::uint64_t> le(std::string_view b, std::size_t at, std::size_t size) { return read_uint(b, at, size, false); }
std::optional<std::uint64_t> be(std::string_view b, std::size_t at, std::size_t size) { return read_uint(b, at, size, true); }

// A signed 32-bit or 16-bit little-endian value.
std::optional<std::int64_t> le_signed(std::string_view b, std::size_t at, std::size_t size) {
    auto value = le(b, at, size);
    if (!value) return std::nullopt;
    const std::uint64_t sign = std::uint64_t{1} << (size * 8 - 1);
    // Flipping the sign bit and subtracting it sign-extends the value. For example, size 2 and
    // 0xFFFF gives 0x7FFF − 0x8000 = −1.
    return static_cast<std::int64_t>(*value ^ sign) - static_cast<std::int64_t>(sign);
}

std::optional<PictureSize> sized(std::optional<std::uint64_t> width, std::optional<std::uint64_t> height) {
    if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
    return PictureSize{*width, *height};
}

// The extent between two signed edges (EMF and WMF bounds).
std::optional<PictureSize> bounded(std::optional<std::int64_t> left, std::optional<std::int64_t> top,
                                   std::optional<std::int64_t> right, std::optional<std::int64_t> bottom) {
    if (!left || !top || !right || !bottom) return std::nullopt;
    // Absolute differences, so edges given in reverse order still give a positive extent: left 100
    // and right 40 give a width of 60.
    return sized(static_cast<std::uint64_t>(std::llabs(*right - *left)),
                 static_cast<std::uint64_t>(std::llabs(*bottom - *top)));
}

std::optional<PictureSize> png_size(std::string_view b) { return sized(be(b, 16, 4), be(b, 20, 4)); }

std::optional<PictureSize> gif_size(std::string_view b) { return sized(le(b, 6, 2), le(b, 8, 2)); }

// BITMAPCOREHEADER (12 bytes) has 16-bit sizes; the later headers 32-bit signed ones, a
// negative height meaning rows stored top down.
std::optional<PictureSize> bmp_size(std::string_view b) {
    // The size of the header that follows the 14-byte file header tells which layout applies.
    const auto header = le(b, 14, 4);
    if (!header) return std::nullopt;
    if (*header == 12) return sized(le(b, 18, 2), le(b, 20, 2));
    const auto width = le_signed(b, 18, 4);
    const auto height = le_signed(b, 22, 4);
    if (!width || !height) return std::nullopt;
    return sized(static_cast<std::uint64_t>(std::llabs(*width)), static_cast<std::uint64_t>(std::llabs(*height)));
}

// The first start-of-frame segment (SOF0-SOF15 but DHT, JPG and DAC) gives the size.
std::optional<PictureSize> jpeg_size(std::string_view b) {
    // Starts past the two-byte start-of-image marker.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // TEM and RST0–RST7 carry no length field, and neither does a repeated SOI; only their two
        // marker bytes are skipped.
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) {
            at += 2;
            continue;
        }
        const auto length = be(b, at + 2, 2);
        if (!length || *length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // A frame segment holds its length (2 bytes), the sample precision (1), then the height
        // (2) and the width (2), so the height sits at at+5 and the width at at+7.
        if (frame) return sized(be(b, at + 7, 2), be(b, at + 5, 2));
        // The length counts itself but not the two marker bytes.
        at += 2 + *length;
    }
    return std::nullopt;
}

// ImageWidth (256) and ImageLength (257) of the first image file directory.
std::optional<PictureSize> tiff_size(std::string_view b) {
    // The signature match has already made the first byte 'I' or 'M', the byte order mark.
    const bool big_endian = b[0] == 'M';
    const auto ifd = read_uint(b, 4, 4, big_endian);
    if (!ifd) return std::nullopt;
    const auto entries = read_uint(b, *ifd, 2, big_endian);
    if (!entries) return std::nullopt;
    std::optional<std::uint64_t> width;
    std::optional<std::uint64_t> height;
    for (std::uint64_t i = 0; i < *entries; ++i) {
        // Each entry is 12 bytes: tag, type, count and value. A SHORT value (type 3) sits in the
        // first 2 bytes of the value field; any other type is read as 4 bytes.
        const std::size_t entry = *ifd + 2 + i * 12;
        const auto tag = read_uint(b, entry, 2, big_endian);
        const auto type = read_uint(b, entry + 2, 2, big_endian);
        if (!tag || !type) return std::nullopt;
        if (*tag != 256 && *tag != 257) continue;
        const auto value = read_uint(b, entry + 8, *type == 3 ? 2 : 4, big_endian);
        (*tag == 256 ? width : height) = value;
    }
    return sized(width, height);
}

// The header's picture frame (rclFrame, in 0.01 mm).
std::optional<PictureSize> emf_size(std::string_view b) {
    // The four rclFrame edges at offsets 24–36; the " EMF" signature itself sits at offset 40.
    return bounded(le_signed(b, 24, 4), le_signed(b, 28, 4), le_signed(b, 32, 4), le_signed(b, 36, 4));
}

// The placeable header's bounding box (in its own units per inch).
std::optional<PictureSize> wmf_size(std::string_view b) {
    // The bounding box follows the 4-byte key and the 2-byte handle.
    return bounded(le_signed(b, 6, 2), le_signed(b, 8, 2), le_signed(b, 10, 2), le_signed(b, 12, 2));
}

struct HeaderFormat {
    std::string_view magic;
    std::size_t at;
    std::optional<PictureSize> (*size)(std::string_view);
};

using namespace std::string_view_literals;

constexpr HeaderFormat header_formats[] = {
    {"\x89PNG\r\n\x1a\n"sv, 0, png_size},
    {"\xFF\xD8"sv, 0, jpeg_size},
    {"GIF87a"sv, 0, gif_size},
    {"GIF89a"sv, 0, gif_size},
    {"BM"sv, 0, bmp_size},
    {"II*\0"sv, 0, tiff_size},
    {"MM\0*"sv, 0, tiff_size},
    {" EMF"sv, 40, emf_size},
    {"\xD7\xCD\xC6\x9A"sv, 0, wmf_size},
};

}  // namespace

std::optional<PictureSize> read_picture_size(std::string_view bytes) {
    for (const HeaderFormat& format : header_formats)
        if (bytes.size() >= format.at + format.magic.size() && bytes.substr(format.at, format.magic.size()) == format.magic)
            return format.size(bytes);
    return std::nullopt;
}

}  // namespace velbrix
