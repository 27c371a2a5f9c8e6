// The base of the control peers: one FLTK widget at the control's place, kept in step with its state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "forms/Geometry.h"
#include "forms/fltk/FltkDrawing.h"

class Fl_Widget;

namespace forms::fltk {

class FltkForm;

// A text a control draws and the box it must fit in, in window pixels.
struct TextSpot {
    std::string Text;
    bool AsLabel = true;  // drawn as an FLTK label ("&" accelerators, "@@"), else as it is
    Rect Box;
    FltkFont Font;
    int WrapWidth = 0;  // above 0: the text is broken into lines of at most this width
};

class FltkControl : public Peer {
public:
    FltkControl(FltkForm& owner, TControl& control);
    ~FltkControl() override;

    void Changed(Property what) override;

    TControl& Control() const { return control_; }
    FltkForm& Owner() const { return owner_; }
    const FltkFont& Font() const { return font_; }

    // The widget placed at the control's position; a container's widget holds its children's.
    virtual Fl_Widget& Widget() const = 0;
    // The widget that takes the keyboard focus for the control.
    virtual Fl_Widget& FocusWidget() const { return Widget(); }
    // The texts the control draws, each with the box it is drawn into.
    virtual std::vector<TextSpot> Texts() const { return {}; }

    // Reads the control's whole state into the widget; called once, after the widget exists.
    void Start();
    // Gives the keyboard focus to the widget when the form says the control has it. Focus that
    // comes this way (Tab, the window shown, the program) and not by a click selects an edit
    // field's whole text, so that typing replaces it.
    void ApplyFocus();

protected:
    // Selects the whole text of a field with one; nothing for other kinds.
    virtual void SelectWhole() {}
    // The parts of the state that only some kinds have (text, items, checked, position).
    virtual void Refresh(Property what);
    // Gives the widget the control's font; by default as the font of its label.
    virtual void ApplyFont();
    // The widget's rectangle in window pixels; labels size themselves to their text.
    virtual Rect Placement() const;
    // Moves and sizes the widget to Placement(), repainting what it uncovers.
    void Place();

private:
    FltkForm& owner_;
    TControl& control_;
    FltkFont font_;
};

// Only the left button clicks, ticks, moves or opens a control, as on the system's desktop:
// true for a press, drag or release of another button, which the widget takes and ignores.
bool ByAnotherButton(int event);

// The peer of a control whose caption the core fits (FitButton, FitCheckBox): its widget goes
// into the box the fit grows to and draws its caption and focus rectangle where the fit puts them.
class FltkCaptioned : public FltkControl {
public:
    using FltkControl::FltkControl;
    std::vector<TextSpot> Texts() const override;

protected:
    virtual CaptionFit Fit() const = 0;
    // The widget's places, which it draws at.
    virtual CaptionPlaces& Places() const = 0;
    void Refresh(Property what) override;
    Rect Placement() const override;
};

// Creates the peer and its widget inside the current FLTK group.
std::unique_ptr<FltkControl> MakeControlPeer(FltkForm& owner, TControl& control);

}  // namespace forms::fltk
