// The combo box peer: a drop-down list with an edit field, the text the core holds.
#include "forms/win32/Win32ComboBox.h"

#include <algorithm>
#include <vector>

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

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
        if (code == CBN_SETFOCUS) {
            // Focus from the keyboard or the program selects the whole text, as an edit field's
            // does; a click places the caret where it lands.
            if (!(GetKeyState(VK_LBUTTON) & 0x8000)) SelectWhole();
        } else if (code == CBN_EDITCHANGE) {
            box_.UserType(NativeText(), SendMessageA(hwnd_, CB_GETDROPPEDSTATE, 0, 0) != 0);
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

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TComboBox& box) {
    return std::make_unique<ComboWindow>(form, box);
}

}  // namespace forms::win32
