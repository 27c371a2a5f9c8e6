// Labels: their text in the box and at the size the core fits.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TLabel& label);

}  // namespace forms::win32
