/*
 * Works out where a group's children land on the slide. group_mapping reads child offset and
 * extent from the group's first "a:xfrm". By default the child space starts at zero and equals the
 * placed size, so children are simply shifted by the group's position. map_through_group then
 * scales each axis of a child transform from that child space onto the placed box. Sums use
 * __int128 and ratios use double, and both are clamped to int64 so out-of-range coordinates
 * saturate instead of overflowing.
 */
#include "velbrix_core/summary_shape_extract/group_mapping.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// The first `name` element of the text, from its "<" through its end.
std::optional<std::string_view> first_element(std::string_view text, std::string_view name) {
    const auto start = find_tag_start(text, 0, name);
    if (!start) return std::nullopt;
    const auto end = find_element_end(text, *start, name);
    if (!end) return std::nullopt;
    return text.substr(*start, *end - *start);
}

std::int64_t clamp_to_i64(double v) {
    // NaN has no integer value, so it maps to 0.
    if (std::isnan(v)) return 0;
    // 2^63 is exact in double; casting it or anything beyond would overflow int64, which is
    // undefined, so these saturate.
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::int64_t clamp_to_i64(__int128 v) {
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

struct AxisPlacement {
    std::int64_t position;
    std::int64_t extent;
};

// One axis of the group mapping: child space (child_offset, child_extent) onto the placed
// (position, extent); without a child extent, a plain shift.
AxisPlacement map_axis(std::int64_t own_position, std::int64_t own_extent, std::int64_t placed_position,
                       std::int64_t placed_extent, std::int64_t child_offset, std::int64_t child_extent) {
    // The difference of two int64 values can exceed int64, so it is taken in 128 bits.
    const __int128 delta = static_cast<__int128>(own_position) - child_offset;
    // A zero child extent would divide by zero, so the shape is only shifted and keeps its own
    // extent.
    if (child_extent == 0) return {clamp_to_i64(placed_position + delta), own_extent};
    // E.g. own 150, chOff 100, chExt 100, placed 1000 with extent 200: delta 50 scales to 100,
    // giving position 1100; own extent 40 becomes 80.
    const double scaled = std::round(static_cast<double>(delta) * static_cast<double>(placed_extent) /
                                     static_cast<double>(child_extent));
    const double extent = std::round(static_cast<double>(own_extent) * static_cast<double>(placed_extent) /
                                     static_cast<double>(child_extent));
    // The scaled offset is clamped before the 128-bit add, and the sum is clamped again.
    return {clamp_to_i64(static_cast<__int128>(placed_position) + clamp_to_i64(scaled)), clamp_to_i64(extent)};
}

}  // namespace

GroupMapping group_mapping(std::string_view head, const TransformSummary& placed) {
    GroupMapping m{placed, 0, 0, placed.cx, placed.cy};
    const auto xfrm = first_element(head, "a:xfrm");
    if (!xfrm) return m;
    if (const auto offset = element_start_tag(*xfrm, "a:chOff")) {
        m.child_x = int_attribute(*offset, "x");
        m.child_y = int_attribute(*offset, "y");
    }
    if (const auto extent = element_start_tag(*xfrm, "a:chExt")) {
        m.child_cx = int_attribute(*extent, "cx");
        m.child_cy = int_attribute(*extent, "cy");
    }
    return m;
}

TransformSummary map_through_group(const TransformSummary& own, const GroupMapping& m) {
    const AxisPlacement x = map_axis(own.x, own.cx, m.placed.x, m.placed.cx, m.child_x, m.child_cx);
    const AxisPlacement y = map_axis(own.y, own.cy, m.placed.y, m.placed.cy, m.child_y, m.child_cy);
    return {x.position, y.position, x.extent, y.extent};
}

}  // namespace velbrix
