// Launch faults: a baseq2 folder it cannot use, a full disk, hostile texts, game programs that fail or keep running.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "tests/posix/FaultFixture.h"

namespace kestrix::fault {
namespace {

// Drives the launcher through launches that go wrong or are hard to judge, and checks the boxes
// shown, whether the fake game ran and which files changed. A typical test prepares the game
// folder, takes a snapshot, lets a session click Launch and File > Exit, then compares the outcome
// and the snapshot. The fake game's record file is the evidence that a process started, so a
// record from an earlier launch has to be deleted before the next one is judged. Sessions note
// problems in their findings instead of asserting, because a session may run in a child process
// whose results come back as text.
constexpr char kScript[] = "game/baseq2/kestrix.tmp";

class FaultLaunchTest : public FaultTest {
protected:
    // The base set-up must come first, since it creates the temporary folder, the records folder
    // and the settings store used here. The location is stored by a full run of the program, so
    // each test starts with a valid location and with no game record.
    void SetUp() override {
        FaultTest::SetUp();
        game_ = MakeFolder("game");
        MakeFolder("game/baseq2");
        WriteFakeGame(game_);
        StoreLocationByProgram(game_);
    }
    // Unless "close on exit" is ticked, the click returns only after the game has ended, so a
    // session can check Started() on the next line.
    static void Launch() { MapBox->Button1->UserClick(); }

    std::string game_;
};

struct FolderCase {
    const char* Label;
    std::function<void(const std::string& baseq2)> Make;
    RunAs How;
    std::string Shown;
};

TEST_F(FaultLaunchTest, ABaseq2FolderThatCannotTakeTheScriptStartsNothingAndChangesNothing) {
    const std::string baseq2 = game_ + "/baseq2";
    // The game program is there: the message names what is missing instead.
    const std::string noBaseq2 = OwnBox("There is no baseq2 folder in " + game_ + ".");
    const FolderCase cases[] = {
        {"read-only", [](const std::string& folder) { ::chmod(folder.c_str(), 0555); }, RunAs::Unprivileged,
         ErrorBox("Cannot create file kestrix.tmp")},
        // Shared the usual way: anyone may add files, only their owner may replace them.
        {"sticky, another user's script there that anyone may write",
         [](const std::string& folder) {
             ::chmod(folder.c_str(), 01777);
             WriteFileBytes(folder + "/kestrix.tmp", "another user's script\r\n", 0666);
         },
         RunAs::Unprivileged, ErrorBox("Cannot create file kestrix.tmp")},
        {"another user's, without access for others", [](const std::string& folder) { ::chmod(folder.c_str(), 0700); },
         RunAs::Unprivileged, OwnBox("Cannot enter " + baseq2 + ": File access denied. Nothing was started.")},
        {"missing", [](const std::string& folder) { ::rmdir(folder.c_str()); }, RunAs::ThisProcess, noBaseq2},
        {"a file in its place",
         [](const std::string& folder) {
             ::rmdir(folder.c_str());
             WriteFileBytes(folder, "not a folder");
         },
         RunAs::ThisProcess, noBaseq2},
    };
    GiveToUnprivileged(Dir() + "/config");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        std::filesystem::remove_all(baseq2);
        MakeFolder("game/baseq2");
        c.Make(baseq2);
        const Snapshot before = TakeSnapshot();
        const Outcome outcome = Run(
            [](Findings& findings) {
                Launch();
                ExitProgram(findings);
            },
            c.How);
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(outcome.Shown, Boxes{c.Shown});
        EXPECT_FALSE(Started());
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    }
}

// The run has to be a child: where no tmpfs can be mounted, Fill sets the file size limit of its
// own process to 0, which would stop the test process from writing files too.
TEST_F(FaultLaunchTest, AFullDiskFailsTheScriptAndStartsNothing) {
    FullDisk disk(PathOf("disk"));
    // The filler appears only after the first snapshot, so without this it would be reported as a
    // change.
    IgnoreInSnapshots(std::string("disk/") + FullDisk::kFiller);
    const std::string game = MakeFolder("disk/game");
    MakeFolder("disk/game/baseq2");
    WriteFileBytes(game + "/baseq2/kestrix.tmp", "the last launch's script\r\n");
    WriteFakeGame(game);
    // Replaces the location stored in SetUp with the one on the small disk. It must happen before
    // the snapshot, because it rewrites the settings file, and before the disk is full.
    StoreLocationByProgram(game);
    const Snapshot before = TakeSnapshot();
    const Outcome outcome = Run(
        [&](Findings& findings) {
            // Filled only once the main loop runs, so start-up is unaffected and the launch is the
            // first step to meet the full disk.
            disk.Fill();
            Launch();
            ExitProgram(findings);
        },
        RunAs::Child);
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{ErrorBox("Stream write error")}) << disk.How();
    EXPECT_FALSE(Started());
    // The old script stays whole and no temporary file is left.
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
}

// Where a hostile text enters the script: typed as the map name, or stored by hand under a
// value that a launch with "Use DM Flags" inserts verbatim.
struct Source {
    const char* Name;  // as the refusal names it
    const char* Keyword;
    const char* Value;  // nullptr: the map name
};
const Source kSources[] = {
    {"the map name", "map ", nullptr},
    {"the stored value Total", "dmflags ", Value::Total},
    {"the stored value Fragbar", "fraglimit ", Value::Fragbar},
    {"the stored value Timebar", "timelimit ", Value::Timebar},
};

struct TextCase {
    const char* Label;
    std::string Text;
    std::string Refusal;  // the message after the source's name; empty: accepted
};

TEST_F(FaultLaunchTest, HostileTextsAreRefusedAndEightBitTextsWrittenVerbatim) {
    const std::string command = ", which the game would read as a separate command.";
    const std::string comment = ", which the game's console would read as a comment or a line join.";
    const TextCase texts[] = {
        {"semicolon", "q2dm1;quit", " contains \";\"" + command},
        {"quote", "q2dm1\" ; quit \"", " contains a double quote, which makes the game drop the line or the rest of it."},
        {"line break", "q2dm1\nquit", " contains a line break" + command},
        // Blanks to the game, as a space is.
        {"escape byte", "q2dm1\x1b[2J", ""},
        {"tab", "q2dm1\tquit", ""},
        {"4 KB of text", std::string(4096, 'k'),
         " would make its line longer than 1,000 characters, and the game would run the rest as a separate command."},
        {"comment opened", "0 /*", " contains \"/*\"" + comment},
        {"comment closed", "*/echo INJECTED", " contains \"*/\"" + comment},
        {"line join", "532 \\", " contains a \"\\\" at its end" + comment},
        {"8-bit bytes", "caf\xe9\xa0\xff\x80", ""},
        {"blanks and DEL", "q2dm1 extra\x7fword", ""},
    };
    for (const auto& source : kSources) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(source.Name) + ", " + t.Label);
            std::filesystem::remove(PathOf(kScript));
            std::filesystem::remove(RecordsFolder() + "/game");
            const Snapshot before = TakeSnapshot();
            bool startedAtFirst = true;
            std::string scriptAtFirst;
            const Outcome outcome = Run([&](Findings& findings) {
                if (source.Value) {
                    MapBox->Enabledmflags->UserToggle();
                    ClickMenu("GameplaySettings1");
                    Gameplaysettings->Fragcheckbox->UserToggle();
                    Gameplaysettings->Timecheckbox->UserToggle();
                    Gameplaysettings->Cancelbutton->UserClick();
                    // Edited by hand while the program runs, after the start-up reset.
                    auto key = os::UserKeyStore().OpenOrCreate(kSettingsKeyPath);
                    key->SetString(source.Value, t.Text);
                    key->Close();
                } else {
                    MapBox->MapBox->UserType(t.Text);
                }
                Launch();
                startedAtFirst = Started();
                scriptAtFirst = ReadFileBytes(PathOf(kScript));
                std::filesystem::remove(RecordsFolder() + "/game");
                // The launcher carries on: with the text mended (back to its reset text, so
                // that the store ends as it began), the next launch runs.
                if (source.Value) {
                    auto key = os::UserKeyStore().OpenOrCreate(kSettingsKeyPath);
                    key->SetString(source.Value, "0");
                    key->Close();
                } else {
                    MapBox->MapBox->UserType("q2dm2");
                }
                Launch();
                findings.Check("started by the second launch", Started(), true);
                ExitProgram(findings);
            });
            EXPECT_EQ(outcome.Findings, "");
            const std::string line = source.Keyword + t.Text + "\r\n";
            if (!t.Refusal.empty()) {
                EXPECT_EQ(outcome.Shown, Boxes{OwnBox(std::string("Cannot launch: ") + source.Name + t.Refusal)});
                EXPECT_FALSE(startedAtFirst);
                EXPECT_EQ(scriptAtFirst, "");
            } else {
                EXPECT_EQ(outcome.Shown, Boxes{});
                EXPECT_TRUE(startedAtFirst);
                EXPECT_NE(scriptAtFirst.find("\r\n" + line), std::string::npos) << scriptAtFirst;
            }
            EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kScript});
        }
    }
}

struct GameCase {
    const char* Label;
    std::function<void()> Make;  // puts the game program in place
    bool Starts;                 // a process is created (and records that it ran)
};

// Six programs are each tried with and without "close on exit". The two that do start write their
// record before they exit or kill themselves, so their bad ending must not be taken for a failed
// start.
TEST_F(FaultLaunchTest, AGameThatCannotStartIsReportedAndOneThatEndsAtOnceIsNot) {
    const std::string program = game_ + "/quake2";
    const GameCase cases[] = {
        {"present but not executable", [&] { WriteFakeGame(game_, "game", 0, "", 0644); }, false},
        {"a folder of its name",
         [&] {
             std::filesystem::remove(program);
             std::filesystem::create_directory(program);
         },
         false},
        {"a script whose interpreter is missing", [&] { WriteFileBytes(program, "#!/no/such/shell\n", 0755); }, false},
        {"an empty file marked executable", [&] { WriteFileBytes(program, "", 0755); }, false},
        {"exits at once with status 3", [&] { WriteFakeGame(game_, "game", 3); }, true},
        {"killed at once by a signal", [&] { WriteFakeGame(game_, "game", 0, "kill -9 $$\n"); }, true},
    };
    for (const auto& c : cases) {
        for (const bool closeOnExit : {false, true}) {
            SCOPED_TRACE(std::string(c.Label) + (closeOnExit ? ", close on exit" : ", wait"));
            // remove_all rather than remove, because one case leaves a folder under the program's
            // name.
            std::filesystem::remove_all(program);
            std::filesystem::remove(PathOf(kScript));
            std::filesystem::remove(RecordsFolder() + "/game");
            c.Make();
            const Snapshot before = TakeSnapshot();
            // In a child: a start-and-exit that starts the game ends the program's process.
            const Outcome outcome = Run(
                [&](Findings& findings) {
                    if (closeOnExit) MapBox->CloseonExit->UserToggle();
                    Launch();
                    // Only a start-and-wait, or a start that failed, comes back here.
                    findings.Check("started", Started(), c.Starts);
                    // Without this the first launch's record would satisfy the check after the
                    // second.
                    std::filesystem::remove(RecordsFolder() + "/game");
                    Launch();
                    findings.Check("started again", Started(), c.Starts);
                    ExitProgram(findings);
                },
                RunAs::Child);
            ASSERT_TRUE(outcome.Ran) << outcome.Why;
            EXPECT_EQ(outcome.Findings, "");
            // Only a game that started with "close on exit" ends the program inside the session.
            // The child then sends no report, so the empty findings and boxes prove little, and
            // the record awaited below is the real evidence.
            const bool ended = c.Starts && closeOnExit;
            EXPECT_EQ(outcome.Vanished, ended);
            EXPECT_EQ(outcome.Status, 0);
            const Boxes cantFindTwice{CantFindBox(), CantFindBox()};
            // A failed start leaves the launcher open, so both launches show the box.
            EXPECT_EQ(outcome.Shown, c.Starts ? Boxes{} : cantFindTwice);
            if (ended) {
                // The program may be gone before the game has written its record, so this waits
                // for the file instead of looking once.
                EXPECT_TRUE(testsupport::WaitForFile(RecordsFolder() + "/game")) << "the game did not run";
            }
            // The script changes even when the game cannot start, since it is written before the
            // start is tried.
            EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kScript});
        }
    }
}

TEST_F(FaultLaunchTest, StartAndWaitReturnsWhenAGameThatKeepsRunningEnds) {
    const std::string release = RecordsFolder() + "/release";
    const std::string ended = RecordsFolder() + "/ended";
    // The shell blocks when it opens a pipe that has no writer, which keeps the game running until
    // the user thread opens the other end.
    ASSERT_EQ(::mkfifo(release.c_str(), 0666), 0);
    // Runs until it is told to end through the pipe, then says so.
    WriteFakeGame(game_, "game", 0, "read word < '" + release + "'\necho \"$word\" > '" + ended + "'\n");
    std::atomic<bool> launchReturned{false};
    // Starts as true so that the test fails if the game's record never appears and the thread
    // skips its check.
    bool returnedWhileRunning = true;
    const Outcome outcome = Run([&](Findings& findings) {
        // Launch blocks this thread while the game runs, so a second thread has to release the
        // game.
        std::thread user([&] {
            if (testsupport::WaitForFile(RecordsFolder() + "/game")) {
                // A launch that does not wait has long returned by now.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                returnedWhileRunning = launchReturned.load();
            }
            // Opening without blocking fails at once when no game is reading, so a game that never
            // started cannot hang the thread and the join below.
            const int pipe = ::open(release.c_str(), O_WRONLY | O_NONBLOCK);
            if (pipe >= 0) {
                (void)!::write(pipe, "bye\n", 4);
                ::close(pipe);
            }
        });
        Launch();
        launchReturned = true;
        user.join();
        findings.Check("the game had ended when the launch returned", ReadFileBytes(ended), std::string("bye\n"));
        ExitProgram(findings);
    });
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{});
    EXPECT_FALSE(returnedWhileRunning);
}

// Two players of one game folder: the other one's last script, closed to this player by the
// usual umask, is replaced by this player's launch, and the game starts.
TEST_F(FaultLaunchTest, AnotherPlayersScriptInASharedGameFolderIsReplaced) {
    const std::string baseq2 = game_ + "/baseq2";
    ::chmod(baseq2.c_str(), 0777);
    WriteFileBytes(PathOf(kScript), "the other player's script\r\n", 0644);
    GiveToUnprivileged(Dir() + "/config");
    const Snapshot before = TakeSnapshot();
    const Outcome outcome = Run(
        [](Findings& findings) {
            Launch();
            ExitProgram(findings);
        },
        RunAs::Unprivileged);
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{});
    EXPECT_TRUE(Started());
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kScript});
}

struct MeanwhileCase {
    const char* Label;
    int Copies;       // copies of the program launching at once from the one game folder
    bool Flipped;     // kestrix.tmp turned between a file and a link to a victim all along
    bool LookAlikes;  // baseq2 filled beforehand with names like the temporaries'
};

// What changes in the shared game folder while launches run: every launch writes its script
// and starts the game, and no file but the script changes.
TEST_F(FaultLaunchTest, WhileLaunchesRunTheGameFolderChangesOnlyTheScript) {
    constexpr int kLaunches = 300;
    const MeanwhileCase cases[] = {
        {"two copies launching", 2, false, false},
        {"kestrix.tmp flipped to a link and back", 1, true, false},
        {"look-alike temporaries planted", 1, false, true},
    };
    const std::string baseq2 = game_ + "/baseq2";
    const std::string script = PathOf(kScript);
    const std::string victim = MakeFolder("home") + "/.bashrc";
    WriteFileBytes(victim, "the player's shell setup\n", 0644);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        std::filesystem::remove_all(baseq2);
        MakeFolder("game/baseq2");
        std::vector<std::string> planted;
        if (c.LookAlikes) {
            for (std::uint32_t i = 0; i < 2000; ++i) {
                const std::string name = baseq2 + "/" + os::TemporaryNameOf("kestrix.tmp", i * 2654435761u);
                ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
            }
            const std::string looks[] = {"kestrix.tmp.tmp.backup", "kestrix.tmp.tmp.Ab12Cd", "kestrix.tmp.notes.txt"};
            for (const auto& name : looks) WriteFileBytes(baseq2 + "/" + name, "the user's " + name, 0644);
            ::mkdir((baseq2 + "/" + os::TemporaryNameOf("kestrix.tmp", 1)).c_str(), 0755);
            ::symlink(victim.c_str(), (baseq2 + "/" + os::TemporaryNameOf("kestrix.tmp", 2)).c_str());
        }
        WriteFileBytes(script, "old script\n");
        IgnoreInSnapshots(kScript);
        const Snapshot before = TakeSnapshot();
        const Session launches = [&](Findings& findings) {
            int failed = 0;
            for (int launch = 0; launch < kLaunches; ++launch) {
                Launch();
                if (!forms::memory::Memory().Boxes.empty()) ++failed;
            }
            findings.Check("launches with a box", failed, 0);
            ExitProgram(findings);
        };
        // Every copy is forked before the flipper's thread starts (see testsupport::StartChild).
        std::vector<testsupport::StartedChild> started;
        for (int i = 0; i < c.Copies; ++i) started.push_back(StartRun(launches, RunAs::Child));
        std::atomic<bool> running{true};
        std::thread flipper([&] {
            const std::string aside = baseq2 + "/flip";
            while (c.Flipped && running) {
                ::unlink(aside.c_str());
                ::symlink(victim.c_str(), aside.c_str());
                ::rename(aside.c_str(), script.c_str());  // now a link to the victim
                WriteFileBytes(aside, "planted\n");
                ::rename(aside.c_str(), script.c_str());  // and a file again
            }
        });
        std::vector<Outcome> outcomes(started.size());
        std::vector<std::thread> finishers;
        for (std::size_t i = 0; i < started.size(); ++i) {
            finishers.emplace_back([&, i] { outcomes[i] = FinishRun(started[i]); });
        }
        for (auto& finisher : finishers) finisher.join();
        running = false;
        flipper.join();
        for (const auto& outcome : outcomes) {
            ASSERT_TRUE(outcome.Ran) << outcome.Why;
            EXPECT_EQ(outcome.Findings, "");
            EXPECT_EQ(outcome.Shown, Boxes{});
        }
        EXPECT_EQ(ReadFileBytes(victim), "the player's shell setup\n");
        ::unlink((baseq2 + "/flip").c_str());
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
        EXPECT_TRUE(Started());
    }
}

}  // namespace
}  // namespace kestrix::fault
