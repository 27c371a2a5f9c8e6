// Folder names on Win32: the file system matches them without regard to letter case.
#include "os/win32/Win32Api.h"

#include <string>
#include <vector>

#include "os/Files.h"

namespace os {

namespace {
std::string Upper(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    if (!buffer.empty()) ::CharUpperBuffA(buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::string(buffer.begin(), buffer.end());
}
}  // namespace

bool SameFolderName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && Upper(a) == Upper(b);
}

}  // namespace os
