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
    // The area of the control's parent (the client area for a control on the form), in pixels.
    Rect ParentArea(const TControl& control) const;
    // The control that owns a widget (or one of its parents), or nullptr.
    TControl* ControlOf(const Fl_Widget* widget) const;
    FltkControl* PeerOf(const TControl& control) const;

    // Puts the window on screen, centred or at its designed place on the first showing, and
    // gives the keyboard to the form's focused control.
    void Show(bool modal);
    void Hide();
    // F10: opens the first menu of the menu bar for the keyboard, as desktops do; false when the
    // window has no menu bar.
    bool OpenMenuBar();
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
    int menuHeight_ = 0;
    std::vector<Fl_Menu_Item> menuItems_;
    std::deque<std::string> menuLabels_;
    std::map<const Fl_Widget*, TControl*> owners_;
};

// The form peer of a window, when the window is a form's.
FltkForm* FormOfWindow(const Fl_Widget* window);
// Every realised form, in the order of realisation.
std::vector<FltkForm*> RealisedForms();

}  // namespace forms::fltk
