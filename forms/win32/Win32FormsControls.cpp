// The Win32 peers of the control kinds: native STATIC, BUTTON, EDIT, COMBOBOX, LISTBOX and track bar windows.
#include "forms/win32/Win32Forms.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>

#include "forms/win32/Win32FormsMemo.h"

namespace platform::win32 {

namespace {

constexpr char kPanelClass[] = "KestrixPanel";
constexpr DWORD kPanelRaised = 0x0001;  // a style bit of our own panel class

COLORREF ToColorRef(Color c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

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
    if (entry.control && Win32().HintsOn() && !entry.control->Control().Hint().empty()) {
        switch (message) {
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP: {
                // What the tooltip needs to show and hide its hints, as its own subclass would
                // hand it on.
                const DWORD pos = GetMessagePos();
                MSG relayed{hwnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()),
                            {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))}};
                SendMessageA(entry.control->Form().Tooltip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
                break;
            }
            default:
                break;
        }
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

LRESULT CALLBACK PanelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            SetWindowLongPtrA(hwnd, 0, static_cast<LONG_PTR>(wParam));
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return GetWindowLongPtrA(hwnd, 0);
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            RECT r{};
            GetClientRect(hwnd, &r);
            // The form answers with its own background, as it does for labels.
            auto brush = reinterpret_cast<HBRUSH>(
                SendMessageA(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(hwnd)));
            FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            if (GetWindowLongA(hwnd, GWL_STYLE) & kPanelRaised) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
            char text[256];
            const int length = GetWindowTextA(hwnd, text, sizeof text);
            if (length > 0) {
                HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, 0)));
                SetBkMode(dc, TRANSPARENT);
                DrawTextA(dc, text, length, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
                SelectObject(dc, before);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return result;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXA panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = PanelProcedure;
    panel.cbWndExtra = sizeof(LONG_PTR);
    panel.hInstance = instance;
    panel.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    RegisterClassExA(&panel);
}

// ---------------------------------------------------------------------------------------------
// The common part

ControlWindow::ControlWindow(FormWindow& form, TControl& control) : form_(form), control_(control) {}

ControlWindow::~ControlWindow() {
    if (!hwnd_) return;
    for (HWND hwnd : FocusWindows()) {
        Unsubclass(hwnd);
        form_.Unregister(hwnd);
    }
    form_.Unregister(hwnd_);
    // At the end each destruction would only repaint the form beneath; the exit takes them all.
    if (!Win32().ClosingDown() && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

RECT ControlWindow::PlacedRect() const {
    int left = 0, top = 0;
    for (const TControl* c = &control_; c; c = c->Parent()) {
        left += c->Bounds().Left;
        top += c->Bounds().Top;
    }
    Win32Forms& backend = Win32();
    const Rect& b = control_.Bounds();
    return {backend.Scale(left), backend.Scale(top), backend.Scale(left + b.Width), backend.Scale(top + b.Height)};
}

HFONT ControlWindow::ControlFont() const { return Win32().Font(control_.EffectiveFont()); }

void ControlWindow::Create(const char* windowClass, DWORD style, DWORD exStyle, const std::string& text) {
    const RECT r = CreatedRect();
    // The dialog manager stops at every WS_TABSTOP window; a container only holds the stops.
    const bool container = control_.Kind() == ControlKind::GroupBox || control_.Kind() == ControlKind::Panel;
    if (control_.TakesFocus() && !container) style |= WS_TABSTOP;
    // Created in its state, which saves a round of calls per control at start-up.
    bool visible = true, enabled = true;
    for (const TControl* c = &control_; c; c = c->Parent()) {
        visible = visible && c->Visible();
        enabled = enabled && c->Enabled();
    }
    if (visible) style |= WS_VISIBLE;
    if (!enabled) style |= WS_DISABLED;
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
    bool visible = true, enabled = true;
    for (const TControl* c = &control_; c; c = c->Parent()) {
        visible = visible && c->Visible();
        enabled = enabled && c->Enabled();
    }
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
    const RECT r = PlacedRect();
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
template <class Action>
void ForDescendants(const TControl& control, const Action& action) {
    for (TControl* child : control.Children()) {
        if (auto* window = dynamic_cast<ControlWindow*>(child->ControlPeer())) action(*window);
        ForDescendants(*child, action);
    }
}
}  // namespace

void ControlWindow::Changed(Property what) {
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
                ::SetFocus(hwnd_);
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

// ---------------------------------------------------------------------------------------------
// The kinds

namespace {

// A label shows "&&" as one "&", as every caption does. It measures its text in the font as
// shown, so the text is never clipped by the scale's rounding; and since wine's faces run a
// little wider than the originals, a label that would reach past its container's right edge
// is shown a size smaller, as often as it takes.
class LabelWindow : public ControlWindow {
public:
    LabelWindow(FormWindow& form, TLabel& label) : ControlWindow(form, label), label_(label) {
        Create("STATIC", SS_NOTIFY | (label.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP), 0, label.Text());
    }
    RECT CreatedRect() const override { return Fit(); }
    HFONT ControlFont() const override { return Win32().Font(shown_); }
    void ApplyBounds() override {
        const FontSpec before = shown_;
        const RECT r = Fit();
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (shown_.Height != before.Height) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
    }
    void Apply(Property what) override {
        ControlWindow::Apply(what);
        if (what == Property::Text) ApplyBounds();
    }
    HBRUSH ControlColor(HDC dc) override {
        HBRUSH brush = ControlWindow::ControlColor(dc);
        if (!label_.Transparent) SetBkMode(dc, OPAQUE);
        return brush;
    }

private:
    // The placed rectangle for the text in the font as shown, which it chooses.
    RECT Fit() const {
        RECT r = PlacedRect();
        shown_ = label_.EffectiveFont();
        if (!label_.AutoSize) return r;
        const int room = RoomRight();
        HDC dc = Win32().MeasuringDc();
        for (;;) {
            SelectObject(dc, Win32().Font(shown_));
            RECT fit{0, 0, r.right - r.left, 0};
            DrawTextA(dc, label_.Text().c_str(), -1, &fit,
                      DT_CALCRECT | (label_.WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
            if (!label_.WordWrap) r.right = r.left + fit.right;
            r.bottom = r.top + fit.bottom;
            if (label_.WordWrap || r.right <= room || shown_.Height <= kSmallestHeight) break;
            --shown_.Height;
        }
        // Hinted small sizes draw a little wider than they measure: a shrunk text gets the room.
        if (shown_.Height != label_.EffectiveFont().Height) r.right = std::max<LONG>(r.right, room);
        return r;
    }
    // The right edge of the area that holds the label, in the form's screen pixels.
    int RoomRight() const {
        const TControl* parent = label_.Parent();
        if (!parent) return Win32().Scale(label_.Form().ClientWidth);
        int left = 0;
        for (const TControl* c = parent; c; c = c->Parent()) left += c->Bounds().Left;
        return Win32().Scale(left + parent->Bounds().Width);
    }
    static constexpr int kSmallestHeight = 6;
    TLabel& label_;
    mutable FontSpec shown_;
};

class ButtonWindow : public ControlWindow {
public:
    ButtonWindow(FormWindow& form, TButton& button) : ControlWindow(form, button), button_(button) {
        Create("BUTTON", BS_PUSHBUTTON, 0, button.Text());
    }
    void Command(int code) override {
        if (code == BN_CLICKED) button_.UserClick();
    }

private:
    TButton& button_;
};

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

class GroupBoxWindow : public ControlWindow {
public:
    GroupBoxWindow(FormWindow& form, TGroupBox& box) : ControlWindow(form, box) {
        Create("BUTTON", BS_GROUPBOX, 0, box.Text());
    }
};

class PanelWindow : public ControlWindow {
public:
    PanelWindow(FormWindow& form, TPanel& panel) : ControlWindow(form, panel) {
        Create(kPanelClass, panel.Raised ? kPanelRaised : 0, 0, panel.Text());
    }
};

// Drawn from the picture's own pixels, unscaled at 96 DPI and by whole multiples above, so it
// stays sharp.
class PictureWindow : public ControlWindow {
public:
    PictureWindow(FormWindow& form, TImage& image) : ControlWindow(form, image), image_(image) {
        Create("STATIC", SS_OWNERDRAW, 0, "");
    }
    void Draw(const DRAWITEMSTRUCT& item) override {
        FillRect(item.hDC, &item.rcItem, form_.Background());
        const Bitmap* picture = image_.Picture();
        if (!picture || picture->Width <= 0 || picture->Height <= 0) return;
        if (bits_.empty()) Convert(*picture);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = picture->Width;
        info.bmiHeader.biHeight = -picture->Height;  // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        const int factor = std::max(1, Win32().Dpi() / 96);
        SetStretchBltMode(item.hDC, COLORONCOLOR);
        StretchDIBits(item.hDC, item.rcItem.left, item.rcItem.top, picture->Width * factor,
                      picture->Height * factor, 0, 0, picture->Width, picture->Height, bits_.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }

private:
    void Convert(const Bitmap& picture) {
        const std::size_t stride = (static_cast<std::size_t>(picture.Width) * 3 + 3) & ~std::size_t{3};
        bits_.assign(stride * static_cast<std::size_t>(picture.Height), 0);
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                const std::size_t from = (static_cast<std::size_t>(y) * picture.Width + x) * 3;
                const std::size_t to = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
                if (from + 2 >= picture.Rgb.size()) continue;
                bits_[to] = picture.Rgb[from + 2];
                bits_[to + 1] = picture.Rgb[from + 1];
                bits_[to + 2] = picture.Rgb[from];
            }
        }
    }
    TImage& image_;
    std::vector<std::uint8_t> bits_;
};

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

class ComboWindow : public ControlWindow {
public:
    ComboWindow(FormWindow& form, TComboBox& box) : ControlWindow(form, box), box_(box) {
        Create("COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0, "");
        // The layout gives the closed height; the created height sizes the drop-down list.
        const RECT r = PlacedRect();
        const int closed = r.bottom - r.top;
        const int item = static_cast<int>(SendMessageA(hwnd_, CB_GETITEMHEIGHT, 0, 0));
        SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, closed + 8 * item + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT now{};
        GetWindowRect(hwnd_, &now);
        const int field = static_cast<int>(SendMessageA(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        if (now.bottom - now.top != closed) {
            SendMessageA(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + closed - (now.bottom - now.top));
        }
        Apply(Property::Items);
    }
    std::vector<HWND> FocusWindows() const override {
        // The field is looked up once: the control makes it with itself and keeps it.
        if (hwnd_ && !edit_) edit_ = FindWindowExA(hwnd_, nullptr, "EDIT", nullptr);
        std::vector<HWND> windows{hwnd_};
        if (edit_) windows.push_back(edit_);
        return windows;
    }
    void ApplyBounds() override {
        const RECT r = PlacedRect();
        SetWindowPos(hwnd_, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void SelectWhole() override { SendMessageA(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }
    void Apply(Property what) override {
        if (what == Property::Items) {
            updating_ = true;
            SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
            SendMessageA(hwnd_, CB_RESETCONTENT, 0, 0);
            std::size_t bytes = 0;
            for (const auto& item : box_.Items()) bytes += item.size() + 1;
            SendMessageA(hwnd_, CB_INITSTORAGE, box_.Items().size(), bytes);
            for (const auto& item : box_.Items()) {
                SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            }
            // Emptying the list empties the field too; the text stays what the core holds.
            ShowText();
            SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
            updating_ = false;
        } else if (what == Property::Text) {
            // While the user picks, the control puts the item into its field itself.
            if (!picking_ && NativeText() != box_.Text()) {
                updating_ = true;
                ShowText();
                updating_ = false;
            }
        } else {
            ControlWindow::Apply(what);
        }
    }
    void Command(int code) override {
        if (updating_) return;
        if (code == CBN_EDITCHANGE) {
            box_.UserType(NativeText());
        } else if (code == CBN_SELCHANGE) {
            const LRESULT index = SendMessageA(hwnd_, CB_GETCURSEL, 0, 0);
            if (index == CB_ERR) return;
            picking_ = true;
            box_.UserPick(static_cast<std::size_t>(index));
            picking_ = false;
        }
    }

private:
    // The text, with the list's selection on the item that is exactly the text, so that the
    // arrow keys go on from there.
    void ShowText() {
        const auto& items = box_.Items();
        const auto at = std::find(items.begin(), items.end(), box_.Text());
        if (at != items.end()) {
            SendMessageA(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(at - items.begin()), 0);
        } else {
            SendMessageA(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            SetWindowTextA(hwnd_, box_.Text().c_str());
        }
    }
    TComboBox& box_;
    mutable HWND edit_ = nullptr;
    bool picking_ = false;
};

// The list box and the file list box: shown items, no input of their own.
class ListWindow : public ControlWindow {
public:
    ListWindow(FormWindow& form, TControl& control, const std::vector<std::string>& (*items)(const TControl&))
        : ControlWindow(form, control), items_(items) {
        Create("LISTBOX", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE, "");
        Apply(Property::Items);
    }
    void Apply(Property what) override {
        if (what != Property::Items) return ControlWindow::Apply(what);
        SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
        for (const auto& item : items_(control_)) {
            SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    const std::vector<std::string>& (*items_)(const TControl&);
};

const std::vector<std::string>& ListItems(const TControl& c) { return static_cast<const TListBox&>(c).Items(); }
const std::vector<std::string>& FileItems(const TControl& c) { return static_cast<const TFileListBox&>(c).Items(); }

class TrackBarWindow : public ControlWindow {
public:
    TrackBarWindow(FormWindow& form, TTrackBar& bar) : ControlWindow(form, bar), bar_(bar) {
        Create(TRACKBAR_CLASSA, TBS_HORZ | TBS_BOTTOM | (bar.TickMarks ? TBS_AUTOTICKS : TBS_NOTICKS), 0, "");
        SendMessageA(hwnd_, TBM_SETLINESIZE, 0, bar.LineSize);
        SendMessageA(hwnd_, TBM_SETPAGESIZE, 0, bar.PageSize);
        Apply(Property::Position);
    }
    void Apply(Property what) override {
        if (what != Property::Position) return ControlWindow::Apply(what);
        SendMessageA(hwnd_, TBM_SETRANGEMIN, FALSE, bar_.Min());
        SendMessageA(hwnd_, TBM_SETRANGEMAX, FALSE, bar_.Max());
        SendMessageA(hwnd_, TBM_SETPOS, TRUE, bar_.Position());
    }
    void Scrolled() override {
        const int position = static_cast<int>(SendMessageA(hwnd_, TBM_GETPOS, 0, 0));
        bar_.UserMoveTo(position);
        if (bar_.Position() != position) Apply(Property::Position);
    }

private:
    TTrackBar& bar_;
};

class MemoWindow : public ControlWindow {
public:
    MemoWindow(FormWindow& form, TMemo& memo) : ControlWindow(form, memo), memo_(memo) {
        DWORD style = 0;
        if (memo.VerticalScrollBar) style |= WS_VSCROLL;
        if (!memo.WordWrap) style |= ES_AUTOHSCROLL;
        if (memo.ReadOnly) style |= ES_READONLY;
        Create(kMemoClass, style, WS_EX_CLIENTEDGE, "");
        SetMemoText(hwnd_, memo.Text());
    }
    void Apply(Property what) override {
        if (what != Property::Text) return ControlWindow::Apply(what);
        if (MemoText(hwnd_) != memo_.Text()) SetMemoText(hwnd_, memo_.Text());
    }
    void Command(int code) override {
        if (code == EN_CHANGE) memo_.UserType(MemoText(hwnd_));
    }

private:
    TMemo& memo_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakeControlWindow(FormWindow& form, TControl& control) {
    switch (control.Kind()) {
        case ControlKind::Label: return std::make_unique<LabelWindow>(form, static_cast<TLabel&>(control));
        case ControlKind::Button: return std::make_unique<ButtonWindow>(form, static_cast<TButton&>(control));
        case ControlKind::CheckBox: return std::make_unique<CheckBoxWindow>(form, static_cast<TCheckBox&>(control));
        case ControlKind::TrackBar: return std::make_unique<TrackBarWindow>(form, static_cast<TTrackBar&>(control));
        case ControlKind::ComboBox: return std::make_unique<ComboWindow>(form, static_cast<TComboBox&>(control));
        case ControlKind::ListBox: return std::make_unique<ListWindow>(form, control, ListItems);
        case ControlKind::FileListBox: return std::make_unique<ListWindow>(form, control, FileItems);
        case ControlKind::Memo: return std::make_unique<MemoWindow>(form, static_cast<TMemo&>(control));
        case ControlKind::Edit: return std::make_unique<EditWindow>(form, static_cast<TEdit&>(control));
        case ControlKind::GroupBox: return std::make_unique<GroupBoxWindow>(form, static_cast<TGroupBox&>(control));
        case ControlKind::Panel: return std::make_unique<PanelWindow>(form, static_cast<TPanel&>(control));
        case ControlKind::Picture: return std::make_unique<PictureWindow>(form, static_cast<TImage&>(control));
    }
    return nullptr;
}

}  // namespace platform::win32
