// The control peers' common part (place, enabled, visible, hint, focus) and the peer of each kind.
#include "forms/fltk/FltkControl.h"

#include <FL/Fl.H>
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

namespace platform::fltk {

FltkControl::FltkControl(FltkForm& owner, TControl& control) : owner_(owner), control_(control) {}

FltkControl::~FltkControl() = default;

void FltkControl::Start() {
    font_ = ResolveFont(control_.EffectiveFont(), owner_.GetScale());
    Fl_Widget& w = Widget();
    if (w.color() == FL_BACKGROUND_COLOR) w.color(ToFlColor(control_.Form().BackgroundColor));
    ApplyFont();
    if (!control_.TakesFocus()) {
        w.clear_visible_focus();
        FocusWidget().clear_visible_focus();
    }
    for (Property p : {Property::Text, Property::Items, Property::Checked, Property::Position}) Refresh(p);
    Place();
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
    if (control_.Form().Focused() != &control_) return;
    Fl_Widget& f = FocusWidget();
    if (!f.contains(Fl::focus())) f.take_focus();
}

Rect FltkControl::Placement() const { return owner_.Place(control_); }

void FltkControl::Place() {
    Fl_Widget& w = Widget();
    const Rect r = Placement();
    if (w.x() == r.Left && w.y() == r.Top && w.w() == r.Width && w.h() == r.Height) return;
    // Widgets drawn on their parent (labels, pictures) leave their old area to be repainted.
    if (Fl_Window* window = w.window()) window->damage(FL_DAMAGE_ALL, w.x(), w.y(), w.w(), w.h());
    w.resize(r.Left, r.Top, r.Width, r.Height);
    w.redraw();
}

std::unique_ptr<FltkControl> MakeControlPeer(FltkForm& owner, TControl& control) {
    switch (control.Kind()) {
        case ControlKind::Label: return std::make_unique<FltkLabel>(owner, static_cast<TLabel&>(control));
        case ControlKind::Button: return std::make_unique<FltkButton>(owner, static_cast<TButton&>(control));
        case ControlKind::CheckBox: return std::make_unique<FltkCheckBox>(owner, static_cast<TCheckBox&>(control));
        case ControlKind::TrackBar: return std::make_unique<FltkTrackBar>(owner, static_cast<TTrackBar&>(control));
        case ControlKind::ComboBox: return std::make_unique<FltkComboBox>(owner, static_cast<TComboBox&>(control));
        case ControlKind::ListBox:
        case ControlKind::FileListBox: return std::make_unique<FltkListBox>(owner, control);
        case ControlKind::Memo: return std::make_unique<FltkMemo>(owner, static_cast<TMemo&>(control));
        case ControlKind::Edit: return std::make_unique<FltkEdit>(owner, static_cast<TEdit&>(control));
        case ControlKind::GroupBox: return std::make_unique<FltkGroupBox>(owner, static_cast<TGroupBox&>(control));
        case ControlKind::Panel: return std::make_unique<FltkPanel>(owner, static_cast<TPanel&>(control));
        case ControlKind::Picture: return std::make_unique<FltkPicture>(owner, static_cast<TImage&>(control));
    }
    return nullptr;
}

}  // namespace platform::fltk
