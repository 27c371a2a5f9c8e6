// The game launch: the script into baseq2, then the game started from the game directory.
#pragma once

#include <optional>
#include <string>

#include "game/LaunchScript.h"

namespace game {

inline constexpr char kGameCommandLine[] = " +set game tavrin +deathmatch 1 +exec kestrix.tmp";
inline constexpr char kCantFindQuake2[] =
    "Can't find Quake 2. Make sure you have entered the location in Settings/Quake 2 location";
inline constexpr char kNoBaseFolder[] = "There is no baseq2 folder in %s.";
inline constexpr char kCannotEnterBaseFolder[] = "Cannot enter %s: %s. Nothing was started.";

// The launch itself. Platform failures travel as os::Failure to the error box; the
// program's own message, when the launch ends with one, is returned with the store already
// closed, for the launcher window to show (LaunchGame in windows/LauncherWindow.h).
std::optional<std::string> RunLaunch(const LaunchInputs& inputs);

}  // namespace game
