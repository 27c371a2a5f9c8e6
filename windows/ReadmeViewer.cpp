// The readme viewer: "readme.txt" loaded from the stored location's mod folder at each showing.
#include "windows/ReadmeViewer.h"

#include <string>

#include "game/GamePaths.h"
#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;

using namespace forms;
using namespace os;

TMorvanelReadMeForm* MorvanelReadMeForm = nullptr;

namespace {
constexpr char kReadmeFile[] = "readme.txt";
}

TMorvanelReadMeForm::TMorvanelReadMeForm() : TForm("MorvanelReadMeForm") {
    Caption = "Morvanel Bot ReadMe.txt";
    ClientWidth = 521;
    ClientHeight = 513;
    Position = Placement::Designed;
    Left = 338;
    Top = 71;

    Memo1 = Add<TMemo>(nullptr, "Memo1", {0, 0, 521, 489}, "", "", 0);
    // Spans the width under the memo, overlapping its last pixel row.
    Button1 = Add<TButton>(nullptr, "Button1", {0, 488, 521, 25}, "Close", "", 1);

    OnShow = [this] { FormShow(); };
    Button1->OnClick = [this] { Button1Click(); };
}

void TMorvanelReadMeForm::FormShow() {
    SettingsStore store;
    store.Open();
    const std::string location = store.ReadValue(Value::Quakelocation, kLocationSentinel);
    store.Close();
    if (location == kLocationSentinel) return;
    EnterFolderOf(ModFolderOf(location), kReadmeFile);
    Memo1->LoadFromFile(kReadmeFile);
}

void TMorvanelReadMeForm::Button1Click() { Close(); }

}  // namespace kestrix
