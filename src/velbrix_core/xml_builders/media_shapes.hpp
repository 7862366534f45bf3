#pragma once
// The XML of pictures, movies and OLE objects, and the play node of a movie in the slide's
// timing tree.

#include <cstdint>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/summary_records.hpp"

namespace velbrix {

// ---- geometry the schema accepts ------------------------------------------------------------

// Offsets and extents of a new frame: InvalidInput "{name} {value} is out of range (0 to {max})".
[[nodiscard]] Result<void> check_frame_values(std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy);
// The icon size of an OLE object (32-bit positive coordinates).
[[nodiscard]] Result<void> check_icon_size(std::uint64_t icon_cx, std::uint64_t icon_cy);

// ---- shapes -----------------------------------------------------------------------------------

struct MediaFrame {
    std::uint64_t x = 0, y = 0, cx = 0, cy = 0;
};

// The frame as the bounds a group grows to hold (values checked by check_frame_values).
[[nodiscard]] TransformSummary bounds_of(const MediaFrame& frame);

// A picture showing the image of relationship `embed_id`; named "Picture {id - 1}".
[[nodiscard]] std::string picture_xml(std::uint64_t shape_id, std::string_view embed_id, const MediaFrame& frame);

struct MovieRelationships {
    std::string_view video;   // the video relationship (a:videoFile r:link)
    std::string_view media;   // the media relationship (p14:media r:embed)
    std::string_view poster;  // the poster image (a:blip r:embed)
};
// A movie: a picture of the poster carrying the video; `name` is written escaped.
[[nodiscard]] std::string movie_xml(std::uint64_t shape_id, std::string_view name, const MovieRelationships& rels,
                                    const MediaFrame& frame);

struct OleObjectParts {
    std::string_view object_id;  // the relationship of the embedded object
    std::string_view icon_id;    // the relationship of the icon image
    std::string_view prog_id;
};
// An OLE object shown as its icon over the whole frame; named "Object {id - 1}".
[[nodiscard]] std::string ole_object_xml(std::uint64_t shape_id, const OleObjectParts& parts, const MediaFrame& frame,
                                         std::uint64_t icon_cx, std::uint64_t icon_cy);

// ---- timing -----------------------------------------------------------------------------------

// The slide text with a play node for the movie shape `shape_id` as the last child of the
// root time node: the timing tree created (in its place among the slide's children) when the
// slide has none, the root's child list created when the root has none.
[[nodiscard]] Result<std::string> add_movie_play_node(std::string_view slide_xml, std::uint64_t shape_id);

}  // namespace velbrix
