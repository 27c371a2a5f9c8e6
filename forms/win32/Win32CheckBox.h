// The check box peer: the core's state is the one shown.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TCheckBox& box);

}  // namespace forms::win32
