// The combo box peer: a drop-down list with an edit field, the text the core holds.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TComboBox& box);

}  // namespace forms::win32
