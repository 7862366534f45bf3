#pragma once
// Regular files read whole or opened for reading, and the file name of a path.

#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

// Opens a file for reading, refusing (Io) anything but a regular file before a byte is read:
// a directory, a device, a FIFO (never waited on), a socket. The descriptor is the caller's.
[[nodiscard]] Result<int> open_regular_file(std::string_view path);

// The whole content of a regular file; Io with the system's text and the path.
[[nodiscard]] Result<std::string> read_file_bytes(std::string_view path);

// The file name of a path (after the last "/").
[[nodiscard]] std::string_view file_name_of(std::string_view path);

}  // namespace velbrix
