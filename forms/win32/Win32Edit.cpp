// The edit field peer: what the user types reaches the core; shown with the focus, its text is selected.
#include "forms/win32/Win32Edit.h"

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

class EditWindow : public ControlWindow {
public:
    EditWindow(FormWindow& form, TEdit& edit) : ControlWindow(form, edit), edit_(edit) {
        Create("EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, edit.Text());
    }
    void Command(int code) override {
        if (code == EN_CHANGE && !updating_) edit_.UserType(NativeText());
    }
    void SelectWhole() override { SendMessageA(hwnd_, EM_SETSEL, 0, -1); }

private:
    TEdit& edit_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TEdit& edit) {
    return std::make_unique<EditWindow>(form, edit);
}

}  // namespace forms::win32
