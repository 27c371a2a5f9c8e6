// The six windows realised with FLTK: every visible widget at its layout place, inside its parent, its text fitting, tab order.
#include "tests/fltk/FltkTestSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "forms/Geometry.h"
#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "windows/AboutWindow.h"
#include "windows/ReadmeViewer.h"
#include "windows/GameplayDialog.h"
#include "windows/LauncherWindow.h"
#include "tests/core/TempFolder.h"

namespace fltktest {
namespace {

using namespace kestrix;

// The rows a form with a menu gains above its client area. It is a 96 dpi figure and is not
// scaled, so sums that use it hold at scale 1.0.
constexpr int kMenuBar = 19;

// A control's own flag is not enough: one hidden ancestor anywhere up the chain hides it too, just
// as visible_r() judges the widget.
bool Shown(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent()) {
        if (!c->Visible()) return false;
    }
    return true;
}

// The control's layout rectangle from the client origin, its parents' offsets added; a button's
// and a check box's as the core grows it for its caption in this font.
Rect FromClient(const TControl& control) {
    const LayoutScale scale;
    // Returned as it is, before the loop that adds the parents' offsets, so the fitted box must
    // already count from the client origin.
    if (control.Kind() == ControlKind::Button) return FitButton(static_cast<const TButton&>(control), scale).Box;
    if (control.Kind() == ControlKind::CheckBox) return FitCheckBox(static_cast<const TCheckBox&>(control), scale).Box;
    Rect r = control.Bounds();
    // Bounds count from the direct parent, so each step up adds one offset: Left 10 in a panel at
    // Left 100 gives 110. Width and height stay the control's own.
    for (const TControl* p = control.Parent(); p; p = p->Parent()) {
        r.Left += p->Bounds().Left;
        r.Top += p->Bounds().Top;
    }
    return r;
}

std::string Describe(const Fl_Widget& w) {
    std::ostringstream out;
    out << w.x() << "," << w.y() << " " << w.w() << "x" << w.h();
    return out.str();
}

// Everything that differs from the layout, a line per fault, at 96 dpi.
std::vector<std::string> LayoutFaults(const TForm& form) {
    std::vector<std::string> faults;
    const int bar = form.Menu ? kMenuBar : 0;
    const Fl_Window& window = WindowOf(form);
    if (window.w() != form.ClientWidth || window.h() != form.ClientHeight + bar) {
        faults.push_back(form.Name() + ": window " + Describe(window));
    }
    for (const auto& owned : form.Controls()) {
        const TControl& control = *owned;
        const std::string where = form.Name() + "." + control.Name() + ": ";
        const Fl_Widget& w = WidgetOf(control);
        // A control hidden by itself or by a parent must have a hidden widget, and its place and
        // texts are then not checked.
        if (!Shown(control)) {
            if (w.visible_r()) faults.push_back(where + "shown although hidden");
            continue;
        }
        if (!w.visible_r()) faults.push_back(where + "hidden although shown");
        // A control without a parent must sit directly in the window, with no group in between.
        const Fl_Widget* parent = control.Parent() ? &WidgetOf(*control.Parent()) : &window;
        if (w.parent() != parent) faults.push_back(where + "not inside its parent's widget");

        // FLTK counts a widget's place from its window, not from the group around it, so the
        // summed rectangle compares directly once the menu bar's height is added.
        Rect expected = FromClient(control);
        expected.Top += bar;
        // The parent's area in window pixels: a window's own x and y are its place on screen.
        const Rect area = control.Parent() ? Rect{parent->x(), parent->y(), parent->w(), parent->h()}
                                           : Rect{0, bar, window.w(), window.h() - bar};
        // A label too wide for its parent in the stand-in face ends at the parent's edge.
        const bool endsAtParent = control.Kind() == ControlKind::Label && w.w() < expected.Width &&
                                  w.x() + w.w() == area.Left + area.Width;
        // Place and height must match exactly. Only a label's width may fall short: expected at
        // 290 with width 50 in an area ending at 321, it may be 31 wide, but not 30.
        if (w.x() != expected.Left || w.y() != expected.Top || w.h() != expected.Height ||
            (w.w() != expected.Width && !endsAtParent)) {
            faults.push_back(where + "at " + Describe(w));
        }
        // Not covered by the comparison above: a layout that itself puts a control past its
        // parent's edge matches there and is caught here.
        if (w.x() < area.Left || w.y() < area.Top || w.x() + w.w() > area.Left + area.Width ||
            w.y() + w.h() > area.Top + area.Height) {
            faults.push_back(where + "reaches out of its parent: " + Describe(w));
        }
        for (const TextSpot& spot : PeerOf(control).Texts()) {
            int tw = 0, th = 0;
            if (spot.AsLabel) {
                MeasureLabel(spot.Text, spot.Font, tw, th, spot.WrapWidth);
            } else {
                MeasurePlain(spot.Text, spot.Font, tw, th, spot.WrapWidth);
            }
            // A text that fills its box exactly still fits.
            if (tw > spot.Box.Width || th > spot.Box.Height) {
                std::ostringstream out;
                out << where << "\"" << spot.Text << "\" needs " << tw << "x" << th << ", has " << spot.Box.Width
                    << "x" << spot.Box.Height;
                faults.push_back(out.str());
            }
        }
    }
    return faults;
}

// Runs each test in a temporary folder that is both the current directory and the configuration
// home, so the windows find no files or settings from elsewhere.
class LayoutTest : public FltkTest {
protected:
    void SetUp() override {
        FltkTest::SetUp();
        folder_.emplace("kestrix-layout");
        std::filesystem::current_path(folder_->Path());
        setenv("XDG_CONFIG_HOME", folder_->Path().c_str(), 1);  // the settings file of this run only
    }
    void TearDown() override {
        // The base is taken down first, while the folder it may still be using is there; this is
        // SetUp in reverse.
        FltkTest::TearDown();
        folder_.reset();
    }
    // The six windows, created as the program creates them.
    void CreateWindows() {
        // Each call adds six more forms to App().Forms() and keeps those already there, so a test
        // that calls it again must remember where the new ones begin.
        App().SetTitle("Kestrix Morvanel v1.1");
        App().CreateForm(MapBox);
        App().CreateForm(Settings);
        App().CreateForm(EditBots);
        App().CreateForm(Aboutform);
        App().CreateForm(Gameplaysettings);
        App().CreateForm(MorvanelReadMeForm);
    }
    // On screen without its show handler, which reads files and the store, not the layout.
    void ShowAlone(TForm& form) {
        // The handler is not put back, so the form stays without it for later shows too.
        form.OnShow = nullptr;
        form.Show();
    }

private:
    std::optional<kestrix::test::TempFolder> folder_;
};

TEST_F(LayoutTest, EveryWindowShowsItsLayout) {
    CreateWindows();
    // Without this count, an empty list would let the loop pass having checked nothing.
    ASSERT_EQ(App().Forms().size(), 6u);
    for (const auto& form : App().Forms()) {
        ShowAlone(*form);
        const auto faults = LayoutFaults(*form);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        form->Close();
    }
}

// The keys visit the controls that take input, in the chain's order, and come round again.
std::vector<std::string> TabWalk(TForm& form) {
    std::vector<std::string> visited;
    Fl_Window& window = WindowOf(form);
    const TControl* first = form.Focused();
    // The test comes after the key press because the focus starts out on the first control. A form
    // with no focus gives an empty list, and the limit of 40 ends a walk that never returns to its
    // start.
    do {
        if (!form.Focused()) break;
        // The form's idea of the focus and FLTK's must agree. FLTK's may lie on a widget inside
        // the control's, and a mismatch changes the name so that the comparison fails.
        const bool hasFocus = PeerOf(*form.Focused()).FocusWidget().contains(Fl::focus());
        visited.push_back(form.Focused()->Name() + (hasFocus ? "" : " (without the widget focus)"));
        Key(window, FL_Tab);
    } while (form.Focused() != first && visited.size() < 40);
    return visited;
}

TEST_F(LayoutTest, TabVisitsTheControlsInTheirTabOrder) {
    CreateWindows();
    ShowAlone(*MapBox);
    // Written out by hand, while the other windows are compared with their own focus chain.
    EXPECT_EQ(TabWalk(*MapBox),
              (std::vector<std::string>{"BotSlider", "Button1", "MapBox", "Custommapbox", "skillbar", "Enabledmflags",
                                        "Button2", "CloseonExit", "TeamPlay", "LatManStanding", "VWep"}));
    MapBox->Close();
    for (const auto& form : App().Forms()) {
        if (form.get() == MapBox) continue;
        SCOPED_TRACE(form->Name());
        ShowAlone(*form);
        std::vector<std::string> chain;
        // The walk begins at the control focused on showing, so this also requires that to be the
        // first one in the chain that takes input.
        for (const TControl* c : form->FocusChain()) {
            if (c->AcceptsInput()) chain.push_back(c->Name());
        }
        EXPECT_EQ(TabWalk(*form), chain);
        form->Close();
    }
}

TEST_F(LayoutTest, LauncherAtTwiceTheDensityKeepsItsTextsInsideTheirBoxes) {
    // Set before the windows are created, so that they are built at this scale.
    Fltk().UseScale(1.5);
    CreateWindows();
    ShowAlone(*MapBox);
    const Fl_Window& window = WindowOf(*MapBox);
    EXPECT_EQ(window.w(), 482);  // 321 * 1.5, rounded
    for (const auto& owned : MapBox->Controls()) {
        if (!Shown(*owned)) continue;
        SCOPED_TRACE(owned->Name());
        for (const TextSpot& spot : PeerOf(*owned).Texts()) {
            int tw = 0, th = 0;
            MeasureLabel(spot.Text, spot.Font, tw, th, spot.WrapWidth);
            EXPECT_LE(tw, spot.Box.Width) << spot.Text;
            EXPECT_LE(th, spot.Box.Height) << spot.Text;
        }
    }
    Fltk().UseScale(1.0);
}

// Texts side by side keep at least the blank they have at 96 dpi ("Skill:" and "2" do not touch).
TEST_F(LayoutTest, LabelsKeepTheBlankBeforeTheirNeighbourAtEveryScale) {
    // Filled by the 1.0 pass, which must therefore stay first in the list of scales; at() throws
    // for a pair that pass did not record.
    std::map<std::string, int> blankAt96;  // form.left>right: pixels between the texts
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        Fltk().UseScale(scale);
        // Forms made for earlier scales are still in the list, so the loop starts at the first new
        // one.
        const std::size_t made = App().Forms().size();
        CreateWindows();
        for (std::size_t i = made; i < App().Forms().size(); ++i) {
            TForm& form = *App().Forms()[i];
            ShowAlone(form);
            for (const auto& a : form.Controls()) {
                const auto* left = dynamic_cast<const TLabel*>(a.get());
                if (!left || left->WordWrap || !Shown(*left)) continue;
                for (const auto& b : form.Controls()) {
                    const TControl& right = *b;
                    const Rect l = FromClient(*left), r = FromClient(right);
                    // Two labels share a row if their heights overlap at all: rows 10 to 22 and a
                    // top of 20 do, a top of 23 does not.
                    const bool sameRow = r.Top < l.Top + l.Height && l.Top < r.Top + r.Height;
                    // Asking for a greater Left leaves out the label itself and takes each pair
                    // once. Every label further right in the row counts, not just the nearest.
                    if (right.Kind() != ControlKind::Label || !Shown(right) || !sameRow || r.Left <= l.Left) continue;
                    const std::string pair = form.Name() + "." + left->Name() + ">" + right.Name();
                    const TextSpot text = PeerOf(*left).Texts().front();
                    int tw = 0, th = 0;
                    MeasureLabel(text.Text, text.Font, tw, th);
                    // Measured from the end of the text, not of its box: text at 10, 30 wide, with
                    // a neighbour at 48 leaves 8. Overlapping texts give a negative number.
                    const int blank = WidgetOf(right).x() - (text.Box.Left + tw);
                    if (scale == 1.0) {
                        blankAt96[pair] = blank;
                    } else {
                        // The blank is compared in plain pixels, not scaled: 8 at 96 dpi asks for
                        // at least 8 at scale 2.0, not 16.
                        EXPECT_GE(blank, blankAt96.at(pair)) << pair << " at " << scale;
                    }
                }
            }
            form.Close();
        }
    }
    // Shows that the loops really paired labels; had the filters dropped them all, the comparisons
    // would never have run.
    EXPECT_EQ(blankAt96.count("MapBox.Label2>skillnum"), 1u);
    Fltk().UseScale(1.0);
}

}  // namespace
}  // namespace fltktest
