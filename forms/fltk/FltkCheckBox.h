// The check box peer: a sunken box with a tick and the caption to its right.
#pragma once

#include <FL/Fl_Check_Button.H>

#include "forms/fltk/FltkButton.h"
#include "forms/fltk/FltkControl.h"
#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

// The width of the box, in layout pixels.
constexpr int kCheckBoxSize = 12;

class CheckWidget : public Fl_Check_Button {
public:
    CheckWidget(const FltkFont& font, const Scale& scale);
    void draw() override;
    // The accelerator is the form's to handle (Alt with the letter), never FLTK's; only the
    // left button and the space bar, when let go, tick it.
    int handle(int event) override;
    CaptionPlaces Places;

private:
    void DrawBox(int bx, int by, int size) const;
    const FltkFont& font_;
    Scale scale_;
    SpacePress space_;
};

class FltkCheckBox : public FltkCaptioned {
public:
    FltkCheckBox(FltkForm& owner, TCheckBox& box);
    Fl_Widget& Widget() const override { return *widget_; }

protected:
    void Refresh(Property what) override;
    CaptionFit Fit() const override { return FitCheckBox(box_, Owner().GetScale()); }
    CaptionPlaces& Places() const override { return widget_->Places; }

private:
    static void Toggled(Fl_Widget*, void* peer);
    TCheckBox& box_;
    CheckWidget* widget_;
};

}  // namespace forms::fltk
