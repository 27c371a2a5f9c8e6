// The bot roster "bot.cfg" of the mod folder: where the editor's text came from, and its safe write back.
#pragma once

#include <optional>
#include <string>

#include "os/Files.h"

namespace game {

inline constexpr char kRosterFile[] = "bot.cfg";

// The file the editor's text was loaded from (or last written to): its mod folder, and the
// file itself, so that the text never goes into another installation's roster nor into a
// file put in its place since.
struct RosterSource {
    std::string Folder;
    os::FileIdentity File;
};

// The editor's text as the write needs it.
struct RosterEdit {
    std::string Text;
    bool CutAtZeroByte = false;  // the load stopped at a zero byte: the rest would be lost
    std::string Unencodable;     // a character the file's encoding cannot hold, or empty
};

// "Update Bot.cfg": writes the text into the stored location's roster. Returns the
// program's own refusal when nothing was written (the store already closed), nullopt when the
// roster was written, source then naming the new file. Platform failures travel as
// os::Failure. A source of nullopt (text from no folder) may make a new roster, never replace one.
std::optional<std::string> SaveRoster(const RosterEdit& edit, std::optional<RosterSource>& source);

}  // namespace game
