// The program's artwork as pixels: written by kestrix_artwork_export from tools/artwork into
// resources/generated/ArtworkPixels.cpp, so the program draws nothing at run time.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

struct WindowIcon {
    int Size;                   // width and height in pixels
    const unsigned char* Rgba;  // rows top to bottom, 4 bytes a pixel
};

constexpr int kWindowIconCount = 3;
// 16, 32 and 48 pixels, for the windows' title bars and task switchers.
extern const WindowIcon kWindowIcons[kWindowIconCount];

// The About window's pictures, 59 x 55 and 84 x 64 pixels; made from the pixels on first use.
const forms::Bitmap& AboutPicture1();
const forms::Bitmap& AboutPicture2();

}  // namespace kestrix
