#pragma once
// Records of text editing: replacement and text setting summaries.

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {}  // namespace velbrix
