// Starting the game on POSIX: "./quake2" from the current folder by posix_spawn, never by the PATH.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "os/Process.h"

extern char** environ;

namespace os {

namespace {

std::string InCurrentFolder(const std::string& program) { return "./" + program; }

std::vector<std::string> SplitAtBlanks(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Starts the program; false when no process was created. glibc's posix_spawn reports a
// failed exec (a file that is not executable) as a failure of the call itself.
bool Spawn(const std::string& program, const std::string& commandLine, pid_t& child) {
    if (!ProgramExists(program)) return false;
    const std::string path = InCurrentFolder(program);
    std::vector<std::string> words = SplitAtBlanks(commandLine);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    // The game gets a clean signal state, not the launcher's blocked or ignored signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The launcher's own descriptors (display connection, files) are none of the game's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif

    const int result = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return result == 0;
}

}  // namespace

const char* GameProgramName() { return "quake2"; }

bool ProgramExists(const std::string& program) {
    struct stat info;
    return ::stat(InCurrentFolder(program).c_str(), &info) == 0;
}

int StartAndExit(const std::string& program, const std::string& commandLine) {
    pid_t child = 0;
    if (!Spawn(program, commandLine, child)) return -1;
    // At once, as the process ends on Windows: no destructors, no handler returns.
    ::_exit(0);
}

int StartAndWait(const std::string& program, const std::string& commandLine) {
    pid_t child = 0;
    if (!Spawn(program, commandLine, child)) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // ECHILD: SIGCHLD is ignored and the game was reaped for us; it ran, its status is lost.
        if (errno != EINTR) return 0;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Killed by a signal: the shell's convention, never -1.
    return 128 + WTERMSIG(status);
}

}  // namespace os
