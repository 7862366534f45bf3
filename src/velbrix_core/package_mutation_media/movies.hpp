#pragma once
// Movies on slides, with their play node.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/media_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// A movie at the end of the shape tree with a poster picture, and a play node in the slide's
// timing. `mime_type` is the video's content type.
[[nodiscard]] Result<MovieAddSummary> add_slide_movie(std::string_view input, std::string_view output,
                                                      std::uint64_t slide_index, std::string_view movie_path,
                                                      std::string_view poster_frame_path, std::uint64_t x_emu,
                                                      std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu,
                                                      std::string_view mime_type);

}  // namespace velbrix
