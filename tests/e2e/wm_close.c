/* Asks a window to close as a window manager's close box does (no WM runs under Xvfb). */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

#include "wm_delete.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wm_close WINDOW-ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "wm_close: cannot open display\n");
        return 1;
    }
    SendDelete(d, (Window)strtoul(argv[1], NULL, 0));
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
