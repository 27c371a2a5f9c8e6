// Labels: their text in the font as shown, kept inside their container.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TLabel& label);

}  // namespace forms::win32
