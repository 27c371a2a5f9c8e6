// Large text blocks on transparent huge pages, where the kernel offers them.
#include "os/Memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace os {

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}  // namespace

void* AllocateLargeText(std::size_t bytes) {
    if (bytes < kLargePage) return std::malloc(bytes);
    void* block = nullptr;
    if (::posix_memalign(&block, kLargePage, bytes) != 0) return nullptr;
    // Before a byte is written: the pages faulted in are then large ones. Only whole large
    // pages are advised; a kernel without them, or with them off, ignores the advice.
    ::madvise(block, bytes / kLargePage * kLargePage, MADV_HUGEPAGE);
    return block;
}

}  // namespace os
