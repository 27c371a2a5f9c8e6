// The edit field peer: what the user types reaches the core; shown with the focus, its text is selected.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TEdit& edit);

}  // namespace forms::win32
