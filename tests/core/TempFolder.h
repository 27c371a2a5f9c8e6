// The one temporary folder every suite uses: made fresh, removed with all in it, the current folder put back.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kestrix::test {

// A new folder below the system's temporary folder ($TMPDIR, or the prefix's temporary folder
// under wine). On POSIX it is open to every user, so that a child running as uid 65534 can
// reach into it. The destructor puts the current folder back, makes everything below writable
// again (folders a test locked, read-only files on Windows) and removes it all.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem = "kestrix-test") : previous_(std::filesystem::current_path()) {
        std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(
                                                             std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
        if (path_.empty()) throw std::runtime_error("no temporary folder could be made");
        std::error_code ignored;
        using std::filesystem::perms;
        std::filesystem::permissions(path_, perms::all & ~perms::group_write & ~perms::others_write, ignored);
    }
    ~TempFolder() {
        std::error_code ignored;
        PutBackCurrentFolder();
        MakeWritable(path_);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, and a path below it with this system's separators.
    std::string Path() const { return path_.string(); }
    std::string PathOf(const std::string& relative) const {
        return (path_ / std::filesystem::path(relative)).make_preferred().string();
    }
    std::string operator/(const std::string& relative) const { return PathOf(relative); }

    // The current folder as it was when the folder was made (Windows removes no current folder).
    void PutBackCurrentFolder() const {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    static void MakeWritable(const std::filesystem::path& folder) {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        for (std::filesystem::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
            if (it->is_symlink(ignored)) continue;
            if (it->is_directory(ignored)) {
                MakeWritable(it->path());
            } else if (it->is_regular_file(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
    }

    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The names in a folder, sorted by their bytes: what a case left there, temporaries included.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrix::test
