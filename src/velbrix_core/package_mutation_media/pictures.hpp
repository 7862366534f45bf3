#pragma once
// Pictures on slides, an equal media part reused.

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

}  // namespace velbrix
