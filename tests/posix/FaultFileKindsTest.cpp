// Hostile kinds of file where the program keeps its files: each kind met by each use that meets it, the whole program run.
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "tests/posix/FaultFixture.h"

namespace kestrix::fault {
namespace {

// What is planted where the use's file belongs. Outside files are the user's own, in
// "disk/outside": a link's or hard link's other end.
enum class Kind {
    // FullDisk and SizeLimit leave the file itself alone: the first acts through disk_ and the
    // fill step, the second through the resource limit handed to Run. The others are put on disk
    // by Plant.
    Missing, Regular, ReadOnly, LinkToRegular, LinkToFifo, LinkToDevice, LinkToFolder, DanglingLink, HardLink,
    Fifo, Folder, HugeSparse, FullDisk, SizeLimit,
    LeftoverTemporary,  // the file, and beside it the 20 MB temporary of a writer killed before its rename
};

// RosterRead and RosterSave share one file but differ in the user's actions, so a kind that spoils
// both loading and saving shows two boxes for RosterSave and one for RosterRead.
enum class Use { Store, RosterRead, RosterSave, Readme, Script };

// One row of the table: the file it concerns, what is planted there, the account the program runs
// under, and all that the run may show or alter. The last two fields have defaults, so a row names
// them only where it departs from a session that runs and starts no game.
struct KindCase {
    const char* Label;
    Use Where;
    Kind What;
    RunAs How;
    Boxes Shown;                        // "%s": the settings file's path, "%m": the mod folder
    // Compared whole with ChangedSince's result, so both the entries and their order count; an
    // empty list demands that nothing changed.
    std::vector<std::string> Changed;   // the entries that change, below the temporary folder
    bool SessionRuns = true;            // false: the start-up ends after the box
    bool Started = false;               // the game, for the script
};

// GoogleTest finds this by argument lookup and names a failing parameter by its label rather than
// dumping the bytes of the struct.
inline void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Label; }

// These paths are relative to the temporary folder, so the same constant serves PathOf when
// planting and the Changed lists when comparing.
constexpr char kSettings[] = "disk/config/kestrix/settings.reg";
constexpr char kRoster[] = "disk/game/tavrin/bot.cfg";
constexpr char kReadme[] = "disk/game/tavrin/readme.txt";
constexpr char kScript[] = "disk/game/baseq2/kestrix.tmp";
constexpr char kMine[] = "disk/outside/mine";
// Plant creates nothing here; the dangling link merely points to it. Its appearance among the
// changes therefore means that the program wrote through the link, as StoreDanglingLink expects.
constexpr char kNone[] = "disk/outside/none";

// Builds a complete game and configuration below "disk", then lets the test swap one file for the
// row's kind. The folders, the settings and the three text files are the same for each row, so
// differences in outcome come from the kind, the use and the account.
class FaultFileKindsTest : public FaultTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // The order matters: the small disk is mounted first, then the folders are made on it, then
    // the configuration folder is chosen, and only then does the program store its location there.
    void SetUp() override {
        FaultTest::SetUp();
        if (GetParam().What == Kind::FullDisk) {
            disk_ = std::make_unique<FullDisk>(PathOf("disk"));
            // The filler that uses up the space lies inside the watched tree and would otherwise
            // count as a change made by the program.
            IgnoreInSnapshots(std::string("disk/") + FullDisk::kFiller);
        }
        // Made after the mount, since mounting over "disk" would hide whatever the folder already
        // held.
        game_ = MakeFolder("disk/game");
        MakeFolder("disk/game/baseq2");
        MakeFolder("disk/game/tavrin");
        MakeFolder("disk/outside");
        WriteFakeGame(game_);
        UseConfigFolder(MakeFolder("disk/config"));
        // The settings file comes from this step, not from a WriteFileBytes like the other three,
        // so Plant finds one in the program's own format.
        StoreLocationByProgram(game_);
        // Each use's file as a user has it, before the kind takes its place.
        WriteFileBytes(PathOf(kRoster), "old bots\r\n");
        WriteFileBytes(PathOf(kReadme), "the readme\r\n");
        WriteFileBytes(PathOf(kScript), "the last launch's script\r\n");
        LimitChildRuns(20);
    }
    // The tmpfs goes before the temporary folder it is mounted in, which could not be removed under it.
    void TearDown() override {
        disk_.reset();
        FaultTest::TearDown();
    }

    // The absolute path that Plant replaces for a use. The switch covers each enumerator; the
    // return after it only satisfies the compiler.
    std::string FileOf(Use use) const {
        switch (use) {
        case Use::Store: return PathOf(kSettings);
        case Use::RosterRead:
        case Use::RosterSave: return PathOf(kRoster);
        case Use::Readme: return PathOf(kReadme);
        case Use::Script: return PathOf(kScript);
        }
        return {};
    }

    // Puts the kind where the file was (the file's bytes go to the user's own file of a link).
    void Plant(Kind kind, const std::string& path) {
        // Read before anything is removed, because the link kinds move these bytes to the user's
        // own file and the program must still find valid content through the link.
        const std::string old = ReadFileBytes(path);
        // The old entry has to go first: symlink, link, mkfifo and mkdir all fail with EEXIST on a
        // name that is taken. The makers return 0 on success, as those calls do, and errno
        // explains a failure.
        const auto replaceWith = [&](const std::function<int()>& make) {
            std::filesystem::remove(path);
            ASSERT_EQ(make(), 0) << std::strerror(errno);
        };
        switch (kind) {
        case Kind::Missing: std::filesystem::remove(path); break;
        // The ordinary file stays in place; for the last two the trouble starts only once the
        // program is running.
        case Kind::Regular:
        case Kind::FullDisk:
        case Kind::SizeLimit: break;
        // Permission bits do not stop root from writing, so the AsRoot rows, which expect the same
        // refusal as the AsUser rows, cannot be relying on the kernel's check of the file's mode.
        case Kind::ReadOnly: ::chmod(path.c_str(), 0444); break;
        case Kind::LinkToRegular:
            WriteFileBytes(PathOf(kMine), old, 0644);
            replaceWith([&] { return ::symlink(PathOf(kMine).c_str(), path.c_str()); });
            break;
        case Kind::LinkToFifo:
            // The pipe has no process at its other end, so a plain blocking open of it would wait.
            // The rows expect an error box or a replaced link instead.
            ASSERT_EQ(::mkfifo(PathOf("disk/outside/pipe").c_str(), 0644), 0);
            replaceWith([&] { return ::symlink(PathOf("disk/outside/pipe").c_str(), path.c_str()); });
            break;
        case Kind::LinkToDevice: replaceWith([&] { return ::symlink("/dev/null", path.c_str()); }); break;
        case Kind::LinkToFolder:
            MakeFolder("disk/outside/folder");
            replaceWith([&] { return ::symlink(PathOf("disk/outside/folder").c_str(), path.c_str()); });
            break;
        case Kind::DanglingLink: replaceWith([&] { return ::symlink(PathOf(kNone).c_str(), path.c_str()); }); break;
        // Both names share one inode. Writing in place would alter the user's file too, while
        // renaming a new file over the path leaves it as it was; the HardLink rows list only the
        // program's own path, which demands the latter.
        case Kind::HardLink:
            WriteFileBytes(PathOf(kMine), old, 0644);
            replaceWith([&] { return ::link(PathOf(kMine).c_str(), path.c_str()); });
            break;
        case Kind::Fifo: replaceWith([&] { return ::mkfifo(path.c_str(), 0644); }); break;
        case Kind::Folder: replaceWith([&] { return ::mkdir(path.c_str(), 0755); }); break;
        // The original file stays beside it. The size is 20 << 20 = 20,971,520 bytes, and the
        // suffix must match the one spelled out in the LeftoverTemporary rows, which expect this
        // entry to change as well.
        case Kind::LeftoverTemporary:
            WriteFileBytes(path + ".kestrix-tmp.0a1b2c3d", std::string(20u << 20, 'x'), 0600);
            break;
        // ftruncate extends the empty file to 2 << 30 = 2,147,483,648 bytes without writing data,
        // so it takes almost no disk space. The off_t operand keeps the shift from overflowing an
        // int. A failed open yields -1, which replaceWith reports.
        case Kind::HugeSparse:
            replaceWith([&] {
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
                const int made = fd >= 0 ? ::ftruncate(fd, off_t{2} << 30) : -1;
                if (fd >= 0) ::close(fd);
                return made;
            });
            break;
        }
    }

    std::string game_;
    // Null except for FullDisk, so it also tells the test whether there is a disk to fill.
    std::unique_ptr<FullDisk> disk_;
};

// The user's actions for each use, ending with File > Exit.
void Act(Use use, Findings& findings, const std::function<void()>& fill) {
    // Where fill is called decides which step meets the full disk: after start-up for the
    // settings, after the editor has loaded and been typed in for the roster, and just before the
    // launch for the script. The two reading uses do not call it.
    switch (use) {
    case Use::Store:
        fill();
        PressGameplayOk();
        break;
    case Use::RosterRead:
        ClickMenu("EditBots1");
        break;
    case Use::RosterSave:
        // Opening the editor loads the roster, so a kind that cannot be read shows its loading box
        // here, before the box from the save.
        ClickMenu("EditBots1");
        EditBots->Memo1->UserType("new bots\r\n");
        fill();
        EditBots->Button2->UserClick();
        break;
    case Use::Readme:
        ClickMenu("MorvanelReadme1");
        break;
    case Use::Script:
        fill();
        MapBox->Button1->UserClick();
        break;
    }
    ExitProgram(findings);
}

// Plants the kind, takes a snapshot, runs the user's actions and compares boxes, game start and
// changed entries with the row. Planting and handing over the folder come before the snapshot, so
// that they are not counted as the program's changes.
TEST_P(FaultFileKindsTest, TheUseMeetsTheKindWithItsMessageAndChangesOnlyItsOwnFile) {
    const auto& c = GetParam();
    const std::string path = FileOf(c.Where);
    Plant(c.What, path);
    if (c.How == RunAs::Unprivileged) GiveToUnprivileged(PathOf("disk"));
    const Snapshot before = TakeSnapshot();
    const auto fill = [&] {
        if (disk_) disk_->Fill();
    };
    // Soft and hard limit are both zero, so a write that would make a regular file grow fails. It
    // is passed to Run rather than called here because a resource limit binds the process that
    // sets it.
    const auto limit = [&] {
        // Without the program's own care, the first write past the limit would end it.
        const rlimit none{0, 0};
        if (c.What == Kind::SizeLimit) ::setrlimit(RLIMIT_FSIZE, &none);
    };
    const Outcome outcome = Run([&](Findings& findings) { Act(c.Where, findings, fill); }, c.How, limit);
    // Without a completed run the remaining comparisons would say nothing about the program, so
    // the test stops here and gives the reason.
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.SessionRan, c.SessionRuns);
    Boxes shown;
    // Copied by value, since the marks are replaced in the text and the table's row must stay as
    // written. The paths are known only at run time: with a game folder of /tmp/t/disk/game, "%m"
    // becomes /tmp/t/disk/game/tavrin. Only the first occurrence of each mark is replaced.
    for (std::string box : c.Shown) {
        for (const auto& [mark, text] : {std::pair<std::string, std::string>{"%s", SettingsFile()},
                                         {"%m", game_ + "/tavrin"}}) {
            const auto at = box.find(mark);
            if (at != std::string::npos) box.replace(at, mark.size(), text);
        }
        shown.push_back(box);
    }
    EXPECT_EQ(outcome.Shown, shown) << (disk_ ? disk_->How() : "");
    EXPECT_EQ(Started(), c.Started);
    EXPECT_EQ(ChangedSince(before), c.Changed);
    // /dev/null lies outside the snapshot's folder, so it is checked separately: a program with
    // root's rights that renamed a file over the link's target would leave a regular file there.
    struct stat device {};
    EXPECT_TRUE(::stat("/dev/null", &device) == 0 && S_ISCHR(device.st_mode)) << "/dev/null is no longer a device";
}

// These strings must stay above kCases: objects in one source file are initialised in order of
// definition, and the table copies them while it is being built.
const std::string kCannotOpenRoster = ErrorBox("Cannot open file bot.cfg");
const std::string kCannotCreateRoster = ErrorBox("Cannot create file bot.cfg");
const std::string kCannotOpenReadme = ErrorBox("Cannot open file readme.txt");
const std::string kCannotCreateScript = ErrorBox("Cannot create file kestrix.tmp");
const std::string kWriteError = ErrorBox("Stream write error");
const std::string kTooLong = ErrorBox("Text exceeds memo capacity");
const std::string kNotAFileStore = ErrorBox("Settings file %s, line 1: cannot be read: not a regular file");
const std::string kStoreRefused = ErrorBox("Failed to set data for 'Nohealth'");
using V = std::vector<std::string>;

// Compare rows of one use to see the rule it keeps. The settings and the roster follow a link to a
// regular file, so kMine changes and the link stays; the script replaces the link, so kScript
// changes and kMine does not. For RosterSave, a missing file is created after the loading box,
// whereas a dangling link ends in a refusal with nothing written.
const KindCase kCases[] = {
    // The settings file: read at every opening, replaced by the gameplay OK.
    {"StoreMissing", Use::Store, Kind::Missing, RunAs::Child, {FirstRunBox()}, V{kSettings}},
    {"StoreRegular", Use::Store, Kind::Regular, RunAs::Child, {}, V{kSettings}},
    {"StoreReadOnlyAsRoot", Use::Store, Kind::ReadOnly, RunAs::Child, {kStoreRefused}, V{}},
    {"StoreReadOnlyAsUser", Use::Store, Kind::ReadOnly, RunAs::Unprivileged, {kStoreRefused}, V{}},
    {"StoreLinkToRegular", Use::Store, Kind::LinkToRegular, RunAs::Child, {}, V{kMine}},
    {"StoreLinkToFifo", Use::Store, Kind::LinkToFifo, RunAs::Child, {kNotAFileStore}, V{}, false},
    {"StoreLinkToDevice", Use::Store, Kind::LinkToDevice, RunAs::Child, {kNotAFileStore}, V{}, false},
    {"StoreLinkToFolder", Use::Store, Kind::LinkToFolder, RunAs::Child, {kNotAFileStore}, V{}, false},
    {"StoreDanglingLink", Use::Store, Kind::DanglingLink, RunAs::Child, {FirstRunBox()}, V{kNone}},
    {"StoreHardLink", Use::Store, Kind::HardLink, RunAs::Child, {}, V{kSettings}},
    {"StoreFifo", Use::Store, Kind::Fifo, RunAs::Child, {kNotAFileStore}, V{}, false},
    {"StoreFolder", Use::Store, Kind::Folder, RunAs::Child, {kNotAFileStore}, V{}, false},
    {"StoreHugeSparse", Use::Store, Kind::HugeSparse, RunAs::Child,
     {ErrorBox("Settings file %s, line 1: larger than 4 MiB")}, V{}, false},
    {"StoreLeftoverTemporary", Use::Store, Kind::LeftoverTemporary, RunAs::Child, {},
     V{kSettings, std::string(kSettings) + ".kestrix-tmp.0a1b2c3d"}},
    {"StoreFullDisk", Use::Store, Kind::FullDisk, RunAs::Child, {kStoreRefused}, V{}},
    {"StoreSizeLimit", Use::Store, Kind::SizeLimit, RunAs::Child, {kStoreRefused}, V{}},

    // The roster, loaded when the editor opens.
    {"RosterReadMissing", Use::RosterRead, Kind::Missing, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadLinkToFifo", Use::RosterRead, Kind::LinkToFifo, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadLinkToDevice", Use::RosterRead, Kind::LinkToDevice, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadLinkToFolder", Use::RosterRead, Kind::LinkToFolder, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadDanglingLink", Use::RosterRead, Kind::DanglingLink, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadFifo", Use::RosterRead, Kind::Fifo, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadFolder", Use::RosterRead, Kind::Folder, RunAs::Child, {kCannotOpenRoster}, V{}},
    {"RosterReadHugeSparse", Use::RosterRead, Kind::HugeSparse, RunAs::Child, {kTooLong}, V{}},

    // The roster, typed over and saved by "Update Bot.cfg".
    {"RosterSaveMissing", Use::RosterSave, Kind::Missing, RunAs::Child, {kCannotOpenRoster}, V{kRoster}},
    {"RosterSaveRegular", Use::RosterSave, Kind::Regular, RunAs::Child, {}, V{kRoster}},
    {"RosterSaveReadOnlyAsRoot", Use::RosterSave, Kind::ReadOnly, RunAs::Child, {kCannotCreateRoster}, V{}},
    {"RosterSaveReadOnlyAsUser", Use::RosterSave, Kind::ReadOnly, RunAs::Unprivileged, {kCannotCreateRoster}, V{}},
    {"RosterSaveLinkToRegular", Use::RosterSave, Kind::LinkToRegular, RunAs::Child, {}, V{kMine}},
    {"RosterSaveLinkToFifo", Use::RosterSave, Kind::LinkToFifo, RunAs::Child,
     {kCannotOpenRoster, kCannotCreateRoster}, V{}},
    {"RosterSaveLinkToDevice", Use::RosterSave, Kind::LinkToDevice, RunAs::Child,
     {kCannotOpenRoster, kCannotCreateRoster}, V{}},
    {"RosterSaveLinkToFolder", Use::RosterSave, Kind::LinkToFolder, RunAs::Child,
     {kCannotOpenRoster, kCannotCreateRoster}, V{}},
    {"RosterSaveDanglingLink", Use::RosterSave, Kind::DanglingLink, RunAs::Child,
     {kCannotOpenRoster, OwnBox("bot.cfg in %m was not loaded into the editor. Nothing was written.")}, V{}},
    {"RosterSaveHardLink", Use::RosterSave, Kind::HardLink, RunAs::Child, {}, V{kRoster}},
    {"RosterSaveFifo", Use::RosterSave, Kind::Fifo, RunAs::Child, {kCannotOpenRoster, kCannotCreateRoster}, V{}},
    {"RosterSaveFolder", Use::RosterSave, Kind::Folder, RunAs::Child, {kCannotOpenRoster, kCannotCreateRoster},
     V{}},
    {"RosterSaveHugeSparse", Use::RosterSave, Kind::HugeSparse, RunAs::Child,
     {kTooLong, OwnBox("bot.cfg in %m was not loaded into the editor. Nothing was written.")},
     V{}},
    {"RosterSaveLeftoverTemporary", Use::RosterSave, Kind::LeftoverTemporary, RunAs::Child, {},
     V{kRoster, std::string(kRoster) + ".kestrix-tmp.0a1b2c3d"}},
    {"RosterSaveFullDisk", Use::RosterSave, Kind::FullDisk, RunAs::Child, {kWriteError}, V{}},
    {"RosterSaveSizeLimit", Use::RosterSave, Kind::SizeLimit, RunAs::Child, {kWriteError}, V{}},

    // The readme, only ever read.
    {"ReadmeMissing", Use::Readme, Kind::Missing, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeLinkToFifo", Use::Readme, Kind::LinkToFifo, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeLinkToDevice", Use::Readme, Kind::LinkToDevice, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeLinkToFolder", Use::Readme, Kind::LinkToFolder, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeDanglingLink", Use::Readme, Kind::DanglingLink, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeFifo", Use::Readme, Kind::Fifo, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeFolder", Use::Readme, Kind::Folder, RunAs::Child, {kCannotOpenReadme}, V{}},
    {"ReadmeHugeSparse", Use::Readme, Kind::HugeSparse, RunAs::Child, {kTooLong}, V{}},

    // The launch script: a link in the game folder is replaced, never written through.
    {"ScriptMissing", Use::Script, Kind::Missing, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptRegular", Use::Script, Kind::Regular, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptReadOnlyAsRoot", Use::Script, Kind::ReadOnly, RunAs::Child, {kCannotCreateScript}, V{}},
    {"ScriptReadOnlyAsUser", Use::Script, Kind::ReadOnly, RunAs::Unprivileged, {kCannotCreateScript}, V{}},
    {"ScriptLinkToRegular", Use::Script, Kind::LinkToRegular, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptLinkToFifo", Use::Script, Kind::LinkToFifo, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptLinkToDevice", Use::Script, Kind::LinkToDevice, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptLinkToFolder", Use::Script, Kind::LinkToFolder, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptDanglingLink", Use::Script, Kind::DanglingLink, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptHardLink", Use::Script, Kind::HardLink, RunAs::Child, {}, V{kScript}, true, true},
    {"ScriptFifo", Use::Script, Kind::Fifo, RunAs::Child, {kCannotCreateScript}, V{}},
    {"ScriptFolder", Use::Script, Kind::Folder, RunAs::Child, {kCannotCreateScript}, V{}},
    {"ScriptFullDisk", Use::Script, Kind::FullDisk, RunAs::Child, {kWriteError}, V{}},
    {"ScriptSizeLimit", Use::Script, Kind::SizeLimit, RunAs::Child, {kWriteError}, V{}},
};

// Makes one test per row and uses the label as the last part of its name, so labels must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FaultFileKindsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace kestrix::fault
