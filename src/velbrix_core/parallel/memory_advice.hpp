#pragma once
// Advice to the kernel about large buffers of our own.

#include <cstddef>

namespace velbrix {

// Asks that a buffer of several megabytes not touched yet be backed by huge pages where the
// kernel can: faulting in a picture's buffer or a summary's text 4 KiB at a time costs more
// than filling it. Smaller buffers are left alone. Advisory: failures change nothing.
void advise_huge_pages(char* data, std::size_t size);

}  // namespace velbrix
