#pragma once
// The animations of deleted shapes: the slide's timing without the effects and builds that
// targeted them, and without the time nodes, conditions and lists they leave empty.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

// The slide's animation and build entries that target one of `shape_ids`, with the time
// nodes, condition and build lists they leave empty.
[[nodiscard]] Result<std::string> drop_animation_targets(std::string_view slide_xml,
                                                         const std::set<std::uint64_t>& shape_ids);

}  // namespace velbrix
