// The About window TAboutform: the launcher's name, credits, web addresses and rights notices.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

class TAboutform : public platform::TForm {
public:
    TAboutform();

    platform::TLabel* Label1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TImage* Image1 = nullptr;
    platform::TLabel* Label7 = nullptr;
    platform::TLabel* Label10 = nullptr;
    platform::TImage* Image2 = nullptr;
    platform::TLabel* Label8 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TLabel* Label5 = nullptr;
    platform::TLabel* Label9 = nullptr;
    platform::TLabel* Label6 = nullptr;
    platform::TLabel* Label4 = nullptr;
    platform::TButton* Button1 = nullptr;

    void Button1Click();
};

extern TAboutform* Aboutform;

}  // namespace kestrix
