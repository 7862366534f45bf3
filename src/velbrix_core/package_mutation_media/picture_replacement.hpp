#pragma once
// New bytes behind existing pictures.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/media_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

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

}  // namespace velbrix
