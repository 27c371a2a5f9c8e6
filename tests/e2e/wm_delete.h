/* The close a window manager's close box sends: a WM_DELETE_WINDOW message. Under Xvfb no window
   manager runs, so the end-to-end driver and the outside timers send it themselves. */
#pragma once
#include <X11/Xlib.h>
#include <string.h>

static void SendDelete(Display* d, Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}
