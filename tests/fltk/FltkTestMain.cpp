// The FLTK tests' entry: every run gets a private Xvfb (at 96 dpi, with no desktop settings) of its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

pid_t StartXvfb() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        std::freopen("/dev/null", "w", stderr);
        const std::string fd = std::to_string(ready[1]);
        // -displayfd picks a free display number and writes it once the server listens.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
               "1280x1024x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (pid < 0 || number.empty()) return -1;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    pid_t server = -1;
    if (!listing) {
        server = StartXvfb();
        if (server < 0) {
            std::fprintf(stderr, "the FLTK tests need Xvfb, which did not start\n");
            return 1;
        }
    }
    const int status = RUN_ALL_TESTS();
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    // FLTK's windows and display go with the process; ending here skips their teardown.
    std::fflush(nullptr);
    _exit(status);
}
