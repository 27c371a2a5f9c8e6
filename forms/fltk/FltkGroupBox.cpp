// Group boxes and panels: their frames, captions and children, clipped to their area.
#include "forms/fltk/FltkGroupBox.h"

#include <FL/fl_draw.H>

#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

namespace {
constexpr int kCaptionIndent = 8;
constexpr int kCaptionPad = 2;

// Containers place their children themselves; FLTK must never stretch them.
void MakeContainer(Fl_Group& group) {
    group.end();
    group.resizable(nullptr);
    group.clip_children(1);
}
}  // namespace

GroupBoxWidget::GroupBoxWidget(const FltkFont& font, const Scale& scale)
    : Fl_Group(0, 0, 1, 1), font_(font), scale_(scale) {
    MakeContainer(*this);
    box(FL_FLAT_BOX);
    align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);  // the caption is drawn into the frame, not above it
}

Rect GroupBoxWidget::CaptionBox() const {
    fl_font(font_.Face, font_.Size);
    const int indent = scale_(kCaptionIndent);
    return {x() + indent, y(), w() - 2 * indent, fl_height()};
}

void GroupBoxWidget::draw() {
    if (damage() & ~FL_DAMAGE_CHILD) {
        draw_box(box(), color());
        fl_font(font_.Face, font_.Size);
        const int top = y() + fl_height() / 2;
        const Fl_Color shadow = fl_rgb_color(0x80, 0x80, 0x80);
        // The etched frame: a grey line with a white one just inside and below it.
        fl_color(shadow);
        fl_rect(x(), top, w() - 1, h() - (top - y()) - 1);
        fl_color(FL_WHITE);
        fl_rect(x() + 1, top + 1, w() - 1, h() - (top - y()) - 1);
        const char* caption = label();
        if (caption && *caption) {
            int tw = 0, th = 0;
            MeasureLabel(caption, font_, tw, th);
            const Rect box = CaptionBox();
            const int pad = scale_(kCaptionPad);
            fl_color(color());
            fl_rectf(box.Left - pad, box.Top, std::min(tw, box.Width) + 2 * pad, th);
            DrawCaption(caption, font_, box, FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP,
                        active_r() != 0);
        }
    }
    draw_children();
}

FltkGroupBox::FltkGroupBox(FltkForm& owner, TGroupBox& box)
    : FltkControl(owner, box), widget_(new GroupBoxWidget(Font(), owner.GetScale())) {}

void FltkGroupBox::Refresh(Property what) {
    if (what == Property::Text) widget_->copy_label(LabelOf(Control().Text()).c_str());
}

std::vector<TextSpot> FltkGroupBox::Texts() const {
    return {{LabelOf(Control().Text()), true, widget_->CaptionBox(), Font()}};
}

FltkPanel::FltkPanel(FltkForm& owner, TPanel& panel) : FltkControl(owner, panel), widget_(new Fl_Group(0, 0, 1, 1)) {
    MakeContainer(*widget_);
    widget_->box(panel.Raised ? FL_UP_BOX : FL_FLAT_BOX);
    widget_->align(FL_ALIGN_INSIDE | FL_ALIGN_CENTER);
}

void FltkPanel::Refresh(Property what) {
    if (what == Property::Text) widget_->copy_label(LabelOf(Control().Text()).c_str());
}

}  // namespace forms::fltk
