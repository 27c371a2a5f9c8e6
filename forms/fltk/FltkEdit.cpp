// Single-line edit fields: sunken white field, the text exactly as typed.
#include "forms/fltk/FltkEdit.h"

#include <FL/Fl.H>

namespace forms::fltk {

FltkEdit::FltkEdit(FltkForm& owner, TEdit& edit)
    : FltkControl(owner, edit), edit_(edit), widget_(new Fl_Input(0, 0, 1, 1)) {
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
    if (!self.edit_.UserType(self.widget_->value())) self.Refresh(Property::Text);
}

void FltkEdit::Refresh(Property what) {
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
