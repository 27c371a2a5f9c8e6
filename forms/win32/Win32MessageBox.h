// Message boxes of the Win32 windows (the backend's MessageBox, Win32MessageBox.cpp).
#pragma once

#include "forms/win32/Win32Backend.h"

namespace forms::win32 {

// The window a box belongs to: the active form when it takes input, else the topmost modal
// form or the main form on screen; nullptr before any is.
HWND MessageBoxOwner();

}  // namespace forms::win32
