// Message boxes: owned by the window that takes input, modal to the program.
#include "forms/win32/Win32MessageBox.h"

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

HWND MessageBoxOwner() {
    HWND active = GetActiveWindow();
    if (Win32().FormOf(active) && IsWindowVisible(active) && IsWindowEnabled(active)) return active;
    if (!Application) return nullptr;
    TForm* target = Application->ActiveModal();
    if (!target) target = Application->MainForm();
    if (target && target->Visible()) {
        if (auto* window = dynamic_cast<FormWindow*>(target->FormPeer())) return window->Handle();
    }
    return nullptr;
}

int Win32Backend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    Start();
    HWND owner = MessageBoxOwner();
    // With no window on screen yet the box still keeps the thread's windows from input.
    const UINT type = flags | (owner ? 0u : static_cast<UINT>(MB_TASKMODAL));
    return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace forms::win32
