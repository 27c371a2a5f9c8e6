// X11 resources (Xft.dpi), the Motif window-manager hints that take the maximise box away, input dropped.
#include "forms/fltk/FltkX11.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace forms::fltk {

void OpenDisplay() { fl_open_display(); }

const char* DesktopResources() { return fl_display ? XResourceManagerString(fl_display) : nullptr; }

void DropPendingInput() {
    if (!fl_display) return;
    // A round trip first, so that every event sent before this call is in the queue.
    XSync(fl_display, False);
    constexpr long kInput =
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask;
    XEvent event;
    while (XCheckMaskEvent(fl_display, kInput, &event)) {
    }
}

void SetWindowFunctions(Fl_Window& window, bool minimise) {
    if (!fl_display || !window.shown()) return;
    constexpr long kHintFunctions = 1, kHintDecorations = 2;
    constexpr long kFuncMove = 4, kFuncMinimise = 8, kFuncClose = 32;
    constexpr long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimise = 32;
    // The property's layout: flags, functions, decorations, input mode, status.
    long hints[5] = {kHintFunctions | kHintDecorations, kFuncMove | kFuncClose | (minimise ? kFuncMinimise : 0),
                     kDecorBorder | kDecorTitle | kDecorMenu | (minimise ? kDecorMinimise : 0), 0, 0};
    const Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(&window), property, property, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

bool FocusLeftForAnotherWindow() {
    if (!fl_xevent || fl_xevent->type != FocusOut) return false;
    const XFocusChangeEvent& focus = fl_xevent->xfocus;
    return (focus.mode == NotifyNormal || focus.mode == NotifyWhileGrabbed) && focus.detail != NotifyInferior &&
           focus.detail != NotifyPointer;
}

}  // namespace forms::fltk
