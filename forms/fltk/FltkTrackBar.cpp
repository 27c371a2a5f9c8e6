// Track bars: channel and thumb, dragging, paging by a click beside the thumb, and the step keys.
#include "forms/fltk/FltkTrackBar.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

namespace {
// Turns the bar's position into pixels for drawing and mouse pixels back into positions for
// dragging. Left and Span define the stretch the thumb's centre travels, and both directions use
// it, so they must change together. The widget keeps no position of its own: input goes to the bar
// through UserMoveTo, drawing reads the bar again, and Refresh asks for a redraw when the position
// changes. Between push and release, grip_ tells a thumb drag from a page click.
constexpr int kThumbWidth = 11;
constexpr int kMargin = 8;  // from each end to the thumb's centre at the ends of the range
}  // namespace

TrackBarWidget::TrackBarWidget(TTrackBar& bar, const Scale& scale)
    : Fl_Widget(0, 0, 1, 1), bar_(bar), scale_(scale) {
    box(FL_FLAT_BOX);
}

int TrackBarWidget::Left() const { return x() + scale_(kMargin); }

// At least 1, because PositionAt divides by it: the initial width of 1 would otherwise give 1 - 16
// = -15 at scale 1.
int TrackBarWidget::Span() const { return std::max(1, w() - 2 * scale_(kMargin)); }

Rect TrackBarWidget::Thumb() const {
    const int range = bar_.Max() - bar_.Min();
    // An empty range puts the thumb at the left end instead of dividing by zero. With a span of
    // 200, range 0 to 10 and position 3, the centre lies 60 pixels along.
    const int offset = range > 0 ? (bar_.Position() - bar_.Min()) * Span() / range : 0;
    const int tw = scale_(kThumbWidth);
    const int th = std::max(8, h() - scale_(6));
    return {Left() + offset - tw / 2, y() + (h() - th) / 2, tw, th};
}

int TrackBarWidget::PositionAt(int mouseX) const {
    const int range = bar_.Max() - bar_.Min();
    const int along = std::clamp(mouseX - Left(), 0, Span());
    // Adding half the span rounds to the nearest step: with a span of 200 and a range of 10, 29
    // pixels give 390 / 200 = 1 and 30 give 400 / 200 = 2.
    return bar_.Min() + (along * range + Span() / 2) / Span();
}

void TrackBarWidget::draw() {
    draw_box(box(), color());
    const int cy = y() + h() / 2;
    const int ch = scale_(4);
    // The channel reaches half a thumb past both ends of the travel, so it ends flush with the
    // thumb there.
    draw_box(FL_THIN_DOWN_BOX, Left() - scale_(kThumbWidth) / 2, cy - ch / 2,
             Span() + scale_(kThumbWidth) / 2 * 2 + 1, ch, color());
    const Rect t = Thumb();
    draw_box(FL_UP_BOX, t.Left, t.Top, t.Width, t.Height, color());
    if (!active_r()) {
        // A disabled thumb is filled with a checker of white and the face colour.
        const int dx = Fl::box_dx(FL_UP_BOX), dy = Fl::box_dy(FL_UP_BOX);
        fl_color(FL_WHITE);
        for (int py = t.Top + dy; py < t.Top + t.Height - dy; ++py) {
            for (int px = t.Left + dx + (py & 1); px < t.Left + t.Width - dx; px += 2) fl_point(px, py);
        }
    }
    if (Fl::focus() == this) DrawFocusRect(x(), y(), w(), h());
}

int TrackBarWidget::handle(int event) {
    if (ByAnotherButton(event)) return 1;
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
            redraw();
            return 1;
        case FL_ENTER:
        case FL_LEAVE:
            return 1;
        case FL_PUSH: {
            if (Fl::visible_focus()) take_focus();
            const Rect t = Thumb();
            const int mx = Fl::event_x();
            if (mx >= t.Left && mx < t.Left + t.Width) {
                grip_ = mx - t.Left;
            } else {
                // A click beside the thumb pages towards the click.
                grip_ = -1;
                bar_.UserMoveTo(bar_.Position() + (mx < t.Left ? -bar_.PageSize : bar_.PageSize));
            }
            return 1;
        }
        case FL_DRAG:
            if (grip_ >= 0) {
                const int centre = Fl::event_x() - grip_ + scale_(kThumbWidth) / 2;
                bar_.UserMoveTo(PositionAt(centre));
            }
            return 1;
        case FL_RELEASE:
            grip_ = -1;
            return 1;
        case FL_KEYBOARD: {
            if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
            const int at = bar_.Position();
            switch (Fl::event_key()) {
                case FL_Left:
                case FL_Up: bar_.UserMoveTo(at - bar_.LineSize); return 1;
                case FL_Right:
                case FL_Down: bar_.UserMoveTo(at + bar_.LineSize); return 1;
                case FL_Page_Up: bar_.UserMoveTo(at - bar_.PageSize); return 1;
                case FL_Page_Down: bar_.UserMoveTo(at + bar_.PageSize); return 1;
                case FL_Home: bar_.UserMoveTo(bar_.Min()); return 1;
                case FL_End: bar_.UserMoveTo(bar_.Max()); return 1;
                default: return 0;
            }
        }
        default:
            return Fl_Widget::handle(event);
    }
}

FltkTrackBar::FltkTrackBar(FltkForm& owner, TTrackBar& bar)
    : FltkControl(owner, bar), widget_(new TrackBarWidget(bar, owner.GetScale())) {}

void FltkTrackBar::Refresh(Property what) {
    // A redraw is enough, as the thumb is worked out afresh each time.
    if (what == Property::Position) widget_->redraw();
}

}  // namespace forms::fltk
