// The settings file store: lock, one read at Open, one atomic write at Close, and the failures of each step.
#include "os/posix/FileKeyStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "os/Failure.h"
#include "os/posix/SettingsFile.h"

namespace platform {

namespace {

constexpr char kCorruptFile[] = "Settings file %s, line %d: %s";
constexpr char kFileInUse[] = "Settings file %s is in use by another program";
constexpr char kLockSuffix[] = ".lock";
// Temporary files are "<file>.tmp.XXXXXX"; only the holder of the lock makes one, so any
// found by the holder belongs to a writer that died.
constexpr char kTempInfix[] = ".tmp.";

// Fills each "%s" and "%d" of the pattern, in order, with the next argument.
std::string FillPattern(const std::string& pattern, const std::vector<std::string>& arguments) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
            next < arguments.size()) {
            text += arguments[next++];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string CorruptFileMessage(const std::string& path, int line, const std::string& what) {
    return FillPattern(kCorruptFile, {path, std::to_string(line), what});
}

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { Reset(); }

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; false when the close reports an error (it can carry a deferred write error).
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }
    void Reset() { Close(); }

private:
    int fd_ = -1;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates the folder and its missing parents, private to the user as configuration folders are.
void MakeFolders(const std::string& folder) {
    for (std::size_t at = folder.find('/', 1); ; at = folder.find('/', at + 1)) {
        const std::string prefix = folder.substr(0, at);
        if (!prefix.empty()) ::mkdir(prefix.c_str(), 0700);  // an existing folder is fine
        if (at == std::string::npos) break;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The whole file, nullopt when there is none; error is the errno of a failed read, else 0.
std::optional<std::string> ReadAll(const std::string& path, int& error) {
    error = 0;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno != ENOENT) error = errno;
        return std::nullopt;
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd.Get(), &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const auto n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void RemoveLeftoverTemporaries(const std::string& filePath) {
    const std::string folder = FolderOf(filePath);
    const std::string prefix = BaseNameOf(filePath) + kTempInfix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// What a rename must replace: the file itself, or the target of a link the user put there.
std::string ReplacedPath(const std::string& filePath) {
    struct stat info {};
    if (::lstat(filePath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return filePath;
    if (char* target = ::realpath(filePath.c_str(), nullptr)) {
        std::string resolved = target;
        std::free(target);
        return resolved;
    }
    // A link to a file not made yet: the file is made where the link points, so the link stays.
    std::string path = filePath;
    for (int hops = 0; hops < 40 && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++hops) {
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 1);
        const auto length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return filePath;
        const std::string next(target.data(), static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
    }
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) ? filePath : path;
}

// Replaces the file by the bytes so that a crash at any moment leaves the old file or the new
// one: a temporary file beside it, flushed, renamed over it, the folder flushed.
bool ReplaceFile(const std::string& filePath, const std::string& bytes) {
    const std::string target = ReplacedPath(filePath);
    // A rename would go through a read-only file; the user made it read-only to keep it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return false;
    RemoveLeftoverTemporaries(target);
    std::string temp = target + kTempInfix + "XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // created 0600
    if (!fd) return false;
    bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    written = fd.Close() && written;
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is in place; a folder that cannot be flushed does not undo that.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.Get());
    return true;
}

enum class LockResult { Held, Busy, Unavailable };

// Waits for the exclusive lock, polling so that a lock held too long gives up rather than hangs.
LockResult TakeLock(const std::string& lockPath, std::chrono::milliseconds timeout, FileDescriptor& lock) {
    const auto openLock = [&] { return FileDescriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)); };
    lock = openLock();
    if (!lock && errno == ENOENT) {
        // The first opening of all: the folders are made here, once.
        MakeFolders(FolderOf(lockPath));
        lock = openLock();
    }
    if (!lock) lock = FileDescriptor(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!lock) return LockResult::Unavailable;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) return LockResult::Held;
        if (errno != EWOULDBLOCK && errno != EINTR) return LockResult::Unavailable;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return LockResult::Busy;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

class FileKeyHandle : public KeyHandle {
public:
    FileKeyHandle(std::string filePath, std::string keyPath, std::chrono::milliseconds lockTimeout)
        : filePath_(std::move(filePath)), keyPath_(std::move(keyPath)) {
        const auto lock = TakeLock(filePath_ + kLockSuffix, lockTimeout, lock_);
        if (lock == LockResult::Busy) {
            Unusable(FillPattern(kFileInUse, {filePath_}));
            return;
        }
        // Without a lock the file can still be read (it is only ever replaced whole), but
        // nothing is written back.
        locked_ = lock == LockResult::Held;
        int error = 0;
        auto bytes = ReadAll(filePath_, error);
        if (error) {
            Unusable(CorruptFileMessage(filePath_, 1, std::string("cannot be read: ") + std::strerror(error)));
            return;
        }
        existed_ = bytes.has_value();
        if (bytes) bytes_ = std::move(*bytes);
        auto parsed = ParseSettingsFile(bytes_, keyPath_);
        if (const auto* error = std::get_if<SettingsFileError>(&parsed)) {
            Unusable(CorruptFileMessage(filePath_, error->Line, error->What));
            return;
        }
        content_ = std::move(std::get<SettingsContent>(parsed));
    }

    std::optional<RawValue> Query(const std::string& name) override {
        Usable(kFailedToGetData, name);
        for (const auto& entry : content_.Entries)
            if (SameValueName(entry.Name, name)) return entry.Value;
        return std::nullopt;
    }

    void SetString(const std::string& name, const std::string& text) override {
        Usable(kFailedToSetData, name);
        if (!firstWrite_) firstWrite_ = name;
        for (auto& entry : content_.Entries) {
            if (SameValueName(entry.Name, name)) {
                entry.Value = RawValue{ValueType::String, text};
                return;
            }
        }
        content_.Entries.push_back({name, RawValue{ValueType::String, text}});
    }

    void Close() override {
        if (closed_) return;
        closed_ = true;
        FileDescriptor lock = std::move(lock_);  // released on every way out of here
        if (unusable_ || !firstWrite_) return;
        const std::string bytes = SerialiseSettingsFile(content_, keyPath_);
        if (existed_ && bytes == bytes_) return;
        if (!locked_ || !ReplaceFile(filePath_, bytes))
            throw Failure(FormatMessage(kFailedToSetData, *firstWrite_));
    }

private:
    void Unusable(std::string message) {
        unusable_ = std::move(message);
        lock_.Reset();  // nothing will be written, so nobody need wait for this opening
    }

    void Usable(const char* closedPattern, const std::string& name) const {
        if (closed_) throw Failure(FormatMessage(closedPattern, name));
        if (unusable_) throw Failure(*unusable_);
    }

    std::string filePath_;
    std::string keyPath_;
    FileDescriptor lock_;
    bool locked_ = false;
    bool closed_ = false;
    std::optional<std::string> unusable_;
    bool existed_ = false;
    std::string bytes_;
    SettingsContent content_;
    std::optional<std::string> firstWrite_;
};

}  // namespace

std::string SettingsFilePath(const char* xdgConfigHome, const std::string& home) {
    const std::string base = xdgConfigHome && xdgConfigHome[0] == '/' ? std::string(xdgConfigHome) : home + "/.config";
    return base + "/kestrix/settings.reg";
}

std::string SettingsFilePathFromEnvironment() {
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && *variable) {
        home = variable;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    return SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), home);
}

FileKeyStore::FileKeyStore(std::string filePath, std::chrono::milliseconds lockTimeout)
    : filePath_(std::move(filePath)), lockTimeout_(lockTimeout) {}

std::unique_ptr<KeyHandle> FileKeyStore::OpenOrCreate(const std::string& path) {
    return std::make_unique<FileKeyHandle>(filePath_, path, lockTimeout_);
}

}  // namespace platform
