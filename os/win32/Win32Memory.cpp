// Large text blocks: the C allocator's, since large pages need a privilege users do not have.
#include "os/Memory.h"

#include <cstdlib>

namespace os {

void* AllocateLargeText(std::size_t bytes) { return std::malloc(bytes); }

}  // namespace os
