// The push button peer: a click or the space bar presses it; Enter reaches it through the form.
#pragma once

#include <FL/Fl_Button.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

// A push button whose accelerator is the form's to handle (Alt with the letter), never FLTK's;
// only the left button presses it.
class ButtonWidget : public Fl_Button {
public:
    ButtonWidget() : Fl_Button(0, 0, 1, 1) {}
    int handle(int event) override;
};

class FltkButton : public FltkControl {
public:
    FltkButton(FltkForm& owner, TButton& button);
    Fl_Widget& Widget() const override { return *widget_; }
    std::vector<TextSpot> Texts() const override;

protected:
    void Refresh(Property what) override;
    void ApplyFont() override;

private:
    static void Pressed(Fl_Widget*, void* peer);
    TButton& button_;
    ButtonWidget* widget_;
};

}  // namespace forms::fltk
