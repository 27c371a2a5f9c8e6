// Folders and whole files on POSIX: folder changes in the Windows numbering, atomic replace, listings.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

#include "os/Failure.h"
#include "os/Files.h"

namespace platform {

namespace {

// The Windows error numbers that the program's messages are keyed by.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now, so that a failed close can be reported.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder that holds the path's last component: "." for a bare name.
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
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Follows a chain of symbolic links to the path that a write would reach (the target need
// not exist); a loop is left to the later open to report.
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

std::string ReadWholeFile(const std::string& name) {
    // O_NONBLOCK keeps a FIFO of that name from hanging the open; it is refused below.
    Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info;
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw Failure(FormatMessage("Cannot open file %s", name));
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Failure("Stream read error");
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return bytes;
}

void WriteWholeFile(const std::string& name, const std::string& bytes) {
    Descriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.Valid()) throw Failure(FormatMessage("Cannot create file %s", name));
    if (!WriteAll(file.Get(), bytes) || !file.Close()) throw Failure("Stream write error");
}

void ReplaceWholeFile(const std::string& name, const std::string& bytes) {
    const std::string target = FinalTargetOf(name);
    const std::string folder = ParentOf(target);
    const Failure cannotCreate(FormatMessage("Cannot create file %s", name));

    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) throw cannotCreate;
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (!probe.Valid()) throw cannotCreate;
    }
    // The temporary file needs the folder as well, even when the file itself is writable.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) throw cannotCreate;

    std::string temporary = Joined(folder, "." + LastComponentOf(target) + ".XXXXXX");
    Descriptor file(::mkostemp(&temporary[0], O_CLOEXEC));
    if (!file.Valid()) throw Failure("Stream write error");

    bool written = ::fchmod(file.Get(), exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask())) == 0;
    if (written && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeps a file of another owner with that owner; only root can, and nobody else needs to.
        if (::fchown(file.Get(), old.st_uid, old.st_gid) != 0) {
        }
    }
    written = written && WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    written = file.Close() && written;
    written = written && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        throw Failure("Stream write error");
    }
    // The rename itself reaches the disk with the folder; a failure here loses nothing old.
    Descriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.Valid()) ::fsync(folderHandle.Get());
}

std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& extension) {
    std::string before;
    try {
        before = CurrentFolder();
    } catch (const Failure&) {
        // Without a way back, a failed reading below simply leaves the new folder current.
    }
    SetCurrentFolder(folder);

    const auto failWith = [&](int error) {
        if (!before.empty() && ::chdir(before.c_str()) != 0) {
            // The folder we came from is gone; staying in the new one is all that is left.
        }
        throw Failure(FolderChangeMessage(FolderChangeCode(error, folder)));
    };
    DIR* dir = ::opendir(".");
    if (dir == nullptr) failWith(errno);

    std::vector<std::string> names;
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
    if (readError != 0) failWith(readError);

    SortWithoutRegardToCase(names);
    return names;
}

}  // namespace platform
