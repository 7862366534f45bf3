#pragma once
// What the media operations share: the relationship types of media, names under ppt/media/,
// image relationships, and new media parts with their content types.

#include <cstdint>
#include <string>
#include <utility>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/package_mutation_media/media_files.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

// The relationship type of pictures.
inline constexpr std::string_view image_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// The relationship type of embedded packages (an Office document inside the deck or a chart).
inline constexpr std::string_view package_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";

// Whether `text` starts with `prefix`, ASCII letters compared without case.
[[nodiscard]] bool starts_with_nocase(std::string_view text, std::string_view prefix);

// The target of a slide's relationship to a part under ppt/media/.
[[nodiscard]] std::string media_target(std::string_view part);

// An internal relationship of the image type.
[[nodiscard]] bool is_image_link(const RelationshipSummary& rel);

// Adds a new part, with a Default for its extension when the package gives it no type yet.
[[nodiscard]] Result<void> add_media_part(SlideEditor& editor, const std::string& name, std::string extension,
                                          std::string bytes, std::string_view content_type);

// Adds a new picture part holding the file's bytes.
[[nodiscard]] Result<void> add_picture_part(SlideEditor& editor, const std::string& name, PictureFile picture);

// Media from files added to the slide at `slide_index`: `read()` -> Result<Files> reads the
// files while the input is opened, `add(editor, slide, files)` -> Result<Summary> places them
// on the slide, and the summary takes the facts of the written package.
template <class Summary, class Read, class Add>
[[nodiscard]] Result<Summary> add_media_from_files(std::string_view input, std::string_view output,
                                                   std::uint64_t slide_index, Read read, Add add) {
    auto opened = SlideEditor::open_reading(input, output, read);
    if (!opened) return pass(opened);
    auto done = opened->editor.edit_slide(
        SlideRef::at(slide_index), SlideEditing{SlideChange::MediaParts, [&](OpenSlide& slide, SlideEditor& parts) {
                                                    return add(parts, slide, std::move(opened->read));
                                                }});
    if (!done) return pass(done);
    done->value.facts = done->facts;
    return std::move(done->value);
}

}  // namespace velbrix
