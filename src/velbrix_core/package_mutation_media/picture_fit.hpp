#pragma once
// Fitting a picture to its frame: stretched over it, contained in it (the image keeps its
// proportions, centred) or covering it (the frame filled, the image cropped with a:srcRect,
// centred). The image's proportions come from its header (picture_size.hpp); a picture
// placeholder with no position and size of its own takes those of its layout's placeholder
// (same idx), else of its master's (same type).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/base/drawing_geometry.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/picture_fit_records.hpp"
#include "velbrix_core/package_mutation_media/picture_size.hpp"

namespace velbrix {

enum class PictureFit : std::uint8_t { Stretch, Contain, Cover };

// "stretch", "contain" or "cover"; InvalidInput "mode {} is not one of stretch, contain, cover".
[[nodiscard]] Result<PictureFit> picture_fit_mode(std::string_view name);

// Crop of each edge in 1/1000 of a percent of the image (a:srcRect l, t, r, b).
struct PictureCrop {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

struct FittedPicture {
    ShapeGeometry frame;
    PictureCrop crop;
};

// The picture's frame and crop when an image of `size` is fitted to `frame`; stretch keeps
// the frame and crops nothing, and so does any mode without a size.
[[nodiscard]] FittedPicture fit_to_frame(const ShapeGeometry& frame, std::optional<PictureSize> size, PictureFit mode);

// A shape of a part as read: where its element stands, what it is, its id, placeholder,
// transform and (for a picture) the relationship id of its image.
struct ShapeFacts {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view local;  // sp, pic, graphicFrame, grpSp or cxnSp
    std::optional<std::uint64_t> id;
    bool placeholder = false;
    std::string placeholder_idx = "0";
    std::string placeholder_type = "obj";
    std::optional<ShapeGeometry> frame;
    std::string_view transform_tag;  // the start tag of its own a:xfrm, if it has one
    std::string image_id;
};

// Every shape element of the part, groups and nested shapes included, in document order.
[[nodiscard]] Result<std::vector<ShapeFacts>> read_shape_facts(std::string_view part_xml);

// The picture element `pic_xml` with the fitted frame written into its spPr (its own xfrm's
// attributes kept) and its srcRect replaced by the crop (none when nothing is cropped).
[[nodiscard]] Result<std::string> write_fitted_picture(std::string_view pic_xml, std::string_view transform_tag,
                                                       const FittedPicture& fitted);

// The picture with cNvPr id `shape_id` on the slide at `slide_index` fitted under `mode`.
[[nodiscard]] Result<PictureFitSummary> fit_picture(std::string_view input, std::string_view output,
                                                    std::uint64_t slide_index, std::uint64_t shape_id,
                                                    std::string_view mode);

}  // namespace velbrix
