// The bot roster editor: loading and writing "bot.cfg", and every refusal that keeps a roster from harm.
#include <filesystem>
#include <functional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "os/Files.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {
namespace {

// Drives the roster editor through a running program and judges it by the message boxes shown, the
// bytes left on disk and whether the editor window stayed open. The tests lay out stored location
// and files first, act by menu and button clicks inside the RunProgram callback, and compare
// mostly after it returns. Two locations steer the outcome: the one held by the location dialog
// decides which bot.cfg opening the editor loads, and the stored one decides where Update may
// write. The derived parameterized fixtures reuse these helpers for tables of cases about line
// ends, where a text came from, and folders that cannot be entered.
class RosterEditorTest : public ProgramTest {
protected:
    // The mod folder as the program forms it from a game directory in the temporary folder.
    std::string ModFolder(const std::string& game) const {
        // The platform's own separator is needed because the result is compared character by
        // character with folder names inside message boxes. The file helpers below take a plain
        // "/" since their paths never appear in a box.
        return PathOf(game) + os::SubPathSeparator() + "tavrin";
    }
    std::string Roster(const std::string& game) const { return ReadBytes(game + "/tavrin/bot.cfg"); }
    void WriteRoster(const std::string& game, const std::string& bytes) const {
        WriteBytes(game + "/tavrin/bot.cfg", bytes);
    }
    // Types a location into the location dialog and closes it, without storing it.
    void TypeLocation(const std::string& game) const {
        // The typed text stays in the dialog although nothing is stored, so the next OpenEditor
        // loads from this game while Update still checks against the stored location.
        ClickMenu("Options1");
        Settings->Quake2location->UserType(PathOf(game));
        Settings->UserClose();
    }
    // A failed ASSERT leaves only this helper, not the test that called it: the failure is
    // recorded and the caller's next step still runs.
    static void OpenEditor() { ASSERT_TRUE(ClickMenu("EditBots1")); }
    // Tests that expect a refusal use this helper too, so a true click result does not mean that
    // the roster was written. That shows in the boxes, the file and the editor's visibility.
    static void Update() { ASSERT_TRUE(EditBots->Button2->UserClick()); }
};

// Loading and writing back unchanged: lone CR and lone LF become CR LF, nothing else changes.
struct RoundTripCase {
    // Becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique in the table and hold only letters, digits and underscores.
    const char* Label;
    std::string File;
    // Expected twice: as the memo's text right after loading and as the file's bytes after Update.
    // Line ends are thus already converted when the text is shown, not only when it is written.
    std::string Written;
};

// GoogleTest finds this overload by the argument's type and prints the label in its reports
// instead of a byte dump of the struct.
inline void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.Label; }

class RosterRoundTripTest : public RosterEditorTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RosterRoundTripTest, WritesTheMemoTextBack) {
    const auto& c = GetParam();
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", c.File);
    std::string shown;
    bool closed = false;
    // The window's state is copied out while the program runs and compared after it has ended.
    RunProgram([&] {
        OpenEditor();
        shown = EditBots->Memo1->Text();
        Update();
        // A successful Update closes the editor; the refusal tests rely on the opposite, a window
        // that stays open.
        closed = !EditBots->Visible();
    });
    EXPECT_EQ(shown, c.Written);
    EXPECT_EQ(Roster("a"), c.Written);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    // Nothing else may remain beside the roster, such as a helper file used while writing.
    EXPECT_EQ(FilesIn("a/tavrin"), std::vector<std::string>{"bot.cfg"});
}

// LF followed by CR is not a pair but two separate breaks, so the four bytes of "a\n\rb" become
// the six of "a\r\n\r\nb". The cases without a final line end make sure that none is added, and
// the eight-bit case that bytes above 0x7f pass through unconverted.
INSTANTIATE_TEST_SUITE_P(
    Files, RosterRoundTripTest,
    ::testing::Values(RoundTripCase{"CrLf", "bot one\r\nbot two\r\n", "bot one\r\nbot two\r\n"},
                      RoundTripCase{"LfOnly", "bot one\nbot two\n", "bot one\r\nbot two\r\n"},
                      RoundTripCase{"LoneCr", "bot one\rbot two", "bot one\r\nbot two"},
                      RoundTripCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
                      RoundTripCase{"NoEndAfterTheLastLine", "bot one\r\nbot two", "bot one\r\nbot two"},
                      RoundTripCase{"EightBitBytes", "R\xe9my \xff\r\n", "R\xe9my \xff\r\n"},
                      RoundTripCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(RosterEditorTest, AnEmptiedMemoWritesAZeroByteRoster) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "bot one\r\n");
    RunProgram([] {
        OpenEditor();
        // UserType replaces the whole text rather than adding to it, so an empty string empties
        // the memo. The text still counts as loaded from a, and so Update may overwrite a's roster
        // with nothing.
        EditBots->Memo1->UserType("");
        Update();
    });
    EXPECT_EQ(Roster("a"), "");
    // Rules out a deleted file, so the empty content above must come from a roster of zero bytes.
    EXPECT_TRUE(Exists("a/tavrin/bot.cfg"));
}

// With nothing stored, the location dialog stands at "None Specified". Opening the editor then
// clears even text typed earlier, without a box, while Update has no folder to write to and must
// refuse.
TEST_F(RosterEditorTest, NoneSpecifiedEmptiesTheMemoAndWithNoStoredLocationNothingIsWritten) {
    bool open = false;
    std::string text;
    RunProgram([&] {
        OpenEditor();
        EditBots->Memo1->UserType("typed");
        EditBots->UserClose();
        OpenEditor();
        // "typed" was left in the memo by the first session, so an empty memo here shows that the
        // second opening cleared it.
        EXPECT_EQ(EditBots->Memo1->Text(), "");
        EditBots->Memo1->UserType("bot one");
        Update();
        open = EditBots->Visible();
        text = EditBots->Memo1->Text();
    });
    // ASSERT rather than EXPECT, because the next check indexes the second box and would read past
    // the end of a shorter list.
    ASSERT_EQ(Boxes().size(), 2u);  // the first-run warning, then the refusal
    EXPECT_EQ(Boxes()[1], OwnBox("No Quake 2 location is stored. Enter it in Settings/Quake 2 location. "
                                 "Nothing was written."));
    EXPECT_TRUE(open);
    // The refusal must leave the user's text in the memo, so that it can still be written once a
    // location is stored.
    EXPECT_EQ(text, "bot one");
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

TEST_F(RosterEditorTest, ARosterIsWrittenOnlyIntoTheFolderItWasLoadedFrom) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "roster of a");
    WriteRoster("b", "roster of b");
    RunProgram([this] {
        // From here the dialog says b while a is stored. The editor loads b's roster, and Update
        // refuses because the folder of origin, b, differs from the stored folder, a.
        TypeLocation("b");
        OpenEditor();
        EXPECT_EQ(EditBots->Memo1->Text(), "roster of b");
        EditBots->Memo1->UserType("roster of b, edited");
        Update();
        EXPECT_TRUE(EditBots->Visible());
        // Stored now, the same folder: the roster goes back where it came from.
        EditBots->UserClose();
        // The dialog still holds b from TypeLocation, so Button1 stores b without any new typing.
        // Origin and stored folder then agree.
        ClickMenu("Options1");
        Settings->Button1->UserClick();
        OpenEditor();
        // Reopening reloaded b's roster from disk and dropped the earlier edit, so it has to be
        // typed again.
        EditBots->Memo1->UserType("roster of b, edited");
        Update();
        EXPECT_FALSE(EditBots->Visible());
    });
    // One box for two Updates: the first was refused and the second went through silently.
    EXPECT_EQ(Boxes(), std::vector<std::string>{OwnBox("bot.cfg was loaded from " + ModFolder("b") +
                                                       ", but the stored Quake 2 location is " + ModFolder("a") +
                                                       ". Nothing was written.")});
    EXPECT_EQ(Roster("a"), "roster of a");
    EXPECT_EQ(Roster("b"), "roster of b, edited");
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

// The roster goes only where its text came from: a sequence of the user's, what it showed,
// and each game folder's roster afterwards ("-" for none).
class RosterOriginTest;
// Session takes the fixture by reference and the fixture takes OriginCase as its parameter, so the
// two types refer to each other. The forward declaration above breaks that circle.
struct OriginCase {
    const char* Label;
    // Runs inside RunProgram with the editor already open on a's roster, so a session that changes
    // the location closes the editor first.
    std::function<void(RosterOriginTest&)> Session;
    // Listed in the order shown. The test takes a text starting with "Cannot" for an error box and
    // any other for the program's own box.
    std::vector<std::string> Boxes;  // with "%a" and "%b" for the two mod folders
    std::string RosterA;
    std::string RosterB;
};

inline void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.Label; }

// The session lambdas are not members of the fixture, so what they call must be public. The using
// declarations lift the two inherited protected helpers to that level.
class RosterOriginTest : public RosterEditorTest, public ::testing::WithParamInterface<OriginCase> {
public:
    using RosterEditorTest::OpenEditor;
    using RosterEditorTest::Update;
    void StoreLocation(const std::string& game) const {
        ClickMenu("Options1");
        Settings->Quake2location->UserType(PathOf(game));
        // Button1 is what stores the typed location; TypeLocation and TypeWithoutStoring close the
        // dialog instead and leave the stored value alone.
        Settings->Button1->UserClick();
    }
    void RemoveRoster(const std::string& game) const { std::filesystem::remove(PathOf(game + "/tavrin/bot.cfg")); }
    // Types the game folder (or "None Specified" for an empty name) and closes the dialog.
    void TypeWithoutStoring(const std::string& game) const {
        ClickMenu("Options1");
        Settings->Quake2location->UserType(game.empty() ? std::string(kNoneSpecified) : PathOf(game));
        Settings->UserClose();
    }

protected:
    std::string RosterOr(const std::string& game) const {
        // The "-" keeps a missing roster apart from an empty one, which would read as "".
        return Exists(game + "/tavrin/bot.cfg") ? Roster(game) : "-";
    }
};

TEST_P(RosterOriginTest, TheMemoIsWrittenOnlyWhereItsTextCameFrom) {
    const auto& c = GetParam();
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "roster of a");
    // b gets a mod folder but no roster: the folder can be entered, loading from it fails with a
    // box, and a permitted write creates a new file there.
    MakeFolder("b/tavrin");
    RunProgram([&] {
        OpenEditor();
        c.Session(*this);
    });
    std::vector<std::string> expected;
    // Copied by value because the marks are replaced in place and the parameter is const.
    for (std::string box : c.Boxes) {
        // Replaces only the first occurrence of each mark, which is enough while no text names the
        // same folder twice. Spelling out the first pair's type fixes the list's element type, so
        // the second can be bare braces.
        for (const auto& [mark, game] : {std::pair<std::string, std::string>{"%a", "a"}, {"%b", "b"}}) {
            const auto at = box.find(mark);
            if (at != std::string::npos) box.replace(at, mark.size(), ModFolder(game));
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It suits the "Cannot open file" texts used here; the "Cannot enter" refusal is one
        // of the program's own boxes and would be put in the wrong frame.
        expected.push_back(box.rfind("Cannot", 0) == 0 ? ErrorBox(box) : OwnBox(box));
    }
    EXPECT_EQ(Boxes(), expected);
    EXPECT_EQ(RosterOr("a"), c.RosterA);
    EXPECT_EQ(RosterOr("b"), c.RosterB);
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

// The cases follow one rule. Text with an origin goes only to that folder, whether or not the file
// still exists; text without an origin may create a roster but not replace one.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RosterOriginTest,
    ::testing::Values(
        // B has no roster: the failed load keeps a's text, which still belongs to a.
        OriginCase{"LoadedFromAThenBStored",
                   [](RosterOriginTest& t) {
                       EditBots->UserClose();
                       // Stores b and also leaves it in the dialog, so the load is tried in b and
                       // fails, and Update then compares origin a with stored b.
                       t.StoreLocation("b");
                       t.OpenEditor();
                       EXPECT_EQ(EditBots->Memo1->Text(), "roster of a");
                       t.Update();
                       EXPECT_TRUE(EditBots->Visible());
                   },
                   {"Cannot open file bot.cfg",
                    "bot.cfg was loaded from %a, but the stored Quake 2 location is %b. Nothing was written."},
                   "roster of a", "-"},
        // "None Specified" empties the memo: what it holds then was loaded from nowhere.
        OriginCase{"EmptiedByNoneSpecifiedNotStored",
                   [](RosterOriginTest& t) {
                       EditBots->UserClose();
                       // The stored location stays a, whose roster exists. The emptied memo did
                       // not come from it, so writing would wipe a roster that the user never saw.
                       t.TypeWithoutStoring("");
                       t.OpenEditor();
                       EXPECT_EQ(EditBots->Memo1->Text(), "");
                       t.Update();
                       EXPECT_TRUE(EditBots->Visible());
                   },
                   {"bot.cfg in %a was not loaded into the editor. Nothing was written."}, "roster of a", "-"},
        OriginCase{"TypedFromScratchMakesANewRoster",
                   [](RosterOriginTest& t) {
                       EditBots->UserClose();
                       t.TypeWithoutStoring("");
                       t.OpenEditor();
                       EditBots->Memo1->UserType("new roster");
                       EditBots->UserClose();
                       // Opening with b fails to load and so keeps "new roster", still without an
                       // origin. b has no bot.cfg to lose, so Update creates one, unlike in the
                       // case before.
                       t.StoreLocation("b");
                       t.OpenEditor();
                       t.Update();
                       EXPECT_FALSE(EditBots->Visible());
                   },
                   {"Cannot open file bot.cfg"}, "roster of a", "new roster"},
        // Removed while the editor was open: the edit makes it anew, also after a reopening
        // whose load failed and kept the edit.
        OriginCase{"RemovedWhileOpenIsMadeAnew",
                   [](RosterOriginTest& t) {
                       // Origin and stored folder are both a, so the missing file does not stop
                       // the write.
                       EditBots->Memo1->UserType("roster of a, edited");
                       t.RemoveRoster("a");
                       t.Update();
                       EXPECT_FALSE(EditBots->Visible());
                   },
                   {}, "roster of a, edited", "-"},
        OriginCase{"RemovedAndReopenedIsMadeAnew",
                   [](RosterOriginTest& t) {
                       EditBots->Memo1->UserType("roster of a, edited");
                       EditBots->UserClose();
                       t.RemoveRoster("a");
                       t.OpenEditor();
                       EXPECT_EQ(EditBots->Memo1->Text(), "roster of a, edited");
                       t.Update();
                       EXPECT_FALSE(EditBots->Visible());
                   },
                   {"Cannot open file bot.cfg"}, "roster of a, edited", "-"},
        // Stored again, a's text goes back to a, and then belongs to nowhere else.
        OriginCase{"BackToAWritesA",
                   [](RosterOriginTest& t) {
                       EditBots->UserClose();
                       t.StoreLocation("b");
                       t.OpenEditor();
                       EditBots->Memo1->UserType("roster of a, edited");
                       EditBots->UserClose();
                       t.StoreLocation("a");
                       // The dialog says b again while a is stored, so this opening fails as the
                       // first did and keeps the edit. Update goes by the stored a, which is also
                       // the text's origin, and b stays without a roster.
                       t.TypeWithoutStoring("b");
                       t.OpenEditor();
                       t.Update();
                   },
                   {"Cannot open file bot.cfg", "Cannot open file bot.cfg"}, "roster of a, edited", "-"}),
    [](const auto& info) { return std::string(info.param.Label); });

// A stored location whose mod folder cannot be entered: nothing is written, the editor stays.
struct CannotEnterCase {
    const char* Label;
    // Created before the program starts; whatever the path to x's mod folder still lacks decides
    // the message.
    std::vector<std::string> Folders;
    // The reason alone, placed between the folder's name and "Nothing was written."
    std::string Message;
};

inline void PrintTo(const CannotEnterCase& c, std::ostream* os) { *os << c.Label; }

class RosterCannotEnterTest : public RosterEditorTest, public ::testing::WithParamInterface<CannotEnterCase> {};

TEST_P(RosterCannotEnterTest, ShowsTheFolderAndTheFolderChangeMessage) {
    const auto& c = GetParam();
    for (const auto& folder : c.Folders) MakeFolder(folder);
    Store(Value::Quakelocation, PathOf("x"));
    bool open = false;
    RunProgram([&] {
        OpenEditor();
        // The failed load has already shown one box, and the memo still accepts typing. Update
        // must then refuse because of the folder, not because of the text.
        EditBots->Memo1->UserType("bot one");
        Update();
        open = EditBots->Visible();
    });
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{ErrorBox("Cannot open file bot.cfg"),
                                                 OwnBox("Cannot enter " + ModFolder("x") + ": " + c.Message +
                                                        ". Nothing was written.")}));
    EXPECT_TRUE(open);
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

// With x present only the last part of the path, the mod folder, is missing; without x a part
// before it is missing too. The two give different messages.
INSTANTIATE_TEST_SUITE_P(Folders, RosterCannotEnterTest,
                         ::testing::Values(CannotEnterCase{"NoModFolder", {"x"}, "File not found"},
                                           CannotEnterCase{"NoGameFolder", {}, "Invalid filename"}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(RosterEditorTest, ARosterCutAtAZeroByteIsNotWrittenUntilReloadedOrEmptied) {
    Store(Value::Quakelocation, PathOf("a"));
    // The length must be given, or the string would end at the zero after 11 bytes. The full text
    // has 9 for the first line, 2 for "bo", the zero, and 7 for the rest, 19 in all.
    const std::string withZero("bot one\r\nbo\0t two\r\n", 19);
    WriteRoster("a", withZero);
    std::vector<std::string> afterEachUpdate;
    RunProgram([&] {
        OpenEditor();
        EXPECT_EQ(EditBots->Memo1->Text(), "bot one\r\nbo");
        // Loading the cut text shows no box; the refusal comes only when writing would lose the
        // part after the zero.
        Update();
        EditBots->Memo1->UserType("bot one\r\nbot");  // an edit does not bring the rest back
        Update();
        afterEachUpdate.push_back(Roster("a"));
        // Emptying the memo gives up the loaded text and with it the mark that it was cut. What is
        // typed next is a whole roster and may replace the file.
        EditBots->Memo1->UserType("");
        EditBots->Memo1->UserType("bot three");
        Update();
        afterEachUpdate.push_back(Roster("a"));
        // Puts the zero byte back and loads it, so the mark is set again. Loading the intact file
        // afterwards must clear it, or the last Update would be refused.
        WriteRoster("a", withZero);
        OpenEditor();
        EditBots->UserClose();
        WriteRoster("a", "bot four\r\n");
        OpenEditor();
        Update();
        afterEachUpdate.push_back(Roster("a"));
    });
    const std::string refusal =
        OwnBox("bot.cfg holds a zero byte, so the editor shows only the text before it. Nothing was written.");
    // Both boxes come from the first two Updates; the two later ones wrote without a word.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{refusal, refusal}));
    EXPECT_EQ(afterEachUpdate, (std::vector<std::string>{withZero, "bot three", "bot four\r\n"}));
}

TEST_F(RosterEditorTest, ACharacterThatTheFileCannotHoldIsRefused) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "bot one\r\n");
    bool open = false;
    RunProgram([&] {
        OpenEditor();
        // These three bytes are the UTF-8 form of the euro sign, and the refusal must repeat them
        // unchanged.
        EditBots->Memo1->UserType("bot \xe2\x82\xac");
        EditBots->Memo1->SetUnencodableCharacter("\xe2\x82\xac");  // what a Unicode backend reports
        Update();
        open = EditBots->Visible();
    });
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{OwnBox("bot.cfg cannot hold the character \xe2\x82\xac. Nothing was written.")});
    EXPECT_TRUE(open);
    // The old roster must survive whole, so the check has to come before the file is emptied for
    // writing.
    EXPECT_EQ(Roster("a"), "bot one\r\n");
}

TEST_F(RosterEditorTest, AModFolderThatCannotBeEnteredIsNeverStandInForByTheCurrentFolder) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "roster of a");
    // Lies directly in decoy, not in a mod folder, so a bare "bot.cfg" opened in the current
    // folder would find it. That would happen if the program went on after failing to enter m's
    // mod folder.
    WriteBytes("decoy/bot.cfg", "decoy roster");
    MakeFolder("m");
    RunProgram([this] {
        OpenEditor();
        EditBots->UserClose();
        TypeLocation("m");
        // Moves the whole process into decoy after the location is typed, so decoy is the current
        // folder when the editor tries to load.
        std::filesystem::current_path(PathOf("decoy"));
        OpenEditor();
        EXPECT_EQ(EditBots->Memo1->Text(), "roster of a");
        // The memo still belongs to a, which is stored: it may go back there.
        EditBots->Memo1->UserType("roster of a, edited");
        Update();
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Cannot open file bot.cfg")});
    EXPECT_EQ(Roster("a"), "roster of a, edited");
    // Update must write into a's mod folder although the process started from decoy.
    EXPECT_EQ(ReadBytes("decoy/bot.cfg"), "decoy roster");
}

TEST_F(RosterEditorTest, CloseWritesNothingAndReopeningReloadsOrKeepsTheEdits) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "bot one\r\n");
    RunProgram([this] {
        OpenEditor();
        EditBots->Memo1->UserType("edited");
        EditBots->UserClose();
        EXPECT_EQ(Roster("a"), "bot one\r\n");
        OpenEditor();
        // A load that succeeds replaces the unsaved edit without asking.
        EXPECT_EQ(EditBots->Memo1->Text(), "bot one\r\n");
        EditBots->Memo1->UserType("edited");
        EditBots->UserClose();
        // With the file gone the next load fails, and a failed load leaves the memo as it was, so
        // this time the edit survives.
        std::filesystem::remove(PathOf("a/tavrin/bot.cfg"));
        OpenEditor();
        EXPECT_EQ(EditBots->Memo1->Text(), "edited");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Cannot open file bot.cfg")});
}

TEST_F(RosterEditorTest, ARosterBeyondTheMemoCapacityKeepsThePreviousText) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "bot one\r\n");
    RunProgram([this] {
        OpenEditor();
        EditBots->UserClose();
        WriteRoster("a", "bot one\r\nbot two\r\n");
        // The new roster has 18 bytes and no longer fits, while the 9 already loaded do. The load
        // must fail as a whole and neither cut the new text nor clear the old.
        EditBots->Memo1->Capacity = 12;
        OpenEditor();
        EXPECT_EQ(EditBots->Memo1->Text(), "bot one\r\n");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Text exceeds memo capacity")});
}

// Read-only is read-only for everyone: also where the process could write the file anyway
// (root; wine as root, where the attribute is only a mode).
TEST_F(RosterEditorTest, AReadOnlyRosterIsRefusedAndKept) {
    Store(Value::Quakelocation, PathOf("a"));
    WriteRoster("a", "bot one\r\n");
    // Takes the write permission from owner, group and others alike and leaves the other
    // permissions as they are.
    std::filesystem::permissions(PathOf("a/tavrin/bot.cfg"),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    bool open = false;
    RunProgram([&] {
        OpenEditor();
        EditBots->Memo1->UserType("bot two\r\n");
        Update();
        open = EditBots->Visible();
    });
    // Shown as an error box about creating the file, not as one of the program's own "Nothing was
    // written" refusals.
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Cannot create file bot.cfg")});
    EXPECT_TRUE(open);
    EXPECT_EQ(Roster("a"), "bot one\r\n");
    EXPECT_EQ(FilesIn("a/tavrin"), std::vector<std::string>{"bot.cfg"});
}

}  // namespace
}  // namespace kestrix::test
