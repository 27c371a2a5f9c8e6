// Two copies of the program started together on one settings file: it always parses, no stored location is lost.
#include <set>

#include "tests/posix/FaultFixture.h"

namespace kestrix::fault {
namespace {

class FaultConcurrencyTest : public FaultTest {
protected:
    // Forks a copy of the program that starts when the gate's write end closes; with a
    // location it stores it by the location dialog's "Store Path" and presses a gameplay OK,
    // otherwise it only starts and exits. It exits with 0 when it saw nothing wrong.
    pid_t StartCopy(const int gate[2], const std::string& location) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::close(gate[1]);
        char byte;
        (void)!::read(gate[0], &byte, 1);
        const Outcome outcome = Run([&](Findings& findings) {
            if (!location.empty()) {
                StorePath(location);
                PressGameplayOk();
            }
            ExitProgram(findings);
        });
        const bool fine =
            outcome.Status == 0 && outcome.SessionRan && outcome.Shown.empty() && outcome.Findings.empty();
        if (!fine) std::fprintf(stderr, "copy: %s%s\n", Printed(outcome.Shown).c_str(), outcome.Findings.c_str());
        ::_exit(fine ? 0 : 1);
    }
};

TEST_F(FaultConcurrencyTest, TwoCopiesStartedTogetherAlwaysLeaveAWholeFileAndKeepEveryStoredLocation) {
    StoreLocationByProgram("/games/before");
    int torn = 0;
    int reads = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Round by round the first copy, the second, or both store a location.
        const std::string first = round % 3 != 1 ? "/games/round " + std::to_string(round) + " first" : "";
        const std::string second = round % 3 != 0 ? "/games/round " + std::to_string(round) + " second" : "";
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        const pid_t copies[] = {StartCopy(gate, first), StartCopy(gate, second)};
        ASSERT_GT(copies[0], 0);
        ASSERT_GT(copies[1], 0);
        ::close(gate[0]);
        ::close(gate[1]);  // both start now

        // Read the file over and over while they run: it must parse every time.
        int running = 2;
        int statuses[2] = {-1, -1};
        while (running > 0) {
            ++reads;
            if (Stored(Value::Quakelocation) == "(corrupt)") ++torn;
            for (int i = 0; i < 2; ++i) {
                int status = 0;
                if (statuses[i] == -1 && ::waitpid(copies[i], &status, WNOHANG) == copies[i]) {
                    statuses[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                    --running;
                }
            }
        }
        EXPECT_EQ(statuses[0], 0);
        EXPECT_EQ(statuses[1], 0);
        const auto stored = Stored(Value::Quakelocation);
        std::set<std::string> allowed;
        for (const auto& location : {first, second})
            if (!location.empty()) allowed.insert(location);
        EXPECT_EQ(allowed.count(stored.value_or("(missing)")), 1u) << "stored: " << stored.value_or("(missing)");
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads while the copies ran";
    std::printf("%d reads of the settings file while two copies ran, none torn\n", reads);
}

}  // namespace
}  // namespace kestrix::fault
