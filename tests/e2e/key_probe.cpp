// The Linux program with a probe for the differential key check: it runs Kestrix as the program
// does and answers each line written to the pipe PROBE_IN with what the user's keys have left
// in the active window, written whole to the file PROBE_OUT, in the form window_probe's "state"
// answer takes once tests/e2e/differential.sh has read both.
// Usage: kestrix_key_probe PROBE_IN PROBE_OUT
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/x.H>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>

#include "app/Kestrix.h"
#include "forms/Forms.h"
#include "forms/fltk/FltkComboBox.h"
#include "forms/fltk/FltkForm.h"

namespace {

const char* probeOut = nullptr;

using namespace forms;

std::string Flat(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '|') c = ' ';
    }
    return text;
}

// One line a control that takes input or shows a number: name|text|checked|selection|dropped|row.
std::string ControlLine(const TControl& control) {
    std::string line = control.Name() + "|";
    std::string checked = "-", selection = "-", dropped = "-", row = "-";
    switch (control.Kind()) {
        case ControlKind::CheckBox: checked = static_cast<const TCheckBox&>(control).Checked() ? "1" : "0"; break;
        case ControlKind::ComboBox: {
            const auto& peer = dynamic_cast<const fltk::FltkComboBox&>(*control.ControlPeer());
            const auto& input = static_cast<const fltk::ComboWidget&>(peer.Widget()).Input();
            const int from = std::min(input.position(), input.mark()), to = std::max(input.position(), input.mark());
            selection = std::to_string(from) + "," + std::to_string(to);
            dropped = peer.DroppedDown() ? "1" : "0";
            if (peer.DroppedDown()) row = std::to_string(peer.DropList()->value() - 1);
            break;
        }
        default: break;
    }
    const bool shown = control.Kind() == ControlKind::ComboBox || control.Kind() == ControlKind::Edit ||
                       control.Kind() == ControlKind::Label || control.Kind() == ControlKind::Memo;
    return line + (shown ? Flat(control.Text()) : "") + "|" + checked + "|" + selection + "|" + dropped + "|" + row;
}

void Answer(int fd, void*) {
    char buffer[256];
    if (read(fd, buffer, sizeof buffer) <= 0) return;
    std::string state;
    TForm* form = Application ? Application->ActiveForm() : nullptr;
    Fl_Window* modal = Fl::modal();
    if (modal && (!form || modal != static_cast<Fl_Window*>(&static_cast<fltk::FltkForm*>(form->FormPeer())->Window()))) {
        state = std::string("window ") + (modal->label() ? modal->label() : "") + "\n";
    } else if (form) {
        state = "window " + form->Caption + "\n";
        state += "focus " + (form->Focused() ? form->Focused()->Name() : std::string("-")) + "\n";
        for (const auto& control : form->Controls()) {
            if (!control->VisibleOnForm()) continue;
            const ControlKind kind = control->Kind();
            if (kind == ControlKind::CheckBox || kind == ControlKind::ComboBox || kind == ControlKind::Edit ||
                kind == ControlKind::Label || kind == ControlKind::Memo) {
                state += "control " + ControlLine(*control) + "\n";
            }
        }
    }
    const std::string temporary = std::string(probeOut) + ".part";
    if (FILE* out = std::fopen(temporary.c_str(), "w")) {
        std::fputs(state.c_str(), out);
        std::fclose(out);
        std::rename(temporary.c_str(), probeOut);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrix_key_probe PROBE_IN PROBE_OUT\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    fl_open_display(display);
    // Read and write, so that the pipe never reads as closed between two questions.
    const int in = open(argv[1], O_RDWR | O_NONBLOCK);
    if (in < 0) return 1;
    probeOut = argv[2];
    Fl::add_fd(in, FL_READ, Answer);
    return kestrix::RunKestrix();
}
