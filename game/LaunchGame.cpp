// "Launch Quake 2": the script into the game's baseq2 folder, then the game from the game directory.
#include "game/LaunchGame.h"

#include <string>
#include <vector>

#include "game/GamePaths.h"
#include "os/Failure.h"
#include "os/Files.h"
#include "os/Process.h"

namespace game {

namespace {

bool IsGameDirectoryGiven(const std::string& gameDirectory) {
    return !gameDirectory.empty() && gameDirectory != kLocationSentinel;
}

// Why the game's baseq2 folder cannot be entered, as the user can mend it: in a game directory
// that holds the game program, a baseq2 that is missing, or one that cannot be entered (another
// user's, without access), is named as such; anything else is a game not found.
std::string BaseFolderMissing(const std::string& gameDirectory, int code) {
    constexpr int kFileNotFound = 2;
    constexpr int kPathNotFound = 3;
    if (os::TrySetCurrentFolder(gameDirectory) == 0) {
        const os::ReadStatus program = os::TryReadWholeFile(os::GameProgramName(), 0).Status;
        if (program == os::ReadStatus::Read || program == os::ReadStatus::TooLarge) {
            if (code == kFileNotFound || code == kPathNotFound) return os::FormatMessage(kNoBaseFolder, gameDirectory);
            return os::FormatMessage(kCannotEnterBaseFolder, {BaseFolderOf(gameDirectory), os::FolderChangeMessage(code)});
        }
    }
    return kCantFindQuake2;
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
    if (!IsGameDirectoryGiven(gameDirectory)) {
        store.Close();
        return std::string(kCantFindQuake2);
    }
    if (const int code = os::TrySetCurrentFolder(BaseFolderOf(gameDirectory)); code != 0) {
        store.Close();
        return BaseFolderMissing(gameDirectory, code);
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
