// The Windows program's layout scale, from the screen's pixels per logical inch.
#pragma once

#include "forms/Geometry.h"

namespace forms::win32 {

class Scale : public LayoutScale {
public:
    explicit Scale(int dpi = 96) : LayoutScale(FactorOfDpi(dpi)), dpi_(dpi) {}
    // The screen's: a DPI-aware program gets the desktop's setting.
    static Scale OfScreen();
    int Dpi() const { return dpi_; }
    // Pictures grow by whole multiples only, so that they stay sharp.
    int PictureFactor() const { return dpi_ < 96 ? 1 : dpi_ / 96; }

private:
    int dpi_;
};

}  // namespace forms::win32
