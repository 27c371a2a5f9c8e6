// What every backend's folders and listings share: the folder-change messages and the listing's name rules.
#include "os/Files.h"

#include <algorithm>

#include "os/Failure.h"

namespace platform {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive order as a sorted list control shows it; names that differ only in case
// keep a stable byte order.
bool BeforeAnyCase(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

void SetCurrentFolder(const std::string& path) {
    const int code = TrySetCurrentFolder(path);
    if (code != 0) throw Failure(FolderChangeMessage(code));
}

std::string FolderChangeMessage(int code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

bool EndsWithAnyCase(const std::string& name, const std::string& ending) {
    if (name.size() < ending.size()) return false;
    const std::size_t start = name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (LowerAscii(name[start + i]) != LowerAscii(ending[i])) return false;
    }
    return true;
}

void SortWithoutRegardToCase(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), BeforeAnyCase); }

}  // namespace platform
