// The roster editor against file modes and a failing write, run as an unprivileged user where modes matter.
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Kestrix.h"
#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "windows/LauncherWindow.h"
#include "forms/Forms.h"
#include "forms/memory/MemoryForms.h"
#include "os/memory/MemoryKeyStore.h"
#include "game/SettingsStore.h"
#include "tests/core/ProgramFixture.h"
#include "tests/posix/TestSupport.h"

namespace kestrix {

using namespace game;
namespace {

using test::Describe;
using test::ErrorBox;
using test::NamesIn;
using test::OwnBox;
using testsupport::Findings;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Drives the roster editor from a simulated user session and compares the boxes shown, the
// roster's bytes and the names in its folder with what is expected. The tests prepare files and
// modes in the parent process, then run the program in a forked child, so a dropped user or a
// lowered limit ends with that child. The child works on a copy of the fixture as SetUp left it
// and sends back the text of its Findings, where empty means that all agreed.
class RosterPermissionTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        forms::memory::Memory().Reset();
        os::InstallUserKeyStore(&keys_);
    }
    // Takes the store's address back before keys_ is destroyed with the fixture, and ends with the
    // base class, which removes the temporary folder.
    void TearDown() override {
        os::InstallUserKeyStore(nullptr);
        forms::memory::Memory().Reset();
        TempDirTest::TearDown();
    }

    // Runs the program with the location stored and the session as the user's actions; the
    // boxes shown, one line each.
    std::vector<std::string> RunWithLocation(const std::string& location, const std::function<void()>& session) {
        // Must come before RunKestrix, which is to find the location already stored.
        keys_.PutRaw(Value::Quakelocation, {os::ValueType::String, location});
        forms::memory::Memory().Session = session;
        RunKestrix();
        std::vector<std::string> boxes;
        for (const auto& box : forms::memory::Memory().Boxes) boxes.push_back(Describe(box.Caption, box.Text, box.Flags));
        return boxes;
    }
    // Needs a running session, since it clicks through the program's own forms. The text typed
    // replaces what the memo held: "roster of a" becomes "roster of a, edited", not both joined.
    static void Edit(const std::string& text) {
        MapBox->Menu->Find("EditBots1")->UserClick();
        EditBots->Memo1->UserType(text);
    }

    os::memory::MemoryKeyStore keys_;
};

struct ReadOnlyCase {
    const char* Label;
    bool HasRoster;
    // Has no effect when HasRoster is false, as no file is written then.
    mode_t RosterMode;
    mode_t FolderMode;
    // In the order shown: a box from opening the editor precedes one from saving.
    std::vector<std::string> Boxes;
};

TEST_F(RosterPermissionTest, AReadOnlyRosterOrFolderGivesCannotCreateAndKeepsTheOldRoster) {
    const ReadOnlyCase cases[] = {
        {"read-only roster", true, 0444, 0777, {ErrorBox("Cannot create file bot.cfg")}},
        {"read-only folder", true, 0666, 0555, {ErrorBox("Cannot create file bot.cfg")}},
        {"read-only folder without a roster", false, 0, 0555,
         {ErrorBox("Cannot open file bot.cfg"), ErrorBox("Cannot create file bot.cfg")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new folder per case, game1 to game3, so modes set for one case do not reach the next.
        // 0755 lets the unprivileged user pass through it.
        const std::string game = MakeFolder("game" + std::to_string(++n), 0755);
        const std::string mod = MakeFolder("game" + std::to_string(n) + "/tavrin", 0777);
        // Written before the folder's mode is narrowed, because 0555 would stop a parent that is
        // not root from creating the file.
        if (c.HasRoster) WriteFileBytes(mod + "/bot.cfg", "old roster\r\n", c.RosterMode);
        ::chmod(mod.c_str(), c.FolderMode);
        // If the child cannot run as asked, the macro's skip returns from the whole test, so the
        // remaining cases are not run either.
        KESTRIX_EXPECT_UNPRIVILEGED([&] {
            Findings findings;
            bool open = false;
            const auto boxes = RunWithLocation(game, [&] {
                Edit("new roster");
                EditBots->Button2->UserClick();
                open = EditBots->Visible();
            });
            findings.Check(std::string(c.Label) + ": boxes", ::testing::PrintToString(boxes),
                           ::testing::PrintToString(c.Boxes));
            findings.Check(std::string(c.Label) + ": editor open", open, true);
            // The listing would show a temporary file left behind by the failed save, or a roster
            // created where there was none.
            findings.Check(std::string(c.Label) + ": entries", ::testing::PrintToString(NamesIn(mod)),
                           ::testing::PrintToString(c.HasRoster ? std::vector<std::string>{"bot.cfg"}
                                                                : std::vector<std::string>{}));
            if (c.HasRoster) findings.Check(std::string(c.Label) + ": roster", ReadFileBytes(mod + "/bot.cfg"),
                                            std::string("old roster\r\n"));
            return findings.Text();
        });
    }
}

TEST_F(RosterPermissionTest, AWriteThatFailsPartWayLeavesTheOldRosterWholeAndNoTemporaryFile) {
    const std::string game = MakeFolder("game");
    const std::string mod = MakeFolder("game/tavrin");
    WriteFileBytes(mod + "/bot.cfg", "old roster\r\n");
    // A file size limit makes the write fail after its first bytes, as a full disk would.
    const auto outcome = testsupport::RunInChild([&] {
        Findings findings;
        ::signal(SIGXFSZ, SIG_IGN);
        // The first 16 of the 4096 bytes fit and the rest are refused. With SIGXFSZ ignored the
        // write returns an error instead of killing the child. The report still gets through, as
        // the limit applies to files and not to pipes.
        const rlimit limit{16, 16};
        // This text becomes the report, so a limit that cannot be set fails the test and does not
        // skip it.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("cannot limit the file size");
        bool open = false;
        const auto boxes = RunWithLocation(game, [&] {
            Edit(std::string(4096, 'b'));
            EditBots->Button2->UserClick();
            open = EditBots->Visible();
        });
        findings.Check("boxes", ::testing::PrintToString(boxes),
                       ::testing::PrintToString(std::vector<std::string>{ErrorBox("Stream write error")}));
        findings.Check("editor open", open, true);
        // Reading is not subject to the limit, and the old roster's 12 bytes were written by the
        // parent before it was set.
        findings.Check("roster", ReadFileBytes(mod + "/bot.cfg"), std::string("old roster\r\n"));
        findings.Check("entries", ::testing::PrintToString(NamesIn(mod)),
                       ::testing::PrintToString(std::vector<std::string>{"bot.cfg"}));
        return findings.Text();
    });
    // No user is dropped here, so a child that could not run counts as a failure, unlike the skip
    // in the permission cases.
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Report, "");
}

TEST_F(RosterPermissionTest, AnUnreadableRosterIsNotANewOneSoTheMemoKeepsItsFolder) {
    const std::string a = MakeFolder("a");
    const std::string b = MakeFolder("b");
    WriteFileBytes(MakeFolder("a/tavrin", 0777) + "/bot.cfg", "roster of a", 0666);
    // Mode 0000 stops the unprivileged child from opening the file, though it exists and its
    // folder can be entered. The roster of a is open to writing, since the save is expected to
    // land there.
    WriteFileBytes(MakeFolder("b/tavrin") + "/bot.cfg", "roster of b", 0000);
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        Findings findings;
        std::string shown;
        const auto boxes = RunWithLocation(a, [&] {
            Edit("roster of a, edited");
            EditBots->UserClose();
            MapBox->Menu->Find("Options1")->UserClick();
            Settings->Quake2location->UserType(b);
            Settings->UserClose();
            MapBox->Menu->Find("EditBots1")->UserClick();
            // Taken before the save, to show that the failed read of b left the memo's text alone.
            shown = EditBots->Memo1->Text();
            EditBots->Button2->UserClick();
        });
        findings.Check("boxes", ::testing::PrintToString(boxes),
                       ::testing::PrintToString(std::vector<std::string>{ErrorBox("Cannot open file bot.cfg")}));
        findings.Check("memo", shown, std::string("roster of a, edited"));
        // The location already names b, yet Button2 writes to a, the folder the memo's text came
        // from.
        findings.Check("roster of a", ReadFileBytes(a + "/tavrin/bot.cfg"), std::string("roster of a, edited"));
        return findings.Text();
    });
}

TEST_F(RosterPermissionTest, AModFolderWithoutAccessIsNeitherReadNorWritten) {
    const std::string game = MakeFolder("game");
    const std::string mod = MakeFolder("game/tavrin", 0777);
    // The file's own mode admits anyone, so the folder's later 0700 alone keeps the child out.
    WriteFileBytes(mod + "/bot.cfg", "roster\r\n", 0666);
    ::chmod(mod.c_str(), 0700);
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        Findings findings;
        const auto boxes = RunWithLocation(game, [&] {
            Edit("new roster");
            EditBots->Button2->UserClick();
        });
        // The first box comes from opening the editor, the second from Button2, which names the
        // folder it cannot enter.
        findings.Check("boxes", ::testing::PrintToString(boxes),
                       ::testing::PrintToString(std::vector<std::string>{
                           ErrorBox("Cannot open file bot.cfg"),
                           OwnBox("Cannot enter " + mod + ": File access denied. Nothing was written.")}));
        return findings.Text();
    });
    // Checked in the parent, because the child cannot reach the file through the closed folder.
    EXPECT_EQ(ReadFileBytes(mod + "/bot.cfg"), "roster\r\n");
}

}  // namespace
}  // namespace kestrix
