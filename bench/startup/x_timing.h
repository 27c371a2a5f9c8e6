/* What the outside timers share: the clock, finding a window by name, the polite close
   (tests/e2e/wm_delete.h, which the end-to-end driver sends too). */
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string.h>
#include <time.h>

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
