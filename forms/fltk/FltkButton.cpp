// Push buttons: caption with its accelerator, and the click handed to the control as user input.
#include "forms/fltk/FltkButton.h"

#include <FL/Fl.H>

namespace forms::fltk {

bool SpacePress::Handle(Fl_Button& button, int event) {
    switch (event) {
        case FL_KEYBOARD:
            if (Fl::event_key() != ' ' || (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) ||
                Fl::focus() != &button) {
                return false;
            }
            if (!held_) {
                held_ = true;
                if (button.type() != FL_TOGGLE_BUTTON) button.value(1);
            }
            return true;
        case FL_KEYUP: {
            if (Fl::event_key() != ' ' || !held_) return false;
            Release(button);
            // The handler may show a dialog or close the window: the button is left alone after it.
            if (button.type() == FL_TOGGLE_BUTTON) button.value(!button.value());
            button.set_changed();
            button.do_callback();
            return true;
        }
        case FL_UNFOCUS:
        case FL_HIDE:
        case FL_DEACTIVATE:
            if (held_) Release(button);
            return false;
        default:
            return false;
    }
}

void SpacePress::Release(Fl_Button& button) {
    held_ = false;
    if (button.type() != FL_TOGGLE_BUTTON) button.value(0);
}

int ButtonWidget::handle(int event) {
    if (event == FL_SHORTCUT) return 0;
    if (ByAnotherButton(event) || space_.Handle(*this, event)) return 1;
    return Fl_Button::handle(event);
}

FltkButton::FltkButton(FltkForm& owner, TButton& button)
    : FltkControl(owner, button), button_(button), widget_(new ButtonWidget) {
    widget_->box(FL_UP_BOX);
    widget_->down_box(FL_DOWN_BOX);
    widget_->callback(Pressed, this);
}

void FltkButton::ApplyFont() {
    // Push buttons keep the system's face and text colours, whatever the form's colours are.
    FltkControl::ApplyFont();
    widget_->labelcolor(FL_BLACK);
    widget_->color(ToFlColor(clBtnFace));
}

void FltkButton::Pressed(Fl_Widget*, void* peer) { static_cast<FltkButton*>(peer)->button_.UserClick(); }

void FltkButton::Refresh(Property what) {
    if (what == Property::Text) widget_->copy_label(LabelOf(button_.Text()).c_str());
}

std::vector<TextSpot> FltkButton::Texts() const {
    const Fl_Button& b = *widget_;
    const int dx = Fl::box_dx(b.box()), dy = Fl::box_dy(b.box());
    return {{LabelOf(button_.Text()), true,
             {b.x() + dx, b.y() + dy, b.w() - Fl::box_dw(b.box()), b.h() - Fl::box_dh(b.box())}, Font()}};
}

}  // namespace forms::fltk
