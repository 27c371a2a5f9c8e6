// The list box peer, for list boxes and file list boxes: a plain list of the control's items.
#pragma once

#include <FL/Fl_Hold_Browser.H>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

class FltkListBox : public FltkControl {
public:
    FltkListBox(FltkForm& owner, TListControl& list);
    Fl_Widget& Widget() const override { return *widget_; }
    void Changed(Property what) override;

protected:
    void Refresh(Property what) override;
    void ApplyFont() override;

private:
    void Fill();
    TListControl& list_;
    Fl_Hold_Browser* widget_;
    bool stale_ = false;  // items not yet put into the hidden widget
};

}  // namespace forms::fltk
