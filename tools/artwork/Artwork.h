// The program's own artwork, drawn in code when the artwork files are made: the application icon and the About window's two pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/Forms.h"

namespace kestrix::artwork {

struct RgbaImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgba;  // rows top to bottom, 4 bytes a pixel
};

// The icon "MAINICON" at 16, 32, 48 or 256 pixels (other sizes are drawn on request).
const RgbaImage& AppIcon(int size);
// The About window's pictures: 59 x 55 and 84 x 64 pixels, 24-bit colour.
const forms::Bitmap& AboutPicture1();
const forms::Bitmap& AboutPicture2();

}  // namespace kestrix::artwork
