// Single-line edit fields: sunken white field, the text exactly as typed.
#include "forms/fltk/FltkEdit.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace forms::fltk {

namespace {
// FLTK keeps this much room between the text area's edges and the text.
constexpr int kTextMargin = 3;
}  // namespace

bool FieldInput::RoomLeftEmpty() {
    if (xscroll() <= 0) return false;
    fl_font(textfont(), textsize());
    const int shown = w() - Fl::box_dw(box()) - 2 * kTextMargin;
    return fl_width(value(), size()) - xscroll() < shown;
}

int FieldInput::handle(int event) {
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) return 1;
    return Fl_Input::handle(event);
}

void FieldInput::draw() {
    if (RoomLeftEmpty()) {
        // FLTK only scrolls to keep the caret in view: a pass with the caret at the start, drawn
        // nowhere, brings the scroll to 0, and the real pass scrolls as far as the caret needs.
        const int caret = position(), anchor = mark();
        position(0, 0);
        fl_push_clip(x(), y(), 0, 0);
        drawtext(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
        fl_pop_clip();
        position(caret, anchor);
        damage(FL_DAMAGE_ALL);
    }
    Fl_Input::draw();
}

FltkEdit::FltkEdit(FltkForm& owner, TEdit& edit)
    : FltkControl(owner, edit), edit_(edit), widget_(new FieldInput) {
    widget_->box(FL_DOWN_BOX);
    widget_->color(FL_WHITE);
    widget_->when(FL_WHEN_CHANGED);
    widget_->callback(Typed, this);
}

void ApplyInputFont(Fl_Input& input, const FltkFont& font) {
    input.textfont(font.Face);
    input.textsize(font.Size);
    input.textcolor(font.Color);
}

// The caret at the end, as the system's edit fields select.
void SelectAllOf(Fl_Input& input) { input.position(input.size(), 0); }

void FltkEdit::SelectWhole() { SelectAllOf(*widget_); }

void FltkEdit::ApplyFont() { ApplyInputFont(*widget_, Font()); }

void FltkEdit::Typed(Fl_Widget*, void* peer) {
    auto& self = *static_cast<FltkEdit*>(peer);
    // When UserType returns false the field is set back to the control's text.
    if (!self.edit_.UserType(self.widget_->value())) self.Refresh(Property::Text);
}

void FltkEdit::Refresh(Property what) {
    // Setting the value moves the caret to the end, so a text that already matches is left alone.
    if (what == Property::Text && edit_.Text() != widget_->value()) widget_->value(edit_.Text().c_str());
}

std::vector<TextSpot> FltkEdit::Texts() const {
    const Fl_Input& w = *widget_;
    return {{edit_.Text(), false,
             {w.x() + Fl::box_dx(w.box()), w.y() + Fl::box_dy(w.box()), w.w() - Fl::box_dw(w.box()),
              w.h() - Fl::box_dh(w.box())},
             Font()}};
}

}  // namespace forms::fltk
