// Every window's layout as data: controls inside their parents, unique names, labels sized to their text, tab chains.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/Geometry.h"
#include "forms/memory/MemoryForms.h"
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

// Turns the focus order into names, so a failed comparison shows which control is out of place.
std::vector<std::string> ChainNames(const TForm& form) {
    std::vector<std::string> names;
    for (const TControl* control : form.FocusChain()) names.push_back(control->Name());
    return names;
}

const std::map<std::string, std::vector<std::string>>& TabChains() {
    // Built once and returned by reference. The test compares find() and end() from two separate
    // calls, which is valid only because both belong to this same map.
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

// The pixels two rectangles share.
int Shared(const forms::Rect& a, const forms::Rect& b) {
    const int w = std::min(a.Left + a.Width, b.Left + b.Width) - std::max(a.Left, b.Left);
    const int h = std::min(a.Top + a.Height, b.Top + b.Height) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Holds(const forms::Rect& outer, const forms::Rect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Left + inner.Width <= outer.Left + outer.Width &&
           inner.Top + inner.Height <= outer.Top + outer.Height;
}

// Where a control is drawn on the screen: a label's, a button's and a check box's box as the
// core fits it, any other's rectangle.
forms::Rect DrawnBox(const TControl& control, const forms::LayoutScale& scale) {
    switch (control.Kind()) {
        case forms::ControlKind::Label: return forms::FitLabel(static_cast<const forms::TLabel&>(control), scale).Box;
        case forms::ControlKind::Button:
            return forms::FitButton(static_cast<const forms::TButton&>(control), scale).Box;
        case forms::ControlKind::CheckBox:
            return forms::FitCheckBox(static_cast<const forms::TCheckBox&>(control), scale).Box;
        default: return forms::ScreenBounds(control, scale);
    }
}

// What is wrong with a button's or a check box's caption in one window at a scale, a line per
// fault: its letters come closer to the focus rectangle than FocusClearance, or its line leaves
// the box; the box grown past its parent or into a neighbour that is no container, or its focus
// rectangle on pixels it shares with one.
std::vector<std::string> CaptionFaults(const TForm& form, const forms::LayoutScale& scale) {
    std::vector<std::string> faults;
    for (const auto& owned : form.Controls()) {
        const TControl& control = *owned;
        const bool button = control.Kind() == forms::ControlKind::Button;
        if ((!button && control.Kind() != forms::ControlKind::CheckBox) || !control.VisibleOnForm()) continue;
        const std::string where = form.Name() + "." + control.Name() + ": ";
        const forms::CaptionFit fit = button ? forms::FitButton(static_cast<const forms::TButton&>(control), scale)
                                             : forms::FitCheckBox(static_cast<const forms::TCheckBox&>(control), scale);
        const forms::FontSpec& font = control.EffectiveFont();
        const forms::Rect ink = forms::memory::Memory().InkOnScreen(
            font, forms::memory::Memory().ScreenHeightOf(font, scale), control.Text());
        const forms::Rect letters{fit.Caption.Left + ink.Left, fit.Caption.Top + ink.Top, ink.Width, ink.Height};
        const forms::Rect focus{fit.Box.Left + fit.Focus.Left, fit.Box.Top + fit.Focus.Top, fit.Focus.Width,
                                fit.Focus.Height};
        const int clear = forms::FocusClearance(scale) + 1;  // the blank and the dotted line
        const forms::Rect inside{fit.Focus.Left + clear, fit.Focus.Top + clear, fit.Focus.Width - 2 * clear,
                                 fit.Focus.Height - 2 * clear};
        if (!Holds(inside, letters)) faults.push_back(where + "letters touch the focus rectangle");
        if (!Holds({0, 0, fit.Box.Width, fit.Box.Height}, fit.Focus)) faults.push_back(where + "focus outside the box");
        if (!Holds({0, 0, fit.Box.Width, fit.Box.Height}, fit.Caption)) faults.push_back(where + "caption outside the box");
        if (!button && fit.Focus.Left < forms::memory::Memory().CheckBoxSize(scale) + forms::FocusClearance(scale)) {
            faults.push_back(where + "focus on the box");
        }
        if (!Holds(fit.Box, forms::ScreenBounds(control, scale))) faults.push_back(where + "smaller than its layout");
        const TControl* parent = control.Parent();
        if (parent && !Holds(forms::ScreenBounds(*parent, scale), fit.Box)) faults.push_back(where + "out of its parent");
        for (const auto& other : form.Controls()) {
            // Containers lie beneath: some controls are placed on the window over them.
            if (other.get() == &control || !other->VisibleOnForm() || other->IsContainer()) continue;
            // Neighbours the layout puts a pixel over each other stay so; more is the growth's.
            const forms::Rect drawn = DrawnBox(*other, scale);
            if (Shared(fit.Box, drawn) > Shared(forms::ScreenBounds(control, scale), drawn)) {
                faults.push_back(where + "runs into " + other->Name());
            }
            // Where two share pixels either may be drawn over the other.
            if (Shared(focus, drawn) > 0) faults.push_back(where + "focus under " + other->Name());
        }
    }
    return faults;
}

TEST_F(LayoutTest, EveryButtonAndCheckBoxHoldsItsCaptionClearOfItsFocusRectangleAt96And144Dpi) {
    RunProgram([] {
        for (const auto& form : forms::Application->Forms()) {
            form->Realise();
            for (const double factor : {1.0, 1.5}) {
                EXPECT_EQ(CaptionFaults(*form, forms::LayoutScale(factor)), std::vector<std::string>{})
                    << form->Name() << " at " << factor;
            }
        }
    });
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
        // The hidden list holds the same entries in the same order as the visible map box.
        EXPECT_EQ(MapBox->Hiddenlist->Items(), MapBox->MapBox->Items());
    });
}

}  // namespace
}  // namespace kestrix::test
