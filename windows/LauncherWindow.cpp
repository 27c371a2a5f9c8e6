// The launcher window: its layout, the start-up reset, the first-show warning, the map lists and the launch.
#include "windows/LauncherWindow.h"

#include <string>
#include <vector>

#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "windows/AboutWindow.h"
#include "windows/ReadmeViewer.h"
#include "windows/GameplayDialog.h"
#include "game/GamePaths.h"
#include "game/LaunchGame.h"
#include "os/Files.h"
#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;

using namespace forms;
using namespace os;

// Builds the main window and turns its controls into a game launch. Button1Click copies their
// state, plus the two limit switches held by Gameplaysettings, into a LaunchInputs, which
// LaunchGame passes to RunLaunch. The stored Quake 2 location is read afresh where a handler needs
// it, with the store opened and closed around the read. Handlers that open other windows go
// through global pointers, so those objects must exist first. Inside the member functions MapBox
// means the combo box, which hides this global.
TMapBox* MapBox = nullptr;

// The size has to match the entries: a shorter list would leave null pointers, from which
// StockMapList cannot build strings. The first entry is what CustommapboxClick returns to, and the
// constructor repeats it as the literal "q2dm1".
const std::array<const char*, 47> kStockMaps = {{
    "q2dm1", "q2dm2",  "q2dm3",  "q2dm4",   "q2dm5",   "q2dm6",  "q2dm7",   "q2dm8",  "base1",  "base2",
    "base3", "train",  "bunk1",  "ware1",   "ware2",   "jail1",  "jail2",   "jail3",  "jail4",  "jail5",
    "security", "mintro", "mine1", "mine2", "mine3",   "mine4",  "fact1",   "fact3",  "fact2",  "power1",
    "power2", "cool1", "waste1", "waste2",  "waste3",  "biggun", "hangar1", "space",  "lab",    "hangar2",
    "command", "strike", "city1", "city2",  "city3",   "boss1",  "boss2",
}};

namespace {
constexpr char kNoLocationWarning[] = "Please input the location of the Quake2 directory in Settings-Options";
constexpr char kNoLocationCaption[] = "Quake2 directory message";
// What ReadValue gives for a missing Quakelocation in this window's handlers.
constexpr char kNoValue[] = "Error";

std::vector<std::string> StockMapList() { return std::vector<std::string>(kStockMaps.begin(), kStockMaps.end()); }
}  // namespace

TMapBox::TMapBox() : TForm("MapBox") {
    Caption = "Kestrix for Morvanel v1.1";
    ClientWidth = 321;
    ClientHeight = 297;
    OnShow = [this] { FormShow(); };

    // Panel1 lies beneath everything, so it comes first. Tab order: BotSlider, Button1, MapBox,
    // Custommapbox, skillbar, then Panel1's Enabledmflags, Button2, CloseonExit and the rules.
    Panel1 = Add<TPanel>(nullptr, "Panel1", {0, 0, 321, 297}, "", "", 5);
    GroupBox1 = Add<TGroupBox>(nullptr, "GroupBox1", {8, 8, 137, 89}, "Bots");
    Label1 = Add<TLabel>(GroupBox1, "Label1", {16, 24, 73, 13}, "Number of Bots");
    botnum = Add<TLabel>(GroupBox1, "botnum", {96, 24, 6, 13}, "3", "Number of bots that are to be spawned");
    // Lies on the form over GroupBox1, not inside it, so its place counts from the window's corner
    // and its tab order among the window's own controls. MapBox and Custommapbox stand over
    // GroupBox2 in the same way.
    BotSlider = Add<TTrackBar>(nullptr, "BotSlider", {16, 48, 121, 25}, "",
                               "Slide to change the number of bots to spawn", 0);
    BotSlider->SetRange(0, 50);
    // Has to agree with the "3" given to botnum above, because the handler that copies the
    // position into the label is attached only later. The same holds for skillbar and the "2" of
    // skillnum.
    BotSlider->SetPosition(3);
    GroupBox2 = Add<TGroupBox>(nullptr, "GroupBox2", {168, 8, 145, 89}, "Map");
    MapBox = Add<TComboBox>(nullptr, "MapBox", {184, 32, 113, 21}, "q2dm1",
                            "Select which map you wish to play", 2);
    MapBox->SetItems(StockMapList());
    Custommapbox = Add<TCheckBox>(nullptr, "Custommapbox", {184, 64, 105, 17}, "Use Custom Maps",
                                  "Tick this box to use your own maps", 3);
    GroupBox3 = Add<TGroupBox>(nullptr, "GroupBox3", {8, 104, 137, 65}, "Skill", "", 4);
    Label2 = Add<TLabel>(GroupBox3, "Label2", {40, 16, 22, 13}, "Skill:");
    skillnum = Add<TLabel>(GroupBox3, "skillnum", {64, 16, 6, 13}, "2", "Skill of the bots to be spawned");
    skillbar = Add<TTrackBar>(GroupBox3, "skillbar", {8, 32, 121, 25}, "",
                              "Slide to change the skill of the bots spawned", 0);
    skillbar->SetRange(0, 3);
    skillbar->SetPosition(2);
    GroupBox4 = Add<TGroupBox>(Panel1, "GroupBox4", {168, 104, 145, 65}, "Deathmatch Flags", "", 0);
    Enabledmflags = Add<TCheckBox>(GroupBox4, "Enabledmflags", {8, 32, 89, 17}, "Use DM Flags",
                                   "Tick this to enable the DM Flags", 0);
    Button2 = Add<TButton>(GroupBox4, "Button2", {100, 32, 33, 17}, "View",
                           "This will take you to the DM Flags screen", 1);
    Button1 = Add<TButton>(nullptr, "Button1", {168, 184, 145, 65}, "Launch Quake 2", "Click to launch Quake 2", 1);
    GroupBox5 = Add<TGroupBox>(Panel1, "GroupBox5", {8, 176, 137, 105}, "Advanced", "", 2);
    TeamPlay = Add<TCheckBox>(GroupBox5, "TeamPlay", {16, 24, 97, 17}, "Use Teamplay", "Tick to enable TeamPlay", 0);
    LatManStanding = Add<TCheckBox>(GroupBox5, "LatManStanding", {16, 48, 113, 17}, "Last man standing",
                                    "Tick to enable Last Man Standing rules", 1);
    VWep = Add<TCheckBox>(GroupBox5, "VWep", {16, 72, 113, 17}, "Viewable Weapons", "Tick enable Viewable Weapons", 2);
    VWep->SetChecked(true);
    CloseonExit = Add<TCheckBox>(Panel1, "CloseonExit", {200, 264, 81, 17}, "Close on Exit",
                                 "Tick this box to close Kestrix when you launch Quake 2", 1);
    // Keeps a second copy of the stock names, from which CustommapboxClick restores the map box
    // after custom maps have replaced its items.
    Hiddenlist = Add<TListBox>(nullptr, "Hiddenlist", {240, -8, 33, 17});
    Hiddenlist->SetItems(StockMapList());
    Hiddenlist->SetVisible(false);
    // Never shown: it serves to list the maps folder, and its items are then copied into the map
    // box.
    Customfilelist = Add<TFileListBox>(nullptr, "Customfilelist", {272, -8, 17, 17});
    Customfilelist->SetVisible(false);

    BotSlider->OnChange = [this] { BotSliderChange(); };
    skillbar->OnChange = [this] { skillbarChange(); };
    Custommapbox->OnClick = [this] { CustommapboxClick(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    TeamPlay->OnClick = [this] { TeamPlayClick(); };
    LatManStanding->OnClick = [this] { LatManStandingClick(); };

    // The menu calls return references and the members keep their addresses, so an item must not
    // move when later ones are added.
    MainMenu1 = &AddMenu("MainMenu1");
    File1 = &MainMenu1->Add("File1", "File");
    Exit1 = &File1->Add("Exit1", "Exit");
    Settings1 = &MainMenu1->Add("Settings1", "Settings");
    Options1 = &Settings1->Add("Options1", "Quake 2 Location");
    EditBots1 = &Settings1->Add("EditBots1", "Edit Bots");
    GameplaySettings1 = &Settings1->Add("GameplaySettings1", "Gameplay Settings");
    About1 = &MainMenu1->Add("About1", "Help");
    MorvanelReadme1 = &About1->Add("MorvanelReadme1", "Morvanel Readme");
    About2 = &About1->Add("About2", "About");
    Exit1->OnClick = [this] { Exit1Click(); };
    Options1->OnClick = [this] { Options1Click(); };
    EditBots1->OnClick = [this] { EditBots1Click(); };
    GameplaySettings1->OnClick = [this] { GameplaySettings1Click(); };
    MorvanelReadme1->OnClick = [this] { MorvanelReadme1Click(); };
    About2->OnClick = [this] { About2Click(); };

    // Set on the application, so it is not limited to the hints of this window.
    Application->SetShowHint(true);
    // Runs as part of construction, not at each showing, so opening the window again does not
    // repeat it.
    ResetGameplayValues();
}

void LaunchGame(const LaunchInputs& inputs) {
    const auto message = RunLaunch(inputs);
    // The windows take no input while the game runs: a click given them meanwhile, on "Launch
    // Quake 2" again, would otherwise start the game once more when it ends.
    Application->DiscardPendingInput();
    // Shown after the discard, so that input queued during the game cannot answer the box before
    // the user has seen it.
    if (message) Application->MessageBox(*message, "Error", MB_OK);
}

void TMapBox::FormShow() {
    SettingsStore store;
    store.Open();
    const std::string location = store.ReadValue(Value::Quakelocation, kNoValue);
    // Closed before the message box, which would otherwise keep the store open until the user
    // answers.
    store.Close();
    // On a first run the sentinel is written by the constructor of TSettings, so that dialog has
    // to be built before this window shows for the warning to appear.
    if (location == kLocationSentinel) Application->MessageBox(kNoLocationWarning, kNoLocationCaption, MB_OK);
}

void TMapBox::Button1Click() {
    LaunchInputs inputs;
    // May be empty: CustommapboxClick blanks the text when the custom folder lists nothing.
    inputs.MapBox = MapBox->Text();
    inputs.Custommapbox = Custommapbox->Checked();
    inputs.BotSlider = BotSlider->Position();
    inputs.skillbar = skillbar->Position();
    inputs.TeamPlay = TeamPlay->Checked();
    inputs.LatManStanding = LatManStanding->Checked();
    inputs.Enabledmflags = Enabledmflags->Checked();
    inputs.VWep = VWep->Checked();
    // Taken from the dialog's boxes, not from the store, so Gameplaysettings has to be constructed
    // before a launch even if it was never opened.
    inputs.Fragcheckbox = Gameplaysettings->Fragcheckbox->Checked();
    inputs.Timecheckbox = Gameplaysettings->Timecheckbox->Checked();
    inputs.CloseonExit = CloseonExit->Checked();
    LaunchGame(inputs);
}

// Ends the whole application rather than closing just this window.
void TMapBox::Exit1Click() { Application->Terminate(); }

void TMapBox::Options1Click() { Settings->ShowModal(); }

void TMapBox::About2Click() { Aboutform->ShowModal(); }

void TMapBox::EditBots1Click() { EditBots->ShowModal(); }

void TMapBox::GameplaySettings1Click() { Gameplaysettings->ShowModal(); }

// Opens the same dialog object as the Gameplay Settings menu item, so both ways in show the same
// state.
void TMapBox::Button2Click() { Gameplaysettings->ShowModal(); }

void TMapBox::MorvanelReadme1Click() { MorvanelReadMeForm->ShowModal(); }

void TMapBox::CustommapboxClick() {
    if (!Custommapbox->Checked()) {
        // The hidden list holds the 47 stock names, so the front() below has an item to return.
        MapBox->SetItems(Hiddenlist->Items());
        MapBox->SetText(MapBox->Items().front());
        return;
    }
    SettingsStore store;
    store.Open();
    const std::string location = store.ReadValue(Value::Quakelocation, kNoValue);
    store.Close();
    // With no location stored there is no folder to list, so the stock maps and the current text
    // stay, although the box is now ticked.
    if (location == kNoValue) return;
    // Read afresh at every tick, so maps added while the launcher runs show up.
    Customfilelist->ListFolder(MapsFolderOf(location));
    MapBox->SetItems(Customfilelist->Items());
    // The check is needed because front() on an empty list is undefined.
    MapBox->SetText(MapBox->Items().empty() ? std::string() : MapBox->Items().front());
}

void TMapBox::BotSliderChange() { botnum->SetText(std::to_string(BotSlider->Position())); }

void TMapBox::skillbarChange() { skillnum->SetText(std::to_string(skillbar->Position())); }

// Works as a pair with LatManStandingClick: ticking one rule disables the other's box, and
// unticking it enables that box again. Both start unticked and enabled, so clicks alone cannot
// tick the two together.
void TMapBox::TeamPlayClick() { LatManStanding->SetEnabled(!TeamPlay->Checked()); }

void TMapBox::LatManStandingClick() { TeamPlay->SetEnabled(!LatManStanding->Checked()); }

}  // namespace kestrix
