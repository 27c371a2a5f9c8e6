// The gameplay settings dialog TGameplaysettings: the nineteen deathmatch flags and the frag and time limits.
#pragma once

#include "game/DeathmatchFlags.h"
#include "forms/Forms.h"
#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;

// Shows the deathmatch flags and the two limits for editing and keeps their state in its own
// controls between showings. The constructor creates the controls and loads the stored values;
// from then on the click and change handlers keep each limit's slider and labels in step, and
// OKbuttonClick saves the lot. The launcher reads Fragcheckbox and Timecheckbox straight from
// here.
class TGameplaysettings : public forms::TForm {
public:
    TGameplaysettings();

    forms::TGroupBox* Fraglimitbox = nullptr;
    forms::TGroupBox* Timelimitbox = nullptr;
    forms::TGroupBox* DMFlagbox = nullptr;
    forms::TButton* OKbutton = nullptr;
    forms::TButton* Cancelbutton = nullptr;
    forms::TCheckBox* Fragcheckbox = nullptr;
    forms::TTrackBar* Fragbar = nullptr;
    forms::TLabel* Fraglabel = nullptr;
    forms::TCheckBox* Timecheckbox = nullptr;
    forms::TTrackBar* Timebar = nullptr;
    forms::TLabel* Timenumber = nullptr;
    forms::TLabel* Timelabel = nullptr;
    // The flag pointers from here to Fixedfov are filled by AddFlagBoxes through a lookup by name,
    // after all the boxes are created.
    forms::TCheckBox* Nohealth = nullptr;
    forms::TCheckBox* Nopowerups = nullptr;
    forms::TCheckBox* Weaponsstay = nullptr;
    forms::TCheckBox* Instantpowerups = nullptr;
    forms::TCheckBox* Nofallingdamage = nullptr;
    forms::TCheckBox* Samemap = nullptr;
    forms::TCheckBox* Nofriendlyfire = nullptr;
    forms::TCheckBox* Spawnfurthest = nullptr;
    forms::TCheckBox* Teamsbymodel = nullptr;
    forms::TCheckBox* Teamsbyskin = nullptr;
    forms::TCheckBox* Forcerespawn = nullptr;
    forms::TCheckBox* Noarmour = nullptr;
    forms::TCheckBox* Allowexit = nullptr;
    forms::TCheckBox* Quaddrop = nullptr;
    forms::TCheckBox* CTFforcedjoin = nullptr;
    forms::TCheckBox* Infiniteammo = nullptr;
    forms::TCheckBox* CTFnotechpowerups = nullptr;
    forms::TCheckBox* Armourprotect = nullptr;
    forms::TCheckBox* Fixedfov = nullptr;
    forms::TLabel* Fragnumber = nullptr;

    void CancelbuttonClick();
    void FragbarChange();
    void TimebarChange();
    void FragcheckboxClick();
    void TimecheckboxClick();
    void OKbuttonClick();

private:
    void AddFlagBoxes();
    // Needs the flag boxes and the limit controls in place, as it uses them without a null check.
    void Load();
    forms::TCheckBox* FlagBox(const char* name) const;
};

extern TGameplaysettings* Gameplaysettings;

}  // namespace kestrix
