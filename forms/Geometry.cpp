// Scaling of layout rectangles, what lies under a point of a form, and the first place of a window.
#include "forms/Geometry.h"

#include <algorithm>
#include <cmath>

namespace forms {

double LayoutScale::FactorOfDpi(double dpi) {
    constexpr double kLargestDpi = 480.0;
    if (!(dpi > 96.0)) return 1.0;
    return (dpi < kLargestDpi ? dpi : kLargestDpi) / 96.0;
}

int LayoutScale::operator()(int value) const {
    if (factor_ == 1.0) return value;
    return static_cast<int>(std::lround(value * factor_));
}

// With factor 1.5, a rectangle at Left 1 of Width 1 runs from 2 to 3 and its neighbour at Left 2
// starts at 3; scaling the width by itself would give 2 and overlap it.
Rect LayoutScale::Edges(const Rect& r) const {
    const int left = (*this)(r.Left), top = (*this)(r.Top);
    return {left, top, (*this)(r.Left + r.Width) - left, (*this)(r.Top + r.Height) - top};
}

Rect ScreenBounds(const TControl& control, const LayoutScale& scale) { return scale.Edges(control.FormBounds()); }

LabelFit FitLabel(const TLabel& label, const LayoutScale& scale) {
    LabelFit fit{ScreenBounds(label, scale), 0};
    const TControl* parent = label.Parent();
    const int right = parent ? [&] {
        const Rect area = ScreenBounds(*parent, scale);
        return area.Left + area.Width;
    }() : scale(label.Form().ClientWidth);
    fit.Box.Width = std::max(0, std::min(fit.Box.Width, right - fit.Box.Left));
    const FontSpec& font = label.EffectiveFont();
    const std::string shown = ShownCaption(label.Text());
    const int wrap = label.WordWrap ? fit.Box.Width : 0;
    const int full = Backend().ScreenHeightOf(font, scale);
    fit.FontHeight = full;
    TextExtent text = Backend().MeasureOnScreen(font, fit.FontHeight, shown, wrap);
    while (text.Width > fit.Box.Width && fit.FontHeight > kSmallestFontHeight) {
        text = Backend().MeasureOnScreen(font, --fit.FontHeight, shown, wrap);
    }
    // One line at its full size ends with its text, clear of a neighbour that the layout's
    // measure put close by; a smaller size keeps the whole box, since it may draw a little
    // wider than it measures.
    if (!label.WordWrap && fit.FontHeight == full) fit.Box.Width = std::min(fit.Box.Width, text.Width);
    fit.Box.Height = std::max(fit.Box.Height, text.Height);
    return fit;
}

Rect ShownBox(const TControl& control, const LayoutScale& scale) {
    if (control.Kind() == ControlKind::Label) return FitLabel(static_cast<const TLabel&>(control), scale).Box;
    return ScreenBounds(control, scale);
}

namespace {
bool Holds(const Rect& r, Point p) {
    return p.X >= r.Left && p.X < r.Left + r.Width && p.Y >= r.Top && p.Y < r.Top + r.Height;
}

int Depth(const TControl& control) {
    int depth = 0;
    for (const TControl* c = control.Parent(); c; c = c->Parent()) ++depth;
    return depth;
}

// Whether a control lies above another that overlaps it: any control above a container, a
// deeper one above a shallower.
bool Above(const TControl& a, const TControl& b) {
    if (a.IsContainer() != b.IsContainer()) return b.IsContainer();
    return Depth(a) > Depth(b);
}
}  // namespace

TControl* ControlAt(const TForm& form, Point at, const LayoutScale& scale) {
    TControl* top = nullptr;
    for (const auto& control : form.Controls()) {
        if (!control->VisibleOnForm() || (top && !Above(*control, *top))) continue;
        if (Holds(ShownBox(*control, scale), at)) top = control.get();
    }
    return top;
}

TControl* DisabledHintAt(const TForm& form, Point at, const LayoutScale& scale) {
    // Asked on every move of the mouse: most forms have no such control at all.
    const auto& controls = form.Controls();
    if (std::none_of(controls.begin(), controls.end(),
                     [](const auto& c) { return !c->EnabledOnForm() && !c->Hint().empty(); })) {
        return nullptr;
    }
    TControl* control = ControlAt(form, at, scale);
    return control && !control->EnabledOnForm() && !control->Hint().empty() ? control : nullptr;
}

namespace {

// A caption's line as the backend draws it: its cell and its pixels, from the cell's corner.
struct CaptionLine {
    TextExtent Cell;
    Rect Ink;
};

CaptionLine MeasureCaption(const TControl& control, const LayoutScale& scale) {
    const FontSpec& font = control.EffectiveFont();
    const int height = Backend().ScreenHeightOf(font, scale);
    return {Backend().MeasureOnScreen(font, height, ShownCaption(control.Text()), 0),
            Backend().InkOnScreen(font, height, control.Text())};
}

// Where a line of that length is drawn in the middle of a length, as the systems centre it.
int Centred(int length, int line) { return (length - line) / 2; }

// The least length, not below the given one, in which a centred line's pixels from first to
// last (exclusive) keep `room` pixels from both ends.
int CentredLength(int length, int line, int first, int last, int room) {
    const auto fits = [&](int l) {
        const int at = Centred(l, line);
        return at + first >= room && at + last <= l - room;
    };
    while (!fits(length)) ++length;
    return length;
}

// Grows a span about its middle to a length.
void GrowAboutMiddle(int& start, int& length, int grown) {
    start -= (grown - length) / 2;
    length = grown;
}

// The part of a box on the screen that no neighbour shares, from the box's corner: a neighbour
// laid a little over one of its edges (as a column of check boxes lies a pixel over each other)
// takes that strip, shown or not, since either of the two may be drawn over the other there.
// Up and down the part stays in the middle, so that the boxes of a column, the first and the
// last too, place their captions alike. Containers lie beneath the controls placed over them
// and take nothing.
Rect FreePart(const TControl& control, const Rect& box, const LayoutScale& scale) {
    int left = 0, right = box.Width, shared = 0;
    for (const auto& owned : control.Form().Controls()) {
        const TControl& other = *owned;
        if (&other == &control || other.IsContainer()) continue;
        const Rect r = ScreenBounds(other, scale);
        const int l = r.Left - box.Left, t = r.Top - box.Top, rr = l + r.Width, b = t + r.Height;
        if (l >= box.Width || rr <= 0 || t >= box.Height || b <= 0) continue;
        if (t > box.Height / 2) shared = std::max(shared, box.Height - t);
        else if (b < box.Height / 2) shared = std::max(shared, b);
        else if (l > box.Width / 2) right = std::min(right, l);
        else if (rr < box.Width / 2) left = std::max(left, rr);
    }
    return {left, shared, right - left, box.Height - 2 * shared};
}

// Letters that reach highest and lowest in most faces: a check box places its caption and
// sizes its focus rectangle as if it had them, so that the captions of a column line up.
constexpr char kTallestAndLowest[] = "Hbdfhklgjpqy";

}  // namespace

int FocusClearance(const LayoutScale& scale) { return scale(1); }

CaptionFit FitButton(const TButton& button, const LayoutScale& scale) {
    CaptionFit fit{ScreenBounds(button, scale), {}, {}};
    const CaptionLine line = MeasureCaption(button, scale);
    const int inset = Backend().ButtonFocusInset(scale);
    if (line.Ink.Width > 0) {
        // Inside the edge: the inset, the dotted line, the blank.
        const int room = inset + 1 + FocusClearance(scale);
        Rect& box = fit.Box;
        GrowAboutMiddle(box.Left, box.Width,
                        CentredLength(box.Width, line.Cell.Width, line.Ink.Left, line.Ink.Left + line.Ink.Width, room));
        GrowAboutMiddle(box.Top, box.Height,
                        CentredLength(box.Height, line.Cell.Height, line.Ink.Top, line.Ink.Top + line.Ink.Height, room));
    }
    fit.Caption = {Centred(fit.Box.Width, line.Cell.Width), Centred(fit.Box.Height, line.Cell.Height), line.Cell.Width,
                   line.Cell.Height};
    fit.Focus = {inset, inset, fit.Box.Width - 2 * inset, fit.Box.Height - 2 * inset};
    return fit;
}

CaptionFit FitCheckBox(const TCheckBox& box, const LayoutScale& scale) {
    CaptionFit fit{ScreenBounds(box, scale), {}, {}};
    const CaptionLine line = MeasureCaption(box, scale);
    const int clear = FocusClearance(scale), room = 1 + clear;
    // The caption and its focus rectangle keep to the part no neighbour shares.
    Rect free = FreePart(box, fit.Box, scale);
    const int focusLeft = std::max(free.Left, Backend().CheckBoxSize(scale) + clear);
    fit.Caption = {focusLeft + room - line.Ink.Left, Centred(fit.Box.Height, line.Cell.Height), line.Cell.Width,
                   line.Cell.Height};
    if (line.Ink.Width == 0) return fit;  // nothing to surround
    const FontSpec& font = box.EffectiveFont();
    const Rect tall = Backend().InkOnScreen(font, Backend().ScreenHeightOf(font, scale), kTallestAndLowest);
    const int top = std::min(line.Ink.Top, tall.Top);
    const int span = std::max(line.Ink.Top + line.Ink.Height, tall.Top + tall.Height) - top + 2 * room;
    if (span > free.Height) {
        GrowAboutMiddle(fit.Box.Top, fit.Box.Height, fit.Box.Height + span - free.Height);
        free.Height = span;
    }
    // In the middle, else moved into the free part as little as it takes.
    const int centred = Centred(fit.Box.Height, line.Cell.Height) + top - room;
    const int focusTop = std::clamp(centred, free.Top, free.Top + free.Height - span);
    fit.Caption.Top = focusTop + room - top;
    const int right = fit.Caption.Left + line.Ink.Left + line.Ink.Width + room;
    fit.Focus = {focusLeft, focusTop, right - focusLeft, span};
    fit.Box.Width += std::max(0, right - (free.Left + free.Width));
    return fit;
}

Point FirstPosition(const TForm& form, int width, int height, const Rect& screen, const LayoutScale& scale) {
    if (form.Position == Placement::Designed) return {scale(form.Left), scale(form.Top)};
    // A window larger than the screen gets a negative offset and overhangs it on both sides.
    return {screen.Left + (screen.Width - width) / 2, screen.Top + (screen.Height - height) / 2};
}

}  // namespace forms
