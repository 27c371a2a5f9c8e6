// The memory forms backend: records shows, hides and boxes; the main loop runs the test's session.
#include "forms/memory/MemoryForms.h"

#include <algorithm>

#include "forms/Geometry.h"

namespace forms::memory {

namespace {
class NullPeer : public Peer {
public:
    void Changed(Property) override {}
};

// Advance of a character in an 11-pixel sans serif, close to the classic dialog font.
int AdvanceAt11(unsigned char c) {
    if (c >= 0x80 && c < 0xC0) return 0;  // a UTF-8 continuation byte: counted with its lead byte
    switch (c) {
        case 'i': case 'j': case 'l': case 'I': case '.': case ',': case ':': case ';':
        case '\'': case '!': case '|':
            return 2;
        case 'f': case 'r': case 't': case ' ': case '-': case '(': case ')': case '[': case ']':
        case '/': case '\\': case '"':
            return 3;
        case 'm': case 'w':
            return 8;
        case 'M': case 'W':
            return 9;
        default:
            break;
    }
    if (c >= 'a' && c <= 'z') return 5;
    if (c >= 'A' && c <= 'Z') return 7;
    return 6;
}

// One line of text in a font of that character height.
TextExtent Estimate(const FontSpec& font, int height, const std::string& shownText) {
    int width = 0;
    for (const unsigned char c : shownText) width += AdvanceAt11(c);
    width = width * height / 11;
    if (font.Bold) width += width / 10;
    return {width, (height * 23 + 19) / 20};
}
}  // namespace

MemoryBackend& Memory() {
    static MemoryBackend backend;
    return backend;
}

void MemoryBackend::Realise(TForm& form) { form.SetPeer(std::make_unique<NullPeer>()); }

void MemoryBackend::ShowForm(TForm& form) { Trail.push_back("show " + form.Name()); }

void MemoryBackend::RunModal(TForm& form) { Trail.push_back("modal " + form.Name()); }

void MemoryBackend::HideForm(TForm& form) { Trail.push_back("hide " + form.Name()); }

void MemoryBackend::RunMainLoop() {
    Trail.push_back("loop");
    if (Session) {
        // Moved out first, so the session runs once and may set a new Session while it runs.
        auto session = std::move(Session);
        Session = nullptr;
        session();
    }
}

void MemoryBackend::Terminate() {
    TerminateCalled = true;
    Trail.push_back("terminate");
}

int MemoryBackend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    ShownBox box{text, caption, flags, {}};
    if (Application) {
        for (const auto& form : Application->Forms()) {
            if (form->Visible()) box.FormsOnScreen.push_back(form->Name());
        }
    }
    Boxes.push_back(box);
    // The hook runs before the caller gets its answer, and its reference holds only until Boxes
    // grows again.
    if (OnBox) OnBox(Boxes.back());
    return IDOK;
}

void MemoryBackend::HintsChanged(bool on) { HintsOn = on; }

void MemoryBackend::TitleChanged(const std::string& title) { Title = title; }

TextExtent MemoryBackend::MeasureText(const FontSpec& font, const std::string& shownText) {
    Measured.push_back(font);
    return Estimate(font, font.Height, shownText);
}

int MemoryBackend::ScreenHeightOf(const FontSpec& font, const LayoutScale& scale) { return scale(font.Height); }

TextExtent MemoryBackend::MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                                          int wrapWidth) {
    if (wrapWidth <= 0) return Estimate(font, height, shownText);
    const auto lines = WrapWords(shownText, wrapWidth, [&](const std::string& line) {
        return Estimate(font, height, line).Width;
    });
    TextExtent all{0, static_cast<int>(lines.size()) * Estimate(font, height, "X").Height};
    for (const auto& line : lines) all.Width = std::max(all.Width, Estimate(font, height, line).Width);
    return all;
}

Rect MemoryBackend::InkOnScreen(const FontSpec& font, int height, const std::string& caption) {
    const std::string shown = ShownCaption(caption);
    const TextExtent cell = Estimate(font, height, shown);
    if (cell.Width == 0) return {};
    // Blank above the capitals, as much as half of it below the lowest letters, the line a fifth
    // of the height above that.
    const int leading = cell.Height - height, low = cell.Height - leading / 2, line = low - height / 5;
    const bool descends = AcceleratorOf(caption) != 0 || shown.find_first_of("gjpqy,;()[]_|Q") != std::string::npos;
    return {0, leading, cell.Width, (descends ? low : line) - leading};
}

int MemoryBackend::CheckBoxSize(const LayoutScale& scale) { return scale(13); }

// Assigning a fresh backend also drops the Session and OnBox hooks, so set them after this call.
void MemoryBackend::Reset() { *this = MemoryBackend(); }

}  // namespace forms::memory

namespace forms {

FormsBackend& Backend() { return memory::Memory(); }

}  // namespace forms
