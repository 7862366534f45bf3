#pragma once
// Media files: the formats their extensions name, pictures read with their format, and the
// built-in icon of OLE objects.

#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

// A picture format: the extension its part is named with, and its content type.
struct ImageFormat {
    std::string_view extension;
    std::string_view content_type;
};

// The text after the last "." of the path's file name, lower-cased in ASCII; InvalidInput
// "{label} path has no extension: {path}" when there is none (".png" alone has none).
[[nodiscard]] Result<std::string> media_extension(std::string_view path, std::string_view label);
// The picture format of the path's extension (png, jpg/jpeg/jpe/jfif, gif, bmp, tif/tiff);
// InvalidInput "unsupported image extension: {}" for any other.
[[nodiscard]] Result<ImageFormat> image_format(std::string_view path);
// A content type of the form type/subtype (RFC 6838 names, no parameters).
[[nodiscard]] bool is_mime_type(std::string_view text);

// The icon of an OLE object added without one: a PNG of one opaque grey pixel.
[[nodiscard]] std::string_view builtin_icon_png();

// A picture file with the format its extension names.
struct PictureFile {
    std::string bytes;
    ImageFormat format;
};

// The file's bytes and the format its extension names (the format checked first).
[[nodiscard]] Result<PictureFile> read_picture(std::string_view path);

}  // namespace velbrix
