// Helpers of the settings file store's tests: folder listings, and whether they run as root.
#pragma once

#include "core/TempFolder.h"

#include <string>
#include <vector>

namespace kestrix::test {

using FileStoreTempDir = TempFolder;

// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FileStoreList(const std::string& folder);

// Whether the tests run with root's powers (which write through read-only modes).
bool FileStoreRunningAsRoot();

}  // namespace kestrix::test
