#pragma once
// Positions and sizes on a slide, in EMU (914400 to the inch), and the range DrawingML takes.

#include <cstdint>

namespace velbrix {

// Offsets and path points (ST_Coordinate) and extents (ST_PositiveCoordinate), in EMU.
inline constexpr std::int64_t min_coordinate = -27273042329600;
inline constexpr std::int64_t max_coordinate = 27273042316900;

// The position and size of a shape, in EMU.
struct ShapeGeometry {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t cx = 0;
    std::int64_t cy = 0;
};

}  // namespace velbrix
