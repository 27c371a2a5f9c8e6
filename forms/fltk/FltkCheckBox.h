// The check box peer: a sunken box with a tick and the caption to its right.
#pragma once

#include <FL/Fl_Check_Button.H>

#include "forms/fltk/FltkButton.h"
#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

class CheckWidget : public Fl_Check_Button {
public:
    CheckWidget(const FltkFont& font, const Scale& scale);
    void draw() override;
    // The accelerator is the form's to handle (Alt with the letter), never FLTK's; only the
    // left button and the space bar, when let go, tick it.
    int handle(int event) override;
    // Where the caption is drawn: right of the box, to the widget's right edge.
    Rect CaptionBox() const;

private:
    void DrawBox(int bx, int by, int size) const;
    const FltkFont& font_;
    Scale scale_;
    SpacePress space_;
};

class FltkCheckBox : public FltkControl {
public:
    FltkCheckBox(FltkForm& owner, TCheckBox& box);
    Fl_Widget& Widget() const override { return *widget_; }
    std::vector<TextSpot> Texts() const override;

protected:
    void Refresh(Property what) override;

private:
    static void Toggled(Fl_Widget*, void* peer);
    TCheckBox& box_;
    CheckWidget* widget_;
};

}  // namespace forms::fltk
