// The game location dialog TSettings: the Quake 2 folder typed and stored, and the sentinel of a first run.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

// The location field's text while no location has been found or typed; the roster editor
// takes it to mean that no location is given.
inline constexpr char kNoneSpecified[] = "None Specified";

class TSettings : public platform::TForm {
public:
    TSettings();

    platform::TLabel* Label1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TLabel* Label4 = nullptr;
    platform::TEdit* Quake2location = nullptr;
    platform::TButton* Button1 = nullptr;

    void Button1Click();
};

extern TSettings* Settings;

}  // namespace kestrix
