// The bot roster editor: loading "bot.cfg" from the typed location; its write back is the game's.
#include "windows/RosterEditor.h"

#include "game/GamePaths.h"
#include "game/RosterFile.h"
#include "windows/LocationDialog.h"

namespace kestrix {

using namespace game;

using namespace forms;

TEditBots* EditBots = nullptr;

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
        source_.reset();
        return;
    }
    const std::string folder = ModFolderOf(location);
    // A failed load keeps the text, and with it the file the text came from.
    EnterFolderOf(folder, kRosterFile);
    os::FileIdentity file;
    Memo1->LoadFromFile(kRosterFile, &file);
    source_ = RosterSource{folder, file};
}

void TEditBots::Button2Click() {
    const RosterEdit edit{Memo1->Text(), Memo1->CutAtZeroByte(), Memo1->UnencodableCharacter()};
    // A refusal leaves the editor open with the edit; so does a failure part-way.
    if (const auto refused = SaveRoster(edit, source_)) {
        Application->MessageBox(*refused, "Error", MB_OK);
        return;
    }
    Close();
}

}  // namespace kestrix
