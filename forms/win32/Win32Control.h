// What every Win32 control peer shares: its child window, state through its containers, hints, focus, the subclass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/win32/Win32Backend.h"

namespace forms::win32 {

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
    // A WM_NOTIFY from the control: true with its result where the kind answers it.
    virtual bool Notified(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // An edit field selects its whole text when the focus comes to it as its window is shown or
    // from the program, as the dialog manager selects it when Tab brings the focus.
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

// Creates the peer of the control's kind.
std::unique_ptr<ControlWindow> MakeControlWindow(FormWindow& form, TControl& control);

}  // namespace forms::win32
