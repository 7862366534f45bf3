#pragma once
// Media on slides: pictures (an equal media part reused), movies with their play node,
// embedded objects shown as icons, and new bytes behind existing pictures.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/media_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// A picture from an image file at the target. An existing picture part of the same format
// with the same bytes (SHA-256) is reused, and so is the slide's image relationship to it.
[[nodiscard]] Result<ImageAddSummary> add_slide_image(std::string_view input, std::string_view output,
                                                      std::uint64_t slide_index, GroupTarget target,
                                                      std::string_view image_path, std::uint64_t x_emu,
                                                      std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu);

// New bytes for the pictures behind image relationship `relationship_id` of the slide at
// `slide_index`, or of every slide when there is none. A part that other references keep
// showing is left as it is: the selected relationships move to a new part with the bytes.
[[nodiscard]] Result<ImageReplacementSummary> replace_slide_image_inner(std::string_view input,
                                                                        std::string_view output,
                                                                        std::optional<std::uint64_t> slide_index,
                                                                        std::string_view relationship_id,
                                                                        std::string_view image_path);
[[nodiscard]] Result<ImageReplacementSummary> replace_slide_image(std::string_view input, std::string_view output,
                                                                  std::string_view relationship_id,
                                                                  std::string_view image_path);
[[nodiscard]] Result<ImageReplacementSummary> replace_slide_image_at_index(std::string_view input,
                                                                           std::string_view output,
                                                                           std::uint64_t slide_index,
                                                                           std::string_view relationship_id,
                                                                           std::string_view image_path);

// A movie at the end of the shape tree with a poster picture, and a play node in the slide's
// timing. `mime_type` is the video's content type.
[[nodiscard]] Result<MovieAddSummary> add_slide_movie(std::string_view input, std::string_view output,
                                                      std::uint64_t slide_index, std::string_view movie_path,
                                                      std::string_view poster_frame_path, std::uint64_t x_emu,
                                                      std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu,
                                                      std::string_view mime_type);

// An embedded object shown as an icon (the built-in one without `icon_path`) at the target.
// An OLE compound file becomes an OLE object part; an Office document (a ZIP package)
// becomes a package part of its own type.
[[nodiscard]] Result<OleObjectAddSummary> add_slide_ole_object_with_target(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view object_path, std::string_view prog_id, std::uint64_t x_emu, std::uint64_t y_emu,
    std::uint64_t cx_emu, std::uint64_t cy_emu, std::optional<std::string_view> icon_path, std::uint64_t icon_cx_emu,
    std::uint64_t icon_cy_emu);

}  // namespace velbrix
