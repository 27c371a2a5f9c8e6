// Scaling of layout rectangles and the first place of a window.
#include "forms/Geometry.h"

#include <cmath>

namespace forms {

double LayoutScale::FactorOfDpi(double dpi) { return dpi > 96.0 ? dpi / 96.0 : 1.0; }

int LayoutScale::operator()(int value) const {
    if (factor_ == 1.0) return value;
    return static_cast<int>(std::lround(value * factor_));
}

Rect LayoutScale::Edges(const Rect& r) const {
    const int left = (*this)(r.Left), top = (*this)(r.Top);
    return {left, top, (*this)(r.Left + r.Width) - left, (*this)(r.Top + r.Height) - top};
}

Rect ScreenBounds(const TControl& control, const LayoutScale& scale) { return scale.Edges(control.FormBounds()); }

Point FirstPosition(const TForm& form, int width, int height, const Rect& screen, const LayoutScale& scale) {
    if (form.Position == Placement::Designed) return {scale(form.Left), scale(form.Top)};
    return {screen.Left + (screen.Width - width) / 2, screen.Top + (screen.Height - height) / 2};
}

}  // namespace forms
