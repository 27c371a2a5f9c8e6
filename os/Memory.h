// Memory for large texts.
#pragma once

#include <cstddef>

namespace os {

// A block of that many bytes from the C allocator, released with std::free, or null. Where the
// system has large pages, a large block is backed by them: filling it, and giving it back at
// the process's end, then costs one page fault and one release per 2 MiB instead of per 4 KiB
// (at 60 MB, a few milliseconds less at the end).
void* AllocateLargeText(std::size_t bytes);

}  // namespace os
