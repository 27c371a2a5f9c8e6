// The Win32 windows backend: application window, start-up, message loops, modal runs, text measuring.
#include "forms/win32/Win32Backend.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "forms/win32/Win32Control.h"
#include "forms/win32/Win32Form.h"
#include "forms/win32/Win32GroupBox.h"
#include "forms/win32/Win32MemoText.h"

namespace forms {

FormsBackend& Backend() { return win32::Win32(); }

namespace win32 {

namespace {

constexpr char kFormClass[] = "KestrixForm";
constexpr char kApplicationClass[] = "KestrixApplication";

// The hidden window only takes the messages that wake a loop; it owns nothing on screen.
LRESULT CALLBACK ApplicationProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::optional<TForm::Key> ArrowOf(WPARAM key) {
    switch (key) {
        case VK_UP: return TForm::Key::Up;
        case VK_DOWN: return TForm::Key::Down;
        case VK_LEFT: return TForm::Key::Left;
        case VK_RIGHT: return TForm::Key::Right;
        default: return std::nullopt;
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

Win32Backend& Win32() {
    static Win32Backend backend;
    return backend;
}

void Win32Backend::Start() {
    if (started_) return;
    started_ = true;
    instance_ = GetModuleHandleA(nullptr);
    MakeProcessDpiAware();
    // The track bar and the tooltip; the standard classes for version 6 of the controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // A memory DC serves every measurement; the screen gives the scale.
    measure_ = CreateCompatibleDC(nullptr);
    scale_ = Scale::OfScreen();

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

    RegisterMemoClass(instance_, [](const std::function<void()>& action) { Win32().Guard(action); });
    RegisterPanelClass(instance_);

    // A message-only window: the loops are woken through it, and the launcher, unowned, stands
    // for the program on the taskbar.
    application_ = CreateWindowExA(0, kApplicationClass, title_.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance_, nullptr);
}

HINSTANCE Win32Backend::Instance() {
    Start();
    return instance_;
}

HWND Win32Backend::ApplicationWindow() {
    Start();
    return application_;
}


const Scale& Win32Backend::Scaled() {
    Start();
    return scale_;
}

const char* Win32Backend::FormClass() {
    Start();
    return kFormClass;
}


HDC Win32Backend::MeasuringDc() {
    Start();
    return measure_;
}

TextExtent Win32Backend::MeasureText(const FontSpec& font, const std::string& shownText) {
    // The windows' constructions measure each label: one DC for all of them.
    HDC dc = MeasuringDc();
    SelectObject(dc, Font(font, false));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE size{};
    GetTextExtentPoint32A(dc, shownText.data(), static_cast<int>(shownText.size()), &size);
    return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
}

TextExtent Win32Backend::MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                                         int wrapWidth) {
    FontSpec sized = font;
    sized.Height = height;
    HDC dc = MeasuringDc();
    SelectObject(dc, Font(sized, false));
    // The text is shown already: an "&" in it is a character, not a mark.
    RECT fit{0, 0, wrapWidth, 0};
    DrawTextA(dc, shownText.c_str(), static_cast<int>(shownText.size()), &fit,
              DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    return {static_cast<int>(fit.right), static_cast<int>(fit.bottom)};
}

void Win32Backend::Guard(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // Never unwind through the system: what escaped is reported as a handler's would be.
        if (Application) Application->Report(std::current_exception());
        else EndAfterFault();
    }
}

// ---------------------------------------------------------------------------------------------
// Forms

void Win32Backend::Realise(TForm& form) {
    Start();
    auto window = std::make_unique<FormWindow>(form);
    FormWindow* raw = window.get();
    form.SetPeer(std::move(window));
    raw->RealiseControls();
}

FormWindow* Win32Backend::FormOf(HWND hwnd) const {
    if (!hwnd || !Application) return nullptr;
    for (const auto& form : Application->Forms()) {
        auto* window = dynamic_cast<FormWindow*>(form->FormPeer());
        if (window && window->Handle() == hwnd) return window;
    }
    return nullptr;
}

void Win32Backend::ShowForm(TForm& form) {
    if (auto* window = dynamic_cast<FormWindow*>(form.FormPeer())) window->Show();
}

void Win32Backend::RunModal(TForm& form) {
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

void Win32Backend::Release(ModalRun& run) {
    if (run.released) return;
    run.released = true;
    for (HWND hwnd : run.disabled) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
}

void Win32Backend::HideForm(TForm& form) {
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

// A lone Alt press and release enters the menu bar. The system tells a lone Alt from a chord by
// the keys its default handling sees, but a control that takes the chord's key itself (the combo
// box's Alt+Down) hides it; so the chord is noted here, where every key passes.
bool Win32Backend::SwallowsAltRelease(const MSG& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (down && msg.wParam == VK_MENU) {
        if (!(msg.lParam & (1L << 30))) altChord_ = false;  // a first press, not a repeat
    } else if (down && (GetKeyState(VK_MENU) & 0x8000)) {
        altChord_ = true;
    } else if (up && msg.wParam == VK_MENU && altChord_) {
        altChord_ = false;
        return true;
    }
    return false;
}

bool Win32Backend::Pump() {
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        // Someone posted a quit: end every loop, the nested ones first.
        terminated_ = true;
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (got < 0) return false;
    if (SwallowsAltRelease(msg)) return true;
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (FormWindow* form = FormOf(root)) {
        if (msg.message == WM_SYSCHAR) {
            bool taken = false;
            Guard([&] { taken = form->Form().UserAccelerator(static_cast<char>(msg.wParam)); });
            if (taken) return true;
        }
        // Arrows between the buttons and check boxes of a container: the layer's rule.
        if (msg.message == WM_KEYDOWN && !(GetKeyState(VK_MENU) & 0x8000)) {
            const std::optional<TForm::Key> arrow = ArrowOf(msg.wParam);
            ControlWindow* target = form->Find(msg.hwnd);
            if (arrow && target && &target->Control() == form->Form().Focused()) {
                bool taken = false;
                Guard([&] { taken = form->Form().UserKey(*arrow); });
                if (taken) return true;
            }
        }
        // Tab and Shift+Tab, Enter as IDOK, Escape as IDCANCEL.
        if (IsDialogMessageA(root, &msg)) return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void Win32Backend::RunMainLoop() {
    Start();
    while (!terminated_ && Pump()) {
    }
}

void Win32Backend::Terminate() {
    terminated_ = true;
    // Wakes a loop that waits for input; the loops look at the flag after every message.
    if (application_) PostMessageA(application_, WM_NULL, 0, 0);
}

void Win32Backend::DiscardPendingInput() {
    // Keys and clicks, the title bar's too, whether the system queued them or a program posted
    // them; what is no input (a paint, the wake-up of a loop) stays queued.
    const std::pair<UINT, UINT> input[] = {
        {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
    MSG msg;
    for (const auto& [first, last] : input) {
        while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE)) {
        }
    }
}

void Win32Backend::HintsChanged(bool on) {
    hintsOn_ = on;
    if (!Application) return;
    for (const auto& form : Application->Forms()) {
        if (auto* window = dynamic_cast<FormWindow*>(form->FormPeer())) {
            if (HWND tooltip = window->TooltipIfMade()) SendMessageA(tooltip, TTM_ACTIVATE, on, 0);
        }
    }
}

void Win32Backend::TitleChanged(const std::string& title) {
    title_ = title;
}

}  // namespace win32
}  // namespace forms
