// The launcher window TMapBox: map, bots, skill and rules, the launch, and the menu to every other window.
#pragma once

#include <array>

#include "forms/Forms.h"
#include "game/LaunchScript.h"

namespace kestrix {

using namespace game;

// What "Launch Quake 2" does: the launch, and its own message, if it ends with one, in a box
// captioned "Error" once the store is closed.
void LaunchGame(const LaunchInputs& inputs);

// The 47 stock maps in the order of the list ("fact3" before "fact2").
extern const std::array<const char*, 47> kStockMaps;

class TMapBox : public forms::TForm {
public:
    TMapBox();

    forms::TTrackBar* BotSlider = nullptr;
    forms::TButton* Button1 = nullptr;
    forms::TMainMenu* MainMenu1 = nullptr;
    forms::TMenuItem* File1 = nullptr;
    forms::TMenuItem* Settings1 = nullptr;
    forms::TMenuItem* About1 = nullptr;
    forms::TMenuItem* Exit1 = nullptr;
    forms::TMenuItem* Options1 = nullptr;
    forms::TMenuItem* About2 = nullptr;
    forms::TComboBox* MapBox = nullptr;
    forms::TCheckBox* Custommapbox = nullptr;
    forms::TFileListBox* Customfilelist = nullptr;
    forms::TListBox* Hiddenlist = nullptr;
    forms::TMenuItem* EditBots1 = nullptr;
    forms::TGroupBox* GroupBox1 = nullptr;
    forms::TLabel* Label1 = nullptr;
    forms::TGroupBox* GroupBox2 = nullptr;
    forms::TLabel* botnum = nullptr;
    forms::TGroupBox* GroupBox3 = nullptr;
    forms::TTrackBar* skillbar = nullptr;
    forms::TLabel* Label2 = nullptr;
    forms::TLabel* skillnum = nullptr;
    forms::TPanel* Panel1 = nullptr;
    forms::TMenuItem* GameplaySettings1 = nullptr;
    forms::TGroupBox* GroupBox4 = nullptr;
    forms::TCheckBox* Enabledmflags = nullptr;
    forms::TButton* Button2 = nullptr;
    forms::TCheckBox* CloseonExit = nullptr;
    forms::TMenuItem* MorvanelReadme1 = nullptr;
    forms::TGroupBox* GroupBox5 = nullptr;
    forms::TCheckBox* TeamPlay = nullptr;
    forms::TCheckBox* LatManStanding = nullptr;
    forms::TCheckBox* VWep = nullptr;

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
