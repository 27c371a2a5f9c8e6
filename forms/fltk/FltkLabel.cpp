// Labels: their text in the box and at the size the core fits, and the etched look when disabled.
#include "forms/fltk/FltkLabel.h"

#include <FL/fl_draw.H>

#include "forms/Geometry.h"
#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

// Shows a label's text in an FLTK widget without a box of its own. Changes of text, bounds or font
// end in FitFont, which keeps the fitted font in Shown; draw and Texts both read it there, and
// Placement takes its size from the same FitLabel.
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

// Shown is a copy, so a new font reaches the drawing only through another fit.
void FltkLabel::ApplyFont() {
    FltkControl::ApplyFont();
    FitFont();
}

void FltkLabel::Refresh(Property what) {
    if (what == Property::Text) widget_->copy_label(LabelOf(label_.Text()).c_str());
    if (what == Property::Text || what == Property::Bounds) {
        FitFont();
        // For a widget with FL_NO_BOX, FLTK damages the window's area beneath, so the background
        // is repainted and the old text goes.
        widget_->redraw_label();
    }
}

Rect FltkLabel::Placement() const {
    Rect r = FltkControl::Placement();  // the window's place: below the menu bar
    const Rect box = FitLabel(label_, Owner().GetScale()).Box;
    r.Width = box.Width;
    r.Height = box.Height;
    return r;
}

void FltkLabel::FitFont() {
    FltkFont font = Font();
    font.Size = FitLabel(label_, Owner().GetScale()).FontHeight;
    widget_->Shown = font;
}

std::vector<TextSpot> FltkLabel::Texts() const {
    const Fl_Widget& w = *widget_;
    // The last value is the wrap width, 0 when the label does not wrap.
    return {{LabelOf(label_.Text()), true, {w.x(), w.y(), w.w(), w.h()}, widget_->Shown,
             label_.WordWrap ? w.w() : 0}};
}

}  // namespace forms::fltk
