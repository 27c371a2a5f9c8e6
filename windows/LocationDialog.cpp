// The game location dialog: its layout, the location check at construction and "Store Path".
#include "windows/LocationDialog.h"

#include <string>

#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;

using namespace forms;
using namespace os;

// Lets the user type the Quake 2 folder and keeps it in the settings store under Quakelocation.
// The constructor reads the stored value once and either shows it or stores the sentinel;
// Button1Click later overwrites it with the field's text. Windows that read the store see the
// change at their next read, while the roster editor takes the field's text directly.
TSettings* Settings = nullptr;

TSettings::TSettings() : TForm("Settings") {
    Caption = "Kestrix Settings";
    ClientWidth = 243;
    ClientHeight = 188;

    Label1 = Add<TLabel>(nullptr, "Label1", {35, 8, 172, 24});
    Label1->SetFont({"Arial", 21, true, clBlack});
    Label1->SetText("Kestrix Settings");
    Label2 = Add<TLabel>(nullptr, "Label2", {34, 56, 170, 13}, "To enable Kestrix to work correctly");
    Label3 = Add<TLabel>(nullptr, "Label3", {2, 80, 238, 13}, "please enter the location of your Quake 2 directory");
    Label4 = Add<TLabel>(nullptr, "Label4", {82, 104, 72, 13}, "Eg:- c:\\quake2");
    Quake2location = Add<TEdit>(nullptr, "Quake2location", {61, 128, 121, 21}, kNoneSpecified,
                                "Type your Quake 2 location in here", 0);
    Button1 = Add<TButton>(nullptr, "Button1", {80, 160, 75, 25}, "Store Path",
                           "Click here to store the path in the registry", 1);
    Button1->OnClick = [this] { Button1Click(); };

    // The location check: a missing or empty location becomes the sentinel, so that the
    // launcher's first showing warns.
    SettingsStore store;
    store.Open();
    const std::string location = store.ReadValue(Value::Quakelocation, "");
    if (location.empty()) {
        // Only the store receives the sentinel; the field keeps showing kNoneSpecified.
        store.WriteValue(Value::Quakelocation, kLocationSentinel);
    } else {
        Quake2location->SetText(location);
    }
    store.Close();
}

void TSettings::Button1Click() {
    const std::string location = Quake2location->Text();
    SettingsStore store;
    store.Open();
    // A typed location replaces the sentinel, so the launcher's FormShow no longer finds it and
    // does not warn.
    store.WriteValue(Value::Quakelocation, location);
    store.Close();
    Close();
}

}  // namespace kestrix
