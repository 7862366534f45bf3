#pragma once
// Records of the slide lifecycle: blank slides, duplication, deletion, reordering.

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {}  // namespace velbrix
