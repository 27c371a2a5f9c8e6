// The readme viewer TMorvanelReadMeForm: the mod's "readme.txt" in a large scrolling memo.
#pragma once

#include "forms/Forms.h"

namespace kestrix {

class TMorvanelReadMeForm : public forms::TForm {
public:
    TMorvanelReadMeForm();

    forms::TMemo* Memo1 = nullptr;
    forms::TButton* Button1 = nullptr;

    void FormShow();
    void Button1Click();
};

extern TMorvanelReadMeForm* MorvanelReadMeForm;

}  // namespace kestrix
