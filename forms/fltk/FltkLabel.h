// The label peer: a text drawn on its parent, in the box and at the size the core fits.
#pragma once

#include <FL/Fl_Box.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

class LabelWidget : public Fl_Box {
public:
    explicit LabelWidget(const TLabel& label);
    void draw() override;
    Fl_Align TextAlign() const;
    // The font the text is drawn with.
    FltkFont Shown;

private:
    const TLabel& label_;
};

class FltkLabel : public FltkControl {
public:
    FltkLabel(FltkForm& owner, TLabel& label);
    Fl_Widget& Widget() const override { return *widget_; }
    std::vector<TextSpot> Texts() const override;

protected:
    void Refresh(Property what) override;
    Rect Placement() const override;
    void ApplyFont() override;

private:
    // The label's font at the size FitLabel chose.
    void FitFont();
    TLabel& label_;
    LabelWidget* widget_;
};

}  // namespace forms::fltk
