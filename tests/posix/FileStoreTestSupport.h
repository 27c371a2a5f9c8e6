// Helpers of the settings file store's tests: folder listings, and this program run again as uid 65534.
#pragma once

#include "core/TempFolder.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrix::test {

using FileStoreTempDir = TempFolder;

// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FileStoreList(const std::string& folder);

// The variable that names the role of a program started by FileStoreRunUnprivileged.
inline constexpr char kFileStoreRoleVariable[] = "KESTRIX_FILESTORE_ROLE";

// Runs this test program again with the variables set: as root by way of `setpriv` as uid
// and gid 65534, otherwise as the current (already unprivileged) user. Seeing the role
// variable, the program plays that role and exits before any test runs. A copy of the
// program is made in the scratch folder, since uid 65534 may not reach the build folder.
struct FileStoreUnprivilegedRun {
    std::string SkipReason;  // not empty: nothing was run
    int Status = -1;         // the exit code, or 128 + the signal
    std::string Output;      // standard output and error together
};
FileStoreUnprivilegedRun FileStoreRunUnprivileged(const std::string& scratchFolder,
                                                  const std::vector<std::pair<std::string, std::string>>& variables);

// Whether the tests run with root's powers (which write through read-only modes).
bool FileStoreRunningAsRoot();

}  // namespace kestrix::test
