/* Times what a user waits for in an X program, from outside: exec to the first paint of a window,
   a key or click to the repaint it causes, a polite close to the process's end.
   usage: ui_timer [-t SECONDS] STEP... -- COMMAND [ARG...]
   steps (NAME is a window's name, X Y a point in it):
     paint:NAME         wait for the window's first paint; prints the ms since the exec
     key:KEYS           press and release keys ("ctrl+End", "Right"), untimed, into the window under the pointer
     point:NAME         put the pointer in the middle of the window
     click:NAME:X:Y     click there, untimed
     time-key:KEYS:NAME press KEYS and print the ms to the next paint of the window (mapped first if new)
     time-click:NAME:X:Y  press the button there, let that paint settle, release it and print the ms
                        to the next paint of the window
     rss                print the program's resident memory in KiB
     settle             wait until no window has painted for 200 ms
     close:NAME         ask the window to close (WM_DELETE_WINDOW)
     time-exit          wait for the program's end; prints the ms since the last close
   Each printed figure is one word on one line of standard output, in the order of the steps. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "../startup/x_timing.h"

static Display* d;
static Window root;
static int damageEvent;
static pid_t child;
static int childStatus = -1;
static double deadline;

static void Fail(const char* what, const char* name) {
    fprintf(stderr, "ui_timer: %s%s%s\n", what, name ? " " : "", name ? name : "");
    if (child > 0 && childStatus == -1) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    exit(1);
}

static void Reap(void) {
    int got;
    if (childStatus == -1 && waitpid(child, &got, WNOHANG) == child) childStatus = got;
}

/* A mapped top-level window of that name, or None. */
static Window Find(const char* name) {
    Window r, p, *kids = NULL, found = None;
    unsigned n = 0;
    if (!XQueryTree(d, root, &r, &p, &kids, &n)) return None;
    for (unsigned i = 0; i < n && found == None; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && HasName(d, kids[i], name)) found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
}

static int Area(Window w, XRectangle* area) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    Window ignored;
    int x = 0, y = 0;
    XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &ignored);
    area->x = (short)x;
    area->y = (short)y;
    area->width = (unsigned short)a.width;
    area->height = (unsigned short)a.height;
    return 1;
}

/* The next event, or 0 after 5 ms without one. */
static int NextEvent(XEvent* e) {
    if (!XPending(d)) {
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
        if (!XPending(d)) return 0;
    }
    XNextEvent(d, e);
    return 1;
}

/* Waits for the next paint of the window of that name (waiting for it to be mapped first);
   returns the time of it. Damage before `since` was already drained by the caller. */
static double NextPaint(const char* name) {
    Window target = Find(name);
    XRectangle area = {0, 0, 0, 0};
    if (target != None) Area(target, &area);
    for (;;) {
        if (Now() > deadline) Fail("no paint in time of", name);
        Reap();
        if (childStatus != -1) Fail("the program ended before a paint of", name);
        XEvent e;
        if (!NextEvent(&e)) continue;
        if (e.type == MapNotify && target == None && HasName(d, e.xmap.window, name)) {
            target = e.xmap.window;
            Area(target, &area);
        } else if (e.type == damageEvent + XDamageNotify && target != None &&
                   Touches((const XDamageNotifyEvent*)&e, &area)) {
            return Now();
        }
    }
}

/* Reads every event already there, so that a paint waited for afterwards is a new one. */
static void Drain(void) {
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

/* Waits until no paint has come for the given ms. */
static void Settle(double quietMs) {
    double last = Now();
    XSync(d, False);
    while (Now() - last < quietMs) {
        if (Now() > deadline) Fail("the screen did not settle", NULL);
        XEvent e;
        if (!NextEvent(&e)) continue;
        if (e.type == damageEvent + XDamageNotify) last = Now();
    }
}

/* Presses (down) or releases the keys of "ctrl+shift+End", modifiers first on the way down. */
static void Keys(const char* chord, int down) {
    char copy[128];
    KeyCode codes[8];
    int n = 0;
    snprintf(copy, sizeof copy, "%s", chord);
    for (char* part = strtok(copy, "+"); part && n < 8; part = strtok(NULL, "+")) {
        const char* name = strcmp(part, "ctrl") == 0 ? "Control_L" : strcmp(part, "shift") == 0 ? "Shift_L"
                         : strcmp(part, "alt") == 0  ? "Alt_L"
                                                     : part;
        KeySym sym = XStringToKeysym(name);
        if (sym == NoSymbol || (codes[n] = XKeysymToKeycode(d, sym)) == 0) Fail("no such key", part);
        ++n;
    }
    for (int i = 0; i < n; ++i) {
        const int k = down ? i : n - 1 - i;
        XTestFakeKeyEvent(d, codes[k], down, CurrentTime);
    }
    XFlush(d);
}

static void PointAt(const char* name, int x, int y, int middle) {
    Window w = Find(name);
    XRectangle area;
    if (w == None || !Area(w, &area)) Fail("no window", name);
    if (middle) {
        x = area.width / 2;
        y = area.height / 2;
    }
    XTestFakeMotionEvent(d, -1, area.x + x, area.y + y, CurrentTime);
    XSync(d, False);
}

static void CloseWindow(const char* name) {
    Window w = Find(name);
    if (w == None) Fail("no window to close", name);
    SendDelete(d, w);
}

static long ResidentKiB(void) {
    char path[64], line[256];
    long kib = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)child);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kib) == 1) break;
    fclose(f);
    return kib;
}

/* Splits "a:b:c" into at most max fields, in place. */
static int Fields(char* step, char** out, int max) {
    int n = 0;
    out[n++] = step;
    for (char* c = step; *c && n < max; ++c) {
        if (*c == ':') {
            *c = '\0';
            out[n++] = c + 1;
        }
    }
    return n;
}

int main(int argc, char** argv) {
    int arg = 1;
    const double timeoutMs = TimeoutOption(argc, argv, &arg, 60000);
    int first = arg, dashes = arg;
    while (dashes < argc && strcmp(argv[dashes], "--") != 0) ++dashes;
    if (dashes + 1 >= argc) {
        fprintf(stderr, "usage: ui_timer [-t SECONDS] STEP... -- COMMAND [ARG...] (the steps are in the source)\n");
        return 2;
    }
    d = XOpenDisplay(NULL);
    if (!d) Fail("cannot open the display", NULL);
    int xtest[4];
    if (!XTestQueryExtension(d, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) Fail("the server has no XTEST extension", NULL);
    damageEvent = WatchRoot(d);
    if (damageEvent < 0) Fail("the server has no DAMAGE extension", NULL);
    root = DefaultRootWindow(d);

    deadline = Now() + timeoutMs;
    const double start = Now();
    child = StartCommand(d, argv + dashes + 1, "ui_timer");
    if (child < 0) Fail("cannot fork", NULL);

    double closed = start;
    for (int i = first; i < dashes; ++i) {
        char step[512], *f[5];
        snprintf(step, sizeof step, "%s", argv[i]);
        const int n = Fields(step, f, 5);
        if (strcmp(f[0], "paint") == 0 && n == 2) {
            printf("%.2f\n", NextPaint(f[1]) - start);
        } else if (strcmp(f[0], "key") == 0 && n == 2) {
            Keys(f[1], 1);
            Keys(f[1], 0);
        } else if (strcmp(f[0], "point") == 0 && n == 2) {
            PointAt(f[1], 0, 0, 1);
        } else if (strcmp(f[0], "time-key") == 0 && n == 3) {
            Drain();
            const double pressed = Now();
            Keys(f[1], 1);
            const double painted = NextPaint(f[2]);
            Keys(f[1], 0);
            printf("%.2f\n", painted - pressed);
        } else if (strcmp(f[0], "click") == 0 && n == 4) {
            PointAt(f[1], atoi(f[2]), atoi(f[3]), 0);
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XFlush(d);
        } else if (strcmp(f[0], "time-click") == 0 && n == 4) {
            PointAt(f[1], atoi(f[2]), atoi(f[3]), 0);
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XFlush(d);
            Settle(100);
            Drain();
            const double released = Now();
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XFlush(d);
            printf("%.2f\n", NextPaint(f[1]) - released);
        } else if (strcmp(f[0], "rss") == 0 && n == 1) {
            printf("%ld\n", ResidentKiB());
        } else if (strcmp(f[0], "settle") == 0 && n == 1) {
            Settle(200);
        } else if (strcmp(f[0], "close") == 0 && n == 2) {
            Drain();
            closed = Now();
            CloseWindow(f[1]);
        } else if (strcmp(f[0], "time-exit") == 0 && n == 1) {
            while (childStatus == -1) {
                if (Now() > deadline) Fail("the program did not end in time", NULL);
                int got;
                if (waitpid(child, &got, WNOHANG) == child) {
                    childStatus = got;
                    break;
                }
                usleep(200);
            }
            printf("%.2f\n", Now() - closed);
            if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0) Fail("the program did not end with status 0", NULL);
        } else {
            Fail("unknown step", argv[i]);
        }
        fflush(stdout);
    }
    if (childStatus == -1) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    XCloseDisplay(d);
    return 0;
}
