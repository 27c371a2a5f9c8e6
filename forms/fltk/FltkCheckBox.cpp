// Check boxes: drawn as the classic dialogs draw them; a user toggle goes to the control.
#include "forms/fltk/FltkCheckBox.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

CheckWidget::CheckWidget(const FltkFont& font, const Scale& scale)
    : Fl_Check_Button(0, 0, 1, 1), font_(font), scale_(scale) {
    box(FL_FLAT_BOX);
}

int CheckWidget::handle(int event) {
    if (event == FL_SHORTCUT) return 0;
    if (ByAnotherButton(event) || space_.Handle(*this, event)) return 1;
    return Fl_Check_Button::handle(event);
}

void CheckWidget::DrawBox(int bx, int by, int size) const {
    const bool on = active_r() != 0;
    // Sunken two-pixel edge: grey and black above and left, white and light grey below and right.
    fl_color(on ? FL_WHITE : color());
    fl_rectf(bx, by, size, size);
    fl_color(fl_rgb_color(0x80, 0x80, 0x80));
    fl_xyline(bx, by, bx + size - 2);
    fl_yxline(bx, by, by + size - 2);
    fl_color(FL_BLACK);
    fl_xyline(bx + 1, by + 1, bx + size - 3);
    fl_yxline(bx + 1, by + 1, by + size - 3);
    fl_color(FL_WHITE);
    fl_xyline(bx, by + size - 1, bx + size - 1);
    fl_yxline(bx + size - 1, by, by + size - 1);
    fl_color(color());
    fl_xyline(bx + 1, by + size - 2, bx + size - 2);
    fl_yxline(bx + size - 2, by + 1, by + size - 2);
    if (!value()) return;
    // The tick: a short stroke down to the right, then a long one up to the right.
    fl_color(on ? FL_BLACK : fl_rgb_color(0x80, 0x80, 0x80));
    const int inner = size - 4;
    const int stroke = scale_(3) > 0 ? scale_(3) : 1;
    const int ix = bx + 2, iy = by + 2;
    for (int k = 0; k < stroke; ++k) {
        const int a = ix + inner / 5, b = iy + inner * 2 / 5 + k;
        const int c = ix + inner * 2 / 5, d = iy + inner * 3 / 5 + k;
        const int e = ix + inner - inner / 5, f = iy + inner / 5 + k;
        fl_line(a, b, c, d);
        fl_line(c, d, e, f);
    }
}

void CheckWidget::draw() {
    draw_box(box(), color());
    const int size = scale_(kCheckBoxSize);
    DrawBox(x(), y() + (h() - size) / 2, size);
    const char* text = label() ? label() : "";
    DrawAtPlaces(text, font_, x(), y(), Places, active_r() != 0, Fl::focus() == this && *text);
}

FltkCheckBox::FltkCheckBox(FltkForm& owner, TCheckBox& box)
    : FltkCaptioned(owner, box), box_(box), widget_(new CheckWidget(Font(), owner.GetScale())) {
    widget_->callback(Toggled, this);
}

void FltkCheckBox::Toggled(Fl_Widget*, void* peer) {
    auto& self = *static_cast<FltkCheckBox*>(peer);
    // FLTK has flipped the widget already; the control flips itself and runs the handler.
    if (!self.box_.UserToggle()) self.Refresh(Property::Checked);
}

void FltkCheckBox::Refresh(Property what) {
    FltkCaptioned::Refresh(what);
    if (what == Property::Checked) widget_->value(box_.Checked() ? 1 : 0);
}

}  // namespace forms::fltk
