// The program's start-up: the application object, its title, the six windows in their order, the main loop.
#include "app/Kestrix.h"

#include <exception>

#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "windows/AboutWindow.h"
#include "windows/ReadmeViewer.h"
#include "windows/GameplayDialog.h"
#include "windows/LauncherWindow.h"
#include "forms/Forms.h"

namespace kestrix {

namespace {
// The windows die with the application; their references must not outlive it.
void ForgetWindows() {
    MapBox = nullptr;
    Settings = nullptr;
    EditBots = nullptr;
    Aboutform = nullptr;
    Gameplaysettings = nullptr;
    MorvanelReadMeForm = nullptr;
}
}  // namespace

int RunKestrix() {
    forms::TApplication application;
    try {
        application.SetTitle("Kestrix Morvanel v1.1");
        // The launcher comes first: it becomes the main window and its start-up reset runs
        // before the gameplay dialog loads the values; the location dialog stores the sentinel
        // before the launcher's first showing looks for it.
        application.CreateForm(MapBox);
        application.CreateForm(Settings);
        application.CreateForm(EditBots);
        application.CreateForm(Aboutform);
        application.CreateForm(Gameplaysettings);
        application.CreateForm(MorvanelReadMeForm);
        application.Run();
    } catch (...) {
        application.Report(std::current_exception());
    }
    ForgetWindows();
    return 0;
}

}  // namespace kestrix
