#pragma once
// What the module reports about its own build: fixed when the library is compiled.

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

[[nodiscard]] Result<BuildInfo> build_info();

}  // namespace velbrix
