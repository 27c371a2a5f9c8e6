// Labels: their text at the label's own size, kept inside the parent, and the etched look when disabled.
#include "forms/fltk/FltkLabel.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

LabelWidget::LabelWidget(const TLabel& label) : Fl_Box(0, 0, 1, 1), label_(label) { box(FL_NO_BOX); }

Fl_Align LabelWidget::TextAlign() const {
    return FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | (label_.WordWrap ? FL_ALIGN_WRAP : 0);
}

void LabelWidget::draw() {
    if (!label_.Transparent) fl_rectf(x(), y(), w(), h(), color());
    DrawCaption(label() ? label() : "", Shown, {x(), y(), w(), h()}, TextAlign(), active_r() != 0);
}

FltkLabel::FltkLabel(FltkForm& owner, TLabel& label)
    : FltkControl(owner, label), label_(label), widget_(new LabelWidget(label)) {}

void FltkLabel::ApplyFont() {
    FltkControl::ApplyFont();
    FitFont();
}

void FltkLabel::Refresh(Property what) {
    if (what == Property::Text) widget_->copy_label(LabelOf(label_.Text()).c_str());
    if (what == Property::Text || what == Property::Bounds) {
        FitFont();
        widget_->redraw_label();
    }
}

Rect FltkLabel::Placement() const {
    // The label has sized itself; the stand-in face runs a little wider than the original
    // one, so a label that would reach past its parent's right edge ends there.
    Rect r = FltkControl::Placement();
    const Rect parent = Owner().ParentArea(label_);
    r.Width = std::max(0, std::min(r.Width, parent.Left + parent.Width - r.Left));
    return r;
}

void FltkLabel::FitFont() {
    FltkFont font = Font();
    const std::string text = LabelOf(label_.Text());
    const int room = Placement().Width;
    for (int w = 0, h = 0; font.Size > 6; --font.Size) {
        MeasureLabel(text, font, w, h, label_.WordWrap ? room : 0);
        if (w <= room) break;
    }
    widget_->Shown = font;
}

std::vector<TextSpot> FltkLabel::Texts() const {
    const Fl_Widget& w = *widget_;
    return {{LabelOf(label_.Text()), true, {w.x(), w.y(), w.w(), w.h()}, widget_->Shown,
             label_.WordWrap ? w.w() : 0}};
}

}  // namespace forms::fltk
