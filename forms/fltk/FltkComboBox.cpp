// Combo boxes: typing goes to the control as it happens; the drop-down list and the arrow keys pick items.
#include "forms/fltk/FltkComboBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "forms/fltk/FltkEdit.h"
#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

namespace {
// Joins an editable field and a drop-down list into one combo box control. ComboWidget lays out
// and draws the field and its button, ComboInput turns arrow keys into steps, and DropWindow takes
// the mouse and keys while the list is down. They call into FltkComboBox, which passes typing and
// picks on to the TComboBox. DropDown sets drop_ and list_ together and CloseList clears them
// together, so a null drop_ means that the list is closed.
constexpr int kButtonWidth = 16;
constexpr int kDropRows = 8;

// The list window: it holds the pointer and the keyboard while it is down; a click outside
// closes it.
class DropWindow : public Fl_Double_Window {
public:
    DropWindow(FltkComboBox& owner, int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h), owner_(owner) {}

    int handle(int event) override {
        switch (event) {
            case FL_PUSH:
                if (!Fl::event_inside(0, 0, w(), h())) {
                    owner_.CloseList();
                    return 1;
                }
                onBar_ = OnBar();
                break;
            case FL_RELEASE: {
                // A release on a row picks it; one that ends a drag of the scroll bar does not.
                const bool pick = Fl::event_inside(0, 0, w(), h()) && !onBar_ && !OnBar();
                onBar_ = false;
                Fl_Double_Window::handle(event);
                if (pick) owner_.PickFromList();
                return 1;
            }
            case FL_KEYBOARD:
                if (Key(Fl::event_key())) return 1;
                break;
            case FL_MOVE:
            case FL_DRAG:
                // The row under the pointer is highlighted, as the system's lists follow the mouse.
                if (!OnBar()) owner_.HighlightAt(Fl::event_y());
                break;
            case FL_MOUSEWHEEL:
                owner_.ScrollRows(Fl::event_dy() * kWheelRows);
                return 1;
            default: break;
        }
        return Fl_Double_Window::handle(event);
    }

private:
    bool OnBar() const {
        const Fl_Hold_Browser* list = owner_.DropList();
        if (!list || !list->scrollbar.visible()) return false;
        const Fl_Scrollbar& bar = list->scrollbar;
        return Fl::event_inside(bar.x(), bar.y(), bar.w(), bar.h());
    }
    bool Key(int key) {
        // F4 and Alt with an arrow close the list as they opened it.
        if (key == FL_F + 4 || ((Fl::event_state() & FL_ALT) && (key == FL_Up || key == FL_Down))) {
            owner_.CloseList();
            return true;
        }
        switch (key) {
            case FL_Escape: owner_.CloseList(); return true;
            case FL_Tab:
                if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) {
                    owner_.CloseList();
                } else {
                    owner_.TabOut((Fl::event_state() & FL_SHIFT) != 0);
                }
                return true;
            case FL_Enter:
            case FL_KP_Enter: owner_.PickFromList(); return true;
            case FL_Up: owner_.MoveHighlight(-1); return true;
            case FL_Down: owner_.MoveHighlight(1); return true;
            case FL_Page_Up: owner_.MoveHighlight(-(owner_.DropRows() - 1)); return true;
            case FL_Page_Down: owner_.MoveHighlight(owner_.DropRows() - 1); return true;
            // The rest is the field's, which keeps the keyboard while its list is down: Home and
            // End move its caret, letters are typed into it.
            default: return owner_.KeyToField();
        }
    }
    // Rows a wheel notch scrolls: the desktop's default, as no Linux desktop tells another.
    static constexpr int kWheelRows = 3;
    FltkComboBox& owner_;
    bool onBar_ = false;
};

// A row's text as the field shows the same text: a control byte as "^" and a letter ("^J" for a
// line break), so that a file name holding one stays on its row instead of drawing into the next.
std::string AsTheFieldShowsIt(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

// The combo box whose list is down; one at most, since the list holds the pointer.
FltkComboBox*& Dropped() {
    static FltkComboBox* dropped = nullptr;
    return dropped;
}

// The list scrolls by whole rows only, so that its top row is never cut.
void ScrolledByBar(Fl_Widget* bar, void* list) {
    auto& browser = *static_cast<Fl_Hold_Browser*>(list);
    // DropDown stores the row height as the bar's line size. The position is rounded to the
    // nearest row: with rows of 14 pixels, 20 becomes 14 and 21 becomes 28.
    const int row = std::max(1, static_cast<Fl_Scrollbar*>(bar)->linesize());
    const int at = static_cast<int>(static_cast<Fl_Scrollbar*>(bar)->value());
    browser.position((at + row / 2) / row * row);
}
}  // namespace

ComboInput::ComboInput(FltkComboBox& owner) : owner_(owner) {}

int ComboInput::handle(int event) {
    if (event == FL_KEYBOARD) {
        const int key = Fl::event_key();
        const bool alt = (Fl::event_state() & FL_ALT) != 0;
        if (key == FL_F + 4 || (alt && (key == FL_Down || key == FL_Up))) {
            owner_.DropDown();
            return 1;
        }
        if (!(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META))) {
            // The closed list steps as the open one does: a row, or a page of the list's rows.
            const int page = std::max(1, owner_.ListRows() - 1);
            switch (key) {
                case FL_Down: owner_.Step(1); return 1;
                case FL_Up: owner_.Step(-1); return 1;
                case FL_Page_Down: owner_.Step(page); return 1;
                case FL_Page_Up: owner_.Step(-page); return 1;
                default: break;
            }
        }
    }
    return FieldInput::handle(event);
}

// The Fl_Group constructor makes the group current, so the new ComboInput becomes its child and is
// deleted with it; end() keeps later widgets out.
ComboWidget::ComboWidget(FltkComboBox& owner, const Scale& scale)
    : Fl_Group(0, 0, 1, 1), owner_(owner), scale_(scale), input_(new ComboInput(owner)) {
    end();
    resizable(nullptr);
    box(FL_DOWN_BOX);
    color(FL_WHITE);
    input_->box(FL_FLAT_BOX);
    input_->color(FL_WHITE);
}

// With a 2 pixel frame and a 16 pixel button, a widget 100 wide has its button at 82 and a text
// area from 2 to 82.
Rect ComboWidget::Button() const {
    const int bw = scale_(kButtonWidth);
    const int dy = Fl::box_dy(box());
    return {x() + w() - Fl::box_dx(box()) - bw, y() + dy, bw, h() - Fl::box_dh(box())};
}

Rect ComboWidget::TextArea() const {
    const Rect b = Button();
    const int dx = Fl::box_dx(box()), dy = Fl::box_dy(box());
    return {x() + dx, y() + dy, b.Left - x() - dx, h() - Fl::box_dh(box())};
}

void ComboWidget::resize(int X, int Y, int W, int H) {
    // Skips Fl_Group's own resize, which would move the child as well; the field is placed from
    // TextArea instead.
    Fl_Widget::resize(X, Y, W, H);
    const Rect t = TextArea();
    input_->resize(t.Left, t.Top, t.Width, t.Height);
}

void ComboWidget::draw() {
    // When only the field changed it draws just what changed: painting the frame over it first
    // would wipe the rest of its text.
    if (!(damage() & ~FL_DAMAGE_CHILD)) {
        draw_children();
        return;
    }
    draw_box(box(), color());
    draw_children();
    const Rect b = Button();
    const bool down = owner_.DroppedDown();
    draw_box(down ? FL_DOWN_BOX : FL_UP_BOX, b.Left, b.Top, b.Width, b.Height, FL_BACKGROUND_COLOR);
    // The arrow: a small black triangle pointing down.
    const int half = std::max(2, b.Width / 4);
    const int cx = b.Left + b.Width / 2 + (down ? 1 : 0), cy = b.Top + b.Height / 2 + (down ? 1 : 0);
    fl_color(active_r() ? FL_BLACK : fl_rgb_color(0x80, 0x80, 0x80));
    fl_polygon(cx - half, cy - half / 2, cx + half, cy - half / 2, cx, cy + half / 2 + 1);
}

int ComboWidget::handle(int event) {
    if (event == FL_PUSH) {
        const Rect b = Button();
        if (Fl::event_inside(b.Left, b.Top, b.Width, b.Height)) {
            if (ByAnotherButton(event)) return 1;
            if (Fl::visible_focus()) input_->take_focus();
            owner_.DropDown();
            return 1;
        }
    }
    return Fl_Group::handle(event);
}

FltkComboBox::FltkComboBox(FltkForm& owner, TComboBox& combo)
    : FltkControl(owner, combo), combo_(combo), widget_(new ComboWidget(*this, owner.GetScale())) {
    widget_->Input().when(FL_WHEN_CHANGED);
    widget_->Input().callback(Typed, this);
}

void CloseDroppedList() {
    if (FltkComboBox* combo = Dropped()) combo->CloseList();
}

FltkComboBox::~FltkComboBox() {
    if (Dropped() == this) Dropped() = nullptr;
    if (drop_) {
        if (Fl::grab() == drop_.get()) Fl::grab(nullptr);
        drop_->hide();
    }
}

void FltkComboBox::SelectWhole() { SelectAllOf(widget_->Input()); }

void FltkComboBox::ApplyFont() { ApplyInputFont(widget_->Input(), Font()); }

void FltkComboBox::Typed(Fl_Widget*, void* peer) {
    auto& self = *static_cast<FltkComboBox*>(peer);
    if (!self.combo_.UserType(self.widget_->Input().value(), self.DroppedDown())) {
        self.Refresh(Property::Text);
        return;
    }
    // The open list shows the row the text begins, at its top, or none with the top row first.
    if (!self.list_) return;
    const auto row = self.combo_.ListRow();
    if (row) {
        self.ShowRow(static_cast<int>(*row) + 1, true);
    } else {
        self.list_->deselect();
        self.list_->topline(1);
    }
}

void FltkComboBox::Refresh(Property what) {
    if (what == Property::Text) {
        ComboInput& input = widget_->Input();
        // Setting the value moves the caret, so a field that already shows the text is left alone
        // while the user types.
        if (combo_.Text() != input.value()) input.value(combo_.Text().c_str());
    }
    // The rows are copies made when the list opened, and a pick is passed on by row number, so
    // changed items would make an open list pick the wrong one.
    if (what == Property::Items && drop_) CloseList();
    if (what == Property::Enabled) widget_->redraw();
}

std::vector<TextSpot> FltkComboBox::Texts() const {
    const Rect area = widget_->TextArea();
    std::vector<TextSpot> texts{{combo_.Text(), false, area, Font()}};
    for (const auto& item : combo_.Items()) texts.push_back({item, false, area, Font()});
    return texts;
}

bool FltkComboBox::DroppedDown() const { return drop_ != nullptr; }

Fl_Hold_Browser* FltkComboBox::DropList() const { return list_; }

void FltkComboBox::DropDown() {
    if (drop_) {
        CloseList();
        return;
    }
    if (!combo_.AcceptsInput() || combo_.Items().empty()) return;
    Fl_Window* window = widget_->window();
    if (!window) return;
    fl_font(Font().Face, Font().Size);
    const int rowHeight = fl_height();
    const int rows = ListRows();
    const int h = rows * rowHeight + 2;
    const int x = window->x_root() + widget_->x();
    int y = window->y_root() + widget_->y() + widget_->h();
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, x, y);
    if (y + h > sy + sh) y = window->y_root() + widget_->y() - h;

    Fl_Group* saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    drop_ = std::make_unique<DropWindow>(*this, x, y, widget_->w(), h);
    list_ = new Fl_Hold_Browser(0, 0, widget_->w(), h);
    drop_->end();
    Fl_Group::current(saved);
    drop_->set_override();
    list_->box(FL_BORDER_BOX);
    list_->color(FL_WHITE);
    list_->format_char(0);
    list_->textfont(Font().Face);
    list_->textsize(Font().Size);
    list_->clear_visible_focus();
    // A long name is cut at the edge: a horizontal bar would cover the last row.
    list_->has_scrollbar(Fl_Browser_::VERTICAL);
    list_->scrollbar.linesize(rowHeight);
    rowHeight_ = rowHeight;
    list_->scrollbar.callback(ScrolledByBar, list_);
    dropRows_ = rows;
    for (const auto& item : combo_.Items()) list_->add(AsTheFieldShowsIt(item).c_str());
    combo_.UserDropDown();
    if (const auto row = combo_.ListRow()) {
        ShowRow(static_cast<int>(*row) + 1, true);
        // The text of the row stands selected, as the system's list drops from it.
        SelectPicked();
    }
    drop_->show();
    Fl::grab(drop_.get());
    Dropped() = this;
    widget_->redraw();
}

int FltkComboBox::ListRows() const { return std::min<int>(kDropRows, static_cast<int>(combo_.Items().size())); }

void FltkComboBox::MoveHighlight(int by) {
    const auto row = combo_.RowAfter(by);
    if (!list_ || !row) return;
    ShowRow(static_cast<int>(*row) + 1, false);
    // The field follows the keys, so that it shows what Enter or a click elsewhere leaves.
    if (combo_.UserPick(*row)) SelectPicked();
}

void FltkComboBox::ShowRow(int line, bool atTop) {
    list_->select(line);
    const int top = list_->topline();
    if (atTop) {
        list_->topline(std::max(1, std::min(line, list_->size() - dropRows_ + 1)));
    } else if (line < top) {  // by whole rows until the line shows
        list_->topline(line);
    } else if (line >= top + dropRows_) {
        list_->topline(line - dropRows_ + 1);
    }
}

int FltkComboBox::LineAt(int y) const {
    if (!list_ || rowHeight_ <= 0) return 0;
    const int inside = y - list_->y() - Fl::box_dy(list_->box());
    if (inside < 0 || inside >= list_->h() - Fl::box_dh(list_->box())) return 0;
    const int line = list_->topline() + inside / rowHeight_;
    return line <= list_->size() ? line : 0;
}

void FltkComboBox::HighlightAt(int y) {
    const int line = LineAt(y);
    if (line > 0 && line != list_->value() && combo_.UserHighlight(static_cast<std::size_t>(line - 1))) {
        list_->select(line);
    }
}

void FltkComboBox::ScrollRows(int by) {
    if (!list_) return;
    const int top = list_->topline();
    const int last = std::max(1, list_->size() - dropRows_ + 1);
    list_->topline(std::clamp(top + by, 1, last));
}

bool FltkComboBox::KeyToField() { return widget_->Input().handle(FL_KEYBOARD) != 0; }

void FltkComboBox::PickFromList() {
    // The line is read first because CloseList clears list_. The grab is also released before
    // UserPick runs; without a highlight the list just closes.
    const int line = list_ ? list_->value() : 0;
    CloseList();
    if (line > 0 && combo_.UserPick(static_cast<std::size_t>(line - 1))) SelectPicked();
}

// A picked item stands selected in the field, as the system's combo boxes show it.
void FltkComboBox::SelectPicked() {
    if (widget_->Input().contains(Fl::focus())) SelectWhole();
}

void FltkComboBox::CloseList() {
    if (!drop_) return;
    if (Dropped() == this) Dropped() = nullptr;
    if (Fl::grab() == drop_.get()) Fl::grab(nullptr);
    drop_->hide();
    // The list may be closing from inside its own event handling.
    Fl::delete_widget(drop_.release());
    list_ = nullptr;
    widget_->redraw();
}

void FltkComboBox::TabOut(bool back) {
    CloseList();
    Owner().Form().UserKey(back ? TForm::Key::ShiftTab : TForm::Key::Tab);
}

void FltkComboBox::Step(int by) {
    // At an end of the list the row stays, and its text stands selected.
    const auto row = combo_.RowAfter(by);
    if (row && combo_.UserPick(*row)) SelectPicked();
}

}  // namespace forms::fltk
