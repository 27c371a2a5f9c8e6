// Input sent as FLTK gets it from the X event loop: key presses, clicks and the pointer's moves. The FLTK tests
// and the memo benchmark drive the widgets through these.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <string>

namespace fltktest {

// A key press as the X event loop hands it to FLTK.
inline int Key(Fl_Window& window, int key, const char* text = "", int state = 0) {
    static std::string held;
    held = text;
    Fl::e_keysym = key;
    Fl::e_text = &held[0];
    Fl::e_length = static_cast<int>(held.size());
    Fl::e_state = state;
    return Fl::handle(FL_KEYBOARD, &window);
}

// The key let go, as the X event loop hands it to FLTK.
inline int KeyUp(Fl_Window& window, int key) {
    Fl::e_keysym = key;
    Fl::e_length = 0;
    Fl::e_state = 0;
    return Fl::handle(FL_KEYUP, &window);
}

// A click, by default of the left button, at a point of the window (window coordinates).
inline void ClickAt(Fl_Window& window, int x, int y, int button = FL_LEFT_MOUSE) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window.x() + x;
    Fl::e_y_root = window.y() + y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = button == FL_LEFT_MOUSE ? FL_BUTTON1 : button == FL_MIDDLE_MOUSE ? FL_BUTTON2 : FL_BUTTON3;
    Fl::e_clicks = 0;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, &window);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, &window);
}

// The pointer moved to a point of the window (window coordinates), no button held.
inline void MoveTo(Fl_Window& window, int x, int y) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window.x() + x;
    Fl::e_y_root = window.y() + y;
    Fl::e_state = 0;
    Fl::handle(FL_MOVE, &window);
}

// A left click in the middle of a widget, or at an offset from its top left corner.
inline void Click(Fl_Widget& widget, int dx = -1, int dy = -1) {
    Fl_Window& window = *widget.top_window();
    ClickAt(window, widget.x() + (dx < 0 ? widget.w() / 2 : dx), widget.y() + (dy < 0 ? widget.h() / 2 : dy));
}

}  // namespace fltktest
