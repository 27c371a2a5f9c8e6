// <windows.h> for the OS layer, without the macros that would rename our own functions.
#pragma once

#include <windows.h>

// windows.h maps these names to their "A"/"W" forms; ours are plain C++ names (os::FormatMessage).
#undef FormatMessage
#undef MessageBox
