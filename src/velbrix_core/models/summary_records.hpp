#pragma once
// Records of the read-only summaries: presentation, slide, shape and table.

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {}  // namespace velbrix
