// What every Win32 control peer shares: creation in its state, text, colours, state through its
// containers, hints, focus, the subclass that relays them, and the kind-to-peer mapping.
#include "forms/win32/Win32Control.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>

#include "forms/win32/Win32Button.h"
#include "forms/win32/Win32CheckBox.h"
#include "forms/win32/Win32ComboBox.h"
#include "forms/win32/Win32Drawing.h"
#include "forms/win32/Win32Edit.h"
#include "forms/win32/Win32Form.h"
#include "forms/win32/Win32GroupBox.h"
#include "forms/win32/Win32Label.h"
#include "forms/win32/Win32ListBox.h"
#include "forms/win32/Win32Memo.h"
#include "forms/win32/Win32Picture.h"
#include "forms/win32/Win32TrackBar.h"

namespace forms::win32 {

namespace {

// The controls are subclassed the classic way: comctl32's helper (and a tooltip's own
// subclassing) looks its chain up in a window property on every message, and under wine each
// look-up is a round trip to the server. An entry outlives its peer (control null) until the
// window goes.
struct SubclassEntry {
    WNDPROC original = nullptr;
    ControlWindow* control = nullptr;
};

std::unordered_map<HWND, SubclassEntry>& Subclasses() {
    // Never destroyed: the windows are left to the process's end and outlive static objects.
    static auto* subclasses = new std::unordered_map<HWND, SubclassEntry>;
    return *subclasses;
}

// What every message to a control passes; returns the procedure to hand it on to.
WNDPROC Intercept(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = Subclasses().find(hwnd);
    if (found == Subclasses().end()) return nullptr;
    const SubclassEntry entry = found->second;
    if (entry.control && MovesTooltips(message)) {
        FormWindow& form = entry.control->Form();
        if (Win32().HintsOn() && !entry.control->Control().Hint().empty()) {
            // What the tooltip needs to show and hide its hints, as its own subclass would
            // hand it on.
            const DWORD pos = GetMessagePos();
            MSG relayed{hwnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()),
                        {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))}};
            SendMessageA(form.Tooltip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        // A disabled control above this window gets no mouse input; this window speaks for it.
        form.RelayDisabledHint(hwnd, message, wParam, lParam);
    }
    if (message == WM_SETFOCUS && entry.control) {
        // The core keeps the focus, so Enter and a later activation find the right control.
        ControlWindow* control = entry.control;
        Win32().Guard([control] { control->Form().Form().SetFocus(&control->Control()); });
    } else if (message == WM_NCDESTROY) {
        Subclasses().erase(found);
    }
    return entry.original;
}

// One procedure for each character set, so that no message is converted on its way through.
LRESULT CALLBACK ControlProcedureW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = Intercept(hwnd, message, wParam, lParam);
    return original ? CallWindowProcW(original, hwnd, message, wParam, lParam)
                    : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ControlProcedureA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = Intercept(hwnd, message, wParam, lParam);
    return original ? CallWindowProcA(original, hwnd, message, wParam, lParam)
                    : DefWindowProcA(hwnd, message, wParam, lParam);
}

void Subclass(HWND hwnd, ControlWindow* control) {
    Subclasses()[hwnd].control = control;
    const bool wide = IsWindowUnicode(hwnd);
    const LONG_PTR ours = reinterpret_cast<LONG_PTR>(wide ? ControlProcedureW : ControlProcedureA);
    const LONG_PTR original =
        wide ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, ours) : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, ours);
    Subclasses()[hwnd].original = reinterpret_cast<WNDPROC>(original);
}

void Unsubclass(HWND hwnd) {
    // Someone may have subclassed the window above us, so the procedure stays and only
    // forgets the peer.
    auto found = Subclasses().find(hwnd);
    if (found != Subclasses().end()) found->second.control = nullptr;
}

}  // namespace

ControlWindow::ControlWindow(FormWindow& form, TControl& control) : form_(form), control_(control) {}

ControlWindow::~ControlWindow() {
    if (!hwnd_) return;
    form_.ForgetDisabledHint(control_);
    for (HWND hwnd : FocusWindows()) {
        Unsubclass(hwnd);
        form_.Unregister(hwnd);
    }
    form_.Unregister(hwnd_);
    // At the end each destruction would only repaint the form beneath; the exit takes them all.
    if (!Win32().ClosingDown() && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

RECT ControlWindow::PlacedRect() const {
    const Rect r = ScreenBounds(control_, Win32().Scaled());
    return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
}

HFONT ControlWindow::ControlFont() const { return Win32().Font(control_.EffectiveFont()); }

void ControlWindow::Create(const char* windowClass, DWORD style, DWORD exStyle, const std::string& text) {
    const RECT r = CreatedRect();
    // The dialog manager stops at every WS_TABSTOP window; a container only holds the stops.
    if (control_.TakesFocus() && !control_.IsContainer()) style |= WS_TABSTOP;
    // Created in its state, which saves a round of calls per control at start-up.
    if (control_.VisibleOnForm()) style |= WS_VISIBLE;
    if (!control_.EnabledOnForm()) style |= WS_DISABLED;
    hwnd_ = CreateWindowExA(exStyle, windowClass, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, form_.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_.NextControlId())),
                            Win32().Instance(), nullptr);
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
    form_.Register(hwnd_, this);
    for (HWND hwnd : FocusWindows()) {
        form_.Register(hwnd, this);
        Subclass(hwnd, this);
    }
    if (!control_.Hint().empty()) ApplyHint();
}

void ControlWindow::SetNativeText(const std::string& text) {
    updating_ = true;
    SetWindowTextA(hwnd_, text.c_str());
    updating_ = false;
}

std::string ControlWindow::NativeText() const {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

HBRUSH ControlWindow::ControlColor(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(control_.EffectiveFont().FontColor));
    return form_.Background();
}

void ControlWindow::ApplyState() {
    const bool visible = control_.VisibleOnForm(), enabled = control_.EnabledOnForm();
    const auto windows = FocusWindows();
    const bool hadFocus = std::find(windows.begin(), windows.end(), GetFocus()) != windows.end();
    updating_ = true;
    EnableWindow(hwnd_, enabled);
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    updating_ = false;
    // A control that can no longer take input gives the focus to the next that can.
    if (hadFocus && (!enabled || !visible)) form_.RestoreFocus();
}

void ControlWindow::ApplyBounds() {
    const RECT r = CreatedRect();
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
template <class Action>
void ForDescendants(const TControl& control, const Action& action) {
    for (TControl* child : control.Descendants()) {
        if (auto* window = dynamic_cast<ControlWindow*>(child->ControlPeer())) action(*window);
    }
}
}  // namespace

void ControlWindow::Changed(Property what) {
    if (what == Property::Enabled || what == Property::Visible || what == Property::Bounds || what == Property::Hint) {
        form_.ForgetDisabledHint(control_);
    }
    switch (what) {
        case Property::Enabled:
        case Property::Visible:
            ApplyState();
            ForDescendants(control_, [](ControlWindow& window) { window.ApplyState(); });
            break;
        case Property::Bounds:
            ApplyBounds();
            ForDescendants(control_, [](ControlWindow& window) { window.ApplyBounds(); });
            break;
        case Property::Focus: {
            const auto windows = FocusWindows();
            if (form_.Form().Focused() == &control_ && GetActiveWindow() == form_.Handle() &&
                std::find(windows.begin(), windows.end(), GetFocus()) == windows.end()) {
                // Focus the program gives selects an edit field's text, as Tab does.
                ::SetFocus(hwnd_);
                SelectWhole();
            }
            break;
        }
        default:
            Apply(what);
    }
}

void ControlWindow::Apply(Property what) {
    switch (what) {
        case Property::Text:
            if (NativeText() != control_.Text()) SetNativeText(control_.Text());
            break;
        case Property::Hint:
            ApplyHint();
            break;
        default:
            break;
    }
}

void ControlWindow::ApplyHint() {
    HWND tooltip = form_.TooltipIfMade();
    if (!tooltip) return;  // the form's tooltip takes every hint when it is made
    for (HWND hwnd : FocusWindows()) {
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_IDISHWND;  // the control's subclass relays the mouse to it
        tool.hwnd = form_.Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
        SendMessageA(tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        if (control_.Hint().empty()) continue;
        std::string hint = control_.Hint();
        tool.lpszText = hint.data();
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}


namespace {
struct PeerMaker {
    FormWindow& form;
    template <class Kind>
    std::unique_ptr<ControlWindow> operator()(Kind& control) const {
        return MakePeer(form, control);
    }
};
}  // namespace

std::unique_ptr<ControlWindow> MakeControlWindow(FormWindow& form, TControl& control) {
    return VisitKind(control, PeerMaker{form});
}

}  // namespace forms::win32
