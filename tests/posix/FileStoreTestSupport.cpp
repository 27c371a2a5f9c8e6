// Folder listings, and the re-run of this test program as an unprivileged user.
#include "posix/FileStoreTestSupport.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "posix/TestSupport.h"

namespace kestrix::test {

namespace {

// The search follows the order of PATH and stops at the first hit. Empty entries are skipped, so
// "a::b" tries only a and b. When PATH is unset the two standard folders stand in.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

// A folder that cannot be opened gives an empty list, the same answer as an empty folder.
std::vector<std::string> FileStoreList(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool FileStoreRunningAsRoot() { return ::geteuid() == 0; }

FileStoreUnprivilegedRun FileStoreRunUnprivileged(const std::string& scratchFolder,
                                                  const std::vector<std::pair<std::string, std::string>>& variables) {
    FileStoreUnprivilegedRun run;
    const bool root = FileStoreRunningAsRoot();
    // Only root needs setpriv, to give its powers up; any other user is already bound by the file
    // modes.
    if (root && !OnPath("setpriv")) {
        run.SkipReason = "setpriv is not installed, and run as root the permission case would prove nothing";
        return run;
    }
    const std::string program = scratchFolder + "/filestore-role";
    // Mode 0755 lets uid 65534 read and execute the copy, whoever owns it.
    testsupport::WriteFileBytes(program, testsupport::ReadFileBytes("/proc/self/exe"), 0755);

    std::vector<std::string> words;
    // Clearing the supplementary groups matters as well, since a group kept from root could still
    // open a file.
    if (root) words = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    words.push_back(program);
    // These pointers reach into the strings of words, so words must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        // Set after the fork, so the variables reach the new program and the parent's environment
        // stays as it was.
        for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
        ::execvp(argv[0], argv.data());
        // Reached only when the exec failed. The reason goes down the pipe into Output, and 127 is
        // the shell's code for a command not found.
        const std::string why = "cannot start " + words[0] + ": " + std::strerror(errno);
        (void)!::write(STDERR_FILENO, why.data(), why.size());
        ::_exit(127);
    }
    ::close(output[1]);
    char buffer[4096];
    // The loop ends when every write end of the pipe is closed, which is why the parent closes its
    // own first. Reading comes before waiting, because a child that fills the pipe would block and
    // never exit.
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        run.Output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by signal 9 gives 137, as a shell would report it.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace kestrix::test
