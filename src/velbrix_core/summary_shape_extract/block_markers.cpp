/*
 * Walks a shape block once, colon by colon, to record where the first of several prefixed tags
 * begins, whether video, OLE object and chart markers occur, and the values of r:embed, r:link and
 * r:id attributes. Each colon is tested as the third character of a "<x:" tag and as the second of
 * an "r:" attribute. The tag_markers table routes each tag hit, through member pointers, either to
 * an offset field or to a flag. Ids are sorted and deduplicated only after the walk.
 */
#include "velbrix_core/summary_shape_extract/block_markers.hpp"

#include <algorithm>
#include <cstring>

#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// A tag name looked for at "<" + name: the first start by the tag boundary rule, or any
// occurrence at all.
struct TagMarker {
    std::string_view name;
    std::optional<std::size_t> BlockMarkers::*first;  // or nullptr
    bool BlockMarkers::*seen;                         // or nullptr
};

constexpr TagMarker tag_markers[] = {
    {"p:cNvPr", &BlockMarkers::identity, nullptr},    {"p:ph", &BlockMarkers::placeholder, nullptr},
    {"a:xfrm", &BlockMarkers::a_transform, nullptr},  {"p:xfrm", &BlockMarkers::p_transform, nullptr},
    {"a:tbl", &BlockMarkers::table, nullptr},         {"a:videoFile", nullptr, &BlockMarkers::video_file},
    {"p:oleObj", nullptr, &BlockMarkers::ole_object},
};

// Attributes whose raw values are relationship ids (found anywhere, as plain substrings).
constexpr std::string_view relationship_id_needles[] = {"r:embed=\"", "r:link=\"", "r:id=\""};

// Whether `needle` occurs in `text` at `at` (short needles: no library call).
bool occurs_at(std::string_view text, std::size_t at, std::string_view needle) {
    // Two comparisons rather than at + size, so an offset past the end returns false without
    // unsigned wraparound.
    if (at > text.size() || text.size() - at < needle.size()) return false;
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (text[at + i] != needle[i]) return false;
    return true;
}

void note_tag_marker(std::string_view block, std::size_t lt, BlockMarkers& m) {
    for (const TagMarker& marker : tag_markers) {
        if (!occurs_at(block, lt + 1, marker.name)) continue;
        // A flag takes any occurrence, even a longer name such as "<p:oleObjX"; an offset is set
        // once, at the earliest hit that also passes is_tag_start_at.
        if (marker.seen) m.*marker.seen = true;
        else if (!(m.*marker.first) && is_tag_start_at(block, lt, marker.name)) m.*marker.first = lt;
    }
}

void note_relationship_id(std::string_view block, std::size_t at, BlockMarkers& m) {
    for (std::string_view needle : relationship_id_needles) {
        if (!occurs_at(block, at, needle)) continue;
        const std::size_t start = at + needle.size();
        // A value with no closing quote adds no id.
        const auto close = block.find('"', start);
        if (close != std::string_view::npos) m.relationship_ids.emplace_back(block.substr(start, close - start));
    }
}

}  // namespace

BlockMarkers scan_block_markers(std::string_view block) {
    BlockMarkers m;
    const char* const base = block.data();
    for (std::size_t c = 0;; ++c) {
        // Searching from one past the last colon; when c reaches the size the length is zero,
        // nothing is found and the loop ends.
        const void* hit = std::memchr(base + c, ':', block.size() - c);
        if (!hit) break;
        c = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        // A colon at offset 0 has no character before it to test.
        if (c < 1) continue;
        // For "<p:ph" at the block start, the colon is at 2 and the "<" at c - 2 = 0.
        if (c >= 2 && base[c - 2] == '<') note_tag_marker(block, c - 2, m);
        if (base[c - 1] == 'r') note_relationship_id(block, c - 1, m);
        if (!m.chart && occurs_at(block, c, ":chart")) m.chart = true;
    }
    // Sort then unique gives the once-each order the field promises.
    std::sort(m.relationship_ids.begin(), m.relationship_ids.end());
    m.relationship_ids.erase(std::unique(m.relationship_ids.begin(), m.relationship_ids.end()),
                             m.relationship_ids.end());
    return m;
}

}  // namespace velbrix
