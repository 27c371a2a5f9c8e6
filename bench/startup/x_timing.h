/* What the outside timers share: their timeout, the watch on the root, the start of the program,
   the clock, finding a window by name and whether a paint touches it, the polite close
   (tests/e2e/wm_delete.h, which the end-to-end driver sends too). */
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "../../tests/e2e/wm_delete.h"

/* Windows come and go while we look at them; a BadWindow is not our failure. */
static int IgnoreXErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static int HasName(Display* d, Window w, const char* name) {
    char* got = NULL;
    int same = 0;
    if (XFetchName(d, w, &got) && got) {
        same = strcmp(got, name) == 0;
        XFree(got);
    }
    return same;
}

/* "-t SECONDS" where argv[*arg] starts it, in ms, stepping past it; the default without it. */
static double TimeoutOption(int argc, char** argv, int* arg, double defaultMs) {
    if (*arg + 1 < argc && strcmp(argv[*arg], "-t") == 0) {
        defaultMs = atof(argv[*arg + 1]) * 1000.0;
        *arg += 2;
    }
    return defaultMs;
}

/* Watches the root for maps and damage, set up before the program exists so that neither its map
   nor its paint can be missed: the root's damage includes the drawing into every window on it.
   Returns DAMAGE's event base, or -1 where the server has no DAMAGE. */
static int WatchRoot(Display* d) {
    int event, error;
    XSetErrorHandler(IgnoreXErrors);
    if (!XDamageQueryExtension(d, &event, &error)) return -1;
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XDamageCreate(d, root, XDamageReportRawRectangles);
    XSync(d, True);
    return event;
}

/* Starts the command without our connection to the server; -1 where it cannot fork. */
static pid_t StartCommand(Display* d, char** command, const char* timer) {
    pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(d));
        execvp(command[0], command);
        fprintf(stderr, "%s: cannot run %s: %s\n", timer, command[0], strerror(errno));
        _exit(127);
    }
    return child;
}

/* Whether the damage reported touches the area, both on the root. */
static int Touches(const XDamageNotifyEvent* n, const XRectangle* area) {
    return n->area.x < area->x + area->width && n->area.x + n->area.width > area->x &&
           n->area.y < area->y + area->height && n->area.y + n->area.height > area->y;
}
