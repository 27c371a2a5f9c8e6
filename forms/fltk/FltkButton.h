// The push button peer: a click or the space bar presses it; Enter reaches it through the form.
#pragma once

#include <FL/Fl_Button.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

// The space bar presses a focused button or check box when it is let go, once however long it
// was held, as on the system's desktop: FLTK would press it at every repeat of the held key. A
// push button shows pushed meanwhile; a focus lost before the key is let go drops the press.
class SpacePress {
public:
    // Takes the space bar's events for the button; true when the event was one of them.
    bool Handle(Fl_Button& button, int event);

private:
    void Release(Fl_Button& button);
    bool held_ = false;
};

// A push button whose accelerator is the form's to handle (Alt with the letter), never FLTK's;
// only the left button and the space bar, when let go, press it.
class ButtonWidget : public Fl_Button {
public:
    ButtonWidget() : Fl_Button(0, 0, 1, 1) {}
    int handle(int event) override;

private:
    SpacePress space_;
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
