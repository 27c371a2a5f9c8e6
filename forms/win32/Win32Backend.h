// The Win32 windows backend: forms as top-level windows with native controls, all through the "A" calls.
#pragma once

// The forms layer first: it names MB_OK and IDOK itself, which the system headers make macros.
#include "forms/Forms.h"

#include <windows.h>
#undef MessageBox  // the backend's MessageBox is the forms layer's; the system's is MessageBoxA

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "forms/win32/Win32Scale.h"

namespace forms::win32 {

class FormWindow;

class Win32Backend : public FormsBackend {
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
    TextExtent MeasureText(const FontSpec& font, const std::string& shownText) override;
    int ScreenHeightOf(const FontSpec& font, const LayoutScale& scale) override { return scale(font.Height); }
    TextExtent MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                               int wrapWidth) override;
    // Drawn once into a picture, for each font, size and caption, and kept (Win32Drawing.cpp).
    Rect InkOnScreen(const FontSpec& font, int height, const std::string& caption) override;
    // Where the system draws it: a pixel inside the button's edge.
    int ButtonFocusInset(const LayoutScale&) override { return GetSystemMetrics(SM_CXEDGE) + 1; }
    // The classic check box's 13 pixels, scaled.
    int CheckBoxSize(const LayoutScale& scale) override { return scale(13); }

    HINSTANCE Instance();
    // The hidden message-only window that wakes the loops.
    HWND ApplicationWindow();
    // Layout pixels to screen pixels, from the screen's pixels per logical inch (Win32Scale).
    const Scale& Scaled();
    int Scale(int value) { return Scaled()(value); }
    // The font in screen pixels (shared; lives as long as the program; Win32Drawing).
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
    // The realisation of the form whose window this is, or nullptr.
    FormWindow* FormOf(HWND hwnd) const;

private:
    void Start();
    // Dispatches one message; false when the queue has been told to quit.
    bool Pump();
    bool SwallowsAltRelease(const MSG& msg);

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
    // Another key went down while Alt was held: Alt's release then opens no menu.
    bool altChord_ = false;
    forms::win32::Scale scale_;
    HINSTANCE instance_ = nullptr;
    HWND application_ = nullptr;
    HDC measure_ = nullptr;
    std::string title_;
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
    std::map<std::tuple<std::string, int, bool, std::string>, Rect> inks_;
    std::vector<ModalRun> modals_;
};

Win32Backend& Win32();

}  // namespace forms::win32
