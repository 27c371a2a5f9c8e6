// The window icons' pixels, drawn by the artwork code when the program is built rather than at each start.
#pragma once

namespace platform::fltk {

struct WindowIcon {
    int Size;                    // width and height in pixels
    const unsigned char* Rgba;   // rows top to bottom, 4 bytes a pixel, as kestrix::AppIcon(Size) has them
};

constexpr int kWindowIconCount = 3;
// 16, 32 and 48 pixels; written into the build folder by kestrix_icon_pixels (icon-pixels.cpp).
extern const WindowIcon kWindowIcons[kWindowIconCount];

}  // namespace platform::fltk
