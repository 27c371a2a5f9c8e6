// Form windows: built from the layout once, menu bar above the client area, shown, hidden, closed.
#include "forms/fltk/FltkForm.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

#include <algorithm>
#include <functional>

#include "forms/fltk/FltkControl.h"
#include "forms/fltk/FltkDrawing.h"
#include "forms/fltk/FltkX11.h"

namespace forms::fltk {

namespace {
// The menu bar of the classic dialogs, one line of the menu font.
constexpr int kMenuHeight = 19;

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
        return Fl_Double_Window::handle(event);
    }

private:
    FltkForm& owner_;
};

void MenuClicked(Fl_Widget*, void* item) { static_cast<TMenuItem*>(item)->UserClick(); }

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

std::vector<FltkForm*> RealisedForms() { return Forms(); }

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
    menuHeight_ = form_.Menu ? scale_(kMenuHeight) : 0;
    Fl_Group::current(nullptr);
    window_ = std::make_unique<FormWindow>(*this, scale_(form_.ClientWidth), scale_(form_.ClientHeight) + menuHeight_);
    window_->end();
    window_->color(ToFlColor(form_.BackgroundColor));
    window_->callback(Closed, this);
    ApplyTitle(title_);
    if (form_.Menu) BuildMenu();
    BuildLevel(*window_, form_.TopLevel());
    Fl_Group::current(nullptr);
}

void FltkForm::BuildLevel(Fl_Group& into, const std::vector<TControl*>& level) {
    std::vector<TControl*> ordered = level;
    std::stable_partition(ordered.begin(), ordered.end(), DrawnOnParent);
    for (TControl* control : ordered) {
        Fl_Group::current(&into);
        auto peer = MakeControlPeer(*this, *control);
        FltkControl* raw = peer.get();
        owners_[&raw->Widget()] = control;
        owners_[&raw->FocusWidget()] = control;
        control->SetPeer(std::move(peer));
        raw->Start();
        if (control->IsContainer()) {
            if (Fl_Group* group = raw->Widget().as_group()) BuildLevel(*group, control->Children());
        }
    }
}

void FltkForm::BuildMenu() {
    Fl_Group::current(window_.get());
    menuBar_ = new Fl_Menu_Bar(0, 0, window_->w(), menuHeight_);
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

Rect FltkForm::Place(const TControl& control) const {
    Rect r = ScreenBounds(control, scale_);
    r.Top += menuHeight_;
    return r;
}

Rect FltkForm::ParentArea(const TControl& control) const {
    if (control.Parent()) return Place(*control.Parent());
    return {0, menuHeight_, window_->w(), window_->h() - menuHeight_};
}

TControl* FltkForm::ControlOf(const Fl_Widget* widget) const {
    for (const Fl_Widget* w = widget; w; w = w->parent()) {
        auto it = owners_.find(w);
        if (it != owners_.end()) return it->second;
    }
    return nullptr;
}

FltkControl* FltkForm::PeerOf(const TControl& control) const {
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
    if (modal) {
        w.set_modal();
    } else {
        w.clear_modal_states();
    }
    if (!form_.ShownBefore()) PlaceOnFirstShow();
    w.size_range(w.w(), w.h(), w.w(), w.h());
    w.show();
    SetWindowFunctions(w, form_.MinimizeBox);
    if (const TControl* focused = form_.Focused()) {
        if (FltkControl* peer = PeerOf(*focused)) peer->ApplyFocus();
    }
}

void FltkForm::Hide() { window_->hide(); }

bool FltkForm::OpenMenuBar() {
    if (!menuBar_ || !form_.AcceptsInput()) return false;
    const Fl_Menu_Item* first = menuBar_->menu();
    const Fl_Menu_Item* picked =
        first->pulldown(menuBar_->x(), menuBar_->y(), menuBar_->w(), menuBar_->h(), first, menuBar_, nullptr, 1);
    menuBar_->picked(picked);  // runs the item's handler
    return true;
}

void FltkForm::ApplyTitle(const std::string& title) {
    title_ = title;
    window_->xclass(kWindowClass);
    window_->label(caption_.c_str(), title_.c_str());
}

}  // namespace forms::fltk
