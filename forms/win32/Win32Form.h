// The Win32 realisation of a form: its top-level window, menu bar, tooltip, showing and focus.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "forms/win32/Win32Backend.h"

namespace forms::win32 {

class ControlWindow;

// The mouse messages that a tooltip needs relayed to show and hide its hints.
bool MovesTooltips(UINT message);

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
    // A mouse message to the window that gets the mouse in place of a disabled control (the
    // form, or a panel beneath): over a disabled control with a hint, handed to the tooltip for
    // a tool of the control's rectangle on that window.
    void RelayDisabledHint(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam);
    // The control changed its place, state or hint: its disabled hint's tool is made afresh
    // when the mouse next moves.
    void ForgetDisabledHint(const TControl& changed);
    HBRUSH Background() const { return background_; }
    void Changed(Property what) override;

    // Builds the controls' windows; called once, right after the constructor.
    void RealiseControls();
    void Show();
    // Hides the window and gives the activation back to its owner.
    void Hide();
    // The form that opened this one (nullptr for the main form).
    HWND Owner() const;
    // Gives the keyboard focus to the form's focus target; returns the peer that holds it.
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
    void DropDisabledHint();
    void BuildMenu(HMENU menu, const std::vector<std::unique_ptr<TMenuItem>>& items);
    void Place();
    // The window's top left corner on its first showing, for a window of that outer size.
    POINT Origin(int width, int height) const;

    TForm& form_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    // The disabled control whose hint the tooltip has a tool for, and the window it lies on.
    const TControl* disabledHint_ = nullptr;
    HWND disabledHintOn_ = nullptr;
    HMENU menu_ = nullptr;
    HBRUSH background_ = nullptr;
    bool ownBrush_ = false;
    std::unordered_map<HWND, ControlWindow*> windows_;
    std::map<int, TMenuItem*> menuItems_;
    int nextId_ = 100;
};

}  // namespace forms::win32
