// Folders and whole files on Win32: SetCurrentDirectoryA, the guarded read and replace, the map listing.
#include "os/win32/Win32Api.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "os/Failure.h"
#include "os/Files.h"

namespace os {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (Valid()) ::CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    FileIdentity identity;
    identity.Volume = information.dwVolumeSerialNumber;
    identity.Index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    identity.Written = (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                       information.ftLastWriteTime.dwLowDateTime;
    identity.Size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return identity;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // Pieces of at most 1 MiB: WriteFile takes a DWORD, and huge single writes can fail
        // on network drives with ERROR_NO_SYSTEM_RESOURCES.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, at, piece, &written, nullptr) || written == 0) return false;
        at += written;
        left -= written;
    }
    return true;
}

// The folder part of a name, "." for a bare name, and the last component.
std::string FolderOf(const std::string& name) {
    const std::size_t separator = name.find_last_of("\\/:");
    if (separator == std::string::npos) return ".";
    if (name[separator] == ':') return name.substr(0, separator + 1);
    // "C:\x" and "\x" keep their root separator: "C:" alone would be that drive's current folder.
    if (separator == 0 || (separator == 2 && name[1] == ':')) return name.substr(0, separator + 1);
    return name.substr(0, separator);
}

std::string LastComponentOf(const std::string& name) {
    const std::size_t separator = name.find_last_of("\\/:");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

std::string Beside(const std::string& folder, const std::string& name) {
    if (folder == ".") return name;
    const char last = folder.back();
    return last == '\\' || last == '/' || last == ':' ? folder + name : folder + "\\" + name;
}

// Opens the name for its attributes only; a folder opens too. Links are followed unless
// asked not to. Nothing is read, so a pipe or a device cannot block here.
HANDLE OpenForAttributes(const std::string& name, bool followLinks) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ::CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

// The path of what the handle has open, every link on the way resolved; empty when the
// system cannot tell. The "\\?\" form is turned back into the plain one the A calls take.
std::string FinalPathOf(HANDLE handle) {
    std::string path(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = ::GetFinalPathNameByHandleA(handle, &path[0], static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            if (path.compare(0, 8, R"(\\?\UNC\)") == 0) return "\\" + path.substr(7);
            if (path.compare(0, 4, R"(\\?\)") == 0 && path.size() >= 7 && path[5] == ':') return path.substr(4);
            return path;
        }
        path.assign(length, '\0');
    }
    return std::string();
}

std::string FinalPathOf(const std::string& name) {
    FileHandle file(OpenForAttributes(name, true));
    return file.Valid() ? FinalPathOf(file.Get()) : std::string();
}

bool SameCaseless(const std::string& a, const std::string& b) {
    return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                            static_cast<int>(b.size())) == CSTR_EQUAL;
}

// What is at a name that is about to be replaced.
struct Entry {
    bool Exists = false;
    // A reparse point, or an entry that opens as something else: wine shows a POSIX symbolic
    // link to a file as the file itself, so a final path that is not the entry's own gives
    // the link away.
    bool Link = false;
    bool Dangling = false;   // a link whose target cannot be opened
    DWORD Attributes = 0;    // the entry's own (FindFirstFileA does not follow links)
    DWORD TargetAttributes = 0;  // what it opens as
    DWORD TargetType = FILE_TYPE_UNKNOWN;
    std::string TargetPath;  // the final path of what it opens as, when the system tells
    bool Identified = false;  // a file on disk whose identity the system told
    FileIdentity Identity;
};

// False when the name cannot be looked at (an open that fails for a reason other than a
// dangling link): the caller refuses, since it cannot tell what it would replace.
bool Inspect(const std::string& name, Entry& entry) {
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(name.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;  // absent; whether its folder exists shows later
    ::FindClose(search);
    entry.Exists = true;
    entry.Attributes = found.dwFileAttributes;
    entry.Link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;

    FileHandle target(OpenForAttributes(name, true));
    if (!target.Valid()) {
        entry.Dangling = entry.Link;
        return entry.Link;
    }
    entry.TargetType = ::GetFileType(target.Get());
    // A pipe or a device may have no attributes to tell; it is refused or replaced by its type.
    BY_HANDLE_FILE_INFORMATION information = {};
    if (::GetFileInformationByHandle(target.Get(), &information)) {
        entry.TargetAttributes = information.dwFileAttributes;
        entry.Identified = entry.TargetType == FILE_TYPE_DISK;
        entry.Identity = IdentityOf(information);
    } else if (entry.TargetType == FILE_TYPE_DISK) {
        return false;
    }
    entry.TargetPath = FinalPathOf(target.Get());
    // A file with hard links may be named by any of them: only a single name can give a link away.
    const bool oneName = entry.TargetType != FILE_TYPE_DISK || information.nNumberOfLinks <= 1;
    if (!entry.Link && oneName && !entry.TargetPath.empty()) {
        const std::string folder = FinalPathOf(FolderOf(name));
        entry.Link = !folder.empty() && !SameCaseless(entry.TargetPath, Beside(folder, found.cFileName));
    }
    return true;
}

// A writer keeps its temporary open without FILE_SHARE_DELETE from its creation until it has
// moved it into place, so the delete fails for a live one and takes only what a killed writer
// left. Folders, links and devices of a temporary's name are never looked into.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& base) {
    std::vector<std::string> leftovers;
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(Beside(folder, base + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    int looked = 0;
    do {
        const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
        if ((found.dwFileAttributes & skipped) == 0 && IsTemporaryOf(found.cFileName, base)) {
            leftovers.emplace_back(found.cFileName);
        }
    } while (++looked < kFolderEntriesLookedAtMost && ::FindNextFileA(search, &found));
    ::FindClose(search);
    int removed = 0;
    for (const auto& name : leftovers) {
        if (removed == kLeftoversRemovedAtMost) break;
        if (::DeleteFileA(Beside(folder, name).c_str())) ++removed;
    }
}

// A new temporary beside the target, open for writing and for its own rename; nobody else
// may delete it meanwhile.
HANDLE CreateTemporary(const std::string& folder, const std::string& base, DWORD attributes) {
    static unsigned counter = 0;
    LARGE_INTEGER now = {};
    ::QueryPerformanceCounter(&now);
    std::uint32_t seed = static_cast<std::uint32_t>(now.QuadPart) ^ (::GetCurrentProcessId() << 16) ^
                         (++counter * 2654435761u);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 1664525u + 1013904223u;
        const std::string name = Beside(folder, TemporaryNameOf(base, seed ^ (seed >> 15)));
        const HANDLE file = ::CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Renames the open file over the target's full path, as MoveFileExA with
// MOVEFILE_REPLACE_EXISTING does (or, replace false, only where nothing is), but by the
// handle: the temporary stays ours until it is the target, so no other writer can take it for
// a leftover in between. A bare name would be resolved against the current folder.
bool MoveOver(HANDLE file, const std::string& path, bool replace, bool patient) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
    if (length <= 0) return false;
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (static_cast<std::size_t>(length) + 1) * sizeof(WCHAR));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(length) * sizeof(WCHAR);
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), rename->FileName, length);
    rename->FileName[length] = L'\0';
    // Windows replaces no file that is open, even for a look at its attributes (another
    // copy of Kestrix, a virus scanner): such a hold is brief, so the move is tried again.
    for (int attempt = 0;; ++attempt) {
        if (::SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) return true;
        const DWORD error = ::GetLastError();
        if (!patient || attempt == 40 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return false;
        }
        ::Sleep(25);
    }
}

void Discard(HANDLE file) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

bool IsPlainFile(DWORD attributes) {
    // Read-only and archived files are ordinary maps; folders, hidden and system files are not.
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

}  // namespace

const char* SubPathSeparator() { return "\\"; }

int TrySetCurrentFolder(const std::string& path) {
    if (::SetCurrentDirectoryA(path.c_str())) return 0;
    const DWORD error = ::GetLastError();
    // A failure that sets no error still has to read as a failure.
    return error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_PATH_NOT_FOUND);
}

std::string CurrentFolder() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), &buffer[0]);
        if (length == 0) throw Failure(FolderChangeMessage(static_cast<int>(::GetLastError())));
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.assign(length, '\0');
    }
}

FileContents TryReadWholeFile(const std::string& name, std::uint64_t limit) {
    FileContents result;
    FileHandle file(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesA(name.c_str());
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            result.Status = ReadStatus::Missing;
        } else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            result.Status = ReadStatus::NotAFile;  // a folder does not open as a file
        } else {
            result.Error = static_cast<int>(error);
        }
        return result;
    }
    // Pipes and devices are never read from: a read there could wait for ever.
    BY_HANDLE_FILE_INFORMATION information;
    const bool told = ::GetFileType(file.Get()) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file.Get(), &information);
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || (told && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
        result.Status = ReadStatus::NotAFile;
        return result;
    }
    if (told) result.Identity = IdentityOf(information);
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size)) {
        result.Error = static_cast<int>(::GetLastError());
        return result;
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        result.Status = ReadStatus::TooLarge;
        return result;
    }
    result.Bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            result.Status = ReadStatus::ReadFailed;
            result.Error = static_cast<int>(::GetLastError());
            result.Bytes.clear();
            return result;
        }
        if (got == 0) break;
        if (result.Bytes.size() + got > limit) {
            result.Status = ReadStatus::TooLarge;
            result.Bytes.clear();
            return result;
        }
        result.Bytes.append(chunk.data(), got);
    }
    result.Status = ReadStatus::Read;
    return result;
}

FileIdentity ReplaceWholeFile(const std::string& name, const std::string& bytes, const ReplaceRule& rule) {
    const Failure cannotCreate(rule.CannotCreate);
    // Wildcards would make the look below find some other file.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) throw cannotCreate;
    Entry entry;
    if (!Inspect(name, entry)) throw cannotCreate;
    if (rule.Expect == Expected::SameFile && !(entry.Exists && entry.Identified && entry.Identity == rule.Identity &&
                                               !(entry.TargetAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
        throw FileChanged(rule.Changed);
    }

    std::string target = name;  // the path that ends up holding the bytes
    DWORD kept = 0;             // the old file's attributes that the new one carries
    bool made = false;          // a dangling link's target made for the write, removed on failure
    bool patient = true;        // whether a refused move is worth trying again
    const DWORD carried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (entry.Exists && entry.Link && rule.Links == AtLink::Replace) {
        // The link itself goes, whatever it points at. Wine lets no file be renamed over a
        // link to a folder, pipe or device: that refusal is final.
        patient = entry.TargetType == FILE_TYPE_DISK && !(entry.TargetAttributes & FILE_ATTRIBUTE_DIRECTORY);
    } else if (entry.Exists && entry.Dangling) {
        // Written through: the target is made where the link points, and filled like any file.
        FileHandle through(::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                         nullptr));
        if (!through.Valid()) throw cannotCreate;
        made = true;
        target = FinalPathOf(through.Get());
        if (target.empty()) target = name;
    } else if (entry.Exists) {
        if ((entry.TargetAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.TargetType != FILE_TYPE_DISK ||
            (entry.TargetAttributes & FILE_ATTRIBUTE_READONLY)) {
            throw cannotCreate;
        }
        if (entry.Link && !entry.TargetPath.empty()) target = entry.TargetPath;
        kept = entry.TargetAttributes & carried;
    }

    if (rule.Expect == Expected::Absent && entry.Exists && !entry.Dangling) throw FileChanged(rule.Changed);

    const std::string folder = FolderOf(target);
    const std::string base = LastComponentOf(target);
    // The folder's full final path, found once: the rename goes there and nowhere else.
    std::string path = FinalPathOf(folder);
    if (path.empty()) {
        std::string full(MAX_PATH, '\0');
        const DWORD length = ::GetFullPathNameA(folder.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (length == 0 || length >= full.size()) throw cannotCreate;
        full.resize(length);
        path = full;
    }
    path = Beside(path, base);
    RemoveLeftoverTemporaries(folder, base);
    const auto fail = [&](const auto& failure) {  // thrown as given: a FileChanged stays one
        if (made) ::DeleteFileA(target.c_str());
        throw failure;
    };
    // In the target's own folder, so that the move stays on one volume; creating it is also
    // the test that the folder takes a new file.
    FileHandle temporary(CreateTemporary(folder, base, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL));
    if (!temporary.Valid()) fail(cannotCreate);
    if (!WriteAll(temporary.Get(), bytes) || !::FlushFileBuffers(temporary.Get())) {
        Discard(temporary.Get());
        fail(Failure(rule.WriteFailed));
    }
    const bool replace = rule.Expect != Expected::Absent || made;
    if (!MoveOver(temporary.Get(), path, replace, patient)) {
        const DWORD error = ::GetLastError();
        Discard(temporary.Get());
        if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) fail(FileChanged(rule.Changed));
        fail(patient ? Failure(rule.WriteFailed) : cannotCreate);
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    ::GetFileInformationByHandle(temporary.Get(), &information);
    return IdentityOf(information);
}

int ListCurrentFolder(const std::string&, const std::string& extension, std::vector<std::string>& names) {
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(("*" + extension).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
    }
    do {
        // The system's match also takes longer extensions ("x.bspx" by its short name).
        const std::string name = found.cFileName;
        if (IsPlainFile(found.dwFileAttributes) && EndsWithAnyCase(name, extension)) names.push_back(name);
    } while (::FindNextFileA(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
}

namespace {

// CompareStringA's order, names it finds equal (or cannot compare) by their bytes.
bool BeforeForTheUser(const std::string& a, const std::string& b) {
    const int order = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                       b.c_str(), static_cast<int>(b.size()));
    return order == CSTR_LESS_THAN || ((order == CSTR_EQUAL || order == 0) && a < b);
}

// The key whose byte order is CompareStringA's order under the same flags.
bool SortKeyOf(const std::string& name, std::string& key) {
    const int length = static_cast<int>(name.size());
    const int size = ::LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.c_str(), length,
                                    nullptr, 0);
    if (size <= 0) return false;
    key.resize(static_cast<std::size_t>(size));
    return ::LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.c_str(), length, &key[0],
                          size) == size;
}

}  // namespace

void SortWithoutRegardToCase(std::vector<std::string>& names) {
    // As a sorted list box orders its items for the user. Keys made once a name: comparing
    // 100,000 names through CompareStringA weighs each name some thirty times.
    std::vector<std::pair<std::string, std::string>> keyed(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!SortKeyOf(names[i], keyed[i].first)) {
            std::sort(names.begin(), names.end(), BeforeForTheUser);  // a name without a key: compare as ever
            return;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) keyed[i].second = std::move(names[i]);
    std::sort(keyed.begin(), keyed.end());  // equal keys: the names' bytes decide
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace os
