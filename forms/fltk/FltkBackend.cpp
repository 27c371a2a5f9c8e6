// The FLTK backend: start-up of FLTK, the main and nested loops, key routing to the forms, boxes.
#include "forms/fltk/FltkBackend.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tooltip.H>

#include <cctype>
#include <cmath>

#include "forms/fltk/FltkCheckBox.h"
#include "forms/fltk/FltkComboBox.h"
#include "forms/fltk/FltkDrawing.h"
#include "forms/fltk/FltkForm.h"
#include "forms/fltk/FltkMessageBox.h"
#include "forms/fltk/FltkOptions.h"
#include "forms/fltk/FltkX11.h"
#include "resources/ArtworkPixels.h"

namespace forms {

FormsBackend& Backend() { return fltk::Fltk(); }

namespace fltk {

FltkBackend& Fltk() {
    static FltkBackend backend;
    return backend;
}

namespace {
// The window whose form gets a key: the modal window when there is one, else the focus's.
FltkForm* FormForKeys(Fl_Window* window) {
    if (Fl_Window* modal = Fl::modal()) return FormOfWindow(modal);
    if (Fl_Widget* focus = Fl::focus()) return FormOfWindow(focus->top_window());
    return FormOfWindow(window);
}

bool IsModifier(int key) {
    return key == FL_Alt_L || key == FL_Alt_R || key == FL_Shift_L || key == FL_Shift_R || key == FL_Control_L ||
           key == FL_Control_R || key == FL_Meta_L || key == FL_Meta_R;
}

// Tab, Escape, Enter and the arrows on a form are the forms layer's (FLTK would follow the drawing order,
// hide the window, or give Enter to the widget); true when the key was taken.
bool RouteKey(Fl_Window* window) {
    FltkForm* form = FormForKeys(window);
    if (!form) return false;
    TForm& f = form->Form();
    const bool modifiers = (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) != 0;
    if (form->InMenuBar()) {
        if (Fl::event_key() == FL_F + 10) {
            form->LeaveMenuBar();
        } else if (!IsModifier(Fl::event_key())) {
            form->MenuBarKey(Fl::event_key());
        }
        return true;
    }
    switch (Fl::event_key()) {
        case FL_Tab:
            if (modifiers) return false;
            return f.UserKey((Fl::event_state() & FL_SHIFT) ? TForm::Key::ShiftTab : TForm::Key::Tab);
        case FL_Escape:
            return f.UserKey(TForm::Key::Escape);
        case FL_F + 10:
            return !modifiers && !(Fl::event_state() & FL_SHIFT) && form->ToggleMenuBar();
        case FL_Enter:
        case FL_KP_Enter:
            return !modifiers && f.UserKey(TForm::Key::Enter);
        // The layer says which arrows move the focus (FLTK's own would follow the drawing order).
        case FL_Up: return !modifiers && f.UserKey(TForm::Key::Up);
        case FL_Down: return !modifiers && f.UserKey(TForm::Key::Down);
        case FL_Left: return !modifiers && f.UserKey(TForm::Key::Left);
        case FL_Right: return !modifiers && f.UserKey(TForm::Key::Right);
        default:
            break;
    }
    // Alt with a letter presses the control whose caption marks it, as the layer decides.
    const int key = Fl::event_key();
    if ((Fl::event_state() & FL_ALT) && !(Fl::event_state() & (FL_CTRL | FL_META)) && key < 0x80 &&
        std::isalnum(key)) {
        return f.UserAccelerator(static_cast<char>(key));
    }
    return false;
}

// A lone Alt, pressed and let go with nothing between, enters the menu bar or leaves it, as
// on the system's desktop; Alt with a key or a click is not lone.
bool RouteAlt(int event) {
    static bool lone = false;
    const int key = Fl::event_key();
    const bool alt = key == FL_Alt_L || key == FL_Alt_R;
    if (event == FL_KEYBOARD) {
        lone = alt && !(Fl::event_state() & (FL_CTRL | FL_SHIFT | FL_META));
    } else if (event == FL_KEYUP && alt && lone) {
        lone = false;
        if (FltkForm* form = FormForKeys(nullptr)) return form->ToggleMenuBar();
    } else if (event == FL_PUSH) {
        lone = false;
    }
    return false;
}

// A click leaves the bar that the keyboard highlighted.
void LeaveMenuBarsOnClick(int event) {
    if (event != FL_PUSH) return;
    for (FltkForm* form : RealisedForms()) form->LeaveMenuBar();
}

// A click or a key may have moved FLTK's focus; the form learns which control has it.
void SyncFocus() {
    Fl_Widget* focus = Fl::focus();
    FltkForm* form = focus ? FormOfWindow(focus->top_window()) : nullptr;
    if (!form) return;
    TControl* control = form->ControlOf(focus);
    if (control && control->TakesFocus() && form->Form().Focused() != control) form->Form().SetFocus(control);
}

// Every event syncs, also those of a dialog's loop nested inside a click's handler.
int Route(int event, Fl_Window* window) {
    if (event == FL_UNFOCUS && FocusLeftForAnotherWindow()) {
        // Another window has the keyboard now: an open list or menu would keep the pointer and
        // the keys the user gives it, as if typed here.
        CloseDroppedList();
        LeaveMenusOnFocusLoss();
    }
    if (RouteOpenMenuEvent(event)) return 1;
    if (!Fl::grab()) {
        if (RouteAlt(event)) return 1;
        LeaveMenuBarsOnClick(event);
    }
    if (event == FL_KEYBOARD && !Fl::grab() && RouteKey(window)) return 1;
    const int used = Fl::handle_(event, window);
    SyncFocus();
    return used;
}

// The icons come ready drawn with the program, so start-up only hands their pixels over.
void SetIcons() {
    using kestrix::kWindowIconCount;
    static Fl_RGB_Image* icons[kWindowIconCount] = {};
    for (int i = 0; i < kWindowIconCount; ++i) {
        const kestrix::WindowIcon& icon = kestrix::kWindowIcons[i];
        icons[i] = new Fl_RGB_Image(icon.Rgba, icon.Size, icon.Size, 4);
    }
    Fl_Window::default_icons(const_cast<const Fl_RGB_Image**>(icons), kWindowIconCount);
}
}  // namespace

void FltkBackend::Start() {
    if (started_) return;
    started_ = true;
    UseBuiltInOptions();
    OpenDisplay();
    if (!scaleChosen_) scale_ = Scale(LayoutScale::FactorOfDpi(Scale::DpiOfResources(DesktopResources())));
    // The classic dialog grey; FLTK derives its bevel shades from it.
    Fl::background(0xD4, 0xD0, 0xC8);
    Fl::background2(0xFF, 0xFF, 0xFF);
    Fl::foreground(0x00, 0x00, 0x00);
    Fl::set_color(FL_SELECTION_COLOR, 0x0A, 0x24, 0x6A);
    Fl::visible_focus(1);
    const FltkFont font = ResolveFont(FontSpec{}, scale_);
    FL_NORMAL_SIZE = font.Size;
    Fl_Tooltip::font(font.Face);
    Fl_Tooltip::size(font.Size);
    Fl_Tooltip::color(fl_rgb_color(0xFF, 0xFF, 0xE1));
    Fl_Tooltip::textcolor(FL_BLACK);
    Fl_Tooltip::enable(hints_ ? 1 : 0);
    Fl::event_dispatch(Route);
    SetIcons();
    Fl_Window::default_xclass(kWindowClass);
}

void FltkBackend::UseScale(double factor) {
    scale_ = Scale(factor);
    scaleChosen_ = true;
}

FltkForm& FltkBackend::PeerOf(TForm& form) {
    form.Realise();
    return *static_cast<FltkForm*>(form.FormPeer());
}

void FltkBackend::Realise(TForm& form) {
    Start();
    form.SetPeer(std::make_unique<FltkForm>(form, scale_, title_));
}

void FltkBackend::ShowForm(TForm& form) { PeerOf(form).Show(false); }

void FltkBackend::RunModal(TForm& form) {
    FltkForm& peer = PeerOf(form);
    peer.Show(true);
    while (form.Visible() && !terminated_ && peer.Window().shown()) Fl::wait();
}

void FltkBackend::HideForm(TForm& form) {
    if (form.Realised()) PeerOf(form).Hide();
}

void FltkBackend::RunMainLoop() {
    Start();
    while (!terminated_ && Fl::first_window()) Fl::wait();
    while (Fl_Window* window = Fl::first_window()) window->hide();
}

void FltkBackend::Terminate() { terminated_ = true; }

void FltkBackend::DiscardPendingInput() { DropPendingInput(); }

Fl_Window* FltkBackend::ActiveWindow() const {
    TForm* form = Application ? Application->ActiveForm() : nullptr;
    if (!form || !form->Realised()) return nullptr;
    return &static_cast<FltkForm*>(form->FormPeer())->Window();
}

int FltkBackend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    Start();
    MessageWindow box(text, caption, flags, scale_);
    box.xclass(kWindowClass);
    box.iconlabel(title_.c_str());
    return RunMessageBox(box, ActiveWindow(), terminated_);
}

TextExtent FltkBackend::MeasureText(const FontSpec& font, const std::string& shownText) {
    Start();
    // Measured at the layout's own size, so that a layout is the same at every scale.
    int w = 0, h = 0;
    MeasurePlain(shownText, ResolveFont(font, Scale(1.0)), w, h);
    return {w, h};
}

int FltkBackend::ScreenHeightOf(const FontSpec& font, const LayoutScale& scale) {
    return Scale(scale.Factor()).Font(font.Height);
}

TextExtent FltkBackend::MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                                        int wrapWidth) {
    Start();
    FontSpec sized = font;
    sized.Height = height;
    int w = 0, h = 0;
    MeasurePlain(shownText, ResolveFont(sized, Scale(1.0)), w, h, wrapWidth);
    return {w, h};
}

Rect FltkBackend::InkOnScreen(const FontSpec& font, int height, const std::string& caption) {
    Start();
    const auto key = std::make_tuple(font.Face, font.Bold, height, caption);
    const auto known = inks_.find(key);
    if (known != inks_.end()) return known->second;
    FontSpec sized = font;
    sized.Height = height;
    return inks_[key] = InkOf(LabelOf(caption), ResolveFont(sized, Scale(1.0)));
}

int FltkBackend::CheckBoxSize(const LayoutScale& scale) { return scale(kCheckBoxSize); }

void FltkBackend::HintsChanged(bool on) {
    hints_ = on;
    if (started_) Fl_Tooltip::enable(on ? 1 : 0);
}

void FltkBackend::TitleChanged(const std::string& title) {
    title_ = title;
    for (FltkForm* form : RealisedForms()) form->ApplyTitle(title_);
}

}  // namespace fltk
}  // namespace forms
