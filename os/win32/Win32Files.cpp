// Folders and whole files on Win32: SetCurrentDirectoryA, bare-name reads and writes, ReplaceFileA, the map listing.
#include "os/win32/Win32Api.h"

#include <algorithm>
#include <string>
#include <vector>

#include "os/Failure.h"
#include "os/Files.h"

namespace platform {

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
    // Closes now, so that a failed close can be reported.
    bool Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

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

HANDLE CreateForWriting(const std::string& name, DWORD disposition) {
    return ::CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

// The folder part of a name, "." for a bare name, for the temporary file beside it.
std::string FolderOf(const std::string& name) {
    const std::size_t separator = name.find_last_of("\\/:");
    if (separator == std::string::npos) return ".";
    if (name[separator] == ':') return name.substr(0, separator + 1);
    return separator == 0 ? name.substr(0, 1) : name.substr(0, separator);
}

// ReplaceFileA of wine finds the folder for its own scratch file only in a full path.
std::string FullPathOf(const std::string& name) {
    std::string full(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (length == 0) return name;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.assign(length, '\0');
    }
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
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            result.Status = ReadStatus::Missing;
        } else {
            result.Error = static_cast<int>(error);
        }
        return result;
    }
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        result.Status = ReadStatus::NotAFile;
        return result;
    }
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

void ReplaceWholeFile(const std::string& name, const std::string& bytes, const ReplaceRule& rule) {
    const Failure cannotCreate(rule.CannotCreate);
    const DWORD attributes = ::GetFileAttributesA(name.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw cannotCreate;
        FileHandle probe(CreateForWriting(name, OPEN_EXISTING));
        if (!probe.Valid()) throw cannotCreate;
    }
    // A unique name in the same folder, so that the move below stays on one volume; creating
    // it is also the test that the folder can be written.
    char temporary[MAX_PATH];
    if (::GetTempFileNameA(FolderOf(name).c_str(), "kx", 0, temporary) == 0) throw cannotCreate;

    bool written = false;
    {
        FileHandle file(CreateForWriting(temporary, TRUNCATE_EXISTING));
        written = file.Valid() && WriteAll(file.Get(), bytes) && ::FlushFileBuffers(file.Get());
        written = file.Valid() && file.Close() && written;
    }
    // ReplaceFileA keeps the old file's identity and security; a new file takes the folder's.
    written = written && (exists ? ::ReplaceFileA(FullPathOf(name).c_str(), FullPathOf(temporary).c_str(), nullptr,
                                                  REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                                 : ::MoveFileExA(temporary, name.c_str(),
                                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0);
    if (!written) {
        ::DeleteFileA(temporary);
        throw Failure(rule.WriteFailed);
    }
    // Hidden or system stays so; wine's ReplaceFileA gives the new file fresh attributes. The
    // bytes are in place by now, so a failure here is not worth failing the write for.
    const DWORD carried = exists ? attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) : 0;
    const DWORD now = ::GetFileAttributesA(name.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & carried) != carried) ::SetFileAttributesA(name.c_str(), now | carried);
}

std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& extension) {
    std::string before;
    try {
        before = CurrentFolder();
    } catch (const Failure&) {
        // Without a way back, a failed reading below simply leaves the new folder current.
    }
    SetCurrentFolder(folder);

    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(("*" + extension).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return names;
        if (!before.empty()) ::SetCurrentDirectoryA(before.c_str());
        throw Failure(FolderChangeMessage(static_cast<int>(error)));
    }
    do {
        // The system's match also takes longer extensions ("x.bspx" by its short name).
        const std::string name = found.cFileName;
        if (IsPlainFile(found.dwFileAttributes) && EndsWithAnyCase(name, extension)) names.push_back(name);
    } while (::FindNextFileA(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        if (!before.empty()) ::SetCurrentDirectoryA(before.c_str());
        throw Failure(FolderChangeMessage(static_cast<int>(error)));
    }

    SortWithoutRegardToCase(names);
    return names;
}

void SortWithoutRegardToCase(std::vector<std::string>& names) {
    // As a sorted list box orders its items for the user; equal names then by their bytes.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                           b.c_str(), static_cast<int>(b.size()));
        return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
    });
}

}  // namespace platform
