// The launcher window as the user drives it: map lists, sliders, rule boxes, the menu and the launch.
#include <ostream>
#include <string>
#include <vector>

#include "windows/GameplayDialog.h"
#include "game/LaunchGame.h"
#include "game/LaunchScript.h"
#include "windows/LauncherWindow.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {

using namespace game;
namespace {

// Copied into a vector of strings so that it compares directly with what Items() returns.
const std::vector<std::string> kStockList(kStockMaps.begin(), kStockMaps.end());

// Drives the whole program through its controls. A test prepares the stored location and the
// folders first, then RunProgram calls the given function while the windows exist, and the message
// boxes and written files are checked after it returns. The User calls return whether the control
// took the input, so a false result is itself something to check.
class LauncherWindowTest : public ProgramTest {
protected:
    // The maps folder of a game directory in the temporary folder, stored as the location.
    void StoreGameWithMaps(const std::vector<std::string>& files) {
        // The location names the game folder, and the launcher looks for maps in baseq2/maps
        // beneath it. An empty list still makes that folder, which sets "no maps" apart from "no
        // folder".
        Store(Value::Quakelocation, PathOf("game"));
        MakeFolder("game/baseq2/maps");
        for (const auto& file : files) WriteBytes("game/baseq2/maps/" + file, "bsp");
    }
};

// A name is listed when it ends in ".bsp" in whatever case. The text file, "mapbsp" without its
// dot, the file whose name begins with a dot and the folder named like a map stay out.
TEST_F(LauncherWindowTest, CustomMapsAreListedInTheirCaseSortedWithoutRegardToCaseAndTheFirstShown) {
    StoreGameWithMaps({"b.bsp", "A.BSP", "c.Bsp", "notes.txt", "mapbsp", ".hidden.bsp"});
    MakeFolder("game/baseq2/maps/folder.bsp");
    RunProgram([] {
        ASSERT_TRUE(MapBox->Custommapbox->UserToggle());
        EXPECT_EQ(MapBox->MapBox->Items(), (std::vector<std::string>{"A.BSP", "b.bsp", "c.Bsp"}));
        EXPECT_EQ(MapBox->MapBox->Text(), "A.BSP");
        // Picks "b.bsp", so the text has moved off the first entry before the untick puts "q2dm1"
        // back.
        ASSERT_TRUE(MapBox->MapBox->UserPick(1));
        ASSERT_TRUE(MapBox->Custommapbox->UserToggle());
        EXPECT_EQ(MapBox->MapBox->Items(), kStockList);
        EXPECT_EQ(MapBox->MapBox->Text(), "q2dm1");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// The untick resets the text even though the tick before it failed and left the stock list in
// place.
TEST_F(LauncherWindowTest, UntickingRestoresQ2dm1WhateverStockMapWasPicked) {
    RunProgram([] {
        ASSERT_TRUE(MapBox->MapBox->UserPick(30));
        ASSERT_TRUE(MapBox->Custommapbox->UserToggle());  // the sentinel: the listing fails
        ASSERT_TRUE(MapBox->Custommapbox->UserToggle());
        EXPECT_EQ(MapBox->MapBox->Text(), "q2dm1");
    });
}

// The second tick has to read the folder again: a list kept from the first would hold "one.bsp"
// alone. The new file sorts first, so it also becomes the text.
TEST_F(LauncherWindowTest, MapsAddedWhileTheLauncherRunsAppearAtTheNextTick) {
    StoreGameWithMaps({"one.bsp"});
    RunProgram([this] {
        MapBox->Custommapbox->UserToggle();
        MapBox->Custommapbox->UserToggle();
        WriteBytes("game/baseq2/maps/Aardvark.bsp", "bsp");
        MapBox->Custommapbox->UserToggle();
        EXPECT_EQ(MapBox->MapBox->Items(), (std::vector<std::string>{"Aardvark.bsp", "one.bsp"}));
        EXPECT_EQ(MapBox->MapBox->Text(), "Aardvark.bsp");
    });
}

// A folder that exists but holds no map is no error, unlike the missing folders below: the stock
// list gives way to an empty one.
TEST_F(LauncherWindowTest, AnEmptyMapsFolderGivesAnEmptyListAndTextWithoutAMessage) {
    StoreGameWithMaps({});
    RunProgram([] {
        MapBox->Custommapbox->UserToggle();
        EXPECT_TRUE(MapBox->MapBox->Items().empty());
        EXPECT_EQ(MapBox->MapBox->Text(), "");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// A maps folder that cannot be listed: the error box, the box stays ticked, the list stays.
struct MissingFolderCase {
    const char* Label;
    std::vector<std::string> Folders;  // made in the temporary folder
    std::string Location;              // relative to it; empty: the sentinel stays stored
    std::string Message;
};

// gtest finds this through the parameter's type, so it has to stay in that type's namespace.
// Without it a failing case would be printed as raw bytes.
inline void PrintTo(const MissingFolderCase& c, std::ostream* os) { *os << c.Label; }

class MissingMapsFolderTest : public LauncherWindowTest, public ::testing::WithParamInterface<MissingFolderCase> {};

TEST_P(MissingMapsFolderTest, ShowsTheFolderChangeMessageAndKeepsTheStockList) {
    const auto& c = GetParam();
    for (const auto& folder : c.Folders) MakeFolder(folder);
    if (!c.Location.empty()) Store(Value::Quakelocation, PathOf(c.Location));
    RunProgram([] {
        // A typed text is in neither list, so finding it afterwards shows that the failed listing
        // did not touch it. "q2dm1" could have come from a reset.
        ASSERT_TRUE(MapBox->MapBox->UserType("mymap"));
        ASSERT_TRUE(MapBox->Custommapbox->UserToggle());
        EXPECT_TRUE(MapBox->Custommapbox->Checked());
        EXPECT_EQ(MapBox->MapBox->Items(), kStockList);
        EXPECT_EQ(MapBox->MapBox->Text(), "mymap");
    });
    const std::vector<std::string> boxes = Boxes();
    // back() on an empty vector is undefined, so the test stops here if no box was shown. Only the
    // last box is compared, which leaves room for earlier ones.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), ErrorBox(c.Message));
}

// The message depends on how much of the path exists: with baseq2 there and only maps missing it
// is "File not found", with the game folder missing too it is "Invalid filename". The labels
// become parts of test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, MissingMapsFolderTest,
    ::testing::Values(MissingFolderCase{"NoMapsInBaseq2", {"game/baseq2"}, "game", "File not found"},
                      MissingFolderCase{"NoGameFolder", {}, "game", "Invalid filename"},
                      // " /baseq2/maps" begins with a blank and names no folder.
                      MissingFolderCase{"TheSentinel", {}, "", "Invalid filename"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(LauncherWindowTest, ALocationThatReadsAsErrorChangesNothing) {
    // Only a missing value reads as "Error"; the same text stored counts as missing too.
    Store(Value::Quakelocation, "Error");
    RunProgram([] {
        ASSERT_TRUE(MapBox->Custommapbox->UserToggle());
        EXPECT_TRUE(MapBox->Custommapbox->Checked());
        // The result looks like that of a folder that cannot be listed, with the box ticked and
        // the stock list kept, but here no message is shown.
        EXPECT_EQ(MapBox->MapBox->Items(), kStockList);
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// MoveTo may lie outside the slider's range; Shown is the label's text after the position has been
// brought back inside it.
struct SliderCase {
    const char* Slider;
    const char* Label;
    int MoveTo;
    std::string Shown;
};

inline void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.Slider << " to " << c.MoveTo; }

class SliderLabelTest : public LauncherWindowTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderLabelTest, ShowsThePositionTheUserMovedTo) {
    const auto& c = GetParam();
    RunProgram([&] {
        // FindControl returns the control by name as its base type and the cast is unchecked, so
        // Slider must name a real track bar.
        auto* slider = static_cast<forms::TTrackBar*>(MapBox->FindControl(c.Slider));
        ASSERT_TRUE(slider->UserMoveTo(c.MoveTo));
        EXPECT_EQ(MapBox->FindControl(c.Label)->Text(), c.Shown);
    });
}

// The cases take both ends and a step beyond: bots run from 0 to 50, so 99 shows "50", and skill
// from 0 to 3, so -1 shows "0".
INSTANTIATE_TEST_SUITE_P(Ends, SliderLabelTest,
                         ::testing::Values(SliderCase{"BotSlider", "botnum", 0, "0"},
                                           SliderCase{"BotSlider", "botnum", 50, "50"},
                                           SliderCase{"BotSlider", "botnum", 99, "50"},
                                           SliderCase{"skillbar", "skillnum", 0, "0"},
                                           SliderCase{"skillbar", "skillnum", 3, "3"},
                                           SliderCase{"skillbar", "skillnum", -1, "0"}));

// Ticking one box disables the other, and a disabled box refuses the toggle and stays unticked;
// unticking enables the other again. The user therefore cannot tick both, although the script
// builder accepts inputs with both set.
TEST_F(LauncherWindowTest, TeamPlayAndLastManStandingDisableEachOther) {
    RunProgram([] {
        auto& team = *MapBox->TeamPlay;
        auto& last = *MapBox->LatManStanding;
        ASSERT_TRUE(team.UserToggle());
        EXPECT_FALSE(last.Enabled());
        EXPECT_FALSE(last.UserToggle());
        EXPECT_FALSE(last.Checked());
        ASSERT_TRUE(team.UserToggle());
        EXPECT_TRUE(last.Enabled());
        ASSERT_TRUE(last.UserToggle());
        EXPECT_FALSE(team.Enabled());
        EXPECT_FALSE(team.UserToggle());
        ASSERT_TRUE(last.UserToggle());
        EXPECT_TRUE(team.Enabled());
    });
}

struct MenuCase {
    const char* Item;
    const char* Form;
};

inline void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.Item; }

class LauncherMenuTest : public LauncherWindowTest, public ::testing::WithParamInterface<MenuCase> {};

// ClickMenu returns while the window is still open, so the test can try the launcher's controls
// behind it. The launch button and the Exit item must both refuse the click until the window
// closes.
TEST_P(LauncherMenuTest, ShowsItsWindowModallyAndTheLauncherTakesNoInputMeanwhile) {
    RunProgram([&] {
        ASSERT_TRUE(ClickMenu(GetParam().Item));
        forms::TForm* shown = forms::Application->ActiveModal();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Name(), GetParam().Form);
        EXPECT_FALSE(MapBox->Button1->UserClick());
        EXPECT_FALSE(ClickMenu("Exit1"));
        shown->UserClose();
        EXPECT_FALSE(shown->Visible());
        EXPECT_TRUE(MapBox->AcceptsInput());
    });
}

INSTANTIATE_TEST_SUITE_P(Items, LauncherMenuTest,
                         ::testing::Values(MenuCase{"Options1", "Settings"}, MenuCase{"EditBots1", "EditBots"},
                                           MenuCase{"GameplaySettings1", "Gameplaysettings"},
                                           MenuCase{"MorvanelReadme1", "MorvanelReadMeForm"},
                                           MenuCase{"About2", "Aboutform"}),
                         [](const auto& info) { return std::string(info.param.Item); });

// The View button and the menu item show the same dialog object. Cancel closes it without setting
// its boxes back, so the tick made before is still there at the second opening.
TEST_F(LauncherWindowTest, ViewAndGameplaySettingsOpenTheOneDialogWithItsState) {
    RunProgram([] {
        ASSERT_TRUE(MapBox->Button2->UserClick());
        ASSERT_EQ(forms::Application->ActiveModal(), Gameplaysettings);
        ASSERT_TRUE(Gameplaysettings->Quaddrop->UserToggle());
        ASSERT_TRUE(Gameplaysettings->Cancelbutton->UserClick());
        ASSERT_TRUE(ClickMenu("GameplaySettings1"));
        EXPECT_EQ(forms::Application->ActiveModal(), Gameplaysettings);
        EXPECT_TRUE(Gameplaysettings->Quaddrop->Checked());
    });
}

// The launch reads the controls as they stand, and the dialog's two limit switches.
TEST_F(LauncherWindowTest, ALaunchWritesTheScriptFromTheControlsAndTheDialogsLimitSwitches) {
    // Only baseq2 is made, which is enough for the script to be written. The launch then stops at
    // the message that the game is not found.
    Store(Value::Quakelocation, PathOf("game"));
    MakeFolder("game/baseq2");
    RunProgram([] {
        MapBox->MapBox->UserType("foo");
        MapBox->BotSlider->UserMoveTo(50);
        MapBox->skillbar->UserMoveTo(0);
        MapBox->LatManStanding->UserToggle();
        MapBox->VWep->UserToggle();
        // Without this tick neither the dmflags nor the timelimit line would be written, whatever
        // the dialog holds.
        MapBox->Enabledmflags->UserToggle();
        // Switched on and cancelled: the switch still counts, with the value stored at start.
        MapBox->Button2->UserClick();
        Gameplaysettings->Timecheckbox->UserToggle();
        Gameplaysettings->Cancelbutton->UserClick();
        ASSERT_TRUE(MapBox->Button1->UserClick());
    });
    const std::string script = ReadBytes("game/baseq2/kestrix.tmp");
    // Begins at the last banner line, so the tail shows that no other line comes between. There is
    // no fraglimit line because its box was never ticked.
    const std::string tail =
        "maxclients 32\r\nset teamplay 0\r\nset lastman 1\r\ndmflags 0\r\ntimelimit 0\r\nmap foo\r\n"
        "sv bot_skill 0\r\nsv addbot 50\r\nsv vwep off\r\n";
    // Were the script shorter than the tail, the subtraction below would wrap and substr would
    // throw.
    ASSERT_GE(script.size(), tail.size());
    EXPECT_EQ(script.substr(script.size() - tail.size()), tail);
    // No game program in the temporary game folder.
    EXPECT_EQ(Boxes(), std::vector<std::string>{OwnBox(kCantFindQuake2)});
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

TEST_F(LauncherWindowTest, ACustomMapIsLaunchedWithoutItsExtension) {
    StoreGameWithMaps({"Mine.BSP"});
    RunProgram([] {
        MapBox->Custommapbox->UserToggle();
        MapBox->Button1->UserClick();
    });
    // The only map in the folder is already the shown text, so no pick is needed. The line ends on
    // both sides make the match exact: "map Mine.BSP" would not be found.
    EXPECT_NE(ReadBytes("game/baseq2/kestrix.tmp").find("\r\nmap Mine\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kestrix::test
