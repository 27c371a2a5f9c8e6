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

void FltkListBox::Refresh(Property what) {
    if (what != Property::Items) return;
    widget_->clear();
    for (const auto& item : list_.Items()) widget_->add(item.c_str());
}

}  // namespace forms::fltk
