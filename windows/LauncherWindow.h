// The launcher window TMapBox: map, bots, skill and rules, the launch, and the menu to every other window.
#pragma once

#include <array>

#include "forms/Forms.h"
#include "game/LaunchScript.h"

namespace kestrix {

// What "Launch Quake 2" does: the launch, and its own message, if it ends with one, in a box
// captioned "Error" once the store is closed.
void LaunchGame(const LaunchInputs& inputs);

// The 47 stock maps in the order of the list ("fact3" before "fact2").
extern const std::array<const char*, 47> kStockMaps;

class TMapBox : public platform::TForm {
public:
    TMapBox();

    platform::TTrackBar* BotSlider = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TMainMenu* MainMenu1 = nullptr;
    platform::TMenuItem* File1 = nullptr;
    platform::TMenuItem* Settings1 = nullptr;
    platform::TMenuItem* About1 = nullptr;
    platform::TMenuItem* Exit1 = nullptr;
    platform::TMenuItem* Options1 = nullptr;
    platform::TMenuItem* About2 = nullptr;
    platform::TComboBox* MapBox = nullptr;
    platform::TCheckBox* Custommapbox = nullptr;
    platform::TFileListBox* Customfilelist = nullptr;
    platform::TListBox* Hiddenlist = nullptr;
    platform::TMenuItem* EditBots1 = nullptr;
    platform::TGroupBox* GroupBox1 = nullptr;
    platform::TLabel* Label1 = nullptr;
    platform::TGroupBox* GroupBox2 = nullptr;
    platform::TLabel* botnum = nullptr;
    platform::TGroupBox* GroupBox3 = nullptr;
    platform::TTrackBar* skillbar = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TLabel* skillnum = nullptr;
    platform::TPanel* Panel1 = nullptr;
    platform::TMenuItem* GameplaySettings1 = nullptr;
    platform::TGroupBox* GroupBox4 = nullptr;
    platform::TCheckBox* Enabledmflags = nullptr;
    platform::TButton* Button2 = nullptr;
    platform::TCheckBox* CloseonExit = nullptr;
    platform::TMenuItem* MorvanelReadme1 = nullptr;
    platform::TGroupBox* GroupBox5 = nullptr;
    platform::TCheckBox* TeamPlay = nullptr;
    platform::TCheckBox* LatManStanding = nullptr;
    platform::TCheckBox* VWep = nullptr;

    void Button1Click();
    void Exit1Click();
    void Options1Click();
    void About2Click();
    void CustommapboxClick();
    void EditBots1Click();
    void BotSliderChange();
    void skillbarChange();
    void GameplaySettings1Click();
    void Button2Click();
    void FormShow();
    void MorvanelReadme1Click();
    void TeamPlayClick();
    void LatManStandingClick();
};

extern TMapBox* MapBox;

}  // namespace kestrix
