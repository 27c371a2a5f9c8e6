// <windows.h> for the OS layer, without the macros that would rename our own functions.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// windows.h maps these names to their "A"/"W" forms; ours are plain C++ names (os::FormatMessage).
#undef FormatMessage
#undef MessageBox
