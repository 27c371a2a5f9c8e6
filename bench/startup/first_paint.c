/* Times one start of an X program: exec to the first paint of its window with a given name, then to its exit after a polite close. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "x_timing.h"

/* Starts a command under a clock, waits for a window with the given name to be mapped and then for
   the first damage that touches it, and asks that window to close. The root is watched before the
   fork, so events queue up from the program's first request on. One loop runs until the paint and
   a second until the exit, both against the same start time and timeout. Success prints one line
   of figures; a failure prints a message and returns non-zero. */
static int Usage(void) {
    fprintf(stderr, "usage: first_paint [-t SECONDS] WINDOW-NAME COMMAND [ARG...]\n"
                    "prints: <ms to first paint> <ms to exit> <exit status> <CPU ms of the program>\n");
    return 2;
}

int main(int argc, char** argv) {
    int arg = 1;
    const double timeoutMs = TimeoutOption(argc, argv, &arg, 20000);
    if (argc - arg < 2) return Usage();
    const char* name = argv[arg];
    char** command = argv + arg + 1;

    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_paint: cannot open display\n");
        return 1;
    }
    const int damageEvent = WatchRoot(d);
    if (damageEvent < 0) {
        fprintf(stderr, "first_paint: the server has no DAMAGE extension\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);

    double start = Now();
    pid_t child = StartCommand(d, command, "first_paint");
    if (child < 0) return 1;

    Window target = None;
    XRectangle area = {0, 0, 0, 0};
    double painted = -1;
    int status = -1;
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    while (painted < 0) {
        if (Now() - start > timeoutMs) break;
        int got;
        /* A program that ends before its paint is reaped here; the status it sets skips the second
           loop and leads to the message about ending before painting. */
        if (wait4(child, &got, WNOHANG, &usage) == child) {
            status = got;
            break;
        }
        /* Sleeping at most 10 ms on the connection keeps the timeout and the child's end checked
           even while the server sends nothing. */
        if (!XPending(d)) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 10);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify && target == None && e.xmap.event == root &&
            HasName(d, e.xmap.window, name)) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, e.xmap.window, &a)) {
                target = e.xmap.window;
                area.x = (short)a.x;
                area.y = (short)a.y;
                area.width = (unsigned short)a.width;
                area.height = (unsigned short)a.height;
            }
        } else if (e.type == damageEvent + XDamageNotify && target != None &&
                   Touches((const XDamageNotifyEvent*)&e, &area)) {
            painted = Now();
        }
    }

    if (painted >= 0) SendDelete(d, target);
    /* After a timeout without a paint this loop starts already late, so its first pass kills the
       child unless it has just ended. */
    while (status == -1) {
        int got;
        pid_t r = wait4(child, &got, WNOHANG, &usage);
        if (r == child) {
            status = got;
            break;
        }
        if (Now() - start > timeoutMs) {
            kill(child, SIGKILL);
            waitpid(child, &got, 0);
            fprintf(stderr, "first_paint: %s did not %s in time\n", command[0],
                    painted < 0 ? "paint its window" : "exit after the close");
            return 1;
        }
        usleep(1000);
    }
    double ended = Now();
    if (painted < 0) {
        fprintf(stderr, "first_paint: %s ended before painting a window named \"%s\"\n", command[0],
                name);
        return 1;
    }
    const double cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                       (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    /* A signal's number is added to 128, as shells do: exit code 3 prints 3, a death by signal 9
       prints 137. */
    printf("%.2f %.2f %d %.2f\n", painted - start, ended - start,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), cpu);
    XCloseDisplay(d);
    return 0;
}
