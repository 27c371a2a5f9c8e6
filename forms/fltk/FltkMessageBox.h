// The message box: a small modal window sized to its text, with one OK button and an optional stop icon.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <string>

#include "forms/fltk/FltkDrawing.h"

class Fl_Button;

namespace forms::fltk {

class MessageWindow : public Fl_Double_Window {
public:
    // Lays the box out for the text; flags as the platform numbers them (MB_ICONSTOP).
    MessageWindow(const std::string& text, const std::string& caption, unsigned flags, const Scale& scale);
    int handle(int event) override;
    Fl_Button& OkButton() const { return *ok_; }
    // Where the text is drawn, and whether the stop icon is shown.
    Rect TextBox() const { return textBox_; }
    bool HasIcon() const { return icon_; }
    const std::string& Text() const { return text_; }
    const FltkFont& Font() const { return font_; }
    // Centres the box over the window's client area (or the screen, for nullptr), on screen.
    void CentreOver(Fl_Window* over);

private:
    std::string text_;
    std::string caption_;
    FltkFont font_;
    Rect textBox_;
    bool icon_;
    Fl_Button* ok_ = nullptr;
};

// Shows the box modally over `over` and waits until OK is pressed or the box is closed (or
// until `terminated` turns true); returns IDOK.
int RunMessageBox(MessageWindow& box, Fl_Window* over, const bool& terminated);

}  // namespace forms::fltk
