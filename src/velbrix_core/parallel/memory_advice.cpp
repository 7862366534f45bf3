/*
 * Rounds a buffer of at least 4 MiB inward to whole 4096-byte pages and asks the kernel through
 * madvise to back that span with huge pages.
 */
#include "velbrix_core/parallel/memory_advice.hpp"

#include <cstdint>

#include <sys/mman.h>

namespace velbrix {

void advise_huge_pages(char* data, std::size_t size) {
    constexpr std::uintptr_t page = 4096;
    constexpr std::size_t least = 4 << 20;
    if (size < least) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace velbrix
