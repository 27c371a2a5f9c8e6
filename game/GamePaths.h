// Sub-paths of a game directory (the bot mod's folder), and entering one before its file is read.
#pragma once

#include <string>

#include "os/Failure.h"
#include "os/Files.h"

namespace game {

// The game's own folders below the game directory, joined as plain text: "baseq2", its
// "maps", and the bot mod's "tavrin".
inline std::string BaseFolderOf(const std::string& gameDirectory) {
    return gameDirectory + os::SubPathSeparator() + "baseq2";
}
inline std::string MapsFolderOf(const std::string& gameDirectory) {
    return BaseFolderOf(gameDirectory) + os::SubPathSeparator() + "maps";
}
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
