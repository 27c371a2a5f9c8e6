// The memory forms backend: records shows, hides and boxes; the main loop runs the test's session.
#include "forms/memory/MemoryForms.h"

namespace forms {

namespace {
class NullPeer : public Peer {
public:
    void Changed(Property) override {}
};
}  // namespace

MemoryBackend& Memory() {
    static MemoryBackend backend;
    return backend;
}

FormsBackend& Backend() { return Memory(); }

void MemoryBackend::Realise(TForm& form) { form.SetPeer(std::make_unique<NullPeer>()); }

void MemoryBackend::ShowForm(TForm& form) { Trail.push_back("show " + form.Name()); }

void MemoryBackend::RunModal(TForm& form) { Trail.push_back("modal " + form.Name()); }

void MemoryBackend::HideForm(TForm& form) { Trail.push_back("hide " + form.Name()); }

void MemoryBackend::RunMainLoop() {
    Trail.push_back("loop");
    if (Session) {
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
    if (OnBox) OnBox(Boxes.back());
    return IDOK;
}

void MemoryBackend::HintsChanged(bool on) { HintsOn = on; }

void MemoryBackend::TitleChanged(const std::string& title) { Title = title; }

TextExtent MemoryBackend::MeasureText(const FontSpec& font, const std::string& shownText) {
    Measured.push_back(font);
    return FormsBackend::MeasureText(font, shownText);
}

void MemoryBackend::Reset() { *this = MemoryBackend(); }

}  // namespace forms
