// The memo's answer to WM_GETOBJECT, for screen readers and UI Automation.
#pragma once

#include <windows.h>

namespace forms::win32 {

// For OBJID_CLIENT the system's object for the window as an editable text (ROLE_SYSTEM_TEXT,
// read-only where the window has ES_READONLY) whose value is its whole text (WM_GETTEXT);
// anything else as DefWindowProc answers it.
LRESULT AnswerGetObject(HWND memo, WPARAM wParam, LPARAM lParam);

}  // namespace forms::win32
