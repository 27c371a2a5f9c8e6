// Every window's layout as data: controls inside their parents, unique names, labels sized to their text, tab chains.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "windows/GameplayDialog.h"
#include "windows/LauncherWindow.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {
namespace {

using forms::TControl;
using forms::TForm;

// What is wrong with one window's layout, a line per fault. Labels take their size when their
// window is realised, so the window is realised first.
std::vector<std::string> LayoutFaults(TForm& form) {
    form.Realise();
    std::vector<std::string> faults;
    std::set<std::string> names;
    for (const auto& owned : form.Controls()) {
        const TControl& control = *owned;
        const std::string where = form.Name() + "." + control.Name();
        if (!names.insert(control.Name()).second) faults.push_back(where + ": name used twice");
        if (control.Name() == form.Name() && form.Name() != "MapBox") faults.push_back(where + ": the window's name");

        bool shown = true;
        for (const TControl* c = &control; c; c = c->Parent()) shown = shown && c->Visible();
        if (!shown) continue;
        const int width = control.Parent() ? control.Parent()->Bounds().Width : form.ClientWidth;
        const int height = control.Parent() ? control.Parent()->Bounds().Height : form.ClientHeight;
        const auto& b = control.Bounds();
        if (b.Left < 0 || b.Top < 0 || b.Left + b.Width > width || b.Top + b.Height > height || b.Width <= 0 ||
            b.Height <= 0) {
            faults.push_back(where + ": outside its parent");
        }
        if (control.Kind() == forms::ControlKind::Label) {
            const auto& label = static_cast<const forms::TLabel&>(control);
            const auto fitted = label.FittedBounds();
            if (!label.AutoSize || fitted.Width != b.Width || fitted.Height != b.Height) {
                faults.push_back(where + ": not sized to its text");
            }
        }
    }
    return faults;
}

std::vector<std::string> ChainNames(const TForm& form) {
    std::vector<std::string> names;
    for (const TControl* control : form.FocusChain()) names.push_back(control->Name());
    return names;
}

const std::map<std::string, std::vector<std::string>>& TabChains() {
    static const std::map<std::string, std::vector<std::string>> chains = {
        {"MapBox",
         {"BotSlider", "Button1", "MapBox", "Custommapbox", "skillbar", "Enabledmflags", "Button2", "CloseonExit",
          "TeamPlay", "LatManStanding", "VWep"}},
        {"Settings", {"Quake2location", "Button1"}},
        {"EditBots", {"Memo1", "Button2"}},
        {"Aboutform", {"Button1"}},
        {"Gameplaysettings",
         {"Fragcheckbox", "Fragbar", "Timecheckbox", "Timebar", "Nohealth", "Nopowerups", "Weaponsstay",
          "Instantpowerups", "Nofallingdamage", "Samemap", "Nofriendlyfire", "Spawnfurthest", "Teamsbymodel",
          "Teamsbyskin", "Forcerespawn", "Noarmour", "Allowexit", "Quaddrop", "CTFforcedjoin", "Infiniteammo",
          "CTFnotechpowerups", "Armourprotect", "Fixedfov", "OKbutton", "Cancelbutton"}},
        {"MorvanelReadMeForm", {"Memo1", "Button1"}},
    };
    return chains;
}

class LayoutTest : public ProgramTest {};

TEST_F(LayoutTest, EveryWindowsLayoutHoldsAndItsTabChainIsTheDesignedOne) {
    std::vector<std::string> forms;
    RunProgram([&] {
        for (const auto& form : forms::Application->Forms()) {
            forms.push_back(form->Name());
            EXPECT_EQ(LayoutFaults(*form), std::vector<std::string>{}) << form->Name();
            const auto chain = TabChains().find(form->Name());
            ASSERT_NE(chain, TabChains().end()) << form->Name();
            EXPECT_EQ(ChainNames(*form), chain->second) << form->Name();
        }
    });
    // Created in this order; the first is the main window.
    EXPECT_EQ(forms, (std::vector<std::string>{"MapBox", "Settings", "EditBots", "Aboutform", "Gameplaysettings",
                                               "MorvanelReadMeForm"}));
}

TEST_F(LayoutTest, ALabelResizesToTheTextThatAHandlerGivesIt) {
    RunProgram([] {
        const int narrow = MapBox->botnum->Bounds().Width;
        MapBox->BotSlider->UserMoveTo(50);
        EXPECT_GT(MapBox->botnum->Bounds().Width, narrow);
        ClickMenu("GameplaySettings1");
        Gameplaysettings->Fragcheckbox->UserToggle();
        Gameplaysettings->Fragbar->UserMoveTo(99);
        for (const auto& form : forms::Application->Forms()) {
            EXPECT_EQ(LayoutFaults(*form), std::vector<std::string>{}) << form->Name();
        }
    });
}

TEST_F(LayoutTest, TheNeverVisibleListsAreHidden) {
    RunProgram([] {
        EXPECT_FALSE(MapBox->Hiddenlist->Visible());
        EXPECT_FALSE(MapBox->Customfilelist->Visible());
        EXPECT_EQ(MapBox->Hiddenlist->Items(), MapBox->MapBox->Items());
    });
}

}  // namespace
}  // namespace kestrix::test
