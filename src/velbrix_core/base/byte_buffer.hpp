#pragma once
// Byte arguments and byte results: a borrowed view of the caller's bytes for the length of
// one call, and an owned buffer that a frame returns as a Python bytes object.

#include <string>
#include <string_view>

namespace velbrix {

struct ByteView {
    std::string_view bytes;
};

struct ByteBuffer {
    std::string bytes;
};

}  // namespace velbrix
