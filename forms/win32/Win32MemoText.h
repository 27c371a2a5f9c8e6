// The memo's own window class: a multi-line text field that takes a megabyte at once, holding bytes as they are.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace forms::win32 {

// The class name. Styles: WS_VSCROLL for the scroll bar, ES_READONLY, and ES_AUTOHSCROLL for
// lines that are not wrapped. It notifies its parent with WM_COMMAND EN_CHANGE after each edit
// by the user and EN_MAXTEXT for an edit refused past its limit, answers WM_GETTEXT,
// WM_SETTEXT, EM_GETSEL, EM_SETSEL, EM_SETREADONLY, EM_SETLIMITTEXT, EM_GETLIMITTEXT, WM_COPY,
// WM_CUT, WM_PASTE, WM_CLEAR, WM_UNDO, EM_UNDO and EM_CANUNDO and WM_GETOBJECT (an editable
// text to screen readers), and has the edit menu on a right click.
extern const char kMemoClass[];
// Every message runs inside guard, so that no exception from the text crosses the system.
using MemoGuard = void (*)(const std::function<void()>& action);
void RegisterMemoClass(HINSTANCE instance, MemoGuard guard);

// The text in the user's code page bytes, lines separated by CR LF; the memo breaks lines only
// at CR LF and wraps the rest to its width. Made in one piece at each call, for a reader that
// wants the whole text.
std::string MemoText(HWND memo);
// Whether the memo holds these bytes, compared where they lie.
bool MemoTextIs(HWND memo, const std::string& text);
// Replaces the text (no EN_CHANGE); the caret goes to the start.
void SetMemoText(HWND memo, const std::string& text);

}  // namespace forms::win32
