// The list box and file list box peer: shown items, no input of their own.
#include "forms/win32/Win32ListBox.h"

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

// Fills a system LISTBOX from the control's items and refills it whole whenever they change. The
// constructor creates the window and then fills it through the same Apply, which needs hwnd_;
// other properties go to the base class. The list is held by reference, so it has to live as long
// as Apply can be called.
class ListWindow : public ControlWindow {
public:
    ListWindow(FormWindow& form, TListControl& list) : ControlWindow(form, list), list_(list) {
        Create("LISTBOX", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE, "");
        Apply(Property::Items);
    }
    void Apply(Property what) override {
        if (what != Property::Items) return ControlWindow::Apply(what);
        // Redrawing stays off while the rows are replaced, so the box repaints once, not for each
        // item.
        SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
        for (const auto& item : list_.Items()) {
            SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    TListControl& list_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TListControl& list) {
    return std::make_unique<ListWindow>(form, list);
}

}  // namespace forms::win32
