#pragma once
// The size of a picture as its file header gives it: pixels for PNG, JPEG, GIF, BMP and TIFF,
// the bounds of the picture frame for EMF and placeable WMF (only their proportion matters
// to a caller that fits the picture to a frame).

#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrix {

struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The size from the header of `bytes`, whatever the part is named; nothing for another format,
// a header cut short, or a size of zero.
[[nodiscard]] std::optional<PictureSize> read_picture_size(std::string_view bytes);

}  // namespace velbrix
