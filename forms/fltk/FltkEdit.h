// The edit peer: a single-line text field whose typing goes to the control as it happens.
#pragma once

#include <FL/Fl_Input.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

// A single-line field that shows as much of its text as fits, as the system's edit fields do:
// once text is deleted, the view scrolls back rather than leave room empty on the right while
// text is hidden on the left (FLTK keeps the old scroll).
class FieldInput : public Fl_Input {
public:
    FieldInput() : Fl_Input(0, 0, 1, 1) {}
    void draw() override;
    // Enter that the form left alone ends here: FLTK would pass it on to move the focus.
    int handle(int event) override;

private:
    bool RoomLeftEmpty();
};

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
    FieldInput* widget_;
};

// Selects an input field's whole text.
void SelectAllOf(Fl_Input& input);
// Gives an input field the control's font.
void ApplyInputFont(Fl_Input& input, const FltkFont& font);

}  // namespace forms::fltk
