// The game launch end to end with a fake game program, and starting programs on POSIX.
#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/LaunchGame.h"
#include "windows/LauncherWindow.h"
#include "os/Failure.h"
#include "os/Files.h"
#include "forms/Forms.h"
#include "os/Process.h"
#include "forms/memory/MemoryForms.h"
#include "os/memory/MemoryKeyStore.h"
#include "core/DefaultLaunchScript.h"
#include "tests/posix/TestSupport.h"

namespace kestrix {

using test::DefaultLaunchScript;

using namespace game;
namespace {

using testsupport::Exists;
using testsupport::FailureOf;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// What the fake game records of how it was started: its arguments, then its folder.
std::string ExpectedRecord(const std::string& folder) {
    // For a #! script $0 is the path given to exec, so "./quake2" on the first line shows that the
    // program was taken from the current folder. The script ends with pwd -P, which resolves
    // links, so the folder is made canonical here too.
    return "./quake2\n+set\ngame\ntavrin\n+deathmatch\n1\n+exec\nkestrix.tmp\n" +
           std::filesystem::canonical(folder).string() + "\n";
}

// Runs launches against a temporary folder tree and an in-memory key store, then judges them by
// what they leave behind. A test writes a fake quake2 into a folder, stores that folder as the
// game's location and launches; the script's record tells whether it ran, with which arguments and
// from where. Boxes are read back from the in-memory forms, and the key store's handle count tells
// whether the settings were closed. The current folder belongs to the whole process, so a test
// that launches repeatedly must mind where the last launch left it.
class LaunchGameTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        forms::memory::Memory().Reset();
        os::InstallUserKeyStore(&keys_);
        // Every program started here, as any user, writes its record into this folder.
        records_ = MakeFolder("records", 0777);
        game_ = MakeFolder("game");
        baseq2_ = MakeFolder("game/baseq2");
        elsewhere_ = MakeFolder("elsewhere");
        // A program of the game's name where the launch must never look for it.
        WriteFakeGame(elsewhere_, "elsewhere");
        // Starting beside the decoy means that a launch which skipped its folder change would find
        // the wrong game or leave kestrix.tmp here, and tests look for both.
        ASSERT_EQ(::chdir(elsewhere_.c_str()), 0);
    }
    void TearDown() override {
        // keys_ dies with the fixture, so the installed pointer is taken back first.
        os::InstallUserKeyStore(nullptr);
        TempDirTest::TearDown();
    }

    // A shell script named quake2 that records its arguments and its folder, then exits 7.
    void WriteFakeGame(const std::string& folder, const std::string& record, mode_t mode = 0755) const {
        const std::string path = records_ + "/" + record;
        // printf repeats its format, which gives one line per argument. The text goes to a .part
        // file that mv then renames, so a test polling for the record never reads half of one.
        // Status 7 differs from 0 and from -1, the values the tests expect for the launcher's own
        // exit and for a failed start. The record's path stands in single quotes and must contain
        // none itself.
        WriteFileBytes(folder + "/quake2",
                       "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$@\"; pwd -P; } > '" + path + ".part' && mv '" + path +
                           ".part' '" + path + "'\nexit 7\n",
                       mode);
    }
    std::string Record(const std::string& record) const { return ReadFileBytes(records_ + "/" + record); }
    bool Started(const std::string& record) const { return Exists(records_ + "/" + record); }

    // Opens and closes a store of its own, so that no handle from the set-up is counted against
    // the launch.
    void StoreLocation(const std::string& location) {
        SettingsStore store;
        store.Open();
        store.WriteValue(Value::Quakelocation, location);
        store.Close();
    }

    static LaunchInputs Inputs(bool closeOnExit) {
        LaunchInputs inputs;
        inputs.CloseonExit = closeOnExit;
        return inputs;
    }

    // Records whether the store was closed when each box came up.
    void WatchBoxes() {
        // Runs while the box is being shown, the moment at which the handle count tells whether
        // the store was closed first. It captures this, so it must not fire once the fixture is
        // gone.
        forms::memory::Memory().OnBox = [this](const forms::memory::ShownBox&) { openAtBox_.push_back(keys_.OpenHandles()); };
    }

    forms::TApplication app_;
    os::memory::MemoryKeyStore keys_;
    // Entry i belongs to Boxes[i], so a test that launches again has to clear both lists or the
    // pairs drift apart.
    std::vector<std::size_t> openAtBox_;
    std::string records_, game_, baseq2_, elsewhere_;
};

TEST_F(LaunchGameTest, StartAndWaitReturnsAfterTheGameRanFromTheGameDirectory) {
    WriteFakeGame(game_, "game");
    StoreLocation(game_);
    LaunchGame(Inputs(false));

    EXPECT_EQ(Record("game"), ExpectedRecord(game_));  // already there: the launch waited
    EXPECT_EQ(ReadFileBytes(baseq2_ + "/kestrix.tmp"), DefaultLaunchScript());
    EXPECT_FALSE(Exists(elsewhere_ + "/kestrix.tmp"));
    EXPECT_FALSE(Started("elsewhere"));
    EXPECT_TRUE(forms::memory::Memory().Boxes.empty());  // the game's exit status 7 is no failure
    // A launch changes folder twice, into baseq2 for the script and then into the game directory
    // for the program, and the process stays in the second.
    EXPECT_EQ(os::CurrentFolder(), std::filesystem::canonical(game_).string());
    EXPECT_EQ(keys_.OpenHandles(), 0u);

    // A second launch rewrites the script and starts the game again.
    std::filesystem::remove(records_ + "/game");
    // The wrong text proves that an existing script is replaced, and the removed record that the
    // check below cannot pass on the first run's output.
    WriteFileBytes(baseq2_ + "/kestrix.tmp", "stale");
    LaunchGame(Inputs(false));
    EXPECT_EQ(Record("game"), ExpectedRecord(game_));
    EXPECT_EQ(ReadFileBytes(baseq2_ + "/kestrix.tmp"), DefaultLaunchScript());
}

TEST_F(LaunchGameTest, StartAndExitEndsTheLauncherWithStatusZero) {
    WriteFakeGame(game_, "game");
    StoreLocation(game_);
    // This mode ends the process it runs in, so it gets a child. The returned string would become
    // the report, and an empty report therefore shows that LaunchGame did not come back.
    const auto outcome = testsupport::RunInChild([] {
        LaunchGame(Inputs(true));
        return std::string("LaunchGame returned");
    });
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Report, "");
    // The status is the launcher's own: a process that had turned into the game would end with 7.
    EXPECT_EQ(outcome.ExitStatus, 0);
    // Nobody waits for the game in this mode, so it may still be running when the child has ended.
    ASSERT_TRUE(testsupport::WaitForFile(records_ + "/game")) << "the game did not run";
    EXPECT_EQ(Record("game"), ExpectedRecord(game_));
    EXPECT_FALSE(Started("elsewhere"));
}

// Launches in the mode given, in a child for close-on-exit (a wrong start would end this
// process), and reports the boxes shown and whether the store was closed before each.
std::string LaunchAndDescribeBoxes(bool closeOnExit, const os::memory::MemoryKeyStore& keys,
                                   const std::vector<std::size_t>& openAtBox) {
    // Gives one "[text|caption|flags|open n]" per box, so a single string comparison covers the
    // number of boxes, their order and their content. A box without a recorded handle count shows
    // 99, which no expectation contains.
    const auto describe = [&] {
        std::string text;
        for (std::size_t i = 0; i < forms::memory::Memory().Boxes.size(); ++i) {
            const auto& box = forms::memory::Memory().Boxes[i];
            text += "[" + box.Text + "|" + box.Caption + "|" + std::to_string(box.Flags) + "|open " +
                    std::to_string(i < openAtBox.size() ? openAtBox[i] : 99) + "]";
        }
        text += keys.OpenHandles() == 0 ? "" : " store left open";
        return text;
    };
    if (!closeOnExit) {
        LaunchGame(LaunchInputs{});
        return describe();
    }
    // The child works on its own copy of memory, so the boxes and counts it collects never reach
    // this process. describe therefore has to run inside the child and travel back as the report.
    const auto outcome = testsupport::RunInChild([&] {
        LaunchInputs inputs;
        inputs.CloseonExit = true;
        LaunchGame(inputs);
        return describe();
    });
    // The "child: " prefix keeps a child that crashed or ended with another status from matching
    // an expected text.
    return outcome.Ran && outcome.ExitStatus == 0 ? outcome.Report : "child: " + outcome.Why + outcome.Report;
}

TEST_F(LaunchGameTest, GameThatCannotBeStartedIsReportedInBothModes) {
    const std::string cantFind = std::string("[") + kCantFindQuake2 + "|Error|0|open 0]";
    StoreLocation(game_);
    for (const bool closeOnExit : {false, true}) {
        SCOPED_TRACE(closeOnExit ? "start and exit" : "start and wait");
        forms::memory::Memory().Reset();
        openAtBox_.clear();
        WatchBoxes();
        // Clears what the first mode's pass left, a quake2 without execute permission and a
        // script; on the first pass there is nothing to remove.
        std::filesystem::remove(game_ + "/quake2");
        std::filesystem::remove(baseq2_ + "/kestrix.tmp");

        // Missing: the script is written all the same.
        EXPECT_EQ(LaunchAndDescribeBoxes(closeOnExit, keys_, openAtBox_), cantFind);
        EXPECT_EQ(ReadFileBytes(baseq2_ + "/kestrix.tmp"), DefaultLaunchScript());

        // Present but not executable: no process is created.
        forms::memory::Memory().Reset();
        openAtBox_.clear();
        WatchBoxes();
        // Without any execute bit even root cannot exec the file, so this case needs no
        // unprivileged user.
        WriteFakeGame(game_, "game", 0644);
        EXPECT_EQ(LaunchAndDescribeBoxes(closeOnExit, keys_, openAtBox_), cantFind);
        EXPECT_FALSE(Started("game"));
        EXPECT_FALSE(Started("elsewhere"));
    }
}

TEST_F(LaunchGameTest, NoUsableGameDirectoryWritesNothingAndStartsNothing) {
    WriteFakeGame(game_, "game");
    MakeFolder("nobase");
    WriteFakeGame(PathOf("nobase"), "nobase");
    // "game" is relative: its baseq2 is reached from here, but from inside baseq2 the game
    // directory "game" is another, missing folder.
    WriteFakeGame(MakeFolder("elsewhere/game/baseq2"), "inbase");
    // The sentinel names a real folder here, so only the sentinel rule keeps the launch out.
    WriteFakeGame(MakeFolder("elsewhere/ "), "blank");
    MakeFolder("elsewhere/ /baseq2");
    MakeFolder("empty");
    struct Case {
        const char* What;
        std::optional<std::string> Location;
        bool ScriptWritten;
        std::string Shown = kCantFindQuake2;
    };
    // In the last case "game" leads to elsewhere/game/baseq2, where the script is written, but
    // from there the game directory would be elsewhere/game/baseq2/game. The "inbase" program lies
    // in that baseq2, so a launch that went on after the failed folder change would start it and
    // be noticed.
    const Case cases[] = {
        {"location missing", std::nullopt, false},
        {"location empty", std::string(), false},
        {"location sentinel", std::string(kLocationSentinel), false},
        {"game directory missing", PathOf("nogame"), false},
        {"neither game nor baseq2", PathOf("empty"), false},
        {"the game but no baseq2 folder", PathOf("nobase"), false,
         "There is no baseq2 folder in " + PathOf("nobase") + "."},
        {"game directory not reachable from baseq2", std::string("game"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Without this the "location missing" case would depend on its place in the table, since a
        // stored location outlasts the case that wrote it.
        keys_.Reset();
        if (c.Location) StoreLocation(*c.Location);
        for (const bool closeOnExit : {false, true}) {
            // The waiting mode launches in this process and can move it, while the sentinel and
            // "game" are resolved from the current folder.
            ASSERT_EQ(::chdir(elsewhere_.c_str()), 0);
            forms::memory::Memory().Reset();
            openAtBox_.clear();
            WatchBoxes();
            EXPECT_EQ(LaunchAndDescribeBoxes(closeOnExit, keys_, openAtBox_), "[" + c.Shown + "|Error|0|open 0]");
        }
        EXPECT_FALSE(Exists(elsewhere_ + "/kestrix.tmp"));
        EXPECT_FALSE(Exists(PathOf("nobase/kestrix.tmp")));
        EXPECT_FALSE(Exists(PathOf("kestrix.tmp")));
        // Looked at once for both modes, since nothing is deleted between them. The removal at the
        // end of the loop keeps one case's script from counting for the next.
        EXPECT_EQ(Exists(elsewhere_ + "/game/baseq2/kestrix.tmp"), c.ScriptWritten);
        EXPECT_FALSE(Started("game"));
        EXPECT_FALSE(Started("nobase"));
        EXPECT_FALSE(Started("elsewhere"));
        EXPECT_FALSE(Started("inbase"));
        EXPECT_FALSE(Started("blank"));
        EXPECT_FALSE(Exists(elsewhere_ + "/ /baseq2/kestrix.tmp"));
        std::filesystem::remove(elsewhere_ + "/game/baseq2/kestrix.tmp");
    }
}

TEST_F(LaunchGameTest, UnsafeMapIsRefusedBeforeAnythingIsWritten) {
    WriteFakeGame(game_, "game");
    StoreLocation(game_);
    WatchBoxes();
    LaunchInputs inputs;
    // Location and game are both in order, so the semicolon is the one thing that can stop this
    // launch.
    inputs.MapBox = "q2dm1;quit";
    LaunchGame(inputs);
    ASSERT_EQ(forms::memory::Memory().Boxes.size(), 1u);
    const auto& box = forms::memory::Memory().Boxes[0];
    EXPECT_EQ(box.Text,
              "Cannot launch: the map name contains \";\", which the game would read as a separate command.");
    EXPECT_EQ(box.Caption, "Error");
    EXPECT_EQ(box.Flags, forms::MB_OK);
    // Comparing the whole list checks two things: one box came up, and no handle was open at that
    // time.
    EXPECT_EQ(openAtBox_, std::vector<std::size_t>{0});
    EXPECT_FALSE(Exists(baseq2_ + "/kestrix.tmp"));
    EXPECT_FALSE(Started("game"));
}

TEST_F(LaunchGameTest, FailedReadEndsTheLaunchBeforeAnything) {
    WriteFakeGame(game_, "game");
    StoreLocation(game_);
    // The value is stored and only its query fails, so this is not the missing-location case: the
    // error leaves LaunchGame as an exception and no box is shown.
    keys_.FailQuery(Value::Quakelocation);
    EXPECT_EQ(FailureOf([] { LaunchGame(LaunchInputs{}); }), "Failed to get data for 'Quakelocation'");
    EXPECT_EQ(keys_.OpenHandles(), 0u);
    EXPECT_FALSE(Exists(baseq2_ + "/kestrix.tmp"));
    EXPECT_FALSE(Started("game"));
    EXPECT_TRUE(forms::memory::Memory().Boxes.empty());
}

TEST_F(LaunchGameTest, ReadOnlyBaseq2FailsToCreateTheScriptAndStartsNothing) {
    WriteFakeGame(game_, "game");
    StoreLocation(game_);
    ::chmod(baseq2_.c_str(), 0555);
    const auto& keys = keys_;
    const std::string baseq2 = baseq2_;
    // Root writes through mode 0555, so the body needs a user without those powers. It gathers its
    // findings as text and returns them.
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        testsupport::Findings findings;
        for (const bool closeOnExit : {false, true}) {
            findings.Check("launch", FailureOf([&] { LaunchGame(Inputs(closeOnExit)); }),
                           "Cannot create file kestrix.tmp");
            findings.Check("store closed", keys.OpenHandles(), 0u);
            findings.Check("boxes", forms::memory::Memory().Boxes.size(), 0u);
            // The script fails after the change into baseq2, and that change is not undone. The
            // second pass therefore starts from baseq2, which does no harm because the stored
            // location is absolute.
            findings.Check("current folder", os::CurrentFolder(), std::filesystem::canonical(baseq2).string());
        }
        return findings.Text();
    });
    EXPECT_FALSE(Exists(baseq2_ + "/kestrix.tmp"));
    EXPECT_FALSE(Started("game"));
    EXPECT_FALSE(Started("elsewhere"));
}

// The OS layer's program start, below the launch.
class GameProcessTest : public LaunchGameTest {};

TEST_F(GameProcessTest, StartAndWaitGivesTheExitStatusAndSplitsTheCommandLineAtBlanks) {
    WriteFakeGame(game_, "game");
    ASSERT_EQ(::chdir(game_.c_str()), 0);
    EXPECT_TRUE(os::ProgramExists("quake2"));
    EXPECT_FALSE(os::ProgramExists("quake2.exe"));
    // Leading, doubled and trailing blanks yield no empty arguments: the script sees exactly one,
    // two and three. The result is its exit status, 7.
    EXPECT_EQ(os::StartAndWait("quake2", "  one  two three "), 7);
    EXPECT_EQ(Record("game"), "./quake2\none\ntwo\nthree\n" + std::filesystem::canonical(game_).string() + "\n");
}

TEST_F(GameProcessTest, GameGetsDefaultSignalsAndNoneOfTheLaunchersDescriptors) {
    // Ignored and blocked signals survive an exec, and so do descriptors without close-on-exec.
    WriteFileBytes(game_ + "/quake2",
                   "#!/bin/sh\n{ grep -E '^Sig(Ign|Blk):' /proc/self/status;"
                   " [ -e /proc/self/fd/$1 ] && echo inherited; } > '" + records_ + "/signals'\nexit 0\n",
                   0755);
    // The signal settings, the extra descriptor and the folder change stay in the child and cannot
    // disturb later tests.
    const auto outcome = testsupport::RunInChild([&] {
        ::signal(SIGPIPE, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        // dup2 leaves the copy without close-on-exec, so it would survive into the game unless the
        // start closes it. The number is passed as $1 so that the script knows which descriptor to
        // look for.
        const int inherited = 57;
        if (::dup2(::open("/dev/null", O_RDONLY), inherited) != inherited) return std::string("dup2 failed");
        if (::chdir(game_.c_str()) != 0) return std::string("chdir failed");
        const int status = os::StartAndWait("quake2", " " + std::to_string(inherited));
        return status == 0 ? std::string() : "status " + std::to_string(status);
    });
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Report, "");
    // Signals 1 to 31 are the standard ones; glibc keeps its own from 32 on as it likes.
    const std::string record = Record("signals");
    // Each line is 8 characters of label and tab, 16 hex digits and a newline, 25 in all, so two
    // make 50. An inherited descriptor would add the line "inherited" and spoil the length.
    ASSERT_EQ(record.size(), 50u) << record;
    EXPECT_EQ(record.substr(0, 8) + record.substr(25, 8), "SigBlk:\tSigIgn:\t") << record;
    // Takes the low 8 hex digits of the mask, at 8 + 8 = 16 here and 25 + 16 = 41 for the second
    // line. Bit n - 1 stands for signal n, so 0x7fffffff covers signals 1 to 31.
    EXPECT_EQ(std::stoul(record.substr(16, 8), nullptr, 16) & 0x7fffffffu, 0u) << record;
    EXPECT_EQ(std::stoul(record.substr(41, 8), nullptr, 16) & 0x7fffffffu, 0u) << record;
}

TEST_F(GameProcessTest, ProgramIsNeverLookedUpOnThePath) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string previous = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (elsewhere_ + ":" + previous).c_str(), 1);
    ASSERT_EQ(::chdir(game_.c_str()), 0);
    const int started = os::StartAndWait("quake2", kGameCommandLine);
    const int exited = os::StartAndExit("quake2", kGameCommandLine);  // returns: nothing to start
    ::setenv("PATH", previous.c_str(), 1);
    // No exit status can be -1, as they run from 0 to 255, so this value means that nothing was
    // started.
    EXPECT_EQ(started, -1);
    EXPECT_EQ(exited, -1);
    EXPECT_FALSE(Started("elsewhere"));
}

}  // namespace
}  // namespace kestrix
