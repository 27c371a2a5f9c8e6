// Temporary folders, whole files and child processes for the settings file store's tests.
#include "posix/FileStoreTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kestrix::test {

namespace {

std::string ReadAllFrom(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

void WriteAllTo(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// Forks; the child's standard output (and error) goes to a pipe that the parent reads to
// the end before it collects the child.
FileStoreChild RunForked(const std::function<void()>& child) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[1]);
        child();
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    FileStoreChild result;
    result.Output = ReadAllFrom(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.Status = StatusOf(status);
    return result;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

FileStoreTempDir::FileStoreTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrix-filestore-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    ::chmod(pattern.c_str(), 0755);
    path_ = pattern;
}

FileStoreTempDir::~FileStoreTempDir() { FileStoreRemoveTree(path_); }

std::string FileStoreRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FileStoreWrite(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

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

void FileStoreRemoveTree(const std::string& path) {
    // First make every folder writable again, then remove children before their folders.
    ::nftw(
        path.c_str(),
        [](const char* name, const struct stat*, int kind, FTW*) {
            if (kind == FTW_D || kind == FTW_DNR) ::chmod(name, 0700);
            return 0;
        },
        16, FTW_PHYS);
    ::nftw(
        path.c_str(),
        [](const char* name, const struct stat*, int, FTW*) {
            ::remove(name);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

FileStoreChild FileStoreRunInChild(const std::function<std::string()>& body) {
    return RunForked([&] {
        int status = 0;
        std::string output;
        try {
            output = body();
        } catch (const std::exception& error) {
            output = std::string("exception: ") + error.what();
            status = 1;
        }
        WriteAllTo(STDOUT_FILENO, output);
        ::_exit(status);
    });
}

bool FileStoreRunningAsRoot() { return ::geteuid() == 0; }

FileStoreUnprivilegedRun FileStoreRunUnprivileged(const std::string& scratchFolder,
                                                  const std::vector<std::pair<std::string, std::string>>& variables) {
    FileStoreUnprivilegedRun run;
    const bool root = FileStoreRunningAsRoot();
    if (root && !OnPath("setpriv")) {
        run.SkipReason = "setpriv is not installed, and as root the permission case would prove nothing";
        return run;
    }
    // A copy of this program where uid 65534 can reach it: the build folder may not be.
    const std::string program = scratchFolder + "/filestore-role";
    FileStoreWrite(program, FileStoreRead("/proc/self/exe"));
    ::chmod(program.c_str(), 0755);

    run.Result = RunForked([&] {
        for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> words;
        if (root) words = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        words.push_back(program);
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        WriteAllTo(STDERR_FILENO, "cannot start " + words[0] + ": " + std::strerror(errno));
    });
    return run;
}

}  // namespace kestrix::test
