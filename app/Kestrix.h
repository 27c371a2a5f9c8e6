// The program: creates the six windows in their order and runs the main loop.
#pragma once

namespace kestrix {

// Start-up as a whole: the application object, its title, the six windows, the main loop.
// A failure that escapes is shown in the application error box. Always returns 0.
int RunKestrix();

}  // namespace kestrix
