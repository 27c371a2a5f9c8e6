// The Linux program's entry: without a display it says so and ends with status 1, else runs Kestrix.
#include <FL/x.H>

#include <clocale>
#include <cstdio>

#include "app/Kestrix.h"

int main() {
    // The user's character set, so the X input method handles compose keys and non-ASCII
    // typing; numbers keep the C conventions.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    // FLTK would end the process with its own message; the program names itself and the display.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kestrix: cannot open display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    fl_open_display(display);
    return kestrix::RunKestrix();
}
