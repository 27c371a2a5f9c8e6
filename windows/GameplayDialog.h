// The gameplay settings dialog TGameplaysettings: the nineteen deathmatch flags and the frag and time limits.
#pragma once

#include "game/DeathmatchFlags.h"
#include "forms/Forms.h"
#include "game/SettingsStore.h"

namespace kestrix {

// Holds the gameplay settings form as public control pointers, handlers for its limit bars, limit
// tick boxes and two buttons, and a few private helpers. The launcher window opens it modally from
// both its menu and its View button, and at launch reads two of its tick boxes directly. The form
// therefore has to exist before the launcher is used, even if the player never opens it.
class TGameplaysettings : public platform::TForm {
public:
    TGameplaysettings();

    platform::TGroupBox* Fraglimitbox = nullptr;
    platform::TGroupBox* Timelimitbox = nullptr;
    platform::TGroupBox* DMFlagbox = nullptr;
    platform::TButton* OKbutton = nullptr;
    platform::TButton* Cancelbutton = nullptr;
    // Its tick goes into the launch inputs straight from the control. The position of Fragbar does
    // not travel that way.
    platform::TCheckBox* Fragcheckbox = nullptr;
    platform::TTrackBar* Fragbar = nullptr;
    platform::TLabel* Fraglabel = nullptr;
    // Read by the launcher in the same way as Fragcheckbox, so renaming or replacing either box
    // also changes Button1Click there.
    platform::TCheckBox* Timecheckbox = nullptr;
    platform::TTrackBar* Timebar = nullptr;
    platform::TLabel* Timenumber = nullptr;
    platform::TLabel* Timelabel = nullptr;
    platform::TCheckBox* Nohealth = nullptr;
    platform::TCheckBox* Nopowerups = nullptr;
    platform::TCheckBox* Weaponsstay = nullptr;
    platform::TCheckBox* Instantpowerups = nullptr;
    platform::TCheckBox* Nofallingdamage = nullptr;
    platform::TCheckBox* Samemap = nullptr;
    platform::TCheckBox* Nofriendlyfire = nullptr;
    platform::TCheckBox* Spawnfurthest = nullptr;
    platform::TCheckBox* Teamsbymodel = nullptr;
    platform::TCheckBox* Teamsbyskin = nullptr;
    platform::TCheckBox* Forcerespawn = nullptr;
    platform::TCheckBox* Noarmour = nullptr;
    platform::TCheckBox* Allowexit = nullptr;
    platform::TCheckBox* Quaddrop = nullptr;
    platform::TCheckBox* CTFforcedjoin = nullptr;
    platform::TCheckBox* Infiniteammo = nullptr;
    platform::TCheckBox* CTFnotechpowerups = nullptr;
    platform::TCheckBox* Armourprotect = nullptr;
    platform::TCheckBox* Fixedfov = nullptr;
    platform::TLabel* Fragnumber = nullptr;

    void CancelbuttonClick();
    void FragbarChange();
    void TimebarChange();
    void FragcheckboxClick();
    void TimecheckboxClick();
    void OKbuttonClick();

private:
    void AddFlagBoxes();
    void Load();
    platform::TCheckBox* FlagBox(const char* name) const;
};

// Must point to a built form before a launch, since the launcher dereferences it for the two limit
// ticks.
extern TGameplaysettings* Gameplaysettings;

}  // namespace kestrix
