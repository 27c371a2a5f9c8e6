// The push button peer: a click, the space bar or Enter (through the form) presses it.
#include "forms/win32/Win32Button.h"

#include "forms/Geometry.h"
#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

class ButtonWindow : public ControlWindow {
public:
    ButtonWindow(FormWindow& form, TButton& button) : ControlWindow(form, button), button_(button) {
        Create("BUTTON", BS_PUSHBUTTON, 0, button.Text());
    }
    // Grown where the core says, so that the focus rectangle the system draws is clear of
    // the caption.
    RECT CreatedRect() const override {
        const Rect r = FitButton(button_, Win32().Scaled()).Box;
        return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
    }
    void Apply(Property what) override {
        ControlWindow::Apply(what);
        if (what == Property::Text) ApplyBounds();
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
