// The form peer: the form's FLTK window with its menu bar, its controls' widgets and its showing.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "forms/fltk/FltkScale.h"

class Fl_Double_Window;
class Fl_Menu_Bar;
class Fl_Widget;
class Fl_Group;
struct Fl_Menu_Item;

namespace forms::fltk {

// WM_CLASS of every window: FLTK sets "kestrix" as the instance and "Kestrix" as the class,
// the name that StartupWMClass in packaging/kestrix.desktop gives, so docks tie the window
// to its menu entry and icon.
inline constexpr char kWindowClass[] = "kestrix";

class FltkControl;

class FltkForm : public Peer {
public:
    FltkForm(TForm& form, const Scale& scale, const std::string& title);
    ~FltkForm() override;

    void Changed(Property) override {}

    TForm& Form() const { return form_; }
    Fl_Double_Window& Window() const { return *window_; }
    Fl_Menu_Bar* MenuBar() const { return menuBar_; }
    int MenuHeight() const { return menuHeight_; }
    const Scale& GetScale() const { return scale_; }

    // Where a control's layout rectangle lies in the window, in pixels: below the menu bar,
    // scaled, its parents' offsets added.
    Rect Place(const TControl& control) const;
    // FLTK brings up no tooltip for a widget deactivated itself: the pointer at this point of
    // the window over a disabled control with a hint brings up its hint here.
    void ShowDisabledHint(int x, int y);
    // A rectangle of the client area (ScreenBounds) in the window: below the menu bar.
    Rect ToWindow(Rect client) const;
    // The control that owns a widget (or one of its parents), or nullptr.
    TControl* ControlOf(const Fl_Widget* widget) const;
    FltkControl* PeerOf(const TControl& control) const;

    // Puts the window on screen, centred or at its designed place on the first showing, and
    // gives the keyboard to the form's focused control.
    void Show(bool modal);
    void Hide();
    // The menu bar by keyboard, as the system's: F10 or a lone Alt highlights the first title
    // (false when the window has no menu bar or takes no input), and again leaves the bar.
    bool ToggleMenuBar();
    bool InMenuBar() const { return barTitle_ >= 0; }
    int HighlightedTitle() const { return barTitle_; }
    void LeaveMenuBar();
    // A key while a title is highlighted: Left and Right move along the bar and wrap, Down, Up
    // and Enter open the menu, Escape leaves; every key is the bar's.
    void MenuBarKey(int key);
    // Opens a title's menu and runs it until an item is picked or it is closed: Left and Right
    // move to the next menu and wrap, Escape goes back to the title. By the keyboard the first
    // item is highlighted; by a click none is.
    void OpenTitle(int title, bool byKeyboard);
    // The title of the menu bar at this x (window pixels), or -1.
    int TitleAt(int x) const;
    // The application title names every window to the desktop (class and icon name).
    void ApplyTitle(const std::string& title);

private:
    void Build();
    void BuildLevel(Fl_Group& into, const std::vector<TControl*>& level);
    void BuildMenu();
    void PlaceOnFirstShow();

    TForm& form_;
    Scale scale_;
    std::string caption_;
    std::string title_;
    std::unique_ptr<Fl_Double_Window> window_;
    Fl_Menu_Bar* menuBar_ = nullptr;
    int barTitle_ = -1;
    int menuHeight_ = 0;
    std::vector<Fl_Menu_Item> menuItems_;
    std::deque<std::string> menuLabels_;
    std::map<const Fl_Widget*, TControl*> owners_;
};

// An event while a menu that OpenTitle opened runs: Left and Right are taken to move along the
// bar (the event becomes the Escape that closes the menu, so that FLTK's loop ends), and a
// pointer over the bar moves the title the keys go on from. False: FLTK handles the event.
bool RouteOpenMenuEvent(int event);
// The window lost the keyboard to another one: the menu that OpenTitle opened closes, and every
// form leaves its menu bar, as the system's menus end when their program is left.
void LeaveMenusOnFocusLoss();

// The form peer of a window, when the window is a form's.
FltkForm* FormOfWindow(const Fl_Widget* window);
// Every realised form, in the order of realisation.
std::vector<FltkForm*> RealisedForms();

}  // namespace forms::fltk
