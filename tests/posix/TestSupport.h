// Shared helpers of the POSIX tests: the temporary folder fixture, running a body as an unprivileged user, a full disk.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/FailureOf.h"
#include "core/TempFolder.h"

namespace testsupport {

// The user that permission cases run as: "nobody" on Debian.
constexpr uid_t kUnprivilegedId = 65534;

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), mode);
}

inline bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// A fresh folder for each test (see kestrix::test::TempFolder), the current folder put back.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace();
        dir_ = folder_->Path();
    }
    void TearDown() override { folder_.reset(); }

    const std::string& Dir() const { return dir_; }
    std::string PathOf(const std::string& relative) const { return dir_ + "/" + relative; }
    std::string MakeFolder(const std::string& relative, mode_t mode = 0755) const {
        const std::string path = PathOf(relative);
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), mode);
        return path;
    }

private:
    std::optional<kestrix::test::TempFolder> folder_;
    std::string dir_;
};

struct ChildOutcome {
    bool Ran = false;        // false: the body could not run as asked
    std::string Why;         // why not, for the skip message
    std::string Report;      // what the body returned; empty means it found nothing wrong
    int ExitStatus = -1;     // the child's exit status (-1 when it did not exit normally)
};

// A child that StartChild forked and FinishChild waits for.
struct StartedChild {
    pid_t Pid = -1;
    int Report = -1;           // the read end of the child's report
    unsigned Timeout = 0;
    std::string Why;           // not empty: no child was started
};

constexpr int kChildCannotRun = 77;

// Forks a child that runs the body, so that it may change what the process is (its user,
// its limits) or end it. The body returns a description of what went wrong, or the empty
// text; gtest assertions do not reach across the fork. With dropPrivileges the child runs
// as uid/gid 65534 when this process is root: root writes through read-only modes, so a
// permission case run as root proves nothing. A child still running after timeoutSeconds (0:
// no limit) is ended by SIGALRM and reported as having hung. Fork only while no other thread
// of this process runs: a child forked while another thread holds a lock of the allocator
// (AddressSanitizer's has no fork handler) waits for it forever.
inline StartedChild StartChild(const std::function<std::string()>& body, bool dropPrivileges = false,
                               unsigned timeoutSeconds = 0) {
    StartedChild started;
    started.Timeout = timeoutSeconds;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        started.Why = std::string("pipe: ") + std::strerror(errno);
        return started;
    }
    started.Pid = ::fork();
    if (started.Pid < 0) {
        started.Why = std::string("fork: ") + std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return started;
    }
    if (started.Pid == 0) {
        ::close(report[0]);
        if (timeoutSeconds > 0) ::alarm(timeoutSeconds);
        std::string text;
        int status = 0;
        if (dropPrivileges && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)) {
            text = std::string("cannot drop to uid 65534: ") + std::strerror(errno);
            status = kChildCannotRun;
        } else {
            try {
                text = body();
            } catch (const std::exception& error) {
                text = std::string("unexpected exception: ") + error.what();
            }
        }
        if (::write(report[1], text.data(), text.size()) < 0) status = kChildCannotRun;
        ::_exit(status);
    }
    // Closed at once, so that a child forked next holds no copy that would keep this one open.
    ::close(report[1]);
    started.Report = report[0];
    return started;
}

// Reads the child's report until it ends, then waits for it.
inline ChildOutcome FinishChild(const StartedChild& started) {
    ChildOutcome outcome;
    if (!started.Why.empty()) {
        outcome.Why = started.Why;
        return outcome;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(started.Report, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        outcome.Report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(started.Report);
    int status = 0;
    while (::waitpid(started.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM && started.Timeout > 0) {
        outcome.Why = "hung: still running after " + std::to_string(started.Timeout) + " s";
        return outcome;
    }
    if (outcome.ExitStatus == kChildCannotRun) {
        outcome.Why = outcome.Report;
        outcome.Report.clear();
        return outcome;
    }
    outcome.Ran = true;
    return outcome;
}

inline ChildOutcome RunInChild(const std::function<std::string()>& body, bool dropPrivileges = false,
                               unsigned timeoutSeconds = 0) {
    return FinishChild(StartChild(body, dropPrivileges, timeoutSeconds));
}

inline ChildOutcome RunUnprivileged(const std::function<std::string()>& body) { return RunInChild(body, true); }

// A full disk: a small tmpfs (64 KiB unless told) mounted at the folder when this process may
// mount, filled up on demand; where mounting is refused, a file size limit of the process that
// calls Fill, which must then be a child. Files to be hit must live below the folder. It must
// end before the temporary folder it is in, which cannot be removed while it is mounted.
class FullDisk {
public:
    explicit FullDisk(std::string folder, unsigned kib = 64) : folder_(std::move(folder)) {
        ::mkdir(folder_.c_str(), 0755);
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
            how_ = "a " + std::to_string(kib) + " KiB tmpfs, filled up";
        } else {
            how_ = std::string("RLIMIT_FSIZE, since mounting a tmpfs was refused (") + std::strerror(errno) + ")";
        }
        std::printf("full disk by %s\n", how_.c_str());
    }
    ~FullDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const std::string& How() const { return how_; }
    bool Mounted() const { return mounted_; }

    // From now on no file below the folder can grow.
    void Fill() const {
        if (!mounted_) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            const rlimit limit{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        const std::string filler = folder_ + "/" + kFiller;
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const std::string block(4096, 'f');
        for (std::size_t size = block.size(); fd >= 0 && size > 0; size /= 2) {
            while (::write(fd, block.data(), size) > 0) {
            }
        }
        if (fd >= 0) ::close(fd);
    }
    // The filler's name, which a snapshot sees appear.
    static constexpr char kFiller[] = "filler";

private:
    std::string folder_;
    bool mounted_ = false;
    std::string how_;
};

// Collects a body's findings: Check("what", actual, expected) adds a line when they differ.
class Findings {
public:
    template <class A, class B>
    void Check(const std::string& what, const A& actual, const B& expected) {
        if (!(actual == expected)) {
            std::ostringstream line;
            line << what << ": got [" << actual << "], want [" << expected << "]\n";
            text_ += line.str();
        }
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

using kestrix::test::FailureOf;

// Waits until the file exists (a process that outlives its parent writes it), at most a while.
inline bool WaitForFile(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!Exists(path)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testsupport

// Runs the body unprivileged and turns its findings into the test's result, or a printed skip.
#define KESTRIX_EXPECT_UNPRIVILEGED(body)                                               \
    do {                                                                                \
        const auto outcome_ = ::testsupport::RunUnprivileged(body);                      \
        if (!outcome_.Ran) GTEST_SKIP() << "permission case skipped: " << outcome_.Why; \
        EXPECT_EQ(outcome_.Report, "");                                                 \
        EXPECT_EQ(outcome_.ExitStatus, 0);                                              \
    } while (0)
