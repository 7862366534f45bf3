#pragma once
// Records of fitting a picture to its frame.

#include <cstdint>
#include <optional>
#include <string>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// A picture fitted: its image, the image's size from its header, the picture's new position
// and size, and the crop of each edge (in 1/1000 of a percent of the image, as a:srcRect).
struct PictureFitSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::uint64_t shape_id = 0;
    std::string mode;
    std::string image_part;
    std::optional<std::uint64_t> image_width;   // pixels (EMF and WMF: their frame's units)
    std::optional<std::uint64_t> image_height;
    std::int64_t x_emu = 0;
    std::int64_t y_emu = 0;
    std::int64_t cx_emu = 0;
    std::int64_t cy_emu = 0;
    std::int64_t crop_left = 0;
    std::int64_t crop_top = 0;
    std::int64_t crop_right = 0;
    std::int64_t crop_bottom = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<PictureFitSummary> = fields(
    field("path", &PictureFitSummary::path), field("slide_index", &PictureFitSummary::slide_index),
    field("shape_id", &PictureFitSummary::shape_id), field("mode", &PictureFitSummary::mode),
    field("image_part", &PictureFitSummary::image_part), field("image_width", &PictureFitSummary::image_width),
    field("image_height", &PictureFitSummary::image_height), field("x_emu", &PictureFitSummary::x_emu),
    field("y_emu", &PictureFitSummary::y_emu), field("cx_emu", &PictureFitSummary::cx_emu),
    field("cy_emu", &PictureFitSummary::cy_emu), field("crop_left", &PictureFitSummary::crop_left),
    field("crop_top", &PictureFitSummary::crop_top), field("crop_right", &PictureFitSummary::crop_right),
    field("crop_bottom", &PictureFitSummary::crop_bottom), flattened(&PictureFitSummary::facts));

}  // namespace velbrix
