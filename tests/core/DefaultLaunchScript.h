// The bytes of "kestrix.tmp" that a launch with the launcher's first inputs writes, for the suites that launch.
#pragma once

#include <string>

#include "game/LaunchScript.h"
#include "game/SettingsStore.h"

namespace kestrix::test {

inline std::string DefaultLaunchScript() {
    game::SettingsStore store;
    store.Open();
    std::string bytes;
    for (const auto& line : game::BuildLaunchScript(game::LaunchInputs{}, store)) bytes += line + "\r\n";
    store.Close();
    return bytes;
}

}  // namespace kestrix::test
