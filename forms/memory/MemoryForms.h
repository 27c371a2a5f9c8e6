// The memory forms backend: nothing is realised; tests drive the forms and read what was shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/Forms.h"

namespace forms::memory {

struct ShownBox {
    std::string Text;
    std::string Caption;
    unsigned Flags = 0;
    std::vector<std::string> FormsOnScreen;  // names of the forms visible when the box came up
};

class MemoryBackend : public FormsBackend {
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
    // The test gives its input one call at a time, each taken at once: none is ever pending.
    void DiscardPendingInput() override {}
    // A deterministic estimate of a sans serif's advances, the same on every machine; the
    // layout's measure records the text's font.
    TextExtent MeasureText(const FontSpec& font, const std::string& shownText) override;
    int ScreenHeightOf(const FontSpec& font, const LayoutScale& scale) override;
    TextExtent MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                               int wrapWidth) override;
    // The estimate's pixels: the line's width, below its leading, down into the descent only for
    // a letter that reaches there or an underlined accelerator, as a classic face draws them.
    Rect InkOnScreen(const FontSpec& font, int height, const std::string& caption) override;
    int ButtonFocusInset(const LayoutScale&) override { return 3; }
    int CheckBoxSize(const LayoutScale& scale) override;
    // Records the end instead, and returns: the test reads what came before.
    void EndAfterFault() override { EndedAfterFault = true; }

    // Forgets everything recorded; a test calls it in its fixture.
    void Reset();

    std::vector<ShownBox> Boxes;     // every message and error box, in order; each answered OK
    std::vector<std::string> Trail;  // "show <form>", "modal <form>", "hide <form>", "loop", "terminate"
    std::function<void()> Session;   // the user's actions, run by the main loop
    std::function<void(const ShownBox&)> OnBox;  // called while a box is up
    bool HintsOn = false;
    std::string Title;
    bool TerminateCalled = false;
    bool EndedAfterFault = false;
    std::vector<FontSpec> Measured;  // the font of every text measured, in order
};

MemoryBackend& Memory();

}  // namespace forms::memory
