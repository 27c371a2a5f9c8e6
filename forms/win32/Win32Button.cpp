// The push button peer: a click, the space bar or Enter (through the form) presses it.
#include "forms/win32/Win32Button.h"

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

class ButtonWindow : public ControlWindow {
public:
    ButtonWindow(FormWindow& form, TButton& button) : ControlWindow(form, button), button_(button) {
        Create("BUTTON", BS_PUSHBUTTON, 0, button.Text());
    }
    // Wider, about its middle, where the caption in the font as shown would touch the focus
    // rectangle, which the button draws inside its edge.
    RECT CreatedRect() const override {
        RECT r = PlacedRect();
        HDC dc = Win32().MeasuringDc();
        SelectObject(dc, ControlFont());
        const std::string shown = ShownCaption(button_.Text());
        SIZE text{};
        GetTextExtentPoint32A(dc, shown.data(), static_cast<int>(shown.size()), &text);
        const int clear = 2 * (GetSystemMetrics(SM_CXEDGE) + 1 + Win32().Scale(3));
        const int grow = static_cast<int>(text.cx) + clear - static_cast<int>(r.right - r.left);
        if (grow > 0) {
            r.left -= grow / 2;
            r.right += grow - grow / 2;
        }
        return r;
    }
    void ApplyBounds() override {
        const RECT r = CreatedRect();
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Command(int code) override {
        if (code == BN_CLICKED) button_.UserClick();
    }

private:
    TButton& button_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TButton& button) {
    return std::make_unique<ButtonWindow>(form, button);
}

}  // namespace forms::win32
