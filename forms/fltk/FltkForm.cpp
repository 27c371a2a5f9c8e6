// Form windows: built from the layout once, menu bar above the client area, shown, hidden, closed.
#include "forms/fltk/FltkForm.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tooltip.H>

#include <algorithm>
#include <functional>

#include "forms/Geometry.h"
#include "forms/fltk/FltkControl.h"
#include "forms/fltk/FltkDrawing.h"
#include "forms/fltk/FltkX11.h"

namespace forms::fltk {

namespace {
// The menu bar of the classic dialogs, one line of the menu font.
constexpr int kMenuHeight = 19;

// The forms that exist, in order of construction. The constructor adds to this list and the
// destructor removes from it; FormOfWindow searches it.
std::vector<FltkForm*>& Forms() {
    static std::vector<FltkForm*> forms;
    return forms;
}

void Closed(Fl_Widget*, void* peer) {
    // FLTK offers Escape to a window as a close; Escape closes nothing here.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<FltkForm*>(peer)->Form().UserClose();
}

// A form's window: when it gets the keyboard back, the focus goes to the form's focus target
// (the control the form remembers, while it takes input), not to FLTK's first child.
class FormWindow : public Fl_Double_Window {
public:
    FormWindow(FltkForm& owner, int w, int h) : Fl_Double_Window(w, h), owner_(owner) {}
    int handle(int event) override {
        if (event == FL_FOCUS) {
            if (const TControl* target = owner_.Form().FocusTarget()) {
                if (FltkControl* peer = owner_.PeerOf(*target)) {
                    if (peer->FocusWidget().take_focus()) return 1;
                }
            }
        }
        const int handled = Fl_Double_Window::handle(event);
        if (event == FL_ENTER || event == FL_MOVE) owner_.ShowDisabledHint(Fl::event_x(), Fl::event_y());
        return handled;
    }

private:
    FltkForm& owner_;
};

void MenuClicked(Fl_Widget*, void* item) { static_cast<TMenuItem*>(item)->UserClick(); }

// What the menu that OpenTitle runs was left by.
enum class MenuExit { None, Previous, Next, Escape };
struct OpenMenu {
    FltkForm* Form = nullptr;
    int Title = 0;
    MenuExit Exit = MenuExit::None;
};
OpenMenu& Opened() {
    static OpenMenu opened;
    return opened;
}

// FLTK's bar draws its titles from x + 6, each as wide as its label and 16 pixels more.
constexpr int kTitleStart = 6, kTitlePadding = 16;

// The bar of a form: a click opens the title under the pointer in the form's own menu loop, and
// the title highlighted by the keyboard is drawn as FLTK draws an open one.
class FormMenuBar : public Fl_Menu_Bar {
public:
    FormMenuBar(FltkForm& owner, int w, int h) : Fl_Menu_Bar(0, 0, w, h), owner_(owner) {}
    int handle(int event) override {
        // FLTK would open a menu for any button, outside the form's own loop.
        if (ByAnotherButton(event)) return 1;
        if (event == FL_PUSH) {
            const int title = owner_.TitleAt(Fl::event_x());
            if (title < 0) return 1;
            owner_.OpenTitle(title, false);
            return 1;
        }
        return Fl_Menu_Bar::handle(event);
    }
    void draw() override {
        Fl_Menu_Bar::draw();
        const int title = owner_.HighlightedTitle();
        if (title < 0 || !menu()) return;
        int x0 = x() + kTitleStart;
        const Fl_Menu_Item* m = menu()->first();
        for (int i = 0; m && m->text; m = m->next(), ++i) {
            const int width = m->measure(nullptr, this) + kTitlePadding;
            if (i == title) {
                m->draw(x0, y(), width, h(), this, 1);
                return;
            }
            x0 += width;
        }
    }

private:
    FltkForm& owner_;
};

// Labels and pictures are painted on their parent, beneath the parent's other children.
bool DrawnOnParent(const TControl* c) {
    return c->Kind() == ControlKind::Label || c->Kind() == ControlKind::Picture;
}
}  // namespace

FltkForm* FormOfWindow(const Fl_Widget* window) {
    for (FltkForm* form : Forms()) {
        if (&form->Window() == window) return form;
    }
    return nullptr;
}

// Returns a copy, so the list itself may change while a caller walks the result.
std::vector<FltkForm*> RealisedForms() { return Forms(); }

// The form is registered after Build, so FormOfWindow never meets one whose window does not exist
// yet.
FltkForm::FltkForm(TForm& form, const Scale& scale, const std::string& title)
    : form_(form), scale_(scale), caption_(form.Caption), title_(title) {
    Build();
    Forms().push_back(this);
}

FltkForm::~FltkForm() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void FltkForm::Build() {
    // This must be set before any control is placed, because Place adds it to every top edge. With
    // a scaled bar 19 high, a client height of 300 makes a window 319 high, and a control at 10
    // lands at 29.
    menuHeight_ = form_.Menu ? scale_(kMenuHeight) : 0;
    Fl_Group::current(nullptr);
    window_ = std::make_unique<FormWindow>(*this, scale_(form_.ClientWidth), scale_(form_.ClientHeight) + menuHeight_);
    window_->end();
    window_->color(ToFlColor(form_.BackgroundColor));
    window_->callback(Closed, this);
    ApplyTitle(title_);
    if (form_.Menu) BuildMenu();
    BuildLevel(*window_, form_.TopLevel());
    // Leaves no group open, so widgets created later do not end up in this form.
    Fl_Group::current(nullptr);
}

// FLTK draws children in the order they were added, so labels and pictures are created first to
// lie beneath the rest. The partition is stable: button, label, edit becomes label, button, edit.
// Containers then repeat this for their own children.
void FltkForm::BuildLevel(Fl_Group& into, const std::vector<TControl*>& level) {
    std::vector<TControl*> ordered = level;
    std::stable_partition(ordered.begin(), ordered.end(), DrawnOnParent);
    for (TControl* control : ordered) {
        // Set again for each control, since building a container's children leaves another group
        // current.
        Fl_Group::current(&into);
        auto peer = MakeControlPeer(*this, *control);
        FltkControl* raw = peer.get();
        // Both widgets lead back to the control, as they differ for a combo box; for a plain edit
        // field they are one key.
        owners_[&raw->Widget()] = control;
        owners_[&raw->FocusWidget()] = control;
        control->SetPeer(std::move(peer));
        // A container gets its place before its children exist, because resizing an FLTK group
        // also moves and resizes the children it already has.
        raw->Start();
        if (control->IsContainer()) {
            if (Fl_Group* group = raw->Widget().as_group()) BuildLevel(*group, control->Children());
        }
    }
}

void FltkForm::BuildMenu() {
    Fl_Group::current(window_.get());
    menuBar_ = new FormMenuBar(*this, window_->w(), menuHeight_);
    const FltkFont font = ResolveFont(FontSpec{}, scale_);
    menuBar_->box(FL_FLAT_BOX);
    menuBar_->down_box(FL_FLAT_BOX);
    menuBar_->color(ToFlColor(form_.BackgroundColor));
    menuBar_->selection_color(fl_rgb_color(0x0A, 0x24, 0x6A));
    menuBar_->textfont(font.Face);
    menuBar_->textsize(font.Size);
    menuBar_->clear_visible_focus();

    // FLTK reads a menu as one flat array: a submenu's items follow it and end with an empty item.
    std::vector<const TMenuItem*> flat;
    std::function<void(const std::vector<std::unique_ptr<TMenuItem>>&)> walk =
        [&](const std::vector<std::unique_ptr<TMenuItem>>& items) {
            for (const auto& item : items) {
                flat.push_back(item.get());
                if (!item->Items().empty()) {
                    walk(item->Items());
                    flat.push_back(nullptr);
                }
            }
        };
    walk(form_.Menu->Items());
    flat.push_back(nullptr);
    menuItems_.assign(flat.size(), Fl_Menu_Item{});
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const TMenuItem* item = flat[i];
        if (!item) continue;
        menuLabels_.push_back(LabelOf(item->Caption()));
        Fl_Menu_Item& m = menuItems_[i];
        m.text = menuLabels_.back().c_str();
        m.labelfont_ = font.Face;
        m.labelsize_ = font.Size;
        m.labelcolor_ = FL_BLACK;
        if (item->Items().empty()) {
            m.callback_ = MenuClicked;
            m.user_data_ = const_cast<TMenuItem*>(item);
        } else {
            m.flags = FL_SUBMENU;
        }
    }
    menuBar_->menu(menuItems_.data());
}

Rect FltkForm::Place(const TControl& control) const { return ToWindow(ScreenBounds(control, scale_)); }

Rect FltkForm::ToWindow(Rect client) const {
    client.Top += menuHeight_;
    return client;
}

void FltkForm::ShowDisabledHint(int x, int y) {
    if (!Fl_Tooltip::enabled()) return;
    const TControl* control = DisabledHintAt(form_, {x, y - menuHeight_}, scale_);
    FltkControl* peer = control ? PeerOf(*control) : nullptr;
    if (!peer) return;
    Fl_Widget& widget = peer->Widget();
    // Below the mouse as FLTK sees it, or FLTK's own tooltip logic would take the hint down
    // again at once, as it does for the widget the pointer is over.
    Fl::belowmouse(&widget);
    Fl_Tooltip::enter_area(&widget, 0, 0, widget.w(), widget.h(), control->Hint().c_str());
}

TControl* FltkForm::ControlOf(const Fl_Widget* widget) const {
    // An event may land on an inner widget that has no entry, so the nearest registered ancestor
    // decides. The window is not registered, so its bare background gives nullptr.
    for (const Fl_Widget* w = widget; w; w = w->parent()) {
        auto it = owners_.find(w);
        if (it != owners_.end()) return it->second;
    }
    return nullptr;
}

FltkControl* FltkForm::PeerOf(const TControl& control) const {
    // Gives nullptr both for a control without a peer and for a peer of another class.
    return dynamic_cast<FltkControl*>(control.ControlPeer());
}

void FltkForm::PlaceOnFirstShow() {
    Fl_Double_Window& w = *window_;
    Rect screen;
    Fl::screen_xywh(screen.Left, screen.Top, screen.Width, screen.Height, 0);
    const Point at = FirstPosition(form_, w.w(), w.h(), screen, scale_);
    w.position(at.X, at.Y);
}

void FltkForm::Show(bool modal) {
    Fl_Double_Window& w = *window_;
    // FLTK applies modality when a window is shown, so it is settled before show; a form shown
    // modally earlier must lose that state to open as an ordinary window.
    if (modal) {
        w.set_modal();
    } else {
        w.clear_modal_states();
    }
    // Later shows skip this and keep the window's last position.
    if (!form_.ShownBefore()) PlaceOnFirstShow();
    // Equal minimum and maximum sizes keep the user from resizing the window.
    w.size_range(w.w(), w.h(), w.w(), w.h());
    w.show();
    SetWindowFunctions(w, form_.MinimizeBox);
    // ApplyFocus does nothing while the window is not shown, so focus set before now is applied
    // here.
    if (const TControl* focused = form_.Focused()) {
        if (FltkControl* peer = PeerOf(*focused)) peer->ApplyFocus();
    }
}

void FltkForm::Hide() { window_->hide(); }

namespace {
int TitleCount(const Fl_Menu_Bar& bar) {
    int count = 0;
    for (const Fl_Menu_Item* m = bar.menu()->first(); m && m->text; m = m->next()) ++count;
    return count;
}

const Fl_Menu_Item* Title(const Fl_Menu_Bar& bar, int title) {
    const Fl_Menu_Item* m = bar.menu()->first();
    for (int i = 0; i < title && m && m->text; ++i) m = m->next();
    return m;
}

// The first item highlighted, as FLTK's Down on an open title does.
void HighlightFirstItem(void*) {
    if (!Opened().Form || !Fl::grab()) return;
    Fl::e_keysym = FL_Down;
    Fl::e_state = 0;
    Fl::e_length = 0;
    Fl::handle(FL_KEYBOARD, Fl::grab());
}
}  // namespace

bool FltkForm::ToggleMenuBar() {
    if (!menuBar_ || TitleCount(*menuBar_) == 0 || !form_.AcceptsInput()) return false;
    if (InMenuBar()) {
        LeaveMenuBar();
    } else {
        barTitle_ = 0;
        menuBar_->redraw();
    }
    return true;
}

void FltkForm::LeaveMenuBar() {
    if (barTitle_ < 0) return;
    barTitle_ = -1;
    if (menuBar_) menuBar_->redraw();
}

void FltkForm::MenuBarKey(int key) {
    const int count = menuBar_ ? TitleCount(*menuBar_) : 0;
    if (count == 0) return;
    switch (key) {
        case FL_Left: barTitle_ = (barTitle_ + count - 1) % count; break;
        case FL_Right: barTitle_ = (barTitle_ + 1) % count; break;
        case FL_Down:
        case FL_Up:
        case FL_Enter:
        case FL_KP_Enter: OpenTitle(barTitle_, true); return;
        case FL_Escape: LeaveMenuBar(); return;
        default: return;
    }
    menuBar_->redraw();
}

void FltkForm::OpenTitle(int title, bool byKeyboard) {
    const int count = menuBar_ ? TitleCount(*menuBar_) : 0;
    if (count == 0 || !form_.AcceptsInput()) return;
    OpenMenu& opened = Opened();
    for (;;) {
        opened = {this, title, MenuExit::None};
        barTitle_ = -1;  // FLTK draws the open title
        menuBar_->redraw();
        if (byKeyboard) Fl::add_timeout(0.0, HighlightFirstItem);
        const Fl_Menu_Item* picked = menuBar_->menu()->pulldown(menuBar_->x(), menuBar_->y(), menuBar_->w(),
                                                                menuBar_->h(), Title(*menuBar_, title), menuBar_, nullptr, 1);
        Fl::remove_timeout(HighlightFirstItem);
        const OpenMenu left = opened;
        opened = {};
        if (picked) {
            menuBar_->picked(picked);  // runs the item's handler
            return;
        }
        switch (left.Exit) {
            case MenuExit::Previous: title = (left.Title + count - 1) % count; break;
            case MenuExit::Next: title = (left.Title + 1) % count; break;
            case MenuExit::Escape:
                barTitle_ = left.Title;
                menuBar_->redraw();
                return;
            case MenuExit::None: return;  // a click elsewhere
        }
        byKeyboard = true;
    }
}

int FltkForm::TitleAt(int x) const {
    if (!menuBar_) return -1;
    int x0 = menuBar_->x() + kTitleStart;
    const Fl_Menu_Item* m = menuBar_->menu()->first();
    for (int i = 0; m && m->text; m = m->next(), ++i) {
        const int width = m->measure(nullptr, menuBar_) + kTitlePadding;
        if (x >= x0 && x < x0 + width) return i;
        x0 += width;
    }
    return -1;
}

bool RouteOpenMenuEvent(int event) {
    OpenMenu& opened = Opened();
    if (!opened.Form || !Fl::grab()) return false;
    if (event == FL_KEYBOARD && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META))) {
        switch (Fl::event_key()) {
            case FL_Left:
            case FL_Right:
                opened.Exit = Fl::event_key() == FL_Left ? MenuExit::Previous : MenuExit::Next;
                Fl::e_keysym = FL_Escape;
                return false;
            case FL_Escape: opened.Exit = MenuExit::Escape; return false;
            default: return false;
        }
    }
    if (event == FL_MOVE || event == FL_DRAG) {
        // FLTK opens the title under the pointer; the keys go on from there.
        const Fl_Window& window = opened.Form->Window();
        const int x = Fl::event_x_root() - window.x_root(), y = Fl::event_y_root() - window.y_root();
        if (y >= 0 && y < opened.Form->MenuHeight()) {
            const int title = opened.Form->TitleAt(x);
            if (title >= 0) opened.Title = title;
        }
    }
    return false;
}

void LeaveMenusOnFocusLoss() {
    OpenMenu& opened = Opened();
    if (opened.Form && Fl::grab()) {
        // FLTK's menu loop ends at an Escape; the bar is not highlighted after it.
        Fl::e_keysym = FL_Escape;
        Fl::e_state = 0;
        Fl::e_length = 0;
        Fl::handle(FL_KEYBOARD, Fl::grab());
        opened.Exit = MenuExit::None;
    }
    for (FltkForm* form : Forms()) form->LeaveMenuBar();
}

void FltkForm::ApplyTitle(const std::string& title) {
    title_ = title;
    window_->xclass(kWindowClass);
    // FLTK keeps both pointers, so the texts live in members and the label is set again after
    // title_ changes. The caption is the window's title and title_ its icon label.
    window_->label(caption_.c_str(), title_.c_str());
}

}  // namespace forms::fltk
