// Starting the game on Win32: "quake2.exe" from the current folder by CreateProcessA, no search path.
#include "os/win32/Win32Api.h"

#include <string>
#include <vector>

#include "os/Process.h"

namespace os {

namespace {

// Creates the process with the bare name as application name, so that the system looks in
// the current folder only, and the command line exactly as given: nothing is put before its
// leading blank. No flags, the launcher's environment and current folder.
bool Create(const std::string& program, const std::string& commandLine, PROCESS_INFORMATION& created) {
    if (!ProgramExists(program)) return false;
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    created = {};
    return ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &created) != 0;
}

}  // namespace

const char* GameProgramName() { return "quake2.exe"; }

bool ProgramExists(const std::string& program) {
    return ::GetFileAttributesA(program.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int StartAndExit(const std::string& program, const std::string& commandLine) {
    PROCESS_INFORMATION created;
    if (!Create(program, commandLine, created)) return -1;
    // At once: no handler returns and no window is torn down one by one.
    ::ExitProcess(0);
}

int StartAndWait(const std::string& program, const std::string& commandLine) {
    PROCESS_INFORMATION created;
    if (!Create(program, commandLine, created)) return -1;
    ::WaitForSingleObject(created.hProcess, INFINITE);
    DWORD status = 0;
    if (!::GetExitCodeProcess(created.hProcess, &status)) status = 0;  // it ran; its status is lost
    ::CloseHandle(created.hThread);
    ::CloseHandle(created.hProcess);
    // -1 means "not started" to the caller; a game that ended with 0xFFFFFFFF (exit(-1)) did
    // start, and reads as 255, the status a POSIX shell shows for it.
    return status == 0xFFFFFFFFu ? 255 : static_cast<int>(status);
}

}  // namespace os
