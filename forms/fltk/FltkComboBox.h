// The combo box peer: an editable text field with a button that drops down the list of items.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

#include <memory>

#include "forms/fltk/FltkControl.h"
#include "forms/fltk/FltkEdit.h"

class Fl_Double_Window;
class Fl_Hold_Browser;

namespace forms::fltk {

class FltkComboBox;

// Closes the list that is down, if any: its window lost the keyboard to another one, and the
// list would hold the pointer and the keys that the user now gives that window.
void CloseDroppedList();

class ComboInput : public FieldInput {
public:
    ComboInput(FltkComboBox& owner);
    int handle(int event) override;

private:
    FltkComboBox& owner_;
};

class ComboWidget : public Fl_Group {
public:
    ComboWidget(FltkComboBox& owner, const Scale& scale);
    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;
    ComboInput& Input() const { return *input_; }
    // The drop-down button at the right end.
    Rect Button() const;
    // Where the edit text is drawn.
    Rect TextArea() const;

private:
    FltkComboBox& owner_;
    Scale scale_;
    ComboInput* input_;
};

class FltkComboBox : public FltkControl {
public:
    FltkComboBox(FltkForm& owner, TComboBox& combo);
    ~FltkComboBox() override;
    Fl_Widget& Widget() const override { return *widget_; }
    Fl_Widget& FocusWidget() const override { return widget_->Input(); }
    std::vector<TextSpot> Texts() const override;

    TComboBox& Combo() const { return combo_; }
    // Drops the list down below the field (above it when the screen ends first).
    void DropDown();
    bool DroppedDown() const;
    // Picks the item so many rows from the list's row, as the arrow keys of the closed list do.
    void Step(int by);
    // The drop-down list while it is down (nullptr otherwise).
    Fl_Hold_Browser* DropList() const;
    // Moves the list's highlight by this many rows (from none as the control says), scrolled
    // into view, and puts its item into the field.
    void MoveHighlight(int by);
    // Gives the field the key that the open list does not take; whether the field took it.
    bool KeyToField();
    // Highlights the row at this height of the list window, as the pointer moves over it.
    void HighlightAt(int y);
    // Scrolls the list by whole rows, as the wheel does; the highlight stays.
    void ScrollRows(int by);
    // How many rows the list shows at once.
    int DropRows() const { return dropRows_; }
    // The rows the open list shows: its page, open or closed.
    int ListRows() const;
    void PickFromList();
    void CloseList();
    // Closes the list and moves the focus on by Tab (back by Shift+Tab), as the system's list does.
    void TabOut(bool back);

protected:
    void SelectWhole() override;
    void Refresh(Property what) override;
    void ApplyFont() override;

private:
    static void Typed(Fl_Widget*, void* peer);
    void SelectPicked();
    // Highlights this line of the open list, scrolled to the top or, by whole rows, into view.
    void ShowRow(int line, bool atTop);
    // The list's line at this height of its window, or 0 outside the rows.
    int LineAt(int y) const;
    TComboBox& combo_;
    ComboWidget* widget_;
    std::unique_ptr<Fl_Double_Window> drop_;
    Fl_Hold_Browser* list_ = nullptr;
    int dropRows_ = 0;
    int rowHeight_ = 0;
};

}  // namespace forms::fltk
