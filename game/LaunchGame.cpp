// "Launch Quake 2": the script into the game's baseq2 folder, then the game from the game directory.
#include "game/LaunchGame.h"

#include <string>
#include <vector>

#include "os/Files.h"
#include "forms/Forms.h"
#include "os/Process.h"

namespace kestrix {

namespace {

void ShowLaunchError(const std::string& text) {
    platform::Application->MessageBox(text, "Error", platform::MB_OK);
}

bool IsGameDirectoryGiven(const std::string& gameDirectory) {
    return !gameDirectory.empty() && gameDirectory != kLocationSentinel;
}

}  // namespace

void LaunchGame(const LaunchInputs& inputs) {
    SettingsStore store;
    store.Open();
    const std::string gameDirectory = store.ReadValue(Value::Quakelocation, "");

    std::vector<std::string> lines;
    try {
        lines = BuildLaunchScript(inputs, store);
    } catch (const LaunchRefused& refused) {
        store.Close();
        ShowLaunchError(refused.what());
        return;
    }

    // The script belongs in the game's own baseq2 folder only: written into whatever folder
    // happens to be current, or into a baseq2 at the root, nobody would read it.
    if (!IsGameDirectoryGiven(gameDirectory) ||
        platform::TrySetCurrentFolder(gameDirectory + platform::SubPathSeparator() + "baseq2") != 0) {
        store.Close();
        ShowLaunchError(kCantFindQuake2);
        return;
    }
    WriteLaunchScript(lines);
    store.Close();

    // A program of that name in any other folder could be another program.
    if (platform::TrySetCurrentFolder(gameDirectory) != 0) {
        ShowLaunchError(kCantFindQuake2);
        return;
    }
    if (inputs.CloseonExit) {
        // Returns only when the game was not started; otherwise this process has ended.
        platform::StartAndExit(platform::GameProgramName(), kGameCommandLine);
        ShowLaunchError(kCantFindQuake2);
    } else if (platform::StartAndWait(platform::GameProgramName(), kGameCommandLine) == -1) {
        ShowLaunchError(kCantFindQuake2);
    }
}

}  // namespace kestrix
