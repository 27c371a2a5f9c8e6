// The Linux program's layout scale: 1 at 96 dpi, dpi/96 from Xft.dpi 120 on; font heights rounded down.
#pragma once

#include "forms/Geometry.h"

namespace forms::fltk {

class Scale : public LayoutScale {
public:
    explicit Scale(double factor = 1.0) : LayoutScale(factor) {}

    // The factor the desktop asks for, from the X resource database text ("Xft.dpi:\t144"):
    // dpi/96 when Xft.dpi is 120 or more, as Windows scales a program that follows its DPI;
    // otherwise 1 (and 1 when the text is missing).
    static double FromResources(const char* resources);

    // A font's character height; rounded down, so that a text never grows past its box.
    int Font(int height) const;
};

}  // namespace forms::fltk
