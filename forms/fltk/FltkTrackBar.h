// The track bar peer: a horizontal slider without tick marks that moves in whole steps.
#pragma once

#include <FL/Fl_Widget.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

class TrackBarWidget : public Fl_Widget {
public:
    TrackBarWidget(TTrackBar& bar, const Scale& scale);
    void draw() override;
    int handle(int event) override;
    // The thumb's rectangle for the control's position.
    Rect Thumb() const;

private:
    int PositionAt(int mouseX) const;
    int Left() const;
    int Span() const;
    TTrackBar& bar_;
    Scale scale_;
    int grip_ = -1;  // while the thumb is dragged: where it was grabbed, from its left edge
};

class FltkTrackBar : public FltkControl {
public:
    FltkTrackBar(FltkForm& owner, TTrackBar& bar);
    Fl_Widget& Widget() const override { return *widget_; }

protected:
    void Refresh(Property what) override;

private:
    TrackBarWidget* widget_;
};

}  // namespace forms::fltk
