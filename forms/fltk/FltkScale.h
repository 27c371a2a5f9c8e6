// The Linux program's layout scale, from the desktop's Xft.dpi; font heights rounded down.
#pragma once

#include "forms/Geometry.h"

namespace forms::fltk {

class Scale : public LayoutScale {
public:
    explicit Scale(double factor = 1.0) : LayoutScale(factor) {}

    // The dpi the desktop asks for, from the X resource database text ("Xft.dpi:\t144"); 0
    // when the text or the resource is missing. LayoutScale::FactorOfDpi makes the factor.
    static double DpiOfResources(const char* resources);

    // A font's character height; rounded down, so that a text never grows past its box.
    int Font(int height) const;
};

}  // namespace forms::fltk
