// The memo peer: the text field of Win32MemoText, whose edits reach the core.
#include "forms/win32/Win32Memo.h"

#include "forms/win32/Win32Form.h"
#include "forms/win32/Win32MemoText.h"

namespace forms::win32 {

namespace {

class MemoWindow : public ControlWindow {
public:
    MemoWindow(FormWindow& form, TMemo& memo) : ControlWindow(form, memo), memo_(memo) {
        DWORD style = 0;
        if (memo.VerticalScrollBar) style |= WS_VSCROLL;
        if (!memo.WordWrap) style |= ES_AUTOHSCROLL;
        if (memo.ReadOnly) style |= ES_READONLY;
        Create(kMemoClass, style, WS_EX_CLIENTEDGE, "");
        SendMessageA(hwnd_, EM_SETLIMITTEXT, memo.Capacity, 0);
        SetMemoText(hwnd_, memo.Text());
    }
    void Apply(Property what) override {
        if (what != Property::Text) return ControlWindow::Apply(what);
        if (!MemoTextIs(hwnd_, memo_.Text())) SetMemoText(hwnd_, memo_.Text());
    }
    // A keystroke only tells the core; the field's text is copied once the program reads it.
    void Command(int code) override {
        if (code == EN_CHANGE) memo_.UserTyped(GetWindowTextLengthA(hwnd_) == 0);
        if (code == EN_MAXTEXT) memo_.UserExceededCapacity();
    }
    std::string TypedText() override { return MemoText(hwnd_); }

private:
    TMemo& memo_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TMemo& memo) {
    return std::make_unique<MemoWindow>(form, memo);
}

}  // namespace forms::win32
