// The memo's own window class: a multi-line text field that takes a megabyte at once, holding bytes as they are.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace forms::win32 {

// The class name. Styles: WS_VSCROLL for the scroll bar, ES_READONLY, and ES_AUTOHSCROLL for
// lines that are not wrapped. It notifies its parent with WM_COMMAND EN_CHANGE after each edit
// by the user, and answers WM_GETTEXT, WM_SETTEXT, EM_GETSEL, EM_SETSEL and EM_SETREADONLY.
extern const char kMemoClass[];
void RegisterMemoClass(HINSTANCE instance);

// The text in the user's code page bytes, lines separated by CR LF; the memo breaks lines only
// at CR LF and wraps the rest to its width.
const std::string& MemoText(HWND memo);
// Replaces the text (no EN_CHANGE); the caret goes to the start.
void SetMemoText(HWND memo, const std::string& text);

}  // namespace forms::win32
