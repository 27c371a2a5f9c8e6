// Helpers of the settings file store's tests: temporary folders, whole files, child processes, the unprivileged user.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::test {

// A fresh folder below the system's temporary folder (mode 0755, so that an unprivileged
// child can reach into it), removed with everything in it.
class FileStoreTempDir {
public:
    FileStoreTempDir();
    ~FileStoreTempDir();
    FileStoreTempDir(const FileStoreTempDir&) = delete;
    FileStoreTempDir& operator=(const FileStoreTempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole files; a missing file reads as "(missing)" so that comparisons show it.
std::string FileStoreRead(const std::string& path);
void FileStoreWrite(const std::string& path, const std::string& bytes);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FileStoreList(const std::string& folder);
// Removes a folder and all it holds (after a test made it read-only, for instance).
void FileStoreRemoveTree(const std::string& path);

// What a child process printed and how it ended: its exit code, or 128 + the signal.
struct FileStoreChild {
    int Status = -1;
    std::string Output;
};

// Runs the body in a forked child and collects the text it returns; an exception in the
// child becomes its output with status 1.
FileStoreChild FileStoreRunInChild(const std::function<std::string()>& body);

// Runs this test program again as uid and gid 65534 (by way of setpriv when running as root;
// as the current user otherwise), with the variables set. The program plays a role chosen by
// the variables and exits before any test runs (see FileStoreRoleVariable). On success
// returns an empty skip reason.
struct FileStoreUnprivilegedRun {
    std::string SkipReason;
    FileStoreChild Result;
};
FileStoreUnprivilegedRun FileStoreRunUnprivileged(const std::string& scratchFolder,
                                                  const std::vector<std::pair<std::string, std::string>>& variables);

// The variable that names the role of a program started by FileStoreRunUnprivileged.
inline constexpr char kFileStoreRoleVariable[] = "KESTRIX_FILESTORE_ROLE";

// Whether the tests run with root's powers (which write through read-only modes).
bool FileStoreRunningAsRoot();

}  // namespace kestrix::test
