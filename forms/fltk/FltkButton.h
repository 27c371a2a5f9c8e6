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

// A push button pressed as on the system's desktop: only the left button and the space bar,
// when let go, press it; its accelerator is the form's to handle (Alt with the letter), never
// FLTK's. The message box's OK is one.
class PressButton : public Fl_Button {
public:
    PressButton() : Fl_Button(0, 0, 1, 1) {}
    int handle(int event) override;

private:
    SpacePress space_;
};

// A form's push button: its caption and focus rectangle go where the core fits them.
class ButtonWidget : public PressButton {
public:
    explicit ButtonWidget(const FltkFont& font) : font_(font) {}
    void draw() override;

    CaptionPlaces Places;

private:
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
