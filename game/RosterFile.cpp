// The roster's write back: the refusals that keep a roster from harm, then the replace of the very file loaded.
#include "game/RosterFile.h"

#include "game/GamePaths.h"
#include "game/SettingsStore.h"
#include "os/Failure.h"

namespace game {

namespace {
constexpr char kNoLocationStored[] =
    "No Quake 2 location is stored. Enter it in Settings/Quake 2 location. Nothing was written.";
constexpr char kLoadedElsewhere[] =
    "bot.cfg was loaded from %s, but the stored Quake 2 location is %s. Nothing was written.";
constexpr char kNotLoaded[] = "bot.cfg in %s was not loaded into the editor. Nothing was written.";
constexpr char kChangedSinceLoaded[] = "bot.cfg in %s was changed since it was loaded. Nothing was written.";
constexpr char kHoldsZeroByte[] =
    "bot.cfg holds a zero byte, so the editor shows only the text before it. Nothing was written.";
constexpr char kCannotHold[] = "bot.cfg cannot hold the character %s. Nothing was written.";
constexpr char kCannotEnter[] = "Cannot enter %s: %s. Nothing was written.";
}  // namespace

std::optional<std::string> SaveRoster(const RosterEdit& edit, std::optional<RosterSource>& source) {
    SettingsStore store;
    store.Open();
    const std::string location = store.ReadValue(Value::Quakelocation, kLocationSentinel);
    store.Close();

    if (location == kLocationSentinel) return std::string(kNoLocationStored);
    const std::string folder = ModFolderOf(location);
    if (source && !os::SameFolderName(source->Folder, folder)) {
        return os::FormatMessage(kLoadedElsewhere, {source->Folder, folder});
    }
    if (edit.CutAtZeroByte) return std::string(kHoldsZeroByte);
    if (!edit.Unencodable.empty()) return os::FormatMessage(kCannotHold, edit.Unencodable);
    const int code = os::TrySetCurrentFolder(folder);
    if (code != 0) return os::FormatMessage(kCannotEnter, {folder, os::FolderChangeMessage(code)});

    // Only the file loaded, or where there is none, a new one: a roster removed since it was
    // loaded is made anew from the edit, which replaces nothing. A failure part-way leaves the
    // old roster whole.
    const bool removed = source && os::TryReadWholeFile(kRosterFile, 0).Status == os::ReadStatus::Missing;
    os::ReplaceRule rule{os::FormatMessage("Cannot create file %s", kRosterFile), "Stream write error"};
    rule.Expect = source && !removed ? os::Expected::SameFile : os::Expected::Absent;
    if (source) rule.Identity = source->File;
    rule.Changed = os::FormatMessage(source ? kChangedSinceLoaded : kNotLoaded, folder);
    try {
        source = RosterSource{folder, os::ReplaceWholeFile(kRosterFile, edit.Text, rule)};
    } catch (const os::FileChanged& changed) {
        return std::string(changed.what());
    }
    return std::nullopt;
}

}  // namespace game
