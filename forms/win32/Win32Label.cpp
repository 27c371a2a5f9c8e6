// Labels: their text in the font as shown, kept inside their container.
#include "forms/win32/Win32Label.h"

#include <algorithm>

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

// A label shows "&&" as one "&", as every caption does. It measures its text in the font as
// shown, so the text is never clipped by the scale's rounding; and since wine's faces run a
// little wider than the originals, a label that would reach past its container's right edge
// is shown a size smaller, as often as it takes.
class LabelWindow : public ControlWindow {
public:
    LabelWindow(FormWindow& form, TLabel& label) : ControlWindow(form, label), label_(label) {
        Create("STATIC", SS_NOTIFY | (label.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP), 0, label.Text());
    }
    RECT CreatedRect() const override { return Fit(); }
    HFONT ControlFont() const override { return Win32().Font(shown_); }
    void ApplyBounds() override {
        const FontSpec before = shown_;
        const RECT r = Fit();
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (shown_.Height != before.Height) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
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
    // The placed rectangle for the text in the font as shown, which it chooses.
    RECT Fit() const {
        RECT r = PlacedRect();
        shown_ = label_.EffectiveFont();
        if (!label_.AutoSize) return r;
        const int room = RoomRight();
        HDC dc = Win32().MeasuringDc();
        for (;;) {
            SelectObject(dc, Win32().Font(shown_));
            RECT fit{0, 0, r.right - r.left, 0};
            DrawTextA(dc, label_.Text().c_str(), -1, &fit,
                      DT_CALCRECT | (label_.WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
            if (!label_.WordWrap) r.right = r.left + fit.right;
            r.bottom = r.top + fit.bottom;
            if (label_.WordWrap || r.right <= room || shown_.Height <= kSmallestHeight) break;
            --shown_.Height;
        }
        // Hinted small sizes draw a little wider than they measure: a shrunk text gets the room.
        if (shown_.Height != label_.EffectiveFont().Height) r.right = std::max<LONG>(r.right, room);
        return r;
    }
    // The right edge of the area that holds the label, in the form's screen pixels.
    int RoomRight() const {
        const TControl* parent = label_.Parent();
        if (!parent) return Win32().Scale(label_.Form().ClientWidth);
        const Rect r = ScreenBounds(*parent, Win32().Scaled());
        return r.Left + r.Width;
    }
    static constexpr int kSmallestHeight = 6;
    TLabel& label_;
    mutable FontSpec shown_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TLabel& label) {
    return std::make_unique<LabelWindow>(form, label);
}

}  // namespace forms::win32
