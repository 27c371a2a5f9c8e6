// The Linux program's entry: without a display it says so and ends with status 1, else runs Kestrix.
#include <FL/x.H>

#include <clocale>
#include <cstdio>

#include "app/Kestrix.h"

namespace {
// Xlib's own handler ends the process at the first error, and FLTK puts its warning in place
// only when it opens the display itself. A request about a window that is gone (the check
// window a window manager that ended left named on the root) is no reason to end.
int WarnOfXError(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "kestrix: X error: %s (request %d, resource 0x%lx)\n", text, error->request_code,
                 error->resourceid);
    return 0;
}
}  // namespace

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
    XSetErrorHandler(WarnOfXError);
    fl_open_display(display);
    return kestrix::RunKestrix();
}
