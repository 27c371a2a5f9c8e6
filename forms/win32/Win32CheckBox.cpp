// The check box peer: the core's state is the one shown, drawn where the core fits it.
#include "forms/win32/Win32CheckBox.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include "forms/Geometry.h"
#include "forms/win32/Win32Drawing.h"
#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

RECT ToRect(const Rect& r) { return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height}; }

// The system draws the focus rectangle on the caption's cell, touching the letters that reach
// to its ends and below the line, so the peer paints the control itself at the core's places:
// the box in the system's look, the caption and the focus rectangle around it. It stays the
// system's check box for input, its state and what screen readers read.
class CheckBoxWindow : public ControlWindow {
public:
    CheckBoxWindow(FormWindow& form, TCheckBox& box)
        : ControlWindow(form, box), box_(box), fit_(FitCheckBox(box, Win32().Scaled())) {
        Create("BUTTON", BS_AUTOCHECKBOX, 0, box.Text());
        Apply(Property::Checked);
    }
    RECT CreatedRect() const override { return ToRect(fit_.Box); }
    void ApplyBounds() override {
        fit_ = FitCheckBox(box_, Win32().Scaled());
        ControlWindow::ApplyBounds();
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    void Apply(Property what) override {
        if (what == Property::Checked) {
            SendMessageA(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            return;
        }
        ControlWindow::Apply(what);
        if (what == Property::Text) ApplyBounds();
    }
    bool Notified(const NMHDR& header, LRESULT& result) override {
        if (header.code != NM_CUSTOMDRAW) return false;
        const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
        if (draw.dwDrawStage != CDDS_PREPAINT) return false;
        Paint(draw.hdc, draw.rc);
        result = CDRF_SKIPDEFAULT;
        return true;
    }
    void Command(int code) override {
        if (code != BN_CLICKED) return;
        box_.UserToggle();
        // The control ticked itself; the core's state is the one that counts.
        Apply(Property::Checked);
    }

private:
    void Paint(HDC dc, const RECT& client) const {
        FillRect(dc, &client, form_.Background());
        const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
        const auto state = static_cast<UINT>(SendMessageA(hwnd_, BM_GETSTATE, 0, 0));
        const bool checked = (state & BST_CHECKED) != 0, pushed = (state & BST_PUSHED) != 0;
        const int size = Win32().CheckBoxSize(Win32().Scaled());
        const int top = (static_cast<int>(client.bottom - client.top) - size) / 2;
        const RECT square{0, top, size, top + size};
        if (HTHEME theme = GetWindowTheme(hwnd_)) {
            const int look = !enabled ? CBS_UNCHECKEDDISABLED
                             : pushed ? CBS_UNCHECKEDPRESSED
                             : (state & BST_HOT) ? CBS_UNCHECKEDHOT
                                                 : CBS_UNCHECKEDNORMAL;
            DrawThemeBackground(theme, dc, BP_CHECKBOX, look + (checked ? CBS_CHECKEDNORMAL - CBS_UNCHECKEDNORMAL : 0),
                                &square, nullptr);
        } else {
            RECT frame = square;
            DrawFrameControl(dc, &frame, DFC_BUTTON,
                             DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (pushed ? DFCS_PUSHED : 0) |
                                 (enabled ? 0 : DFCS_INACTIVE));
        }
        const auto cues = static_cast<UINT>(SendMessageA(hwnd_, WM_QUERYUISTATE, 0, 0));
        SelectObject(dc, ControlFont());
        SetBkMode(dc, TRANSPARENT);
        const std::string& caption = box_.Text();
        const UINT format = DT_SINGLELINE | DT_NOCLIP | ((cues & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0);
        RECT line = ToRect(fit_.Caption);
        if (enabled) {
            SetTextColor(dc, ToColorRef(box_.EffectiveFont().FontColor));
        } else {
            // Etched, as the system shows a disabled caption.
            RECT shadow = line;
            OffsetRect(&shadow, 1, 1);
            SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
            DrawTextA(dc, caption.c_str(), -1, &shadow, format);
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        DrawTextA(dc, caption.c_str(), -1, &line, format);
        if (GetFocus() == hwnd_ && !(cues & UISF_HIDEFOCUS) && fit_.Focus.Width > 0) {
            const RECT focus = ToRect(fit_.Focus);
            DrawFocusRect(dc, &focus);
        }
    }

    TCheckBox& box_;
    CaptionFit fit_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TCheckBox& box) {
    return std::make_unique<CheckBoxWindow>(form, box);
}

}  // namespace forms::win32
