// The edit peer: a single-line text field whose typing goes to the control as it happens.
#pragma once

#include <FL/Fl_Input.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

class FltkEdit : public FltkControl {
public:
    FltkEdit(FltkForm& owner, TEdit& edit);
    Fl_Widget& Widget() const override { return *widget_; }
    std::vector<TextSpot> Texts() const override;

protected:
    void SelectWhole() override;
    void Refresh(Property what) override;
    void ApplyFont() override;

private:
    static void Typed(Fl_Widget*, void* peer);
    TEdit& edit_;
    Fl_Input* widget_;
};

// Selects an input field's whole text.
void SelectAllOf(Fl_Input& input);
// Gives an input field the control's font.
void ApplyInputFont(Fl_Input& input, const FltkFont& font);

}  // namespace forms::fltk
