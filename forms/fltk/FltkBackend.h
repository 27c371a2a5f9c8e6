// The FLTK forms backend of the Linux program: realises forms as FLTK windows and runs FLTK's loop.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "forms/Forms.h"
#include "forms/fltk/FltkScale.h"

class Fl_Window;

namespace forms::fltk {

class FltkForm;

class FltkBackend : public FormsBackend {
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
    void DiscardPendingInput() override;
    // One line of text in the stand-in font at the layout's size, in layout pixels.
    TextExtent MeasureText(const FontSpec& font, const std::string& shownText) override;
    // Font heights round down at the scale (Scale::Font).
    int ScreenHeightOf(const FontSpec& font, const LayoutScale& scale) override;
    // The text in the stand-in face at that pixel size, as FLTK breaks it at a wrap width.
    TextExtent MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                               int wrapWidth) override;

    // Drawn once into a picture, for each font, size and caption, and kept.
    Rect InkOnScreen(const FontSpec& font, int height, const std::string& caption) override;
    // Inside the two-pixel edge, a pixel off it.
    int ButtonFocusInset(const LayoutScale&) override { return 3; }
    int CheckBoxSize(const LayoutScale& scale) override;

    // Opens the display when the program has not (FLTK ends the process when there is none)
    // and sets FLTK up: stand-in fonts, classic colours, tooltips, key routing, icons, scale.
    void Start();
    const Scale& GetScale() const { return scale_; }
    // Uses this factor instead of the desktop's; set before the first realisation.
    void UseScale(double factor);
    bool Terminated() const { return terminated_; }
    // Forgets an earlier Terminate, for a program (or a test) that runs again.
    void Revive() { terminated_ = false; }
    // The window a message box is centred over: the topmost modal form, else the main form.
    Fl_Window* ActiveWindow() const;

private:
    FltkForm& PeerOf(TForm& form);
    bool started_ = false;
    bool scaleChosen_ = false;
    bool terminated_ = false;
    bool hints_ = false;
    Scale scale_;
    std::string title_;
    std::map<std::tuple<std::string, bool, int, std::string>, Rect> inks_;
};

FltkBackend& Fltk();

}  // namespace forms::fltk
