/*
 * Maps a path's extension to a picture format, checks content-type strings, and reads picture
 * files. media_extension takes the text after the last dot of the file name and lower-cases it.
 * image_format looks that extension up in a fixed table where several spellings share one
 * canonical extension and content type. read_picture resolves the format before it reads any
 * bytes, so an unsupported extension fails without opening the file. The built-in icon is handed
 * out as a view over static bytes.
 */
#include "velbrix_core/package_mutation_media/media_files.hpp"

#include <algorithm>
#include <cctype>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace {

// One lookup row: an extension as it may be spelled in a path, and the format it stands for; jpeg,
// jpe and jfif all map to jpg, so part names use one spelling.
struct ImageExtensionRow {
    std::string_view spelled;
    ImageFormat format;
};

constexpr ImageExtensionRow image_extensions[] = {
    {"png", {"png", "image/png"}},   {"jpg", {"jpg", "image/jpeg"}},   {"jpeg", {"jpg", "image/jpeg"}},
    {"jpe", {"jpg", "image/jpeg"}},  {"jfif", {"jpg", "image/jpeg"}},  {"gif", {"gif", "image/gif"}},
    {"bmp", {"bmp", "image/bmp"}},   {"tif", {"tiff", "image/tiff"}},  {"tiff", {"tiff", "image/tiff"}},
};

constexpr unsigned char icon_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x68, 0x68, 0x68, 0xf8, 0x0f, 0x00, 0x05, 0x84, 0x02, 0x80,
    0x53, 0x93, 0x74, 0x36, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// RFC 6838 restricted-name characters.
bool is_name_char(char c) {
    // Accepts ASCII letters and digits plus the nine punctuation marks listed; any other byte,
    // including every non-ASCII byte, is rejected.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
}

bool is_restricted_name(std::string_view text) {
    // Non-empty, at most 127 characters, and starting with a letter or digit; "vnd.ms-excel"
    // passes, while ".hidden" fails on its first character.
    return !text.empty() && text.size() <= 127 && std::isalnum(static_cast<unsigned char>(text.front())) &&
           std::ranges::all_of(text, is_name_char);
}

}  // namespace

Result<std::string> media_extension(std::string_view path, std::string_view label) {
    const std::string_view name = file_name_of(path);
    // The last dot wins, so "clip.v1.MP4" yields "mp4" after lower-casing.
    const auto dot = name.find_last_of('.');
    // Fails when there is no dot, when the dot opens the name (".png"), when nothing follows it
    // ("a."), or when the extension is not valid UTF-8.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || !is_valid_utf8(name.substr(dot + 1)))
        return failure(Message::PathWithoutExtension, {label, path});
    return ascii_lower(name.substr(dot + 1));
}

Result<ImageFormat> image_format(std::string_view path) {
    auto extension = media_extension(path, "image");
    // An extension error is forwarded unchanged, so an image path without an extension reports the
    // no-extension message rather than the unsupported one.
    if (!extension) return pass(extension);
    for (const ImageExtensionRow& row : image_extensions)
        if (row.spelled == *extension) return row.format;
    return failure(Message::UnsupportedImageExtension, {*extension});
}

bool is_mime_type(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    // Splits at the first slash, so a second slash lands in the subtype and fails the name test;
    // "a/b/c" and "text/plain; charset=x" are both rejected.
    return is_restricted_name(text.substr(0, slash)) && is_restricted_name(text.substr(slash + 1));
}

// The view points at static storage and stays valid for the whole program; callers that need owned
// bytes copy it.
std::string_view builtin_icon_png() { return {reinterpret_cast<const char*>(icon_png), sizeof icon_png}; }

Result<PictureFile> read_picture(std::string_view path) {
    auto format = image_format(path);
    if (!format) return pass(format);
    // Reached only once the extension has been accepted as an image format.
    auto bytes = read_file_bytes(path);
    if (!bytes) return pass(bytes);
    return PictureFile{std::move(*bytes), *format};
}

}  // namespace velbrix
