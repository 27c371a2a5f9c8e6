// What one keystroke in the roster editor's memo costs on Linux, in a small roster and in large ones: the key handled and the field drawn.
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "forms/Forms.h"
#include "forms/fltk/FltkBackend.h"
#include "forms/fltk/FltkForm.h"
#include "forms/fltk/FltkMemo.h"
#include "tests/fltk/FltkInput.h"

namespace {

using namespace forms;
using namespace forms::fltk;
using fltktest::Key;

// The roster editor's memo at its size, with nothing else on the form.
class Roster : public TForm {
public:
    Roster() : TForm("Roster") {
        Caption = "Roster";
        ClientWidth = 289;
        ClientHeight = 233;
        Memo1 = Add<TMemo>(nullptr, "Memo1", {0, 0, 289, 193}, "", "", 0);
    }
    TMemo* Memo1;
};

// Bot lines ("bot "Name123" male/grunt 2") up to the size; or one line of that size.
std::string RosterText(std::size_t bytes, bool oneLine) {
    std::string text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i) {
        text += "bot \"Name" + std::to_string(i) + "\" male/grunt " + std::to_string(i % 4);
        text += oneLine ? " " : "\r\n";
    }
    return text;
}

// Each iteration is one keystroke with the caret in the middle of the text, typing a letter and
// erasing it by turns, and the drawing it causes.
void BM_MemoKeystroke(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const bool oneLine = state.range(1) != 0;
    Fltk().Start();
    auto app = std::make_unique<TApplication>();
    Roster* form = nullptr;
    app->CreateForm(form);
    form->Memo1->SetText(RosterText(bytes, oneLine));
    const std::size_t loaded = form->Memo1->Text().size();
    form->Show();
    Fl_Window& window = static_cast<FltkForm*>(form->FormPeer())->Window();
    MemoEditor& editor = static_cast<FltkMemo*>(form->Memo1->ControlPeer())->Editor();
    editor.insert_position(editor.buffer()->length() / 2);
    editor.show_insert_position();
    for (int i = 0; i < 20; ++i) Fl::check();
    // The caret up from the field's last line, as in the middle of the field: an edit there
    // finds the old line starts below it again on screen.
    for (int i = 0; i < 5; ++i) Key(window, FL_Up);
    Fl::flush();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            Key(window, FL_BackSpace, "\b");
        } else {
            Key(window, 'x', "x");
        }
        typed = !typed;
        Fl::flush();
    }
    // The program reads the text once, when it writes the roster: that stays right.
    if (form->Memo1->Text().size() != loaded + (typed ? 1 : 0)) state.SkipWithError("the typed text is not the memo's");
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    form->Close();
    app.reset();
    Fl::check();
}
BENCHMARK(BM_MemoKeystroke)
    ->Args({1000, 0})
    ->Args({60'000'000, 0})
    ->Args({20'000'000, 1})
    ->ArgNames({"bytes", "one_line"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "the memo benchmark draws into an X display: set DISPLAY (scripts/bench-memo.sh starts one)\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
