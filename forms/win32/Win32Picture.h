// The picture peer: drawn from the picture's own pixels, by whole multiples of the scale.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TImage& image);

}  // namespace forms::win32
