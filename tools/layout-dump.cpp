// Host tool: prints every window's controls and menu items as the program lays them out, so the
// end-to-end scripts click by name instead of keeping copies of the rectangles.
//
// usage: kestrix_layout_dump [--dpi N]       (default 96)
// One tab-separated line each:
//   window  CAPTION  FORM     CLIENT_WIDTH  CLIENT_HEIGHT
//   control CAPTION  NAME     KIND  LEFT  TOP  WIDTH  HEIGHT  SHOWN   (client coordinates, scaled)
//   menu    CAPTION  NAME     MENU  ITEM  TEXT                         (MENU from 0 on the bar, ITEM from 1)
//   focus   CAPTION  NAME     ORDER                                    (the keyboard's tab order, from 1)
// Each window is realised first, so that its labels take their size: the memory backend's
// estimate of their text, not a real font.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Kestrix.h"
#include "forms/Forms.h"
#include "forms/Geometry.h"
#include "forms/memory/MemoryForms.h"
#include "os/KeyStore.h"
#include "os/memory/MemoryKeyStore.h"

namespace {

using forms::TControl;
using forms::TForm;

int dpi = 96;

void DumpForm(TForm& form) {
    form.Realise();
    const forms::LayoutScale scale(forms::LayoutScale::FactorOfDpi(dpi));
    const char* caption = form.Caption.c_str();
    std::printf("window\t%s\t%s\t%d\t%d\n", caption, form.Name().c_str(), scale(form.ClientWidth),
                scale(form.ClientHeight));
    for (const auto& owned : form.Controls()) {
        const TControl& control = *owned;
        const forms::Rect r = forms::ScreenBounds(control, scale);
        std::printf("control\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s\n", caption, control.Name().c_str(),
                    forms::KindName(control.Kind()), r.Left, r.Top, r.Width, r.Height,
                    control.VisibleOnForm() ? "yes" : "no");
    }
    int order = 1;
    for (const TControl* control : form.FocusChain()) {
        std::printf("focus\t%s\t%s\t%d\n", caption, control->Name().c_str(), order++);
    }
    if (!form.Menu) return;
    int menu = 0;
    for (const auto& title : form.Menu->Items()) {
        int item = 1;
        for (const auto& entry : title->Items()) {
            std::printf("menu\t%s\t%s\t%d\t%d\t%s\n", caption, entry->Name().c_str(), menu, item++,
                        forms::ShownCaption(entry->Caption()).c_str());
        }
        ++menu;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dpi") == 0 && std::atoi(argv[2]) > 0) {
        dpi = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--dpi N]\n", argv[0]);
        return 2;
    }
    os::memory::MemoryKeyStore keys;
    os::InstallUserKeyStore(&keys);
    bool dumped = false;
    forms::memory::Memory().Session = [&dumped] {
        for (const auto& form : forms::Application->Forms()) DumpForm(*form);
        dumped = true;
    };
    kestrix::RunKestrix();
    os::InstallUserKeyStore(nullptr);
    if (!dumped) {
        std::fprintf(stderr, "kestrix_layout_dump: the program ended before its windows were made\n");
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
