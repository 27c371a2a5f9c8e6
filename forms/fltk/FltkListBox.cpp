// List boxes and file list boxes: the items shown one a line, texts taken as they are.
#include "forms/fltk/FltkListBox.h"

namespace forms::fltk {

FltkListBox::FltkListBox(FltkForm& owner, TListControl& list)
    : FltkControl(owner, list), list_(list), widget_(new Fl_Hold_Browser(0, 0, 1, 1)) {
    widget_->box(FL_DOWN_BOX);
    widget_->color(FL_WHITE);
    widget_->format_char(0);
}

// The items in the control's font, like every other control's text; FLTK's default face would
// also cost a font of its own at start-up, for lists that are never shown.
void FltkListBox::ApplyFont() {
    FltkControl::ApplyFont();
    widget_->textfont(Font().Face);
    widget_->textsize(Font().Size);
    widget_->textcolor(Font().Color);
}

// A hidden list (the launcher's map lists) takes its items when it is shown: 100,000 map names
// cost an allocation each in the widget, for rows nobody sees.
void FltkListBox::Refresh(Property what) {
    if (what != Property::Items) return;
    if (widget_->size() > 0) widget_->clear();
    stale_ = !list_.Visible();
    if (!stale_) Fill();
}

void FltkListBox::Changed(Property what) {
    FltkControl::Changed(what);
    if (what == Property::Visible && stale_ && list_.Visible()) {
        stale_ = false;
        Fill();
    }
}

void FltkListBox::Fill() {
    for (const auto& item : list_.Items()) widget_->add(item.c_str());
}

}  // namespace forms::fltk
