// The list box and file list box peer: shown items, no input of their own.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TListControl& list);

}  // namespace forms::win32
