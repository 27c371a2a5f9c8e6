// Shared helpers of the Win32 tests: the throwaway registry key, a temporary folder, raw files and raw values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/FailureOf.h"
#include "core/TempFolder.h"
#include "os/KeyStore.h"
#include "os/win32/Win32Api.h"

namespace win32test {

inline constexpr char kKestrixKey[] = "SOFTWARE\\Kestrix";
inline constexpr char kSettingsKey[] = "SOFTWARE\\Kestrix\\Settings";

// The suites wipe the program's own key; on a real Windows account that would lose the
// user's game location, so they run only in a wine prefix (the test stage makes a new one).
inline bool InThrowawayPrefix() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

inline void DeleteKestrixKey() {
    // RegDeleteTreeA wants the Vista headers; deleting leaf first does the same for our two levels.
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kKestrixKey);
}

inline bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// Stores a value of any type in the Settings key, bytes exactly as given.
inline void PutRawValue(const std::string& name, DWORD type, const std::string& data) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size())),
              ERROR_SUCCESS)
        << name;
    ::RegCloseKey(key);
}

// The Settings key's value of that name, type and bytes as the registry returns them.
inline std::optional<os::RawValue> RawValueOf(const std::string& name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<os::RawValue> value;
    if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (size == 0 || ::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data[0]),
                                            &size) == ERROR_SUCCESS) {
            data.resize(size);
            value = os::RawValue{type, data};
        }
    }
    ::RegCloseKey(key);
    return value;
}

// The names of the Settings key's values, in the registry's order.
inline std::vector<std::string> ValueNames() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD length = sizeof name;
        if (::RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    ::RegCloseKey(key);
    return names;
}

// Starts a test on the registry of the throwaway prefix: the Kestrix key gone and the
// build's own key store in use; skips the test anywhere else. The caller checks IsSkipped().
inline void BeginOnThrowawayRegistry() {
    if (!InThrowawayPrefix()) GTEST_SKIP() << "wipes HKEY_CURRENT_USER\\SOFTWARE\\Kestrix: runs under wine only";
    os::InstallUserKeyStore(nullptr);
    DeleteKestrixKey();
}

inline void EndOnThrowawayRegistry() {
    if (InThrowawayPrefix()) DeleteKestrixKey();
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { BeginOnThrowawayRegistry(); }
    void TearDown() override { EndOnThrowawayRegistry(); }
};

inline std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    ::CloseHandle(file);
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes, DWORD attributes = 0) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(file);
    if (attributes != 0) {
        EXPECT_TRUE(::SetFileAttributesA(path.c_str(), attributes)) << path;
    }
}

inline bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether the folder lists the name: also a FIFO, whose attributes wine cannot tell.
inline bool Listed(const std::string& folder, const std::string& name) {
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA((folder + "\\" + name).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return true;
}

inline std::string FullPathOf(const std::string& path) {
    char full[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// The entries of a folder, "." and ".." left out, sorted by their bytes.
inline std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

inline void RemoveTree(const std::string& path) {
    for (const auto& name : EntriesOf(path)) {
        const std::string entry = path + "\\" + name;
        ::SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (::GetFileAttributesA(entry.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveTree(entry);
        } else {
            ::DeleteFileA(entry.c_str());
        }
    }
    ::RemoveDirectoryA(path.c_str());
}

// The POSIX path of a Windows path under wine, its last component free to be missing; empty elsewhere.
inline std::string HostPathOf(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    const std::string full = FullPathOf(path);
    const std::size_t separator = full.find_last_of('\\');
    if (unixName == nullptr || separator == std::string::npos) return std::string();
    const std::string folder = full.substr(0, separator + 1);
    std::wstring wide(folder.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_ACP, 0, folder.c_str(), static_cast<int>(folder.size()), &wide[0],
                                             static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    char* name = unixName(wide.c_str());
    if (name == nullptr) return std::string();
    std::string host = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    if (host.empty() || host.back() != '/') host += '/';
    return host + full.substr(separator + 1);
}

// Runs a shell command of the machine under wine (wine starts POSIX programs too) and waits
// for it: symbolic links and FIFOs are made that way, since wine makes none from the Windows
// calls. Its exit status does not come through wine, so a file it makes last tells success
// (a command that fails costs the full wait).
inline bool RunHostCommand(const std::string& command) {
    char base[MAX_PATH];
    if (::GetTempPathA(sizeof base, base) == 0) return false;
    const std::string done = std::string(base) + "kestrix-host-" + std::to_string(::GetCurrentProcessId());
    ::DeleteFileA(done.c_str());
    const std::string host = HostPathOf(done);
    if (host.empty()) return false;
    std::string line = "/bin/sh -c \"" + command + " && : > '" + host + "'\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        return false;
    }
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    // Wine's handle of a POSIX program is signalled at once: wait for the mark instead.
    bool succeeded = false;
    for (int waited = 0; !succeeded && waited < 10000; waited += 10) {
        succeeded = Exists(done);
        if (!succeeded) ::Sleep(10);
    }
    ::DeleteFileA(done.c_str());
    return succeeded;
}

// A POSIX symbolic link at the path to the target, written as given (relative to the link's folder).
inline void MakeHostLink(const std::string& target, const std::string& path) {
    ASSERT_TRUE(RunHostCommand("/bin/ln -s '" + target + "' '" + HostPathOf(path) + "'")) << "no link at " << path;
}

inline void MakeHostFifo(const std::string& path) {
    ASSERT_TRUE(RunHostCommand("/usr/bin/mkfifo '" + HostPathOf(path) + "'")) << "no FIFO at " << path;
}

// A fresh folder for each test (see kestrix::test::TempFolder), the current folder put back.
// The drive letter ("K:") of the small drive that the test stage maps where root may mount a
// tmpfs; empty where there is none.
inline std::string SmallDrive() {
    const char* drive = std::getenv("KESTRIX_SMALL_DRIVE");
    return drive != nullptr ? drive : "";
}

// Held while a test fills the small drive: test programs that run side by side take turns.
class SmallDriveTurn {
public:
    SmallDriveTurn() : mutex_(::CreateMutexA(nullptr, FALSE, "KestrixTestSmallDrive")) {
        if (mutex_ != nullptr) ::WaitForSingleObject(mutex_, INFINITE);
    }
    ~SmallDriveTurn() {
        if (mutex_ == nullptr) return;
        ::ReleaseMutex(mutex_);
        ::CloseHandle(mutex_);
    }
    SmallDriveTurn(const SmallDriveTurn&) = delete;
    SmallDriveTurn& operator=(const SmallDriveTurn&) = delete;

private:
    HANDLE mutex_;
};

// Writes a file at the path until its drive is full.
inline void FillDrive(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    const std::string chunk(4096, 'f');
    DWORD written = 0;
    while (::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) &&
           written == chunk.size()) {
    }
    ::CloseHandle(file);
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace();
        dir_ = folder_->Path();
    }
    void TearDown() override {
        // Hidden, system and read-only folders too: the attributes go before the folder does.
        folder_->PutBackCurrentFolder();
        RemoveTree(dir_);
        folder_.reset();
    }

    const std::string& Dir() const { return dir_; }
    std::string PathOf(const std::string& relative) const { return dir_ + "\\" + relative; }
    std::string MakeFolder(const std::string& relative, DWORD attributes = 0) const {
        const std::string path = PathOf(relative);
        EXPECT_TRUE(::CreateDirectoryA(path.c_str(), nullptr)) << path;
        if (attributes != 0) {
            EXPECT_TRUE(::SetFileAttributesA(path.c_str(), attributes)) << path;
        }
        return path;
    }

private:
    std::optional<kestrix::test::TempFolder> folder_;
    std::string dir_;
};

using kestrix::test::FailureOf;

}  // namespace win32test
