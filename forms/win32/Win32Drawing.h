// Fonts, icons and colours of the Win32 windows (the fonts and icons are the backend's, Win32Drawing.cpp).
#pragma once

#include "forms/win32/Win32Backend.h"

namespace forms::win32 {

COLORREF ToColorRef(Color c);

}  // namespace forms::win32
