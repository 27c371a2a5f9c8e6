// Starting the game on Win32 with a fake quake2.exe: the exact command line and folder, both modes, not-created cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/LaunchGame.h"
#include "windows/LauncherWindow.h"
#include "os/Files.h"
#include "forms/Forms.h"
#include "os/Process.h"
#include "forms/memory/MemoryForms.h"
#include "core/DefaultLaunchScript.h"
#include "tests/win32/Win32TestSupport.h"

namespace kestrix {

using test::DefaultLaunchScript;

using namespace game;
namespace {

using win32test::Exists;
using win32test::FullPathOf;
using win32test::ReadFileBytes;

// Names shared with fake_quake2.c.
constexpr char kRecord[] = "fakegame.txt";
// Read by the fake game from its folder: the number written in it becomes its exit status. Without
// the file it ends with 0.
constexpr char kStatusFile[] = "fakegame-status.txt";
// The fixture creates the event under this name before a game starts, and the game sets it from
// its own process.
constexpr char kRecordedEvent[] = "KestrixFakeGameRecorded";

// What a child run of this program does ("launch" or "start"), and where it reports.
constexpr char kChildAction[] = "KESTRIX_TEST_CHILD";
constexpr char kChildReport[] = "KESTRIX_TEST_REPORT";

// Full path of the running test executable. RunChild starts it again, and FakeGame looks beside
// it.
std::string TestProgram() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

// Swaps the file name after the last backslash: C:\t\tests.exe gives C:\t\fake_quake2.exe. The
// fake game must therefore lie in the same folder as the test program.
std::string FakeGame() {
    const std::string self = TestProgram();
    return self.substr(0, self.find_last_of('\\') + 1) + "fake_quake2.exe";
}

// Each box adds a leading space and [text|caption|flags], so an empty result means that no box was
// shown, and the text can be appended directly to "LaunchGame returned".
std::string DescribeBoxes() {
    std::string text;
    for (const auto& box : forms::memory::Memory().Boxes)
        text += " [" + box.Text + "|" + box.Caption + "|" + std::to_string(box.Flags) + "]";
    return text;
}

// Runs only as the child that Win32LaunchTest starts: what would end the test program itself
// (a start-and-exit) happens here. It reports only when the start returned.
TEST(Win32LaunchChild, Run) {
    // Both variables must be set. In an ordinary run of the whole suite they are not, and the test
    // skips instead of starting anything.
    const char* action = std::getenv(kChildAction);
    const char* report = std::getenv(kChildReport);
    if (action == nullptr || report == nullptr) GTEST_SKIP() << "runs as the child of Win32LaunchTest only";
    forms::memory::Memory().Reset();
    forms::TApplication app;
    std::string text;
    if (std::string(action) == "launch") {
        LaunchInputs inputs;
        // Selects start-and-exit. When the game starts, the process ends inside LaunchGame and the
        // lines below are not reached.
        inputs.CloseonExit = true;
        LaunchGame(inputs);
        text = "LaunchGame returned" + DescribeBoxes();
    } else {
        text = "StartAndExit returned " +
               std::to_string(os::StartAndExit(os::GameProgramName(), kGameCommandLine));
    }
    // Written last, so a missing report tells the parent that the process ended inside the call
    // above.
    win32test::WriteFileBytes(report, text);
}

struct ChildOutcome {
    // Stays 1000 if the child could not be started, so that a failed start cannot pass for the
    // status 0 the tests expect.
    DWORD ExitStatus = 1000;
    std::string Report;  // "(missing)" when the child reported nothing
};

class Win32LaunchTest : public win32test::TempFolderTest {
protected:
    // The skip check comes after both the folder and the registry are set up, because either step
    // may skip or fail the test. An early return leaves recorded_ null.
    void SetUp() override {
        TempFolderTest::SetUp();
        win32test::BeginOnThrowawayRegistry();
        if (IsSkipped() || HasFatalFailure()) return;
        forms::memory::Memory().Reset();
        game_ = MakeFolder("game");
        baseq2_ = MakeFolder("game\\baseq2");
        elsewhere_ = MakeFolder("elsewhere");
        // A game of that name in the launcher's current folder, where the launch must never look.
        InstallGame(elsewhere_);
        ASSERT_TRUE(::SetCurrentDirectoryA(elsewhere_.c_str()));
        // Manual reset and initially unset. It exists before any game starts, and once set it
        // stays set, so a wait that begins after the game has finished still succeeds.
        recorded_ = ::CreateEventA(nullptr, TRUE, FALSE, kRecordedEvent);
        ASSERT_NE(recorded_, nullptr);
    }
    void TearDown() override {
        // Null when SetUp returned early: googletest calls TearDown even after a skip or a failure
        // there.
        if (recorded_ != nullptr) ::CloseHandle(recorded_);
        win32test::EndOnThrowawayRegistry();
        TempFolderTest::TearDown();
    }

    // A failed ASSERT leaves only this function. The caller goes on unless it checks
    // HasFatalFailure itself.
    static void InstallGame(const std::string& folder) {
        ASSERT_TRUE(::CopyFileA(FakeGame().c_str(), (folder + "\\quake2.exe").c_str(), FALSE)) << FakeGame();
    }
    // Puts the game folder where LaunchGame looks it up, whether it runs in this process or in the
    // child. Call it before the launch.
    static void StoreLocation(const std::string& location) {
        SettingsStore store;
        store.Open();
        store.WriteValue(Value::Quakelocation, location);
        store.Close();
    }
    // What the fake game recorded when started in that folder: the command line exactly as
    // the system handed it over, then its current folder.
    static std::string ExpectedRecord(const std::string& folder) {
        return std::string(kGameCommandLine) + "\n" + FullPathOf(folder) + "\n";
    }
    static std::string RecordIn(const std::string& folder) { return ReadFileBytes(folder + "\\" + kRecord); }
    // Runs this test program again as Win32LaunchChild.Run, from the current folder.
    ChildOutcome RunChild(const char* action) {
        // An earlier report is deleted first: a test may call this several times, and a stale file
        // would hide a child that reported nothing.
        const std::string report = PathOf("child-report.txt");
        ::DeleteFileA(report.c_str());
        ::SetEnvironmentVariableA(kChildAction, action);
        ::SetEnvironmentVariableA(kChildReport, report.c_str());
        const std::string self = TestProgram();
        // The quotes keep a path with spaces in one piece. The filter limits the child to the one
        // test, so it does not run the launch tests and start children of its own.
        std::string line = "\"" + self + "\" --gtest_filter=Win32LaunchChild.Run --gtest_brief=1";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child = {};
        ChildOutcome outcome;
        // The null environment and folder arguments make the child inherit both from this process:
        // the two variables set above, and the current folder the test chose.
        if (::CreateProcessA(self.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
            ::WaitForSingleObject(child.hProcess, INFINITE);
            ::GetExitCodeProcess(child.hProcess, &outcome.ExitStatus);
            ::CloseHandle(child.hThread);
            ::CloseHandle(child.hProcess);
        } else {
            ADD_FAILURE() << "cannot run " << self << " again: error " << ::GetLastError();
        }
        ::SetEnvironmentVariableA(kChildAction, nullptr);
        ::SetEnvironmentVariableA(kChildReport, nullptr);
        outcome.Report = ReadFileBytes(report);
        return outcome;
    }

    // The game outlives the child that started it; it sets the event once its record is whole.
    // The limit only keeps a game that never comes from hanging the suite.
    bool GameRecorded() const { return ::WaitForSingleObject(recorded_, 120000) == WAIT_OBJECT_0; }

    forms::TApplication app_;
    // The folder of the game, its subfolder where the launch script goes, and the launcher's
    // starting folder with the decoy game.
    std::string game_, baseq2_, elsewhere_;
    HANDLE recorded_ = nullptr;
};

TEST_F(Win32LaunchTest, StartAndWaitRunsTheGameHereAndReturnsItsStatus) {
    InstallGame(game_);
    // The program is started by name from the current folder, so the test must move there first.
    ASSERT_TRUE(::SetCurrentDirectoryA(game_.c_str()));
    // 4294967295 is 0xFFFFFFFF. The expected 255 is its low eight bits, which keeps such a status
    // apart from -1, the result when no process was created.
    const std::pair<const char*, int> cases[] = {{nullptr, 0}, {"42", 42}, {"4294967295", 255}};
    for (const auto& [status, expected] : cases) {
        SCOPED_TRACE(status ? status : "no status");
        ::DeleteFileA(kRecord);
        // The status file is not removed between rounds, so the case without one has to come
        // first.
        if (status) win32test::WriteFileBytes(PathOf("game\\") + kStatusFile, status);
        EXPECT_EQ(os::StartAndWait(os::GameProgramName(), kGameCommandLine), expected);
        EXPECT_EQ(RecordIn(game_), ExpectedRecord(game_));  // already there: the start waited
    }
    EXPECT_FALSE(Exists(elsewhere_ + "\\" + kRecord));
}

TEST_F(Win32LaunchTest, NoProcessCreatedIsMinusOneInBothModes) {
    const std::string here = MakeFolder("here");
    ASSERT_TRUE(::SetCurrentDirectoryA(here.c_str()));
    const char* cases[] = {"absent", "a folder of that name", "a file that is no program"};
    // The order matters: each round builds on what the previous one left under the name
    // quake2.exe.
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        if (c == cases[1]) {
            ASSERT_TRUE(::CreateDirectoryA("quake2.exe", nullptr));
        }
        if (c == cases[2]) {
            // The folder from the previous round has to go before a file can take its name.
            ASSERT_TRUE(::RemoveDirectoryA("quake2.exe"));
            win32test::WriteFileBytes(here + "\\quake2.exe", "not a program\r\n");
        }
        EXPECT_EQ(os::StartAndWait(os::GameProgramName(), kGameCommandLine), -1);
        // Start-and-exit is tried in a child because a successful start would end the test
        // program. The child looks in the same folder, which it inherits.
        const ChildOutcome outcome = RunChild("start");
        EXPECT_EQ(outcome.Report, "StartAndExit returned -1");
        EXPECT_EQ(outcome.ExitStatus, 0u);
    }
    EXPECT_FALSE(Exists(elsewhere_ + "\\" + kRecord));
}

TEST_F(Win32LaunchTest, LaunchAndWaitStartsTheGameFromTheGameDirectory) {
    InstallGame(game_);
    StoreLocation(game_);
    // The default inputs select the waiting mode, so the game's record is complete when the call
    // returns.
    LaunchGame(LaunchInputs{});

    EXPECT_EQ(RecordIn(game_), ExpectedRecord(game_));
    EXPECT_EQ(ReadFileBytes(baseq2_ + "\\kestrix.tmp"), DefaultLaunchScript());
    // The launch moves from elsewhere_ to the game folder and stays there after the game has
    // ended.
    EXPECT_EQ(os::CurrentFolder(), FullPathOf(game_));
    EXPECT_EQ(DescribeBoxes(), "");
    EXPECT_FALSE(Exists(elsewhere_ + "\\" + kRecord));
    EXPECT_FALSE(Exists(elsewhere_ + "\\kestrix.tmp"));
}

TEST_F(Win32LaunchTest, LaunchAndExitEndsTheLauncherWithStatusZeroOnceTheGameIsStarted) {
    InstallGame(game_);
    StoreLocation(game_);
    const ChildOutcome outcome = RunChild("launch");
    EXPECT_EQ(outcome.ExitStatus, 0u);
    EXPECT_EQ(outcome.Report, "(missing)");  // LaunchGame never returned
    // The child ends as soon as the game is started, perhaps before the record is written. Reading
    // the record without this wait would be a race.
    ASSERT_TRUE(GameRecorded()) << "the game did not run";
    EXPECT_EQ(RecordIn(game_), ExpectedRecord(game_));
    EXPECT_FALSE(Exists(elsewhere_ + "\\" + kRecord));
}

TEST_F(Win32LaunchTest, LaunchAndExitWithoutAGameInTheGameDirectoryReportsItAndCarriesOn) {
    StoreLocation(game_);
    const ChildOutcome outcome = RunChild("launch");
    // Status 0 here only means that the child's test passed. It is the same as after a successful
    // launch, so the report is what tells the two apart.
    EXPECT_EQ(outcome.ExitStatus, 0u);
    EXPECT_EQ(outcome.Report, std::string("LaunchGame returned [") + kCantFindQuake2 + "|Error|0]");
    // The script is written before the start is tried, so it is there even though no game was
    // found.
    EXPECT_EQ(ReadFileBytes(baseq2_ + "\\kestrix.tmp"), DefaultLaunchScript());
    EXPECT_FALSE(Exists(elsewhere_ + "\\" + kRecord));
}

// The game folder may be writable by others: a link planted at baseq2\kestrix.tmp is replaced,
// never written through; what cannot be replaced refuses the launch, and nothing starts.
TEST_F(Win32LaunchTest, APlantedLinkAtTheScriptIsReplacedAndAnUnwritableScriptStartsNothing) {
    constexpr char kCannotCreate[] = "Cannot create file kestrix.tmp";
    constexpr char kUsers[] = "a file of the user";
    const std::string users = PathOf("users.txt");
    struct Case {
        const char* Label;
        // Called with the full path where the script will go, before anything exists there.
        std::function<void(const std::string& script)> Plant;
        const char* Failure;  // nullptr: the launch goes ahead
        const char* Left;     // the script's bytes after a refusal; nullptr: nothing to read
        bool Host;            // made by wine's host: a POSIX link or FIFO
    };
    const Case cases[] = {
        {"a link to a file of the user", [&](const std::string& script) { win32test::MakeHostLink(users, script); },
         nullptr, nullptr, true},
        {"a hard link to a file of the user",
         [&](const std::string& script) { ASSERT_TRUE(::CreateHardLinkA(script.c_str(), users.c_str(), nullptr)); },
         nullptr, nullptr, false},
        {"a read-only script",
         [](const std::string& script) { win32test::WriteFileBytes(script, "old script", FILE_ATTRIBUTE_READONLY); },
         kCannotCreate, "old script", false},
        {"a FIFO", [](const std::string& script) { win32test::MakeHostFifo(script); }, kCannotCreate, nullptr, true},
        {"a folder", [](const std::string& script) { ASSERT_TRUE(::CreateDirectoryA(script.c_str(), nullptr)); },
         kCannotCreate, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Skips only this case, so the ones that need no host command still run.
        if (c.Host && !win32test::InThrowawayPrefix()) continue;
        // The index of the case names its folder, game-0 to game-4, so nothing left by one case
        // reaches the next. It relies on c being a reference into the array.
        const std::string game = MakeFolder(std::string("game-") + std::to_string(&c - cases));
        const std::string script = MakeFolder(std::string("game-") + std::to_string(&c - cases) + "\\baseq2") +
                                   "\\kestrix.tmp";
        InstallGame(game);
        StoreLocation(game);
        // Written afresh in each round and before Plant, since a hard link needs an existing file.
        win32test::WriteFileBytes(users, kUsers);
        c.Plant(script);
        // An ASSERT inside a Plant lambda returns only from the lambda, so the failure has to be
        // checked here.
        if (HasFatalFailure()) return;
        forms::memory::Memory().Reset();

        EXPECT_EQ(test::FailureOf([] { LaunchGame(LaunchInputs{}); }), c.Failure ? c.Failure : "(no failure)");
        // Had the launch written through a link, the script's text would show up in this file.
        EXPECT_EQ(ReadFileBytes(users), kUsers);
        if (c.Failure) {
            EXPECT_EQ(RecordIn(game), "(missing)");
            if (c.Left) {
                EXPECT_EQ(ReadFileBytes(script), c.Left);
            }
        } else {
            EXPECT_EQ(ReadFileBytes(script), DefaultLaunchScript());
            EXPECT_EQ(RecordIn(game), ExpectedRecord(game));
        }
        // Holds after a launch and after a refusal alike: no temporary file stays beside the
        // script.
        EXPECT_EQ(win32test::EntriesOf(game + "\\baseq2"), std::vector<std::string>{"kestrix.tmp"});
        EXPECT_EQ(DescribeBoxes(), "");
        // Windows does not remove a folder that is some process's current one, and the launch may
        // have moved into it.
        ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
        if (c.Host) {
            EXPECT_TRUE(win32test::RunHostCommand("rm -rf '" + win32test::HostPathOf(game) + "'"));
        }
    }
}

TEST_F(Win32LaunchTest, AFullDiskLeavesTheOldScriptAndStartsNothing) {
    const std::string drive = win32test::SmallDrive();
    if (drive.empty()) GTEST_SKIP() << "no small drive (the test stage maps a tmpfs as K: where root may mount one)";
    // Held until the end of the test, so it covers the filling of the drive and the cleanup too.
    const win32test::SmallDriveTurn turn;
    // The process id keeps the folder apart from that of another run using the same drive.
    const std::string game = drive + "\\kestrix-game-" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(game.c_str(), nullptr)) << game;
    ASSERT_TRUE(::CreateDirectoryA((game + "\\baseq2").c_str(), nullptr));
    InstallGame(game);
    win32test::WriteFileBytes(game + "\\baseq2\\kestrix.tmp", "old script");
    // Comes after the game and the old script are in place, since nothing more fits on the drive
    // afterwards.
    win32test::FillDrive(game + "\\filler");
    StoreLocation(game);

    EXPECT_EQ(test::FailureOf([] { LaunchGame(LaunchInputs{}); }), "Stream write error");
    // The old text is still whole, so the new script did not overwrite it in place. The next check
    // shows that no partial file remains either.
    EXPECT_EQ(ReadFileBytes(game + "\\baseq2\\kestrix.tmp"), "old script");
    EXPECT_EQ(win32test::EntriesOf(game + "\\baseq2"), std::vector<std::string>{"kestrix.tmp"});
    EXPECT_EQ(RecordIn(game), "(missing)");
    // Leaves the game folder first, so that it can be removed. It lies on the small drive, outside
    // the fixture's own folder, so the test deletes it itself.
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    win32test::RemoveTree(game);
}

}  // namespace
}  // namespace kestrix
