// The bot roster editor TEditBots: the mod's "bot.cfg" loaded into a memo and written back.
#pragma once

#include <optional>
#include <string>

#include "forms/Forms.h"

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
    // Shows one of the roster's own refusals; nothing is written and the editor stays open.
    static void Refuse(const std::string& message);

    // The mod folder whose bot.cfg the memo's text was loaded from (or last written to), so
    // that it is never written into another installation's; nullopt while the text came from
    // no folder (empty at start, typed from scratch, or emptied because no location was
    // given), which may make a new roster but never replace one.
    std::optional<std::string> rosterFolder_;
};

extern TEditBots* EditBots;

}  // namespace kestrix
