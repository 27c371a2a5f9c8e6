// Reading a window's pixels back from the X server, kept apart from the tests for Xlib's macros.
#include "tests/fltk/FltkTestSupport.h"

#include <FL/fl_draw.H>

namespace fltktest {

std::vector<unsigned char> ScreenPixels(Fl_Window& window, const Rect& area) {
    // The server's answers (a new window's exposure) are in before each turn's drawing.
    for (int i = 0; i < 5; ++i) {
        XSync(fl_display, False);
        Fl::check();
    }
    window.make_current();
    unsigned char* read = fl_read_image(nullptr, area.Left, area.Top, area.Width, area.Height);
    std::vector<unsigned char> pixels(read, read + static_cast<std::size_t>(area.Width) * area.Height * 3);
    delete[] read;
    return pixels;
}

std::vector<unsigned char> RepaintedPixels(Fl_Window& window, const Rect& area) {
    window.redraw();
    return ScreenPixels(window, area);
}

}  // namespace fltktest
