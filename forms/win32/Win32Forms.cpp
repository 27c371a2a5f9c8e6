// The Win32 windows backend: application window, forms, message loops, message boxes, fonts and scale.
#include "forms/win32/Win32Forms.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "forms/win32/Win32FormsMemo.h"

namespace platform {

FormsBackend& Backend() { return win32::Win32(); }

namespace win32 {

namespace {

constexpr char kFormClass[] = "KestrixForm";
constexpr char kApplicationClass[] = "KestrixApplication";
// Menu commands start well above the identifiers that the dialog manager gives Enter and Escape.
constexpr int kFirstMenuCommand = 1000;

LRESULT CALLBACK ApplicationProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // The hidden window stands for the program: hand the activation to the form that
            // takes input (a taskbar click lands here).
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                TForm* target = Application ? Application->ActiveModal() : nullptr;
                if (!target && Application) target = Application->MainForm();
                if (target && target->Visible()) {
                    if (auto* form = dynamic_cast<FormWindow*>(target->FormPeer())) {
                        PostMessageA(hwnd, WM_APP, 0, reinterpret_cast<LPARAM>(form->Handle()));
                    }
                }
            }
            return 0;
        case WM_APP:
            SetActiveWindow(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_CLOSE:
            // Closing the taskbar entry closes the main form.
            if (Application && Application->MainForm()) {
                Win32().Guard([] { Application->MainForm()->UserClose(); });
            }
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void MakeProcessDpiAware() {
    // Present from Vista on; the manifest says the same for systems that read it.
    using Aware = BOOL(WINAPI*)();
    if (HMODULE user = GetModuleHandleA("user32.dll")) {
        if (auto aware = reinterpret_cast<Aware>(
                reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDPIAware")))) {
            aware();
        }
    }
}

}  // namespace

Win32Forms& Win32() {
    static Win32Forms backend;
    return backend;
}

void Win32Forms::Start() {
    if (started_) return;
    started_ = true;
    instance_ = GetModuleHandleA(nullptr);
    MakeProcessDpiAware();
    // The track bar and the tooltip; the standard classes for version 6 of the controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // A memory DC takes the screen's resolution and serves every measurement after.
    measure_ = CreateCompatibleDC(nullptr);
    dpi_ = GetDeviceCaps(measure_, LOGPIXELSY);
    if (dpi_ <= 0) dpi_ = 96;

    WNDCLASSEXA form{};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = FormWindow::Procedure;
    form.hInstance = instance_;
    form.hIcon = Icon(false);
    form.hIconSm = Icon(true);
    form.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    RegisterClassExA(&form);

    WNDCLASSEXA app = form;
    app.style = 0;
    app.lpfnWndProc = ApplicationProcedure;
    app.lpszClassName = kApplicationClass;
    RegisterClassExA(&app);

    RegisterMemoClass(instance_);
    RegisterPanelClass(instance_);

    // A zero-sized captioned popup off the screen: on the taskbar, never seen (wine maps no
    // window that lies off the screen, so no stray frame appears under an X window manager).
    // Its class's icons stand for it; setting them again would only convert them again.
    application_ = CreateWindowExA(0, kApplicationClass, title_.c_str(),
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                                   -32000, -32000, 0, 0, nullptr, nullptr, instance_, nullptr);
}

HINSTANCE Win32Forms::Instance() {
    Start();
    return instance_;
}

HWND Win32Forms::ApplicationWindow() {
    Start();
    return application_;
}

int Win32Forms::Dpi() {
    Start();
    return dpi_;
}

int Win32Forms::Scale(int value) {
    Start();
    return dpi_ == 96 ? value : MulDiv(value, dpi_, 96);
}

const char* Win32Forms::FormClass() {
    Start();
    return kFormClass;
}

HICON Win32Forms::Icon(bool small) {
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

HFONT Win32Forms::Font(const FontSpec& font, bool scaled) {
    Start();
    const int height = scaled ? Scale(font.Height) : font.Height;
    const auto key = std::make_tuple(font.Face, height, font.Bold);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // A negative height asks for the character height without the internal leading.
    HFONT made = CreateFontA(-height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.Face.c_str());
    fonts_.emplace(key, made);
    return made;
}

HDC Win32Forms::MeasuringDc() {
    Start();
    return measure_;
}

TextExtent Win32Forms::MeasureText(const FontSpec& font, const std::string& shownText) {
    // The windows' constructions measure each label: one DC for all of them.
    HDC dc = MeasuringDc();
    SelectObject(dc, Font(font, false));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE size{};
    GetTextExtentPoint32A(dc, shownText.data(), static_cast<int>(shownText.size()), &size);
    return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
}

void Win32Forms::Guard(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        if (Application) Application->ShowError(failure.what());
    } catch (...) {
        // Nothing but std::exception is thrown by the program; never unwind through the system.
    }
}

// ---------------------------------------------------------------------------------------------
// Forms

void Win32Forms::Realise(TForm& form) {
    Start();
    auto window = std::make_unique<FormWindow>(form);
    FormWindow* raw = window.get();
    form.SetPeer(std::move(window));
    raw->RealiseControls();
}

FormWindow* Win32Forms::FormOf(HWND hwnd) const {
    if (!hwnd || !Application) return nullptr;
    for (const auto& form : Application->Forms()) {
        auto* window = dynamic_cast<FormWindow*>(form->FormPeer());
        if (window && window->Handle() == hwnd) return window;
    }
    return nullptr;
}

void Win32Forms::ShowForm(TForm& form) {
    if (auto* window = dynamic_cast<FormWindow*>(form.FormPeer())) window->Show();
}

void Win32Forms::RunModal(TForm& form) {
    auto* window = dynamic_cast<FormWindow*>(form.FormPeer());
    if (!window) return;
    ModalRun run;
    run.form = &form;
    run.previous = GetActiveWindow();
    // The rest of the program takes no input while the dialog is up.
    for (const auto& other : Application->Forms()) {
        auto* otherWindow = dynamic_cast<FormWindow*>(other->FormPeer());
        if (!otherWindow || other.get() == &form) continue;
        HWND hwnd = otherWindow->Handle();
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
            EnableWindow(hwnd, FALSE);
            run.disabled.push_back(hwnd);
        }
    }
    modals_.push_back(run);
    window->Show();
    while (form.Visible() && !terminated_ && Pump()) {
    }
    for (auto at = modals_.rbegin(); at != modals_.rend(); ++at) {
        if (at->form != &form) continue;
        Release(*at);
        modals_.erase(std::next(at).base());
        break;
    }
}

void Win32Forms::Release(ModalRun& run) {
    if (run.released) return;
    run.released = true;
    for (HWND hwnd : run.disabled) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
}

void Win32Forms::HideForm(TForm& form) {
    auto* window = dynamic_cast<FormWindow*>(form.FormPeer());
    if (!window) return;
    HWND previous = nullptr;
    for (auto& run : modals_) {
        if (run.form != &form || run.released) continue;
        // Enabled again before the dialog goes, so the activation returns to the program.
        Release(run);
        previous = run.previous;
    }
    window->Hide();
    if (previous && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
}

bool Win32Forms::Pump() {
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        // Someone posted a quit: end every loop, the nested ones first.
        terminated_ = true;
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (got < 0) return false;
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (FormWindow* form = FormOf(root)) {
        if (msg.message == WM_SYSCHAR) {
            bool taken = false;
            Guard([&] { taken = form->Form().UserAccelerator(static_cast<char>(msg.wParam)); });
            if (taken) return true;
        }
        // Tab and Shift+Tab, arrows between controls, Enter as IDOK, Escape as IDCANCEL.
        if (IsDialogMessageA(root, &msg)) return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void Win32Forms::RunMainLoop() {
    Start();
    while (!terminated_ && Pump()) {
    }
}

void Win32Forms::Terminate() {
    terminated_ = true;
    // Wakes a loop that waits for input; the loops look at the flag after every message.
    if (application_) PostMessageA(application_, WM_NULL, 0, 0);
}

HWND Win32Forms::OwnerForBox() const {
    HWND active = GetActiveWindow();
    if (FormOf(active) && IsWindowVisible(active) && IsWindowEnabled(active)) return active;
    if (!Application) return nullptr;
    TForm* target = Application->ActiveModal();
    if (!target) target = Application->MainForm();
    if (target && target->Visible()) {
        if (auto* window = dynamic_cast<FormWindow*>(target->FormPeer())) return window->Handle();
    }
    return nullptr;
}

int Win32Forms::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    Start();
    HWND owner = OwnerForBox();
    // With no window on screen yet the box still keeps the thread's windows from input.
    const UINT type = flags | (owner ? 0u : static_cast<UINT>(MB_TASKMODAL));
    return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

void Win32Forms::HintsChanged(bool on) {
    hintsOn_ = on;
    if (!Application) return;
    for (const auto& form : Application->Forms()) {
        if (auto* window = dynamic_cast<FormWindow*>(form->FormPeer())) {
            if (HWND tooltip = window->TooltipIfMade()) SendMessageA(tooltip, TTM_ACTIVATE, on, 0);
        }
    }
}

void Win32Forms::TitleChanged(const std::string& title) {
    title_ = title;
    if (application_) SetWindowTextA(application_, title.c_str());
}

// ---------------------------------------------------------------------------------------------
// FormWindow

FormWindow::FormWindow(TForm& form) : form_(form) {
    Win32Forms& backend = Win32();
    if (form.BackgroundColor == clBtnFace) {
        background_ = GetSysColorBrush(COLOR_BTNFACE);
    } else {
        const Color c = form.BackgroundColor;
        background_ = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        ownBrush_ = true;
    }
    if (form.Menu) {
        menu_ = CreateMenu();
        BuildMenu(menu_, form.Menu->Items());
    }
    // A single fixed border with the system menu; never a maximise box.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | (form.MinimizeBox ? WS_MINIMIZEBOX : 0);
    RECT frame{0, 0, backend.Scale(form.ClientWidth), backend.Scale(form.ClientHeight)};
    AdjustWindowRectEx(&frame, style, menu_ != nullptr, 0);
    // Made where its first showing puts it, so that showing it moves nothing.
    const POINT at = Origin(frame.right - frame.left, frame.bottom - frame.top);
    hwnd_ = CreateWindowExA(0, backend.FormClass(), form.Caption.c_str(), style, at.x, at.y,
                            frame.right - frame.left, frame.bottom - frame.top, backend.ApplicationWindow(),
                            menu_, backend.Instance(), this);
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
    Win32Forms& backend = Win32();
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, backend.Instance(),
                               nullptr);
    SendMessageA(tooltip_, TTM_ACTIVATE, backend.HintsOn(), 0);
    for (const auto& control : form_.Controls()) {
        if (auto* window = dynamic_cast<ControlWindow*>(control->ControlPeer())) window->ApplyHint();
    }
    return tooltip_;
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
bool IsContainer(const TControl& control) {
    return control.Kind() == ControlKind::GroupBox || control.Kind() == ControlKind::Panel;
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
        if (IsContainer(*control)) {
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
    if (form_.Position == Placement::ScreenCenter) {
        return {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    }
    return {Win32().Scale(form_.Left), Win32().Scale(form_.Top)};
}

void FormWindow::Place() {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    const POINT at = Origin(r.right - r.left, r.bottom - r.top);
    if (at.x == r.left && at.y == r.top) return;
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Show() {
    HWND app = Win32().ApplicationWindow();
    if (Application && Application->MainForm() == &form_ && !IsWindowVisible(app)) {
        ShowWindow(app, SW_SHOWNOACTIVATE);
    }
    // Centred (or put at its place) on the first showing; later where the user left it.
    if (!form_.ShownBefore()) Place();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (ControlWindow* focused = RestoreFocus()) focused->SelectWhole();
    UpdateWindow(hwnd_);
}

void FormWindow::Hide() { ShowWindow(hwnd_, SW_HIDE); }

ControlWindow* FormWindow::RestoreFocus() {
    TControl* target = form_.Focused();
    if (!target || !target->AcceptsInput()) {
        target = nullptr;
        for (TControl* control : form_.FocusChain()) {
            if (control->AcceptsInput()) {
                target = control;
                break;
            }
        }
    }
    if (!target) return nullptr;
    form_.SetFocus(target);
    auto* window = dynamic_cast<ControlWindow*>(target->ControlPeer());
    if (window) {
        const auto windows = window->FocusWindows();
        HWND focus = GetFocus();
        if (std::find(windows.begin(), windows.end(), focus) == windows.end()) ::SetFocus(window->Handle());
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
    Win32Forms& backend = Win32();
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
        case WM_SYSCOMMAND:
            // The program minimises as a whole, through the window on the taskbar.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                ShowWindow(backend.ApplicationWindow(), SW_MINIMIZE);
                return 0;
            }
            break;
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

}  // namespace win32
}  // namespace platform
