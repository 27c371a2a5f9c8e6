// The one transform from layout pixels to screen pixels: 1 at 96 dpi, dpi/96 from Xft.dpi 144 on.
#pragma once

#include "forms/Forms.h"

namespace platform::fltk {

class Scale {
public:
    explicit Scale(double factor = 1.0) : factor_(factor) {}

    // The factor the desktop asks for, from the X resource database text ("Xft.dpi:\t144"):
    // dpi/96 when Xft.dpi is 144 or more, otherwise 1 (and 1 when the text is missing).
    static double FromResources(const char* resources);

    double Factor() const { return factor_; }
    // A coordinate or a length measured from the client origin.
    int operator()(int value) const;
    // A rectangle given from the client origin: its edges are scaled, so that neighbouring
    // rectangles stay neighbours.
    Rect Edges(const Rect& r) const;
    // A font's character height; rounded down, so that a text never grows past its box.
    int Font(int height) const;

private:
    double factor_;
};

}  // namespace platform::fltk
