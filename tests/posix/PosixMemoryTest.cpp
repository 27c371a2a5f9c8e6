// Large text blocks: filled, they sit on huge pages where the kernel lends them on advice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "os/Memory.h"

namespace kestrix::test {
namespace {

// The kilobytes of huge pages in the mapping that holds the address, from /proc/self/smaps.
long HugeKilobytesAt(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
            return std::stol(line.substr(14));
        }
    }
    return -1;
}

TEST(PosixMemoryTest, AFilledLargeTextBlockSitsOnHugePagesWhereTheKernelLendsThem) {
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    if (mode.find("[never]") != std::string::npos || mode.empty()) GTEST_SKIP() << "no transparent huge pages here";
    const std::size_t size = std::size_t{16} << 20;
    char* block = static_cast<char*>(os::AllocateLargeText(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', size);
    // Two of the eight would do: the kernel may be short of whole 2 MiB runs for a few.
    EXPECT_GE(HugeKilobytesAt(block + size / 2), 4096);
    std::free(block);
}

}  // namespace
}  // namespace kestrix::test
