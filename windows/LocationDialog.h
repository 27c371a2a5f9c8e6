// The game location dialog TSettings: the Quake 2 folder typed and stored, and the sentinel of a first run.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

// The location field's text while no location has been found or typed; the roster editor
// takes it to mean that no location is given.
inline constexpr char kNoneSpecified[] = "None Specified";

class TSettings : public forms::TForm {
public:
    TSettings();

    forms::TLabel* Label1 = nullptr;
    forms::TLabel* Label2 = nullptr;
    forms::TLabel* Label3 = nullptr;
    forms::TLabel* Label4 = nullptr;
    forms::TEdit* Quake2location = nullptr;
    forms::TButton* Button1 = nullptr;

    void Button1Click();
};

extern TSettings* Settings;

}  // namespace kestrix
