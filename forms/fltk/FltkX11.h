// The few X11 calls that FLTK 1.3 does not wrap; kept apart so that no other file sees Xlib's macros.
#pragma once

class Fl_Window;

namespace forms::fltk {

// Opens the display FLTK uses, when the program has not opened it yet.
void OpenDisplay();
// The X resource database text of the open display (Xft.dpi and the like), or nullptr.
const char* DesktopResources();
// Drops the keys, clicks and pointer moves that the X server holds for the program and that
// FLTK has not read yet.
void DropPendingInput();
// Tells the window manager which title-bar functions a shown window has: move, close and,
// when asked for, minimise; never maximise or resize.
void SetWindowFunctions(Fl_Window& window, bool minimise);
// Whether the event being handled is the keyboard leaving for another window, rather than a
// grab of the program's own taking it while a list or a menu is down.
bool FocusLeftForAnotherWindow();

}  // namespace forms::fltk
