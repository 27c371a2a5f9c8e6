// Labels: their text in the box and at the size the core fits.
#include "forms/win32/Win32Label.h"

#include "forms/Geometry.h"
#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

// A label shows "&&" as one "&", as every caption does, in the box and at the size FitLabel
// chooses for it.
class LabelWindow : public ControlWindow {
public:
    LabelWindow(FormWindow& form, TLabel& label)
        : ControlWindow(form, label), label_(label), fit_(FitLabel(label, Win32().Scaled())) {
        Create("STATIC", SS_NOTIFY | (label.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP), 0, label.Text());
    }
    RECT CreatedRect() const override {
        const Rect& r = fit_.Box;
        return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
    }
    HFONT ControlFont() const override {
        FontSpec shown = label_.EffectiveFont();
        shown.Height = fit_.FontHeight;
        return Win32().Font(shown, false);
    }
    void ApplyBounds() override {
        const int before = fit_.FontHeight;
        fit_ = FitLabel(label_, Win32().Scaled());
        const RECT r = CreatedRect();
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (fit_.FontHeight != before) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
    }
    void Apply(Property what) override {
        ControlWindow::Apply(what);
        if (what == Property::Text) ApplyBounds();
    }
    HBRUSH ControlColor(HDC dc) override {
        HBRUSH brush = ControlWindow::ControlColor(dc);
        if (!label_.Transparent) SetBkMode(dc, OPAQUE);
        return brush;
    }

private:
    TLabel& label_;
    LabelFit fit_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TLabel& label) {
    return std::make_unique<LabelWindow>(form, label);
}

}  // namespace forms::win32
