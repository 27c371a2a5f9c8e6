// Group boxes and panels: the containers, drawn beneath what they hold; the raised panel's own class.
#include "forms/win32/Win32GroupBox.h"

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

// Two container peers and the window procedure that paints one of them. A group box is the
// system's BUTTON with BS_GROUPBOX; a panel is a window of the class registered here, so
// RegisterPanelClass has to run before a PanelWindow is created. The panel procedure keeps the
// font in the window's extra bytes and reads caption and raised bit back from the window at each
// paint, so it needs no C++ object of its own.
constexpr char kPanelClass[] = "KestrixPanel";
constexpr DWORD kPanelRaised = 0x0001;  // a style bit of our own panel class

LRESULT CALLBACK PanelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            // Only the handle is kept, in the slot that cbWndExtra reserves; nothing here deletes
            // the font.
            SetWindowLongPtrA(hwnd, 0, static_cast<LONG_PTR>(wParam));
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return GetWindowLongPtrA(hwnd, 0);
        case WM_ERASEBKGND:
            // Claims the erasing as done: WM_PAINT fills the whole client area itself, and an
            // extra fill before it would flicker.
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
            // Returns the length without the terminating null; a caption of more than 255 bytes is
            // drawn cut to 255.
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
            // The default procedure stores the caption first, so that the repaint asked for next
            // reads the new one.
            const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return result;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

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

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TGroupBox& box) {
    return std::make_unique<GroupBoxWindow>(form, box);
}

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TPanel& panel) {
    return std::make_unique<PanelWindow>(form, panel);
}

void RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXA panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = PanelProcedure;
    // One pointer-sized slot at offset 0 for the font, zero until the first WM_SETFONT.
    panel.cbWndExtra = sizeof(LONG_PTR);
    panel.hInstance = instance;
    panel.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    RegisterClassExA(&panel);
}

}  // namespace forms::win32
