// Sub-paths of a game directory (the bot mod's folder), and entering one before its file is read.
#pragma once

#include <string>

#include "os/Failure.h"
#include "os/Files.h"

namespace game {

// The game directory followed by the mod's "tavrin", joined as plain text.
inline std::string ModFolderOf(const std::string& gameDirectory) {
    return gameDirectory + os::SubPathSeparator() + "tavrin";
}

// Makes the mod folder current before its file is read. When it cannot be entered the file
// counts as missing: reading it from whatever folder is current could show another folder's.
inline void EnterFolderOf(const std::string& modFolder, const std::string& file) {
    if (os::TrySetCurrentFolder(modFolder) != 0) {
        throw os::Failure(os::FormatMessage("Cannot open file %s", file));
    }
}

}  // namespace game
