/* The start-up floor: one plain Xlib window of the launcher's size that paints itself and ends on a close. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    const unsigned width = 321, height = 297 + 19;  /* client area plus the menu bar's height */
    XSetWindowAttributes attributes;
    attributes.background_pixmap = None;  /* as toolkits do: the program paints, not the server */
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    XStoreName(d, w, "Kestrix for Morvanel v1.1");
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, NULL);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XSetForeground(d, gc, 0xD4D0C8);
            XFillRectangle(d, w, gc, 0, 0, width, height);
            XSetForeground(d, gc, 0x808080);
            XDrawRectangle(d, w, gc, 8, 27, 137, 89);
            XFlush(d);
        } else if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == deleteWindow) {
            break;
        }
    }
    XCloseDisplay(d);
    return 0;
}
