// The Win32 windows backend: forms as top-level windows with native controls, all through the "A" calls.
#pragma once

// The forms layer first: it names MB_OK and IDOK itself, which the system headers make macros.
#include "forms/Forms.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef MessageBox  // the backend's MessageBox is the forms layer's; the system's is MessageBoxA

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace platform::win32 {

class FormWindow;

// The realisation of one control: a child window of its form's window. Containers do not own
// their contents natively: every control is a direct child of the form (so notifications reach
// one window procedure), placed at its position relative to the form, with the stacking order
// set by the form.
class ControlWindow : public Peer {
public:
    ControlWindow(FormWindow& form, TControl& control);
    ~ControlWindow() override;
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    TControl& Control() const { return control_; }
    FormWindow& Form() const { return form_; }
    HWND Handle() const { return hwnd_; }

    void Changed(Property what) override;

    // WM_COMMAND notifications, WM_HSCROLL, WM_CTLCOLOR* and WM_DRAWITEM sent to the form.
    virtual void Command(int /*code*/) {}
    virtual void Scrolled() {}
    virtual HBRUSH ControlColor(HDC dc);
    virtual void Draw(const DRAWITEMSTRUCT& /*item*/) {}
    // An edit field selects its whole text when the focus comes to it as its window is shown, as
    // the dialog manager selects it when Tab brings the focus.
    virtual void SelectWhole() {}
    // Windows that take the keyboard focus for this control (a combo box's own edit field too).
    virtual std::vector<HWND> FocusWindows() const { return {hwnd_}; }

    // Visible and enabled as the control and all its containers are.
    void ApplyState();
    // The hint as the form's tooltip shows it, once there is a tooltip.
    void ApplyHint();
    virtual void ApplyBounds();
    // The control's rectangle in the form's client area, in screen pixels.
    RECT PlacedRect() const;
    // Where the native window is made and placed: the placed rectangle, unless the kind
    // measures itself.
    virtual RECT CreatedRect() const { return PlacedRect(); }

protected:
    // Creates the native window; called by the kind's constructor.
    void Create(const char* windowClass, DWORD style, DWORD exStyle, const std::string& text);
    virtual void Apply(Property what);
    void SetNativeText(const std::string& text);
    std::string NativeText() const;
    virtual HFONT ControlFont() const;
    // True while the program changes the native control, so its notifications are not user input.
    bool updating_ = false;

    FormWindow& form_;
    TControl& control_;
    HWND hwnd_ = nullptr;
};

// Creates the peer of one control kind (Win32FormsControls.cpp).
std::unique_ptr<ControlWindow> MakeControlWindow(FormWindow& form, TControl& control);
// The raised panel's own window class.
void RegisterPanelClass(HINSTANCE instance);

// The realisation of one form.
class FormWindow : public Peer {
public:
    explicit FormWindow(TForm& form);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    TForm& Form() const { return form_; }
    HWND Handle() const { return hwnd_; }
    // The tooltip that shows the controls' hints, made when the mouse first needs it: nothing
    // of it is wanted before the form is on screen.
    HWND Tooltip();
    HWND TooltipIfMade() const { return tooltip_; }
    HBRUSH Background() const { return background_; }
    void Changed(Property what) override;

    // Builds the controls' windows; called once, right after the constructor.
    void RealiseControls();
    void Show();
    void Hide();
    // Gives the keyboard focus to the form's focused control, or to the first of its chain;
    // returns the peer that holds it.
    ControlWindow* RestoreFocus();
    // Registers a window that belongs to a control (for notifications and focus).
    void Register(HWND hwnd, ControlWindow* control);
    void Unregister(HWND hwnd);
    ControlWindow* Find(HWND hwnd) const;
    // A menu item's command identifier.
    int MenuCommand(TMenuItem& item);
    // A control's identifier: never IDOK (1) or IDCANCEL (2), which stand for Enter and Escape.
    int NextControlId() { return nextId_++; }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildMenu(HMENU menu, const std::vector<std::unique_ptr<TMenuItem>>& items);
    void Place();
    // The window's top left corner on its first showing, for a window of that outer size.
    POINT Origin(int width, int height) const;

    TForm& form_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HMENU menu_ = nullptr;
    HBRUSH background_ = nullptr;
    bool ownBrush_ = false;
    std::unordered_map<HWND, ControlWindow*> windows_;
    std::map<int, TMenuItem*> menuItems_;
    int nextId_ = 100;
};

class Win32Forms : public FormsBackend {
public:
    void Realise(TForm& form) override;
    void ShowForm(TForm& form) override;
    void RunModal(TForm& form) override;
    void HideForm(TForm& form) override;
    void RunMainLoop() override;
    void Terminate() override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void HintsChanged(bool on) override;
    void TitleChanged(const std::string& title) override;
    TextExtent MeasureText(const FontSpec& font, const std::string& shownText) override;

    HINSTANCE Instance();
    // The hidden window that owns every form and stands for the program on the taskbar.
    HWND ApplicationWindow();
    // Pixels per logical inch of the screen: 96 gives the layouts pixel for pixel.
    int Dpi();
    // A layout coordinate in screen pixels; edges are scaled, not sizes, so adjoining
    // controls stay adjoining.
    int Scale(int value);
    // The font in screen pixels (shared; lives as long as the program).
    HFONT Font(const FontSpec& font, bool scaled = true);
    HICON Icon(bool small);
    // A memory DC for measuring text; select a font into it before use.
    HDC MeasuringDc();
    const char* FormClass();
    bool HintsOn() const { return hintsOn_; }
    // Told to end: the process takes its windows with it, so peers leave them standing.
    bool ClosingDown() const { return terminated_; }
    // Runs one piece of input handling so that no C++ exception crosses a window procedure.
    void Guard(const std::function<void()>& action);

private:
    void Start();
    // Dispatches one message; false when the queue has been told to quit.
    bool Pump();
    FormWindow* FormOf(HWND hwnd) const;
    HWND OwnerForBox() const;

    struct ModalRun {
        TForm* form = nullptr;
        std::vector<HWND> disabled;
        HWND previous = nullptr;
        bool released = false;
    };
    void Release(ModalRun& run);

    bool started_ = false;
    bool terminated_ = false;
    bool hintsOn_ = false;
    int dpi_ = 96;
    HINSTANCE instance_ = nullptr;
    HWND application_ = nullptr;
    HDC measure_ = nullptr;
    std::string title_;
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
    std::vector<ModalRun> modals_;
};

Win32Forms& Win32();

}  // namespace platform::win32
