// The push button peer: a click, the space bar or Enter (through the form) presses it.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TButton& button);

}  // namespace forms::win32
