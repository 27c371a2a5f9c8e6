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

Point FirstPosition(const TForm& form, int width, int height, const Rect& screen, const LayoutScale& scale) {
    if (form.Position == Placement::Designed) return {scale(form.Left), scale(form.Top)};
    return {screen.Left + (screen.Width - width) / 2, screen.Top + (screen.Height - height) / 2};
}

}  // namespace forms
