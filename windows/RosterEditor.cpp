// The bot roster editor: loading "bot.cfg" from the typed location, and writing it back safely.
#include "windows/RosterEditor.h"

#include "game/GamePaths.h"
#include "windows/LocationDialog.h"
#include "os/Failure.h"
#include "os/Files.h"
#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;

using namespace forms;
using namespace os;

TEditBots* EditBots = nullptr;

namespace {
constexpr char kRosterFile[] = "bot.cfg";
constexpr char kNoLocationStored[] =
    "No Quake 2 location is stored. Enter it in Settings/Quake 2 location. Nothing was written.";
constexpr char kLoadedElsewhere[] =
    "bot.cfg was loaded from %s, but the stored Quake 2 location is %s. Nothing was written.";
constexpr char kNotLoaded[] = "bot.cfg in %s was not loaded into the editor. Nothing was written.";
constexpr char kHoldsZeroByte[] =
    "bot.cfg holds a zero byte, so the editor shows only the text before it. Nothing was written.";
constexpr char kCannotHold[] = "bot.cfg cannot hold the character %s. Nothing was written.";
constexpr char kCannotEnter[] = "Cannot enter %s: %s. Nothing was written.";

// The pattern with its two "%s" replaced in turn; a "%s" inside the first text stays as it is.
std::string FormatMessage2(const std::string& pattern, const std::string& first, const std::string& second) {
    const std::string once = FormatMessage(pattern, first);
    const std::size_t afterFirst = pattern.find("%s") + first.size();
    return once.substr(0, afterFirst) + FormatMessage(once.substr(afterFirst), second);
}

// Whether the current folder holds a roster, readable or not; a folder or pipe of that name is
// no roster, and the write refuses it on its own. A limit of 0 reads nothing.
bool RosterPresent() {
    const ReadStatus status = TryReadWholeFile(kRosterFile, 0).Status;
    return status != ReadStatus::Missing && status != ReadStatus::NotAFile;
}
}  // namespace

TEditBots::TEditBots() : TForm("EditBots") {
    Caption = "Edit Bots";
    ClientWidth = 289;
    ClientHeight = 233;

    Panel1 = Add<TPanel>(nullptr, "Panel1", {0, 0, 289, 233}, "", "", 2);
    Memo1 = Add<TMemo>(nullptr, "Memo1", {0, 0, 289, 193}, "", "", 0);
    Button2 = Add<TButton>(nullptr, "Button2", {104, 200, 81, 25}, "Update Bot.cfg", "", 1);

    OnShow = [this] { FormShow(); };
    Button2->OnClick = [this] { Button2Click(); };
}

void TEditBots::FormShow() {
    const std::string location = Settings->Quake2location->Text();
    if (location == kNoneSpecified) {
        Memo1->SetText("");
        rosterFolder_.reset();
        return;
    }
    const std::string folder = ModFolderOf(location);
    // A failed load keeps the text, and with it the folder the text came from.
    EnterFolderOf(folder, kRosterFile);
    Memo1->LoadFromFile(kRosterFile);
    rosterFolder_ = folder;
}

void TEditBots::Refuse(const std::string& message) { Application->MessageBox(message, "Error", MB_OK); }

void TEditBots::Button2Click() {
    SettingsStore store;
    store.Open();
    const std::string location = store.ReadValue(Value::Quakelocation, kLocationSentinel);
    store.Close();

    if (location == kLocationSentinel) return Refuse(kNoLocationStored);
    const std::string folder = ModFolderOf(location);
    if (rosterFolder_ && !SameFolderName(*rosterFolder_, folder)) {
        return Refuse(FormatMessage2(kLoadedElsewhere, *rosterFolder_, folder));
    }
    if (Memo1->CutAtZeroByte()) return Refuse(kHoldsZeroByte);
    const std::string& unencodable = Memo1->UnencodableCharacter();
    if (!unencodable.empty()) return Refuse(FormatMessage(kCannotHold, unencodable));
    const int code = TrySetCurrentFolder(folder);
    if (code != 0) return Refuse(FormatMessage2(kCannotEnter, folder, FolderChangeMessage(code)));
    // Text that came from no folder makes a new roster, but never replaces one.
    if (!rosterFolder_ && RosterPresent()) return Refuse(FormatMessage(kNotLoaded, folder));

    // A failure part-way leaves the old roster whole; the editor then stays open.
    ReplaceWholeFile(kRosterFile, Memo1->Text(),
                     ReplaceRule{FormatMessage("Cannot create file %s", kRosterFile), "Stream write error"});
    rosterFolder_ = folder;
    Close();
}

}  // namespace kestrix
