// "Launch Quake 2": the script into the game's baseq2 folder, then the game from the game directory.
#include "game/LaunchGame.h"

#include <string>
#include <vector>

#include "os/Files.h"
#include "os/Process.h"

namespace game {

namespace {

bool IsGameDirectoryGiven(const std::string& gameDirectory) {
    return !gameDirectory.empty() && gameDirectory != kLocationSentinel;
}

}  // namespace

std::optional<std::string> RunLaunch(const LaunchInputs& inputs) {
    SettingsStore store;
    store.Open();
    const std::string gameDirectory = store.ReadValue(Value::Quakelocation, "");

    std::vector<std::string> lines;
    try {
        lines = BuildLaunchScript(inputs, store);
    } catch (const LaunchRefused& refused) {
        store.Close();
        return std::string(refused.what());
    }

    // The script belongs in the game's own baseq2 folder only: written into whatever folder
    // happens to be current, or into a baseq2 at the root, nobody would read it.
    if (!IsGameDirectoryGiven(gameDirectory) ||
        os::TrySetCurrentFolder(gameDirectory + os::SubPathSeparator() + "baseq2") != 0) {
        store.Close();
        return std::string(kCantFindQuake2);
    }
    WriteLaunchScript(lines);
    store.Close();

    // A program of that name in any other folder could be another program.
    if (os::TrySetCurrentFolder(gameDirectory) != 0) return std::string(kCantFindQuake2);
    if (inputs.CloseonExit) {
        // Returns only when the game was not started; otherwise this process has ended.
        os::StartAndExit(os::GameProgramName(), kGameCommandLine);
        return std::string(kCantFindQuake2);
    }
    if (os::StartAndWait(os::GameProgramName(), kGameCommandLine) == -1) return std::string(kCantFindQuake2);
    return std::nullopt;
}

}  // namespace game
