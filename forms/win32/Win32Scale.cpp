// The screen's layout scale.
#include "forms/win32/Win32Scale.h"

#include <windows.h>

namespace forms::win32 {

// Reads the vertical pixels per inch from the screen's device context, falling back to 96 without
// a usable answer.
Scale Scale::OfScreen() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return Scale(dpi > 0 ? dpi : 96);
}

}  // namespace forms::win32
