// The settings file store: lock, one read at Open, one atomic write at Close, and the failures of each step.
#include "os/posix/FileKeyStore.h"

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
#include "os/Files.h"
#include "os/posix/PosixFileIo.h"
#include "os/posix/SettingsFile.h"

namespace os {

namespace {

constexpr char kCorruptFile[] = "Settings file %s, line %s: %s";
constexpr char kFileInUse[] = "Settings file %s is in use by another program";
constexpr char kLockSuffix[] = ".lock";
// Far beyond any file the program writes; a larger one is refused before it is read.
constexpr std::uint64_t kSizeLimit = std::uint64_t{4} << 20;
constexpr char kTooLarge[] = "larger than 4 MiB";
constexpr char kNotAFile[] = "cannot be read: not a regular file";

std::string CorruptFileMessage(const std::string& path, int line, const std::string& what) {
    return FormatMessage(kCorruptFile, {path, std::to_string(line), what});
}

using posix::Descriptor;
using posix::ParentOf;

// Creates the folder and its missing parents, private to the user as configuration folders are.
void MakeFolders(const std::string& folder) {
    for (std::size_t at = folder.find('/', 1); ; at = folder.find('/', at + 1)) {
        const std::string prefix = folder.substr(0, at);
        if (!prefix.empty()) ::mkdir(prefix.c_str(), 0700);  // an existing folder is fine
        if (at == std::string::npos) break;
    }
}

// Why the file read cannot be used, nullopt when it can (read, or not there at all).
std::optional<std::string> ReadFault(const FileContents& read) {
    switch (read.Status) {
    case ReadStatus::Read:
    case ReadStatus::Missing: return std::nullopt;
    case ReadStatus::NotAFile: return kNotAFile;
    case ReadStatus::TooLarge: return kTooLarge;
    default: return std::string("cannot be read: ") + std::strerror(read.Error);
    }
}

enum class LockResult { Held, Busy, Unavailable };

// Waits for the exclusive lock, polling so that a lock held too long gives up rather than hangs.
// The lock is opened without following a link, so a link planted there (dangling or not)
// makes nothing anywhere and gives no lock; only a regular file is locked, and its bytes are
// never touched.
LockResult TakeLock(const std::string& lockPath, std::chrono::milliseconds timeout, Descriptor& lock) {
    constexpr int kOpen = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    const auto openLock = [&] { return Descriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | kOpen, 0600)); };
    lock = openLock();
    if (!lock && errno == ENOENT) {
        // The first opening of all: the folders are made here, once.
        MakeFolders(ParentOf(lockPath));
        lock = openLock();
    }
    if (!lock && errno != ELOOP) lock = Descriptor(::open(lockPath.c_str(), O_RDONLY | kOpen));
    struct stat info;
    if (!lock || ::fstat(lock.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        lock.Close();
        return LockResult::Unavailable;
    }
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
            Unusable(FormatMessage(kFileInUse, filePath_));
            return;
        }
        // Without a lock the file can still be read (it is only ever replaced whole), but
        // nothing is written back.
        locked_ = lock == LockResult::Held;
        FileContents read = TryReadWholeFile(filePath_, kSizeLimit);
        if (const auto fault = ReadFault(read)) {
            Unusable(CorruptFileMessage(filePath_, 1, *fault));
            return;
        }
        existed_ = read.Status == ReadStatus::Read;
        bytes_ = std::move(read.Bytes);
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
        Descriptor lock = std::move(lock_);  // released on every way out of here
        if (unusable_ || !firstWrite_) return;
        const std::string bytes = SerialiseSettingsFile(content_, keyPath_);
        if (existed_ && bytes == bytes_) return;
        const std::string failed = FormatMessage(kFailedToSetData, *firstWrite_);
        // A file this store would refuse at the next start is never written: the old one stays.
        if (!locked_ || bytes.size() > kSizeLimit) throw Failure(failed);
        ReplaceWholeFile(filePath_, bytes, ReplaceRule{failed, failed, AtLink::WriteThrough, true});
    }

private:
    void Unusable(std::string message) {
        unusable_ = std::move(message);
        lock_.Close();  // nothing will be written, so nobody need wait for this opening
    }

    void Usable(const char* closedPattern, const std::string& name) const {
        if (closed_) throw Failure(FormatMessage(closedPattern, name));
        if (unusable_) throw Failure(*unusable_);
    }

    std::string filePath_;
    std::string keyPath_;
    Descriptor lock_;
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
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/') {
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

}  // namespace os
