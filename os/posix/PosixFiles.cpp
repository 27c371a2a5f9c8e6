// Folders and whole files on POSIX: folder changes in the Windows numbering, guarded reads, atomic replace, listings.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <clocale>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>
#include <vector>

#include "os/Failure.h"
#include "os/Files.h"
#include "os/posix/PosixFileIo.h"

namespace os {

namespace posix {

bool Descriptor::Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}

std::string ParentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    while (slash > 0 && path[slash - 1] == '/') --slash;
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace posix

namespace {

// The Windows error numbers that the program's messages are keyed by.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;

using posix::Descriptor;
using posix::LastComponentOf;
using posix::ParentOf;

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The errno of a failed change of folder, in the numbering of FolderChangeMessage. EIO
// shares its number with "access denied" there; the distinction is not worth a new code.
int FolderChangeCode(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        // Windows tells a missing folder in an existing one from a missing path.
        return !path.empty() && IsFolder(ParentOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
        return kPathNotFound;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    default:
        return error;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            return false;  // nothing written: a full disk would only say so again
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Follows a chain of symbolic links to the path that a write would reach (the target need
// not exist); after a loop or too many hops the path is still a link, which the replace refuses.
std::string FinalTargetOf(const std::string& name) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) break;
        const std::string target(buffer.data(), static_cast<std::size_t>(length));
        path = target[0] == '/' ? target : (ParentOf(path) == "." ? target : Joined(ParentOf(path), target));
    }
    return path;
}

mode_t CurrentUmask() {
    // The only portable way to read it; the program changes folders and files on one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Read-only for everyone: root may write through a mode without write bits, the user meant
// the file (or folder) to stay as it is all the same.
bool Writable(int folder, const char* name, const struct stat& info, int access) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::faccessat(folder, name, access, AT_EACCESS) == 0;
}

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    identity.Volume = static_cast<std::uint64_t>(info.st_dev);
    identity.Index = static_cast<std::uint64_t>(info.st_ino);
    identity.Written = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u + info.st_mtim.tv_nsec;
    identity.Size = static_cast<std::uint64_t>(info.st_size);
    return identity;
}

// The identity of what stat found, with the inode's birth where the file system keeps it:
// ext4 gives a freed inode's number to the next file made (a second replace gets the number
// of the file before the first), so the number alone would take another copy's newer file
// for the one read. A birth not found, or of another inode by now, stays 0 and matches none.
FileIdentity IdentityAt(int folder, const char* name, int flags, const struct stat& info) {
    FileIdentity identity = IdentityOf(info);
#ifdef STATX_BTIME
    struct statx extra;
    if (::statx(folder, name, flags, STATX_INO | STATX_BTIME, &extra) == 0 && (extra.stx_mask & STATX_BTIME) != 0 &&
        extra.stx_ino == static_cast<std::uint64_t>(info.st_ino)) {
        identity.Birth = static_cast<std::uint64_t>(extra.stx_btime.tv_sec) * 1000000000u + extra.stx_btime.tv_nsec;
    }
#endif
    return identity;
}

// Removes the temporaries of writers that died before their rename. A live writer holds an
// flock on its temporary from before the temporary has a name until the rename, so it is left
// alone. Only regular files are opened, never through a link, and the work is bounded.
void RemoveLeftoverTemporaries(int folder, const std::string& base) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* dir = ::fdopendir(listed);
    if (dir == nullptr) {
        ::close(listed);
        return;
    }
    std::vector<std::string> leftovers;
    for (int looked = 0; looked < kFolderEntriesLookedAtMost; ++looked) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && IsTemporaryOf(entry->d_name, base)) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    int removed = 0;
    for (const auto& name : leftovers) {
        if (removed == kLeftoversRemovedAtMost) break;
        Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat info;
        struct stat named;
        // Still the same file under that name once it is locked: a writer's finished rename
        // may have put another in its place.
        if (file && ::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            IdentityOf(named) == IdentityOf(info) && ::unlinkat(folder, name.c_str(), 0) == 0) {
            ++removed;
        }
    }
}

void IgnoreFileSizeSignal() {
    // A size limit (ulimit -f) would otherwise end the program without a word at the write.
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

std::uint32_t RandomTag() {
    static std::mutex mutex;
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), static_cast<unsigned>(::getpid()),
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }();
    const std::lock_guard<std::mutex> hold(mutex);
    return static_cast<std::uint32_t>(generator());
}

// A temporary file being written in the target's folder, locked before any other copy can
// see it: nameless (O_TMPFILE) until it is complete where the system has that, otherwise
// named, locked, and made again should a clean-up have taken it before the lock.
class Temporary {
public:
    Temporary(int folder, std::string base, mode_t mode) : folder_(folder), base_(std::move(base)) {
#ifdef O_TMPFILE
        file_ = Descriptor(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (file_ && ::flock(file_.Get(), LOCK_EX) == 0) return;
        file_.Close();
#endif
        for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
            name_ = TemporaryNameOf(base_, RandomTag());
            file_ = Descriptor(::openat(folder_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!file_) {
                error_ = errno;
                name_.clear();
                if (error_ == EEXIST) continue;
                return;
            }
            struct stat info;
            struct stat named;
            if (::flock(file_.Get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(file_.Get(), &info) == 0 &&
                ::fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                IdentityOf(named) == IdentityOf(info)) {
                return;
            }
            file_.Close();  // another copy's clean-up took it between the creation and the lock
            name_.clear();
        }
    }
    ~Temporary() {
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool Made() const { return file_.Valid(); }
    int Error() const { return error_; }
    int Get() const { return file_.Get(); }

    // Puts the complete file at the base name: over what is there, or (replace false) only
    // where nothing is, failing with EEXIST otherwise.
    bool MoveInto(bool replace) {
        if (name_.empty() && !Name()) return false;
        if (replace) {
            if (::renameat(folder_, name_.c_str(), folder_, base_.c_str()) != 0) return false;
        } else {
            if (::linkat(folder_, name_.c_str(), folder_, base_.c_str(), 0) != 0) return false;
            ::unlinkat(folder_, name_.c_str(), 0);
        }
        name_.clear();
        return true;
    }

private:
    // Gives the nameless file its temporary name, locked all along.
    bool Name() {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = TemporaryNameOf(base_, RandomTag());
            if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(file_.Get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) {
                name_ = std::move(name);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int folder_;
    std::string base_;
    std::string name_;
    Descriptor file_;
    int error_ = 0;
};

// Whether what the name leads to in the folder now is what the rule expects.
bool AsExpected(const ReplaceRule& rule, bool exists, const struct stat& info, int folder, const std::string& base) {
    switch (rule.Expect) {
    case Expected::Absent: return !exists;
    case Expected::SameFile:
        return exists && S_ISREG(info.st_mode) &&
               IdentityAt(folder, base.c_str(), AT_SYMLINK_NOFOLLOW, info) == rule.Identity;
    default: return true;
    }
}

}  // namespace

const char* SubPathSeparator() { return "/"; }

int TrySetCurrentFolder(const std::string& path) {
    while (::chdir(path.c_str()) != 0) {
        if (errno != EINTR) return FolderChangeCode(errno, path);
    }
    return 0;
}

std::string CurrentFolder() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) throw Failure(FolderChangeMessage(FolderChangeCode(errno, ".")));
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool SameFolderName(const std::string& a, const std::string& b) { return a == b; }

FileContents TryReadWholeFile(const std::string& name, std::uint64_t limit) {
    FileContents result;
    const auto fail = [&](ReadStatus status, int error) {
        result.Status = status;
        result.Error = status == ReadStatus::OpenFailed || status == ReadStatus::ReadFailed ? error : 0;
        result.Bytes.clear();
        return result;
    };
    // A device is not even opened (opening some has effects); the fstat below closes the race.
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) return fail(errno == ENOENT ? ReadStatus::Missing : ReadStatus::OpenFailed, errno);
    if (!S_ISREG(info.st_mode)) return fail(ReadStatus::NotAFile, 0);
    // O_NONBLOCK: a FIFO put there after the stat must not hang the open; fstat refuses it.
    Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file) return fail(errno == ENOENT ? ReadStatus::Missing : ReadStatus::OpenFailed, errno);
    if (::fstat(file.Get(), &info) != 0) return fail(ReadStatus::OpenFailed, errno);
    if (!S_ISREG(info.st_mode)) return fail(ReadStatus::NotAFile, 0);
    if (static_cast<std::uint64_t>(info.st_size) > limit) return fail(ReadStatus::TooLarge, 0);
    result.Identity = IdentityAt(file.Get(), "", AT_EMPTY_PATH, info);

    result.Bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    char probe;  // one byte past the size tells a file that grew meanwhile
    for (;;) {
        const bool atEnd = done == result.Bytes.size();
        const ssize_t got = ::read(file.Get(), atEnd ? &probe : &result.Bytes[done], atEnd ? 1 : result.Bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(ReadStatus::ReadFailed, errno);
        if (got == 0) break;
        if (atEnd) {
            if (result.Bytes.size() >= limit) return fail(ReadStatus::TooLarge, 0);
            result.Bytes.push_back(probe);
        }
        done += static_cast<std::size_t>(got);
    }
    result.Bytes.resize(done);
    result.Status = ReadStatus::Read;
    return result;
}

FileIdentity ReplaceWholeFile(const std::string& name, const std::string& bytes, const ReplaceRule& rule) {
    IgnoreFileSizeSignal();
    const std::string target = rule.Links == AtLink::WriteThrough ? FinalTargetOf(name) : name;
    const std::string base = LastComponentOf(target);
    // From here on everything is relative to this one folder: a link switched in it later
    // is replaced, never followed.
    Descriptor folder(::open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) throw Failure(rule.CannotCreate);

    struct stat old;
    bool exists = ::fstatat(folder.Get(), base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (rule.Expect == Expected::SameFile && !AsExpected(rule, exists, old, folder.Get(), base)) {
        throw FileChanged(rule.Changed);
    }
    // A new file is made where nothing is, never through a link to nowhere: another user who
    // may write the folder could aim it at a file of this user's that does not exist yet.
    if (rule.Expect == Expected::Absent && target != name && !exists) throw FileChanged(rule.Changed);
    if (exists && S_ISLNK(old.st_mode)) {
        // Written through, a link still here is a loop or cannot be read; replaced, it is
        // simply gone after the rename and its target never touched.
        if (rule.Links == AtLink::WriteThrough) throw Failure(rule.CannotCreate);
        exists = false;
    }
    // A file replaced, not written through, lies in a folder shared with others (the launch
    // script): another player's copy, which umask left closed to this user, is replaced all the
    // same; only one read-only for everyone is kept.
    if (exists) {
        const bool replaceable = rule.Links == AtLink::Replace ? (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
                                                               : Writable(folder.Get(), base.c_str(), old, W_OK);
        if (!S_ISREG(old.st_mode) || !replaceable) throw Failure(rule.CannotCreate);
    }
    struct stat folderInfo;
    if (::fstat(folder.Get(), &folderInfo) != 0 || !Writable(folder.Get(), ".", folderInfo, W_OK | X_OK)) {
        throw Failure(rule.CannotCreate);
    }
    if (!AsExpected(rule, exists, old, folder.Get(), base)) throw FileChanged(rule.Changed);

    RemoveLeftoverTemporaries(folder.Get(), base);
    const mode_t mode = exists ? (old.st_mode & 07777) : rule.PrivateWhenNew ? 0600 : (0666 & ~CurrentUmask());
    Temporary temporary(folder.Get(), base, mode & 0700);
    if (!temporary.Made()) {
        const int error = temporary.Error();
        throw Failure(error == EACCES || error == EPERM || error == EROFS ? rule.CannotCreate : rule.WriteFailed);
    }
    bool written = ::fchmod(temporary.Get(), mode) == 0;
    if (written && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeps a file of another owner with that owner; only root can, and nobody else needs to.
        if (::fchown(temporary.Get(), old.st_uid, old.st_gid) != 0) {
        }
    }
    struct stat made;
    written = written && WriteAll(temporary.Get(), bytes) && ::fsync(temporary.Get()) == 0 &&
              ::fstat(temporary.Get(), &made) == 0;
    if (!written) throw Failure(rule.WriteFailed);
    if (!temporary.MoveInto(rule.Expect != Expected::Absent)) {
        const int error = errno;
        if (error == EEXIST && rule.Expect == Expected::Absent) throw FileChanged(rule.Changed);
        // A folder with the sticky bit keeps another user's file from being replaced: the file
        // cannot be made, which is no failure of the disk.
        throw Failure(error == EPERM || error == EACCES ? rule.CannotCreate : rule.WriteFailed);
    }
    // The rename itself reaches the disk with the folder; a failure here loses nothing old.
    ::fsync(folder.Get());
    return IdentityAt(temporary.Get(), "", AT_EMPTY_PATH, made);
}

namespace {

// A name's place in the locale's collation with its case folded: the name as wide characters
// of the locale's encoding, each lower-cased, through wcsxfrm. Bytes that are not of the
// encoding stand for themselves, so every name has a key. The key's weights are written in
// bytes the way UTF-8 writes code points, which keeps their order under a byte comparison and
// takes one or two bytes a weight where the wide key takes four: a sort of 100,000 names
// spends its time comparing keys.
std::string CollationKey(const std::string& name, std::wstring& wide, std::wstring& weights) {
    wide.clear();
    std::mbstate_t state{};
    const char* at = name.data();
    std::size_t left = name.size();
    while (left > 0) {
        wchar_t c = static_cast<unsigned char>(*at);
        // ASCII is itself in every encoding a locale may have here; the rest is decoded.
        std::size_t used = c < 0x80 ? 1 : std::mbrtowc(&c, at, left, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || used == 0) {
            c = static_cast<wchar_t>(static_cast<unsigned char>(*at));
            used = 1;
            state = std::mbstate_t{};
        }
        wide.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
        at += used;
        left -= used;
    }
    weights.resize(std::max<std::size_t>(weights.size(), 4 * wide.size() + 16));
    std::size_t size = std::wcsxfrm(&weights[0], wide.c_str(), weights.size());
    if (size >= weights.size()) {
        weights.resize(size + 1);
        size = std::wcsxfrm(&weights[0], wide.c_str(), weights.size());
    }
    std::string key;
    key.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        const auto w = static_cast<std::uint32_t>(weights[i]) & 0x7FFFFFFF;
        if (w < 0x80) {
            key += static_cast<char>(w);
            continue;
        }
        // As UTF-8's longer forms, up to 31 bits: a lead byte that counts the bytes, then six
        // bits a byte; a larger weight always takes more bytes and a higher lead byte.
        int tail = w < 0x800 ? 1 : w < 0x10000 ? 2 : w < 0x200000 ? 3 : w < 0x4000000 ? 4 : 5;
        key += static_cast<char>((0xFF00 >> (tail + 1)) | (w >> (6 * tail)));
        while (tail-- > 0) key += static_cast<char>(0x80 | ((w >> (6 * tail)) & 0x3F));
    }
    return key;
}

int LowerAsciiByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
}

// The order of the C locale's collation, byte values with ASCII letters folded, without keys.
bool BeforeInByteOrder(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = LowerAsciiByte(a[i]);
        const int y = LowerAsciiByte(b[i]);
        if (x != y) return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

void SortWithoutRegardToCase(std::vector<std::string>& names) {
    const char* collation = std::setlocale(LC_COLLATE, nullptr);
    if (collation == nullptr || std::strcmp(collation, "C") == 0 || std::strcmp(collation, "POSIX") == 0) {
        std::sort(names.begin(), names.end(), BeforeInByteOrder);
        return;
    }
    // Keys made once a name: a folder of 10,000 maps would otherwise fold each name many times.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    std::wstring wide, weights;
    for (auto& name : names) {
        std::string key = CollationKey(name, wide, weights);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());  // equal keys: the names' bytes decide
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

int ListCurrentFolder(const std::string& folder, const std::string& extension, std::vector<std::string>& names) {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return FolderChangeCode(errno, folder);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || !EndsWithAnyCase(name, extension)) continue;
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            plain = ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (plain) names.push_back(name);
    }
    const int readError = errno;
    ::closedir(dir);
    return readError == 0 ? 0 : FolderChangeCode(readError, folder);
}

}  // namespace os
