// The memo peer: the text field of Win32MemoText, whose edits reach the core.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TMemo& memo);

}  // namespace forms::win32
