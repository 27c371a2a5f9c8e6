// The readme viewer TMorvanelReadMeForm: the mod's "readme.txt" in a large scrolling memo.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

class TMorvanelReadMeForm : public platform::TForm {
public:
    TMorvanelReadMeForm();

    platform::TMemo* Memo1 = nullptr;
    platform::TButton* Button1 = nullptr;

    void FormShow();
    void Button1Click();
};

extern TMorvanelReadMeForm* MorvanelReadMeForm;

}  // namespace kestrix
