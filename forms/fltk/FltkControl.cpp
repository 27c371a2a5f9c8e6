// The control peers' common part (place, enabled, visible, hint, focus) and the peer of each kind.
#include "forms/fltk/FltkControl.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include "forms/fltk/FltkButton.h"
#include "forms/fltk/FltkCheckBox.h"
#include "forms/fltk/FltkComboBox.h"
#include "forms/fltk/FltkEdit.h"
#include "forms/fltk/FltkForm.h"
#include "forms/fltk/FltkGroupBox.h"
#include "forms/fltk/FltkLabel.h"
#include "forms/fltk/FltkListBox.h"
#include "forms/fltk/FltkMemo.h"
#include "forms/fltk/FltkPicture.h"
#include "forms/fltk/FltkTrackBar.h"

namespace forms::fltk {

// Joins one control to one FLTK widget. A peer is made for the control's kind, Start() gives it
// font, colour, place and the control's state, and from then on Changed() carries over one
// property at a time. The common properties are handled here, while the rest go to the virtual
// Refresh() of the derived peer.
FltkControl::FltkControl(FltkForm& owner, TControl& control) : owner_(owner), control_(control) {}

FltkControl::~FltkControl() = default;

// Makes virtual calls such as Widget(), so it cannot run from the base constructor, before the
// derived peer has its widget. font_ is set nowhere else.
void FltkControl::Start() {
    font_ = ResolveFont(control_.EffectiveFont(), owner_.GetScale());
    Fl_Widget& w = Widget();
    // Only a widget still in FLTK's default colour takes the form's; an edit field, made white in
    // its constructor, stays white.
    if (w.color() == FL_BACKGROUND_COLOR) w.color(ToFlColor(control_.Form().BackgroundColor));
    ApplyFont();
    if (!control_.TakesFocus()) {
        w.clear_visible_focus();
        FocusWidget().clear_visible_focus();
    }
    // Placed before its content goes in: a memo's text is then wrapped once, at its own width.
    Place();
    // Captioned peers work out their caption places on Text, so Bounds is not listed. Focus waits
    // for FltkForm::Show().
    for (Property p : {Property::Text, Property::Items, Property::Checked, Property::Position}) Refresh(p);
    for (Property p : {Property::Enabled, Property::Visible, Property::Hint}) Changed(p);
}

void FltkControl::ApplyFont() {
    Fl_Widget& w = Widget();
    w.labelfont(font_.Face);
    w.labelsize(font_.Size);
    w.labelcolor(font_.Color);
}

void FltkControl::Changed(Property what) {
    Fl_Widget& w = Widget();
    switch (what) {
        case Property::Enabled:
            if (control_.Enabled()) {
                w.activate();
            } else {
                w.deactivate();
            }
            return;
        case Property::Visible:
            if (control_.Visible()) {
                w.show();
            } else {
                w.hide();
            }
            return;
        case Property::Bounds:
            Place();
            Refresh(what);
            return;
        case Property::Hint:
            // FLTK keeps this pointer without copying, so the text must outlive its use by the
            // widget. With null, FLTK looks for a tip in the widget's parents.
            w.tooltip(control_.Hint().empty() ? nullptr : control_.Hint().c_str());
            return;
        case Property::Focus:
            ApplyFocus();
            return;
        default:
            Refresh(what);
            return;
    }
}

void FltkControl::Refresh(Property) {}

void FltkControl::ApplyFocus() {
    // A window not on screen yet takes its focus when it is shown.
    if (control_.Form().Focused() != &control_ || !owner_.Window().shown()) return;
    Fl_Widget& f = FocusWidget();
    // After a click the focus is already inside the widget, so nothing is selected and the caret
    // stays where the click put it.
    if (!f.contains(Fl::focus()) && f.take_focus()) SelectWhole();
}

bool ByAnotherButton(int event) {
    switch (event) {
        case FL_PUSH:
        case FL_RELEASE: return Fl::event_button() != FL_LEFT_MOUSE;
        // A drag is judged by the buttons held: with left and right both down it still counts as
        // the left button's.
        case FL_DRAG: return (Fl::event_state() & FL_BUTTON1) == 0;
        default: return false;
    }
}

Rect FltkControl::Placement() const { return owner_.Place(control_); }

void FltkControl::Place() {
    Fl_Widget& w = Widget();
    const Rect r = Placement();
    if (w.x() == r.Left && w.y() == r.Top && w.w() == r.Width && w.h() == r.Height) return;
    // Widgets drawn on their parent (labels, pictures) leave their old area to be repainted.
    if (Fl_Window* window = w.window()) window->damage(FL_DAMAGE_ALL, w.x(), w.y(), w.w(), w.h());
    // Must follow the damage call, which reads the old rectangle that resize() replaces.
    w.resize(r.Left, r.Top, r.Width, r.Height);
    w.redraw();
}

std::vector<TextSpot> FltkCaptioned::Texts() const {
    const Fl_Widget& w = Widget();
    const Rect& caption = Places().Caption;
    // Places count from the widget's corner, the box from the window's: a caption at 4, 3 in a
    // widget at 20, 30 gives 24, 33.
    return {{LabelOf(Control().Text()), true, {w.x() + caption.Left, w.y() + caption.Top, caption.Width, caption.Height},
             Font()}};
}

void FltkCaptioned::Refresh(Property what) {
    if (what == Property::Text) {
        Widget().copy_label(LabelOf(Control().Text()).c_str());
        Place();  // a longer caption may need a larger box
    }
    if (what != Property::Text && what != Property::Bounds) return;
    const CaptionFit fit = Fit();
    Places() = {fit.Caption, fit.Focus};
    // Place() repaints nothing when the rectangle is unchanged, yet the caption in it may have
    // moved.
    Widget().redraw();
}

// The menu bar's height is added to the fitted box: under a 19-pixel bar a Top of 10 becomes 29.
Rect FltkCaptioned::Placement() const { return Owner().ToWindow(Fit().Box); }

namespace {
// The peer class of each control kind.
struct PeerMaker {
    FltkForm& owner;
    std::unique_ptr<FltkControl> operator()(TLabel& c) const { return std::make_unique<FltkLabel>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TButton& c) const { return std::make_unique<FltkButton>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TCheckBox& c) const { return std::make_unique<FltkCheckBox>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TTrackBar& c) const { return std::make_unique<FltkTrackBar>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TComboBox& c) const { return std::make_unique<FltkComboBox>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TListControl& c) const { return std::make_unique<FltkListBox>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TMemo& c) const { return std::make_unique<FltkMemo>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TEdit& c) const { return std::make_unique<FltkEdit>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TGroupBox& c) const { return std::make_unique<FltkGroupBox>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TPanel& c) const { return std::make_unique<FltkPanel>(owner, c); }
    std::unique_ptr<FltkControl> operator()(TImage& c) const { return std::make_unique<FltkPicture>(owner, c); }
};
}  // namespace

// FLTK adds a new widget to the current group, so that must be set first. The peer comes back not
// yet started: BuildLevel() hands it to the control, then calls Start().
std::unique_ptr<FltkControl> MakeControlPeer(FltkForm& owner, TControl& control) {
    return VisitKind(control, PeerMaker{owner});
}

}  // namespace forms::fltk
