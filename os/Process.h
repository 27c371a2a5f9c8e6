// Starting the game: existence test of a program in the current folder, start-and-exit, start-and-wait.
#pragma once

#include <string>

namespace os {

// "quake2.exe" on Windows, "quake2" on POSIX.
const char* GameProgramName();

// Whether a file of that bare name exists in the current folder (no search path).
bool ProgramExists(const std::string& program);
// Starts the program from the current folder with the command line; when the process is
// created the launcher's own process ends at once with status 0. Returns -1 otherwise.
int StartAndExit(const std::string& program, const std::string& commandLine);
// Starts the program and waits for it without handling events; returns its exit status,
// or -1 when it could not be started.
int StartAndWait(const std::string& program, const std::string& commandLine);

}  // namespace os
