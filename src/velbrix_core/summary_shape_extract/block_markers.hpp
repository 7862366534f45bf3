#pragma once
// What a shape summary needs to know about where things are in a shape block, found in one
// walk over the block.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrix {

struct BlockMarkers {
    std::optional<std::size_t> identity;     // the first "p:cNvPr" tag
    std::optional<std::size_t> placeholder;  // the first "p:ph" tag
    std::optional<std::size_t> a_transform;  // the first "a:xfrm" tag
    std::optional<std::size_t> p_transform;  // the first "p:xfrm" tag (graphic frames)
    std::optional<std::size_t> table;        // the first "a:tbl" tag
    bool video_file = false;                 // "<a:videoFile" occurs
    bool ole_object = false;                 // "<p:oleObj" occurs
    bool chart = false;                      // ":chart" occurs
    std::vector<std::string> relationship_ids;  // every r:embed, r:link and r:id value, sorted, once each
};

// Every marker contains a ":", so one walk over the block's colons finds them all, in place
// of one substring search of the whole block per marker.
[[nodiscard]] BlockMarkers scan_block_markers(std::string_view block);

}  // namespace velbrix
