#include "velbrix_core/base/build_info.hpp"

namespace velbrix {

Result<BuildInfo> build_info() {
    BuildInfo info;
#ifndef NDEBUG
    // An unoptimised build with assertions says so.
    info.build_profile = "debug";
    info.debug_assertions = true;
#endif
    return info;
}

}  // namespace velbrix
