// The About window TAboutform: the launcher's name, credits, web addresses and rights notices.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

class TAboutform : public forms::TForm {
public:
    TAboutform();

    forms::TLabel* Label1 = nullptr;
    forms::TLabel* Label2 = nullptr;
    forms::TImage* Image1 = nullptr;
    forms::TLabel* Label7 = nullptr;
    forms::TLabel* Label10 = nullptr;
    forms::TImage* Image2 = nullptr;
    forms::TLabel* Label8 = nullptr;
    forms::TLabel* Label3 = nullptr;
    forms::TLabel* Label5 = nullptr;
    forms::TLabel* Label9 = nullptr;
    forms::TLabel* Label6 = nullptr;
    forms::TLabel* Label4 = nullptr;
    forms::TButton* Button1 = nullptr;

    void Button1Click();
};

extern TAboutform* Aboutform;

}  // namespace kestrix
