// Start-up as a whole: the window set, the first-run warning, failures while the windows are created, the ways out.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "windows/AboutWindow.h"
#include "windows/ReadmeViewer.h"
#include "windows/GameplayDialog.h"
#include "windows/LauncherWindow.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {
namespace {

using forms::memory::Memory;

// Runs the program whole and checks what it leaves behind: stored values, message boxes, window
// steps and exit status. A test first arranges the key store, files or a planted failure, then
// calls RunProgram, whose callback plays the user while the windows exist. Window references such
// as MapBox and Settings are to be used inside that callback, so tests copy what they need into
// locals and compare after the run. The store keeps its values between runs of one test, which
// lets a second run be checked against the first.
class StartupTest : public ProgramTest {};

constexpr char kWarning[] = "Please input the location of the Quake2 directory in Settings-Options";

TEST_F(StartupTest, FirstRunStoresTheSentinelAndWarnsBeforeTheLauncherIsOnScreen) {
    std::string fieldText;
    bool launcherOnScreen = false;
    EXPECT_EQ(RunProgram([&] {
                  fieldText = Settings->Quake2location->Text();
                  launcherOnScreen = MapBox->Visible();
              }),
              0);

    // Stops here if the callback never ran; the locals below would then hold only their initial
    // values.
    ASSERT_TRUE(sessionRan_);
    // Store and field differ on purpose: a single blank is stored while the field reads "None
    // Specified".
    EXPECT_EQ(Stored(Value::Quakelocation), " ");
    EXPECT_EQ(fieldText, "None Specified");
    EXPECT_TRUE(launcherOnScreen);
    ASSERT_EQ(Boxes(), std::vector<std::string>{Describe("Quake2 directory message", kWarning, forms::MB_OK)});
    // The warning's own record lists no form on screen, while the callback saw the launcher
    // visible; together they prove the order. The ASSERT above guards the index.
    EXPECT_TRUE(Memory().Boxes[0].FormsOnScreen.empty());
    EXPECT_TRUE(StoreClosedAtEveryBox());
    // The reset stored all twenty-four gameplay values.
    for (const auto& write : kResetTable) EXPECT_EQ(Stored(write.Name), write.Text) << write.Name;
}

TEST_F(StartupTest, TheApplicationIsTitledAndHintsAreOnWhileTheLauncherHasItsOwnCaption) {
    std::string caption;
    RunProgram([&] { caption = MapBox->Caption; });
    EXPECT_EQ(Memory().Title, kTitle);
    EXPECT_EQ(caption, "Kestrix for Morvanel v1.1");
    EXPECT_TRUE(Memory().HintsOn);
}

struct StoredLocationCase {
    const char* Label;
    // False leaves the value out of the store altogether, which is a different case from storing
    // an empty text; Location is then not used.
    bool Present;
    std::string Location;
    std::string StoredAfter;
    std::string FieldText;
    bool Warns;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case is printed as raw bytes.
inline void PrintTo(const StoredLocationCase& c, std::ostream* os) { *os << c.Label; }

class StoredLocationTest : public ProgramTest, public ::testing::WithParamInterface<StoredLocationCase> {};

// The field and the warning are decided separately. With " " already stored, the field shows that
// blank rather than "None Specified", yet the warning still comes.
TEST_P(StoredLocationTest, DecidesTheFieldTheStoreAndTheWarning) {
    const auto& c = GetParam();
    if (c.Present) Store(Value::Quakelocation, c.Location);
    std::string fieldText;
    RunProgram([&] { fieldText = Settings->Quake2location->Text(); });
    EXPECT_EQ(Stored(Value::Quakelocation), c.StoredAfter);
    EXPECT_EQ(fieldText, c.FieldText);
    EXPECT_EQ(Boxes().size(), c.Warns ? 1u : 0u);
}

// The last argument turns each Label into part of the test's name, so labels must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, StoredLocationTest,
    ::testing::Values(StoredLocationCase{"Missing", false, "", " ", "None Specified", true},
                      StoredLocationCase{"StoredEmpty", true, "", " ", "None Specified", true},
                      StoredLocationCase{"SecondRunWithTheSentinel", true, " ", " ", " ", true},
                      StoredLocationCase{"AFolder", true, "/games/quake2", "/games/quake2", "/games/quake2", false},
                      // "Error" is what a missing value reads as in the check: it is a folder here.
                      StoredLocationCase{"TheTextError", true, "Error", "Error", "Error", false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(StartupTest, ASecondRunResetsTheGameplayValuesAndKeepsTheLocation) {
    Store(Value::Quakelocation, "/games/quake2");
    RunProgram([] {
        ClickMenu("GameplaySettings1");
        Gameplaysettings->Nohealth->UserToggle();
        Gameplaysettings->OKbutton->UserClick();
    });
    // Proves that the first run really changed the values; otherwise the check after the second
    // run could pass without any reset. One ticked option takes the total from 532 to 533.
    ASSERT_EQ(Stored(Value::Nohealth), "1");
    ASSERT_EQ(Stored(Value::Total), "533");

    RunProgram();
    for (const auto& write : kResetTable) EXPECT_EQ(Stored(write.Name), write.Text) << write.Name;
    EXPECT_EQ(Stored(Value::Quakelocation), "/games/quake2");
}

// A failure while the windows are created: the error box alone, no window, no main loop.
struct CreationFailureCase {
    const char* Label;
    // Plants the failure. It takes the store as a parameter because the table of cases is built
    // outside any fixture and cannot reach keys_.
    std::function<void(os::memory::MemoryKeyStore&)> Arrange;
    std::string Message;
};

inline void PrintTo(const CreationFailureCase& c, std::ostream* os) { *os << c.Label; }

class CreationFailureTest : public ProgramTest, public ::testing::WithParamInterface<CreationFailureCase> {};

TEST_P(CreationFailureTest, ShowsTheErrorBoxWithNoWindowAndEndsWithStatusZero) {
    GetParam().Arrange(keys_);
    // The status is 0 even though start-up failed, so only sessionRan_ and the error box tell this
    // run from a good one.
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(sessionRan_);
    ASSERT_EQ(Boxes(), std::vector<std::string>{ErrorBox(GetParam().Message)});
    EXPECT_TRUE(Memory().Boxes[0].FormsOnScreen.empty());
    // rfind with position 0 can match only at the start, so this means "does not begin with show".
    for (const auto& step : Memory().Trail) EXPECT_EQ(step.rfind("show", 0), std::string::npos) << step;
    EXPECT_EQ(MapBox, nullptr);  // the references do not outlive the windows
}

// The three cases fail at different points: writing a reset value, reading the location, and
// reading a gameplay value.
INSTANTIATE_TEST_SUITE_P(
    Failures, CreationFailureTest,
    ::testing::Values(
        CreationFailureCase{"ResetWrite",
                            [](os::memory::MemoryKeyStore& keys) { keys.FailSet(Value::Spawnfurthest); },
                            "Failed to set data for 'Spawnfurthest'"},
        CreationFailureCase{"LocationOfAnotherType",
                            [](os::memory::MemoryKeyStore& keys) {
                                // The length is given because a plain literal would end at its
                                // first zero byte and store one byte instead of four.
                                keys.PutRaw(Value::Quakelocation, {os::ValueType::Dword, std::string("\x2a\0\0\0", 4)});
                            },
                            "Invalid data type for 'Quakelocation'"},
        CreationFailureCase{"GameplayLoad",
                            [](os::memory::MemoryKeyStore& keys) { keys.FailQuery(Value::Timebar); },
                            "Failed to get data for 'Timebar'"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(StartupTest, AResetFailureKeepsTheWritesBeforeItAndCreatesNoLaterWindow) {
    // The fifth write fails, so exactly four are recorded, and they must be the first four rows of
    // kResetTable in order.
    keys_.FailAtWrite(5);
    RunProgram();
    const std::vector<os::memory::MemoryKeyStore::Write> firstFour(keys_.Writes().begin(), keys_.Writes().end());
    ASSERT_EQ(firstFour.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(firstFour[i].Name, kResetTable[i].Name);
    // The location dialog, created second, never ran its location check.
    EXPECT_EQ(Stored(Value::Quakelocation), "(missing)");
}

TEST_F(StartupTest, RunsFromStartUpThroughEveryWindowToExit) {
    // A stored location keeps the first-run warning away, which the empty list of boxes at the end
    // depends on.
    Store(Value::Quakelocation, PathOf("game"));
    WriteBytes("game/tavrin/bot.cfg", "bot one\r\n");
    WriteBytes("game/tavrin/readme.txt", "Morvanel\r\n");
    MakeFolder("game/baseq2/maps");
    bool exited = false;
    const int status = RunProgram([&] {
        EXPECT_TRUE(ClickMenu("Options1"));
        EXPECT_TRUE(Settings->Button1->UserClick());
        EXPECT_TRUE(ClickMenu("EditBots1"));
        EXPECT_EQ(EditBots->Memo1->Text(), "bot one\r\n");
        // UserType gives the memo's whole new text, not an addition: the file ends up with "bot
        // one" once.
        EXPECT_TRUE(EditBots->Memo1->UserType("bot one\r\nbot two"));
        EXPECT_TRUE(EditBots->Button2->UserClick());
        EXPECT_TRUE(ClickMenu("GameplaySettings1"));
        EXPECT_TRUE(Gameplaysettings->OKbutton->UserClick());
        EXPECT_TRUE(ClickMenu("MorvanelReadme1"));
        EXPECT_EQ(MorvanelReadMeForm->Memo1->Text(), "Morvanel\r\n");
        EXPECT_TRUE(MorvanelReadMeForm->Button1->UserClick());
        EXPECT_TRUE(ClickMenu("About2"));
        EXPECT_TRUE(Aboutform->Button1->UserClick());
        // Every dialog opened so far must be closed again before Exit1 is chosen from the
        // launcher.
        EXPECT_EQ(forms::Application->ActiveModal(), nullptr);
        EXPECT_TRUE(ClickMenu("Exit1"));
        exited = forms::Application->Terminated();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(exited);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("game/tavrin/bot.cfg"), "bot one\r\nbot two");
    // OK was pressed with no option changed, so this is the total of the reset values.
    EXPECT_EQ(Stored(Value::Total), "532");
    EXPECT_EQ(Memory().Trail.back(), "terminate");
}

// A font as the backend opens it.
std::string FontKey(const forms::FontSpec& font) {
    // For example, face "Sans", height 11 and bold give "Sans 11 bold". Fonts that differ in
    // anything else share a key.
    return font.Face + " " + std::to_string(font.Height) + (font.Bold ? " bold" : "");
}

TEST_F(StartupTest, UntilADialogIsFirstShownOnlyTheLaunchersLabelsAreMeasured) {
    Store(Value::Quakelocation, PathOf("game"));
    MakeFolder("game/baseq2/maps");
    // Sets, because several labels may share a font and one font may be measured repeatedly.
    std::set<std::string> atStart, launcher, afterAbout;
    RunProgram([&] {
        for (const auto& font : Memory().Measured) atStart.insert(FontKey(font));
        for (const auto& control : MapBox->Controls()) {
            if (control->Kind() == forms::ControlKind::Label) launcher.insert(FontKey(control->EffectiveFont()));
        }
        ClickMenu("About2");
        for (const auto& font : Memory().Measured) afterAbout.insert(FontKey(font));
    });
    // Equality works both ways: no label font is missing, and no font of a dialog not yet shown
    // was measured.
    EXPECT_EQ(atStart, launcher);
    EXPECT_GT(afterAbout.size(), atStart.size());  // the About window's own fonts, measured when it is shown
}

TEST_F(StartupTest, TheCloseBoxEndsTheProgramFromTheLauncherAndOnlyHidesADialog) {
    // Both flags start at the opposite of what is expected, so a callback that never runs fails
    // the test.
    bool endedByDialog = true;
    bool endedByLauncher = false;
    RunProgram([&] {
        ClickMenu("Options1");
        Settings->UserClose();
        endedByDialog = forms::Application->Terminated();
        EXPECT_FALSE(Settings->Visible());
        MapBox->UserClose();
        endedByLauncher = forms::Application->Terminated();
    });
    EXPECT_FALSE(endedByDialog);
    EXPECT_TRUE(endedByLauncher);
}

TEST_F(StartupTest, AFailingHandlerLeavesTheProgramRunning) {
    // Any location that is not blank avoids the start-up warning, leaving the handler's error as
    // the only box.
    Store(Value::Quakelocation, PathOf("nowhere"));
    bool takesInputAfter = false;
    RunProgram([&] {
        // Planted only now, since start-up reads the same value and would otherwise fail before
        // the launcher appears.
        keys_.FailQuery(Value::Quakelocation);
        MapBox->Custommapbox->UserToggle();
        takesInputAfter = MapBox->Button2->UserClick();
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Failed to get data for 'Quakelocation'")});
    EXPECT_TRUE(takesInputAfter);
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

}  // namespace
}  // namespace kestrix::test
