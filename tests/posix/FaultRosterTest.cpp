// Roster editor and readme viewer faults: odd, huge and unreadable files, a full disk, a mod folder that goes away.
#include <filesystem>

#include "tests/posix/FaultFixture.h"

namespace kestrix::fault {
namespace {

// The path counts from the test's own root: PathOf turns it into a full path, and ChangedSince
// lists a changed roster under this same string, so it can stand in an expected list as it is.
constexpr char kRoster[] = "game/tavrin/bot.cfg";

// Every byte from 1 to 255 but the line-end bytes, then a CR LF: a binary text that loads and
// saves unchanged.
std::string BinaryText() {
    std::string bytes;
    // b is an int because a char counter could not hold 256 and the loop would not end. Skipping
    // CR and LF leaves 253 bytes, and the closing CR LF makes 255. Zero is left out since the
    // editor and the viewer show only the text before a zero byte.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    return bytes + "\r\n";
}
// About 16 MB of roster lines.
std::string HugeText() {
    std::string bytes;
    bytes.reserve(16u << 20);
    // The size is tested before a line is added, so the text ends on a whole line and may pass
    // 16,777,216 bytes by less than one line.
    for (int i = 0; bytes.size() < (16u << 20); ++i) bytes += "bot" + std::to_string(i) + " skill 3 \"Player\"\r\n";
    return bytes;
}

class FaultRosterTest : public FaultTest {
protected:
    void SetUp() override {
        FaultTest::SetUp();
        // The folders are made from the top down, and game_ must be set before it is stored as the
        // program's location.
        game_ = MakeFolder("game");
        mod_ = MakeFolder("game/tavrin");
        StoreLocationByProgram(game_);
    }
    // Clicks a menu of the running program, so it belongs inside a Run session. Once it returns,
    // the tests expect Memo1 to hold the roster, so bot.cfg must be in place before the call.
    static void OpenEditor() { ClickMenu("EditBots1"); }

    std::string game_;
    // Full path of the mod folder. The refusal messages quote it, so the expected boxes are built
    // from it.
    std::string mod_;
};

// A row without Typed updates the text just as it was loaded, so its Written shows what a load
// followed by a save does to the bytes.
struct RosterCase {
    const char* Label;
    // Called when nothing stands at the roster path any more, so it can make a file, a folder or a
    // pipe there, or leave the path empty.
    std::function<void(const std::string& roster)> Make;
    RunAs How;
    std::optional<std::string> Typed;  // what the user types before "Update Bot.cfg", if anything
    // The boxes of the whole run in order: those of the load come before those of the update.
    Boxes Shown;
    std::optional<std::string> Written;  // bot.cfg after the update; nullopt: as it was
    bool StaysOpen;                      // the editor after the update
};

TEST_F(FaultRosterTest, OddRostersRoundTripOrAreRefusedAndNoOtherFileChanges) {
    // The inner lambda copies the bytes and the mode, because it is called in the loop below, long
    // after the arguments of file() are gone.
    const auto file = [](std::string bytes, mode_t mode = 0644) {
        return [bytes, mode](const std::string& roster) { WriteFileBytes(roster, bytes, mode); };
    };
    const std::string huge = HugeText();
    const std::string cannotCreate = ErrorBox("Cannot create file bot.cfg");
    const std::string cannotOpen = ErrorBox("Cannot open file bot.cfg");
    // A missing roster fails to open but can be created by the update, while a folder or a pipe in
    // its place fails both ways and leaves the editor open. The zero-byte text needs its length of
    // 12 (7 letters and a space, CR LF, three more bytes), or the string would end at the zero.
    // Line ends come back as CR LF, but a last line without one gets none: "bot one\nbot two"
    // becomes "bot one\r\nbot two".
    const RosterCase cases[] = {
        {"missing", [](const std::string&) {}, RunAs::ThisProcess, "new bot\r\n", {cannotOpen}, "new bot\r\n", false},
        {"a folder",
         [](const std::string& roster) { ::mkdir(roster.c_str(), 0755); },
         RunAs::ThisProcess,
         "new bot",
         {cannotOpen, cannotCreate},
         std::nullopt,
         true},
        {"a pipe",
         [](const std::string& roster) { ::mkfifo(roster.c_str(), 0644); },
         RunAs::ThisProcess,
         "new bot",
         {cannotOpen, cannotCreate},
         std::nullopt,
         true},
        {"read-only", file("old bot\r\n", 0444), RunAs::Unprivileged, "new bot", {cannotCreate}, std::nullopt, true},
        {"16 MB", file(huge), RunAs::ThisProcess, std::nullopt, {}, huge, false},
        {"binary", file(BinaryText()), RunAs::ThisProcess, std::nullopt, {}, BinaryText(), false},
        {"binary with a zero byte",
         file(std::string("bot one\r\n\0\x01\x02", 12)),
         RunAs::ThisProcess,
         std::nullopt,
         {OwnBox("bot.cfg holds a zero byte, so the editor shows only the text before it. Nothing was written.")},
         std::nullopt,
         true},
        {"Latin-1",
         file("R\xe9my \xe0 \xff\r\n"),
         RunAs::ThisProcess,
         std::nullopt,
         {},
         "R\xe9my \xe0 \xff\r\n",
         false},
        {"UTF-8",
         file("R\xc3\xa9my \xe2\x82\xac\r\n"),
         RunAs::ThisProcess,
         std::nullopt,
         {},
         "R\xc3\xa9my \xe2\x82\xac\r\n",
         false},
        {"CR-only line ends",
         file("bot one\rbot two\r"),
         RunAs::ThisProcess,
         std::nullopt,
         {},
         "bot one\r\nbot two\r\n",
         false},
        {"LF-only line ends",
         file("bot one\nbot two"),
         RunAs::ThisProcess,
         std::nullopt,
         {},
         "bot one\r\nbot two",
         false},
    };
    GiveToUnprivileged(Dir() + "/config");
    ::chmod(mod_.c_str(), 0777);  // the unprivileged user may write there, so only the file's mode refuses
    const std::string roster = PathOf(kRoster);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // The row before may have left a folder here, which a plain unlink would not remove. A
        // path that does not exist is no error for remove_all.
        std::filesystem::remove_all(roster);
        c.Make(roster);
        // Only a regular file is read back: opening a pipe for reading would block with no writer
        // at the other end. For the missing, folder and pipe rows old stays empty.
        const bool wasFile = std::filesystem::is_regular_file(roster);
        const std::string old = wasFile ? ReadFileBytes(roster) : std::string();
        // Taken after Make, so that what the row itself sets up does not count as a change by the
        // program.
        const Snapshot before = TakeSnapshot();
        const Outcome outcome = Run(
            [&](Findings& findings) {
                OpenEditor();
                if (c.Typed) EditBots->Memo1->UserType(*c.Typed);
                EditBots->Button2->UserClick();
                findings.Check("editor open", EditBots->Visible(), c.StaysOpen);
                ExitProgram(findings);
            },
            c.How);
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(outcome.Shown, c.Shown);
        // A row without Written expects the old bytes: the read-only one must still hold "old
        // bot\r\n". Where there was no file and none is expected, both sides of the comparison
        // below are empty.
        const std::string expected = c.Written.value_or(old);
        const bool isFile = std::filesystem::is_regular_file(roster);
        EXPECT_EQ(isFile, wasFile || c.Written.has_value());
        // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both texts on a
        // failure, up to 16 MB each.
        EXPECT_TRUE((isFile ? ReadFileBytes(roster) : std::string()) == expected) << "bot.cfg holds other bytes";
        // Being saved is not enough to count as changed. The 16 MB row gets back the bytes it had,
        // so the list must be empty; the CR-only row gets other bytes and the missing one a new
        // file, so both list kRoster.
        const bool changed = c.Written.has_value() && (!wasFile || expected != old);
        EXPECT_EQ(ChangedSince(before), changed ? std::vector<std::string>{kRoster} : std::vector<std::string>{});
    }
}

TEST_F(FaultRosterTest, AFullDiskWhileSavingKeepsTheOldRoster) {
    FullDisk disk(PathOf("disk"));
    // Filling the disk makes this file, which would otherwise show up as a change.
    IgnoreInSnapshots(std::string("disk/") + FullDisk::kFiller);
    const std::string game = MakeFolder("disk/game");
    WriteFileBytes(MakeFolder("disk/game/tavrin") + "/bot.cfg", "old roster\r\n");
    // Replaces the location that SetUp stored, so the editor works on the roster of the small
    // disk.
    StoreLocationByProgram(game);
    const Snapshot before = TakeSnapshot();
    const Outcome outcome = Run(
        [&](Findings& findings) {
            OpenEditor();
            // The new text is far longer than the 12 bytes of the old roster, so the save needs
            // room that the old file does not already take up.
            EditBots->Memo1->UserType(std::string(8192, 'b'));
            // The disk fills up only after the load, so the save is the step that meets the lack
            // of space.
            disk.Fill();
            EditBots->Button2->UserClick();
            findings.Check("editor open", EditBots->Visible(), true);
            ExitProgram(findings);
        },
        RunAs::Child);
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{ErrorBox("Stream write error")}) << disk.How();
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{}) << disk.How();
}

struct GoneCase {
    const char* Label;
    std::function<void(const std::string& game, const std::string& mod)> Remove;
    std::string Why;  // the folder-change message
};

TEST_F(FaultRosterTest, AModFolderRemovedBetweenLoadAndSaveGetsNothingWritten) {
    // The message tells the cases apart: a missing last folder is "File not found", while a
    // missing parent or a file standing where the folder should be is "Invalid filename".
    const GoneCase cases[] = {
        {"mod folder removed", [](const std::string&, const std::string& mod) { std::filesystem::remove_all(mod); },
         "File not found"},
        {"game directory removed",
         [](const std::string& game, const std::string&) { std::filesystem::remove_all(game); }, "Invalid filename"},
        {"mod folder replaced by a file",
         [](const std::string&, const std::string& mod) {
             std::filesystem::remove_all(mod);
             WriteFileBytes(mod, "not a folder");
         },
         "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Made again for each row, because every Remove takes the folder and its roster away.
        MakeFolder("game/tavrin");
        WriteFileBytes(PathOf(kRoster), "old roster\r\n");
        // Filled inside the run, after the removal, and read when the run is over. Comparing with
        // this moment leaves out the removal itself and shows just what the save did.
        Snapshot removed;
        const Outcome outcome = Run([&](Findings& findings) {
            OpenEditor();
            findings.Check("loaded", EditBots->Memo1->Text(), std::string("old roster\r\n"));
            EditBots->Memo1->UserType("edited roster\r\n");
            c.Remove(game_, mod_);
            removed = TakeSnapshot();
            EditBots->Button2->UserClick();
            findings.Check("editor open", EditBots->Visible(), true);
            // UserType replaces the loaded text, so the memo must hold the edit alone, and a
            // refused save must not clear it.
            findings.Check("edits kept", EditBots->Memo1->Text(), std::string("edited roster\r\n"));
            ExitProgram(findings);
        });
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(outcome.Shown, Boxes{OwnBox("Cannot enter " + mod_ + ": " + c.Why + ". Nothing was written.")});
        EXPECT_EQ(ChangedSince(removed), std::vector<std::string>{});
        // Brings the game folder back after the row that removed it, then clears whatever stands
        // at mod_, folder or plain file, so that the next row can make the folder anew whatever
        // the order of the rows.
        MakeFolder("game");
        std::filesystem::remove_all(mod_);
    }
}

struct SwitchCase {
    const char* Label;
    RunAs How;
    bool Switched;  // the link turned to the player's other file between load and save
};

// The player linked the roster to one of their own; another user who may write the mod folder
// points the link at any other file of the player's while the editor is open.
TEST_F(FaultRosterTest, ALinkSwitchedBetweenLoadAndSaveGetsNothingWrittenAnUnchangedOneIsWrittenThrough) {
    // Both users run both cases. The unchanged rows show that a link as such is accepted, so the
    // refusal in the other two comes from the switch.
    const SwitchCase cases[] = {
        {"unchanged, as root", RunAs::ThisProcess, false},
        {"switched, as root", RunAs::ThisProcess, true},
        {"unchanged, as a player", RunAs::Unprivileged, false},
        {"switched, as a player", RunAs::Unprivileged, true},
    };
    GiveToUnprivileged(Dir() + "/config");
    ::chmod(mod_.c_str(), 0777);
    const std::string roster = PathOf(kRoster);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        std::filesystem::remove_all(PathOf("shared"));
        std::filesystem::remove_all(PathOf("home"));
        const std::string linked = MakeFolder("shared") + "/roster.cfg";
        const std::string victim = MakeFolder("home") + "/authorized_keys";
        WriteFileBytes(linked, "linked roster\r\n");
        WriteFileBytes(victim, "ssh-ed25519 AAAA the player's key\n", 0600);
        // The player must own both files when the run is theirs. Otherwise the victim's mode 0600
        // alone would stop the write, and the row would pass without the switch being noticed.
        if (c.How == RunAs::Unprivileged) {
            GiveToUnprivileged(PathOf("shared"));
            GiveToUnprivileged(PathOf("home"));
        }
        // Removes the link and not the file it points to. It has to go first, since symlink fails
        // on a name that exists.
        std::filesystem::remove(roster);
        ASSERT_EQ(::symlink(linked.c_str(), roster.c_str()), 0);
        const Snapshot before = TakeSnapshot();
        const Outcome outcome = Run(
            [&](Findings& findings) {
                OpenEditor();
                findings.Check("loaded", EditBots->Memo1->Text(), std::string("linked roster\r\n"));
                EditBots->Memo1->UserType("edited roster\r\n");
                if (c.Switched) {
                    // Both results are checked, because a switch that failed would leave the old
                    // link in place and the save would rightly go through. For the player's run
                    // this works since mod_ has mode 0777.
                    findings.Check("switched", ::unlink(roster.c_str()) == 0 &&
                                                   ::symlink(victim.c_str(), roster.c_str()) == 0, true);
                }
                EditBots->Button2->UserClick();
                findings.Check("editor open", EditBots->Visible(), c.Switched);
                if (c.Switched) findings.Check("edit kept", EditBots->Memo1->Text(), std::string("edited roster\r\n"));
                ExitProgram(findings);
            },
            c.How);
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(ReadFileBytes(victim), "ssh-ed25519 AAAA the player's key\n");
        if (c.Switched) {
            EXPECT_EQ(outcome.Shown,
                      Boxes{OwnBox("bot.cfg in " + mod_ + " was changed since it was loaded. Nothing was written.")});
            // Only the link itself, which the other user turned.
            EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kRoster});
        } else {
            EXPECT_EQ(outcome.Shown, Boxes{});
            EXPECT_EQ(ReadFileBytes(linked), "edited roster\r\n");
            // The change is listed under the linked file and not under kRoster: the save went
            // through the link and left the link in place.
            EXPECT_EQ(ChangedSince(before), std::vector<std::string>{"shared/roster.cfg"});
        }
    }
}

struct RewriteCase {
    const char* Label;
    std::function<void(const std::string& roster)> Between;  // another program, while the editor is open
    bool Refused;
};

// A text editor saves in place: the file stays the same file, only its bytes and times change,
// and what it wrote must not be lost under the editor's older text.
TEST_F(FaultRosterTest, ARosterRewrittenInPlaceWhileTheEditorIsOpenIsNotOverwritten) {
    const auto rewrite = [](std::string bytes, bool later) {
        return [bytes, later](const std::string& roster) {
            // The times are read before the write, which sets a new modification time.
            struct stat before;
            ::stat(roster.c_str(), &before);
            WriteFileBytes(roster, bytes);  // truncates and writes the same inode
            // Without this the file keeps the time of the write itself. With it, a roster last
            // modified at second 100 is dated 102, with its access time put back.
            if (later) {
                // An edit made seconds after the load, not within the clock's tick.
                const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 2, before.st_mtim.tv_nsec}};
                ::utimensat(AT_FDCWD, roster.c_str(), times, 0);
            }
        };
    };
    // "OLD ROSTER\r\n" has the same 12 bytes in length as the loaded text, so its size gives
    // nothing away; the other rewrite has 20 bytes. The untouched row shows that an ordinary save
    // still goes through.
    const RewriteCase cases[] = {
        {"untouched", [](const std::string&) {}, false},
        {"rewritten, another length", rewrite("bot1 skill 5 \"Ace\"\r\n", false), true},
        {"rewritten, the same length, later", rewrite("OLD ROSTER\r\n", true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string roster = PathOf(kRoster);
        WriteFileBytes(roster, "old roster\r\n");
        std::string other;
        const Outcome outcome = Run([&](Findings& findings) {
            OpenEditor();
            findings.Check("loaded", EditBots->Memo1->Text(), std::string("old roster\r\n"));
            EditBots->Memo1->UserType("edited roster\r\n");
            c.Between(roster);
            // Read before the update is pressed, so that the check after the run compares with
            // what the other program wrote.
            other = ReadFileBytes(roster);
            EditBots->Button2->UserClick();
            findings.Check("editor open", EditBots->Visible(), c.Refused);
            if (c.Refused) findings.Check("edit kept", EditBots->Memo1->Text(), std::string("edited roster\r\n"));
            ExitProgram(findings);
        });
        EXPECT_EQ(outcome.Findings, "");
        if (c.Refused) {
            EXPECT_EQ(outcome.Shown,
                      Boxes{OwnBox("bot.cfg in " + mod_ + " was changed since it was loaded. Nothing was written.")});
            EXPECT_EQ(ReadFileBytes(roster), other);
        } else {
            EXPECT_EQ(outcome.Shown, Boxes{});
            EXPECT_EQ(ReadFileBytes(roster), "edited roster\r\n");
        }
    }
}

struct ReadmeCase {
    const char* Label;
    std::optional<std::string> Bytes;  // nullopt: no readme.txt
    // Covers both showings, so a missing file gives the same box twice.
    Boxes Shown;
    std::string Memo;  // the viewer's text at the second showing
};

TEST_F(FaultRosterTest, OddReadmesAreShownOrReportedAndNeverWritten) {
    const std::string huge = HugeText();
    // An empty string makes an empty file, which clears the typed text, while nullopt makes none
    // and the text stays. The binary tail is given its length of 20 to keep its leading zero byte;
    // the viewer stops there without a box, unlike the roster editor's update.
    const ReadmeCase cases[] = {
        {"missing",
         std::nullopt,
         {ErrorBox("Cannot open file readme.txt"), ErrorBox("Cannot open file readme.txt")},
         "typed by the user"},
        {"empty", std::string(), {}, ""},
        {"binary", BinaryText() + std::string("\0after the zero byte", 20), {}, BinaryText()},
        {"16 MB", huge, {}, huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string readme = mod_ + "/readme.txt";
        std::filesystem::remove(readme);
        if (c.Bytes) WriteFileBytes(readme, *c.Bytes);
        const Snapshot before = TakeSnapshot();
        std::string memo;
        const Outcome outcome = Run([&](Findings& findings) {
            // What the user typed into the viewer stays only where no file replaces it.
            ClickMenu("MorvanelReadme1");
            MorvanelReadMeForm->Memo1->UserType("typed by the user");
            // Ends the first showing, so that the next menu click is a second one and reads the
            // file again over the typed text.
            MorvanelReadMeForm->Button1->UserClick();
            ClickMenu("MorvanelReadme1");
            findings.Check("viewer open", MorvanelReadMeForm->Visible(), true);
            memo = MorvanelReadMeForm->Memo1->Text();
            ExitProgram(findings);
        });
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(outcome.Shown, c.Shown);
        EXPECT_TRUE(memo == c.Memo) << "the viewer shows " << memo.size() << " other bytes";
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kestrix::fault
