// The game launch: the script into baseq2, then the game started from the game directory.
#pragma once

#include "game/LaunchScript.h"

namespace kestrix {

inline constexpr char kGameCommandLine[] = " +set game tavrin +deathmatch 1 +exec kestrix.tmp";
inline constexpr char kCantFindQuake2[] =
    "Can't find Quake 2. Make sure you have entered the location in Settings/Quake 2 location";

// What "Launch Quake 2" does. Platform failures travel as platform::Failure to the error box;
// the program's own messages are shown here, after the store is closed.
void LaunchGame(const LaunchInputs& inputs);

}  // namespace kestrix
