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

int PressButton::handle(int event) {
    if (event == FL_SHORTCUT) return 0;
    if (ByAnotherButton(event) || space_.Handle(*this, event)) return 1;
    return Fl_Button::handle(event);
}

void ButtonWidget::draw() {
    draw_box(value() ? down_box() : box(), value() ? selection_color() : color());
    DrawAtPlaces(label() ? label() : "", font_, x(), y(), Places, active_r() != 0, Fl::focus() == this);
}

FltkButton::FltkButton(FltkForm& owner, TButton& button)
    : FltkCaptioned(owner, button), button_(button), widget_(new ButtonWidget(shown_)) {
    widget_->box(FL_UP_BOX);
    widget_->down_box(FL_DOWN_BOX);
    widget_->callback(Pressed, this);
}

void FltkButton::ApplyFont() {
    // Push buttons keep the system's face and text colours, whatever the form's colours are.
    FltkControl::ApplyFont();
    shown_ = Font();
    shown_.Color = FL_BLACK;
    widget_->labelcolor(FL_BLACK);
    widget_->color(ToFlColor(clBtnFace));
}

void FltkButton::Pressed(Fl_Widget*, void* peer) { static_cast<FltkButton*>(peer)->button_.UserClick(); }

}  // namespace forms::fltk
