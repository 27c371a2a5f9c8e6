// The push button peer: a click or the space bar presses it; Enter reaches it through the form.
#pragma once

#include <FL/Fl_Button.H>

#include "forms/fltk/FltkControl.h"
#include "forms/fltk/FltkForm.h"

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
// only the left button and the space bar, when let go, press it. Its caption and focus
// rectangle go where the core fits them.
class ButtonWidget : public Fl_Button {
public:
    explicit ButtonWidget(const FltkFont& font) : Fl_Button(0, 0, 1, 1), font_(font) {}
    int handle(int event) override;
    void draw() override;

    CaptionPlaces Places;

private:
    SpacePress space_;
    const FltkFont& font_;
};

class FltkButton : public FltkCaptioned {
public:
    FltkButton(FltkForm& owner, TButton& button);
    Fl_Widget& Widget() const override { return *widget_; }

protected:
    void ApplyFont() override;
    CaptionFit Fit() const override { return FitButton(button_, Owner().GetScale()); }
    CaptionPlaces& Places() const override { return widget_->Places; }

private:
    static void Pressed(Fl_Widget*, void* peer);
    TButton& button_;
    FltkFont shown_;  // the control's font in the system's text colour
    ButtonWidget* widget_;
};

}  // namespace forms::fltk
