// The check box peer: the core's state is the one shown.
#include "forms/win32/Win32CheckBox.h"

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

class CheckBoxWindow : public ControlWindow {
public:
    CheckBoxWindow(FormWindow& form, TCheckBox& box) : ControlWindow(form, box), box_(box) {
        Create("BUTTON", BS_AUTOCHECKBOX, 0, box.Text());
        Apply(Property::Checked);
    }
    void Apply(Property what) override {
        if (what == Property::Checked) {
            SendMessageA(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        } else {
            ControlWindow::Apply(what);
        }
    }
    void Command(int code) override {
        if (code != BN_CLICKED) return;
        box_.UserToggle();
        // The control ticked itself; the core's state is the one that counts.
        Apply(Property::Checked);
    }

private:
    TCheckBox& box_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TCheckBox& box) {
    return std::make_unique<CheckBoxWindow>(form, box);
}

}  // namespace forms::win32
