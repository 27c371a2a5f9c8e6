// The launch script "kestrix.tmp": the launch inputs, its lines, and writing it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "game/SettingsStore.h"

namespace game {

// The control states that a launch reads at the moment of the click, named after the controls.
struct LaunchInputs {
    std::string MapBox = "q2dm1";
    bool Custommapbox = false;
    int BotSlider = 3;
    int skillbar = 2;
    bool TeamPlay = false;
    bool LatManStanding = false;
    bool Enabledmflags = false;
    bool VWep = true;
    bool Fragcheckbox = false;
    bool Timecheckbox = false;
    bool CloseonExit = false;
};

inline constexpr char kLaunchScriptName[] = "kestrix.tmp";

// An inserted text would let the game's console read a command of its own, a comment or a line
// join; what() is the program's message "Cannot launch: ...", naming the text and what it holds.
class LaunchRefused : public std::runtime_error {
public:
    explicit LaunchRefused(const std::string& message) : std::runtime_error(message) {}
};

// The 18 to 21 lines; reads Total, Fragbar and Timebar from the open store only when their
// lines are written. Throws LaunchRefused for an unsafe map name or stored text.
std::vector<std::string> BuildLaunchScript(const LaunchInputs& inputs, SettingsStore& store);
// Writes the lines, each followed by CR LF, as "kestrix.tmp" into the current folder.
void WriteLaunchScript(const std::vector<std::string>& lines);

}  // namespace game
