// Folder listings, and whether the tests run as root.
#include "posix/FileStoreTestSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>

namespace kestrix::test {

// Collects the entry names and sorts them by byte value, because readdir promises no order; a
// folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> FileStoreList(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool FileStoreRunningAsRoot() { return ::geteuid() == 0; }

}  // namespace kestrix::test
