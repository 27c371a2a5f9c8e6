// Group boxes and panels: the containers, drawn beneath what they hold; the raised panel's own class.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TGroupBox& box);
std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TPanel& panel);
// The raised panel's own window class.
void RegisterPanelClass(HINSTANCE instance);

}  // namespace forms::win32
