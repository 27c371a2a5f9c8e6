// The Win32 realisation of a form: its window, menu bar, tooltip, stacking of the controls, showing and focus.
#include "forms/win32/Win32Form.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/Geometry.h"
#include "forms/win32/Win32Control.h"
#include "forms/win32/Win32Drawing.h"

namespace forms::win32 {

namespace {
// Menu commands start well above the identifiers that the dialog manager gives Enter and Escape.
constexpr int kFirstMenuCommand = 1000;
// The identifier of the tool that shows a disabled control's hint; every other tool is a window.
constexpr UINT_PTR kDisabledHintTool = 1;
}  // namespace

bool MovesTooltips(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: return true;
        default: return false;
    }
}

FormWindow::FormWindow(TForm& form) : form_(form) {
    Win32Backend& backend = Win32();
    if (form.BackgroundColor == clBtnFace) {
        background_ = GetSysColorBrush(COLOR_BTNFACE);
    } else {
        background_ = CreateSolidBrush(ToColorRef(form.BackgroundColor));
        ownBrush_ = true;
    }
    if (form.Menu) {
        menu_ = CreateMenu();
        BuildMenu(menu_, form.Menu->Items());
    }
    // A single fixed border with the system menu; never a maximise box. A form that another
    // opens is a dialog, with a dialog's frame and no minimise box, as Windows dialogs have
    // them: a window manager then gives it the focus as it comes up, as it gives none to an
    // owned window that can be minimised on its own.
    const bool dialog = Application && Application->MainForm() != &form;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | (form.MinimizeBox && !dialog ? WS_MINIMIZEBOX : 0);
    const DWORD exStyle = dialog ? WS_EX_DLGMODALFRAME : 0;
    RECT frame{0, 0, backend.Scale(form.ClientWidth), backend.Scale(form.ClientHeight)};
    AdjustWindowRectEx(&frame, style, menu_ != nullptr, exStyle);
    // Made where its first showing puts it, so that showing it moves nothing.
    const POINT at = Origin(frame.right - frame.left, frame.bottom - frame.top);
    hwnd_ = CreateWindowExA(exStyle, backend.FormClass(), form.Caption.c_str(), style, at.x, at.y,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, menu_, backend.Instance(), this);
    // A menu bar that wraps, or a frame that differs from the estimate, must not cost client area.
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dw = backend.Scale(form.ClientWidth) - (client.right - client.left);
    const int dh = backend.Scale(form.ClientHeight) - (client.bottom - client.top);
    if (dw != 0 || dh != 0) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + dw, frame.bottom - frame.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND FormWindow::Tooltip() {
    if (tooltip_) return tooltip_;
    Win32Backend& backend = Win32();
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, backend.Instance(),
                               nullptr);
    SendMessageA(tooltip_, TTM_ACTIVATE, backend.HintsOn(), 0);
    for (const auto& control : form_.Controls()) {
        if (auto* window = dynamic_cast<ControlWindow*>(control->ControlPeer())) window->ApplyHint();
    }
    return tooltip_;
}

void FormWindow::RelayDisabledHint(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Win32().HintsOn()) return;
    const DWORD pos = GetMessagePos();
    POINT at{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    const POINT screen = at;
    ScreenToClient(hwnd_, &at);
    const TControl* control = DisabledHintAt(form_, {at.x, at.y}, Win32().Scaled());
    if (control != disabledHint_ || receiver != disabledHintOn_) {
        DropDisabledHint();
        auto* window = control ? dynamic_cast<ControlWindow*>(control->ControlPeer()) : nullptr;
        if (!window) return;
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = receiver;
        tool.uId = kDisabledHintTool;
        GetWindowRect(window->Handle(), &tool.rect);
        MapWindowPoints(nullptr, receiver, reinterpret_cast<POINT*>(&tool.rect), 2);
        std::string hint = control->Hint();
        tool.lpszText = hint.data();
        SendMessageA(Tooltip(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        disabledHint_ = control;
        disabledHintOn_ = receiver;
    }
    MSG relayed{receiver, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), screen};
    SendMessageA(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void FormWindow::ForgetDisabledHint(const TControl& changed) {
    if (!disabledHint_) return;
    const auto inside = changed.Descendants();
    if (disabledHint_ == &changed || std::find(inside.begin(), inside.end(), disabledHint_) != inside.end()) {
        DropDisabledHint();
    }
}

void FormWindow::DropDisabledHint() {
    if (!disabledHint_) return;
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = disabledHintOn_;
    tool.uId = kDisabledHintTool;
    SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    disabledHint_ = nullptr;
    disabledHintOn_ = nullptr;
}

FormWindow::~FormWindow() {
    // The controls' windows go first, while this form still exists for them.
    for (const auto& control : form_.Controls()) control->SetPeer(nullptr);
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        // Destroying a window on screen hides it first, and wine's X driver then waits up to
        // 2 s for a window manager to confirm the unmapping; at the end the process's own
        // exit takes the window at once.
        if (!Win32().ClosingDown()) DestroyWindow(hwnd_);
    }
    if (ownBrush_) DeleteObject(background_);
}

void FormWindow::BuildMenu(HMENU menu, const std::vector<std::unique_ptr<TMenuItem>>& items) {
    for (const auto& item : items) {
        if (!item->Items().empty()) {
            HMENU popup = CreatePopupMenu();
            BuildMenu(popup, item->Items());
            AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), item->Caption().c_str());
        } else {
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(MenuCommand(*item)), item->Caption().c_str());
        }
    }
}

int FormWindow::MenuCommand(TMenuItem& item) {
    for (const auto& [id, known] : menuItems_) {
        if (known == &item) return id;
    }
    const int id = kFirstMenuCommand + static_cast<int>(menuItems_.size());
    menuItems_.emplace(id, &item);
    return id;
}

namespace {
int Depth(const TControl& control) {
    int depth = 0;
    for (const TControl* c = control.Parent(); c; c = c->Parent()) ++depth;
    return depth;
}
}  // namespace

void FormWindow::RealiseControls() {
    // Stacking, top first: the focus chain (the dialog manager tabs down this order), the other
    // controls, then the containers, deeper ones above the ones that hold them and group boxes
    // above panels, so that a panel lies beneath everything. A new child window goes below its
    // siblings, so creating them in this order stacks them.
    std::vector<TControl*> order = form_.FocusChain();
    std::vector<TControl*> containers;
    for (const auto& control : form_.Controls()) {
        if (control->IsContainer()) {
            containers.push_back(control.get());
        } else if (std::find(order.begin(), order.end(), control.get()) == order.end()) {
            order.push_back(control.get());
        }
    }
    std::stable_sort(containers.begin(), containers.end(), [](const TControl* a, const TControl* b) {
        if (Depth(*a) != Depth(*b)) return Depth(*a) > Depth(*b);
        return a->Kind() == ControlKind::GroupBox && b->Kind() == ControlKind::Panel;
    });
    order.insert(order.end(), containers.begin(), containers.end());
    std::vector<HWND> made;
    for (TControl* control : order) {
        control->SetPeer(MakeControlWindow(*this, *control));
        if (auto* window = dynamic_cast<ControlWindow*>(control->ControlPeer())) made.push_back(window->Handle());
    }
    // Should the system stack new windows otherwise, put them in order one by one. The first
    // and the last tell its rule; each question is a round trip to the wine server.
    if (made.empty()) return;
    if (GetWindow(hwnd_, GW_CHILD) == made.front() && GetWindow(made.front(), GW_HWNDLAST) == made.back()) return;
    for (HWND hwnd : made) SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FormWindow::Register(HWND hwnd, ControlWindow* control) { windows_[hwnd] = control; }

void FormWindow::Unregister(HWND hwnd) { windows_.erase(hwnd); }

ControlWindow* FormWindow::Find(HWND hwnd) const {
    auto found = windows_.find(hwnd);
    return found == windows_.end() ? nullptr : found->second;
}

void FormWindow::Changed(Property) {}

POINT FormWindow::Origin(int width, int height) const {
    const Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const Point at = FirstPosition(form_, width, height, screen, Win32().Scaled());
    return {at.X, at.Y};
}

void FormWindow::Place() {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    const POINT at = Origin(r.right - r.left, r.bottom - r.top);
    if (at.x == r.left && at.y == r.top) return;
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Show() {
    // The main form is unowned, with its own taskbar button; any other is owned by the form
    // that opens it, so it stays above that one and goes with it.
    if (!Application || Application->MainForm() != &form_) {
        HWND owner = GetActiveWindow();
        if (owner == hwnd_ || !Win32().FormOf(owner) || !IsWindowVisible(owner)) {
            auto* main = Application ? dynamic_cast<FormWindow*>(Application->MainForm()->FormPeer()) : nullptr;
            owner = main && main != this && IsWindowVisible(main->Handle()) ? main->Handle() : nullptr;
        }
        SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
    // Centred (or put at its place) on the first showing; later where the user left it.
    if (!form_.ShownBefore()) Place();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    if (ControlWindow* focused = RestoreFocus()) focused->SelectWhole();
    UpdateWindow(hwnd_);
}

HWND FormWindow::Owner() const { return GetWindow(hwnd_, GW_OWNER); }

void FormWindow::Hide() {
    HWND owner = Owner();
    const bool active = GetActiveWindow() == hwnd_;
    ShowWindow(hwnd_, SW_HIDE);
    // The activation goes back to the form that opened this one, restored if it was minimised.
    if (owner && active && IsWindowVisible(owner) && IsWindowEnabled(owner)) {
        if (IsIconic(owner)) ShowWindow(owner, SW_RESTORE);
        SetForegroundWindow(owner);
        SetActiveWindow(owner);
    }
}

ControlWindow* FormWindow::RestoreFocus() {
    TControl* target = form_.FocusTarget();
    if (!target) return nullptr;
    form_.SetFocus(target);
    auto* window = dynamic_cast<ControlWindow*>(target->ControlPeer());
    if (window) {
        const auto windows = window->FocusWindows();
        if (std::find(windows.begin(), windows.end(), GetFocus()) == windows.end()) ::SetFocus(window->Handle());
    }
    return window;
}

LRESULT CALLBACK FormWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        reinterpret_cast<FormWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Backend& backend = Win32();
    if (MovesTooltips(message)) RelayDisabledHint(hwnd_, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(hwnd_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
            return 1;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // The dialog manager's Enter and Escape; no control has these identifiers.
            if (id == IDOK) {
                backend.Guard([this] { form_.UserKey(TForm::Key::Enter); });
                return 0;
            }
            if (id == IDCANCEL) {
                backend.Guard([this] { form_.UserKey(TForm::Key::Escape); });
                return 0;
            }
            if (lParam) {
                if (ControlWindow* control = Find(reinterpret_cast<HWND>(lParam))) {
                    const int code = HIWORD(wParam);
                    backend.Guard([control, code] { control->Command(code); });
                }
                return 0;
            }
            auto item = menuItems_.find(id);
            if (item != menuItems_.end()) {
                TMenuItem* clicked = item->second;
                backend.Guard([clicked] { clicked->UserClick(); });
            }
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (ControlWindow* control = Find(reinterpret_cast<HWND>(lParam))) {
                backend.Guard([control] { control->Scrolled(); });
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (ControlWindow* control = Find(reinterpret_cast<HWND>(lParam))) {
                return reinterpret_cast<LRESULT>(control->ControlColor(reinterpret_cast<HDC>(wParam)));
            }
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            LRESULT result = 0;
            if (ControlWindow* control = Find(header->hwndFrom)) {
                if (control->Notified(*header, result)) return result;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (ControlWindow* control = Find(item->hwndItem)) {
                control->Draw(*item);
                return TRUE;
            }
            break;
        }
        case WM_CLOSE:
            backend.Guard([this] { form_.UserClose(); });
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                RestoreFocus();
                return 0;
            }
            break;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}


}  // namespace forms::win32
