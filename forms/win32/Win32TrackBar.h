// The track bar peer: dragged or stepped, the position reaches the core.
#pragma once

#include <memory>

#include "forms/win32/Win32Control.h"

namespace forms::win32 {

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TTrackBar& bar);

}  // namespace forms::win32
