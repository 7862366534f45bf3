/*
 * Shared helpers for media insertion: an ASCII case-insensitive prefix test, the relative target
 * from a slide to a ppt/media part, an internal-image relationship filter, and part creation that
 * registers a Default content type for the extension only when the package has no type for the
 * name yet.
 */
#include "velbrix_core/package_mutation_media/media_parts.hpp"

#include <utility>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"

namespace velbrix {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    // The size check comes first, so a text shorter than the prefix is false rather than compared
    // in part.
    return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Keeps only the file name, so "ppt/media/image3.png" gives "../media/image3.png", relative to a
// slide part.
std::string media_target(std::string_view part) { return fill("../media/{}", {file_name_of(part)}); }

bool is_image_link(const RelationshipSummary& rel) {
    return rel.relationship_type.ends_with("/image") && !is_external_relationship(rel);
}

Result<void> add_media_part(SlideEditor& editor, const std::string& name, std::string extension, std::string bytes,
                            std::string_view content_type) {
    auto current = editor.content_type(name);
    if (!current) return pass(current);
    // A name that already has a content type is left alone; only an untyped name gets a Default
    // added for its extension before the part is written.
    if (!*current) {
        if (auto ensured = editor.ensure_default(extension, content_type); !ensured) return pass(ensured);
    }
    editor.add_part(name, std::move(bytes), content_type);
    return {};
}

// Adds a new picture part holding the file's bytes.
Result<void> add_picture_part(SlideEditor& editor, const std::string& name, PictureFile picture) {
    return add_media_part(editor, name, std::string(picture.format.extension), std::move(picture.bytes),
                          picture.format.content_type);
}

}  // namespace velbrix
