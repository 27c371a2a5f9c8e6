// The bot roster editor TEditBots: the mod's "bot.cfg" loaded into a memo and written back.
#pragma once

#include <optional>
#include <string>

#include "forms/Forms.h"
#include "game/RosterFile.h"

namespace kestrix {

class TEditBots : public forms::TForm {
public:
    TEditBots();

    forms::TPanel* Panel1 = nullptr;
    forms::TMemo* Memo1 = nullptr;
    forms::TButton* Button2 = nullptr;

    void FormShow();
    void Button2Click();

private:
    // The roster the memo's text was loaded from (or last written to); nullopt while the text
    // came from no folder (empty at start, typed from scratch, or emptied because no location
    // was given).
    std::optional<game::RosterSource> source_;
};

extern TEditBots* EditBots;

}  // namespace kestrix
