// The group box and panel peers: containers whose widgets hold the widgets of their children.
#pragma once

#include <FL/Fl_Group.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

// A group box: an etched frame with the caption set into its top edge.
class GroupBoxWidget : public Fl_Group {
public:
    GroupBoxWidget(const FltkFont& font, const Scale& scale);
    void draw() override;
    Rect CaptionBox() const;

private:
    const FltkFont& font_;
    Scale scale_;
};

class FltkGroupBox : public FltkControl {
public:
    FltkGroupBox(FltkForm& owner, TGroupBox& box);
    Fl_Widget& Widget() const override { return *widget_; }
    std::vector<TextSpot> Texts() const override;

protected:
    void Refresh(Property what) override;

private:
    GroupBoxWidget* widget_;
};

// A panel: a raised (or flat) area, its caption centred when it has one.
class FltkPanel : public FltkControl {
public:
    FltkPanel(FltkForm& owner, TPanel& panel);
    Fl_Widget& Widget() const override { return *widget_; }

protected:
    void Refresh(Property what) override;

private:
    Fl_Group* widget_;
};

}  // namespace forms::fltk
