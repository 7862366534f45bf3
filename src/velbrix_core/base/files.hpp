#pragma once
// Reading files from the file system.

#include <string_view>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

// Opens a file for reading, refusing (Io) anything but a regular file before a byte is read:
// a directory, a device, a FIFO (never waited on), a socket. The descriptor is the caller's.
[[nodiscard]] Result<int> open_regular_file(std::string_view path);

}  // namespace velbrix
