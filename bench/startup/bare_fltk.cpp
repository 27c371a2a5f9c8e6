// The start-up yardstick: the launcher window's widgets in plain FLTK, with none of the program's logic.
// It is set up as the program sets FLTK up: the locale, the display opened first, the stand-in
// face at 11 pixels for every text, the classic colours, the same menu-bar height, the window
// centred and of fixed size, and as many widgets, the two hidden lists included.
// Given a game folder (bare_fltk GAME), it is also the yardstick of what the user then waits
// for, done the plain way: "Edit Bots" shows tavrin/bot.cfg in an Fl_Text_Editor and "Morvanel
// Readme" tavrin/readme.txt in an Fl_Text_Display, both wrapped and of the program's sizes;
// "Use Custom Maps" reads baseq2/maps with readdir, keeps the .bsp files and sorts them as the
// program does, by the locale's collation of the case-folded names, a key made once a name.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kStockMaps[] = {
    "q2dm1", "q2dm2", "q2dm3", "q2dm4", "q2dm5", "q2dm6", "q2dm7", "q2dm8", "base1", "base2",
    "base3", "train", "bunk1", "ware1", "ware2", "jail1", "jail2", "jail3", "jail4", "jail5",
    "security", "mintro", "mine1", "mine2", "mine3", "mine4", "fact1", "fact3", "fact2", "power1",
    "power2", "cool1", "waste1", "waste2", "waste3", "biggun", "hangar1", "space", "lab", "hangar2",
    "command", "strike", "city1", "city2", "city3", "boss1", "boss2"};

// The menu bar lies inside the window, so the y coordinates below it shift by its height: the
// helpers add it themselves, and widgets made directly in main add it in their arguments.
constexpr int kMenuHeight = 19;
constexpr int kFontSize = 11;
constexpr int kWidth = 321, kHeight = 297;

// An Fl_Group becomes the current group on construction, so widgets made after this call become
// its children until the caller calls end(). Coordinates stay relative to the window, as a group
// is not a window.
Fl_Group* GroupBox(int x, int y, int w, int h, const char* caption) {
    auto* box = new Fl_Group(x, y + kMenuHeight, w, h, caption);
    box->box(FL_ENGRAVED_FRAME);
    box->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    box->labelsize(kFontSize);
    return box;
}

void Label(int x, int y, int w, int h, const char* text) {
    auto* label = new Fl_Box(x, y + kMenuHeight, w, h, text);
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    label->labelsize(kFontSize);
}

Fl_Check_Button* Check(int x, int y, int w, int h, const char* caption, bool ticked = false) {
    auto* check = new Fl_Check_Button(x, y + kMenuHeight, w, h, caption);
    check->labelsize(kFontSize);
    check->value(ticked);
    return check;
}

void Slider(int x, int y, int w, int h, double max, double value) {
    auto* slider = new Fl_Slider(FL_HOR_NICE_SLIDER, x, y + kMenuHeight, w, h, nullptr);
    slider->bounds(0, max);
    slider->step(1);
    slider->value(value);
}

// Made like the other widgets but never drawn. With y = -8 the list starts at -8 + 19 = 11.
Fl_Hold_Browser* HiddenList(int x, int y) {
    auto* list = new Fl_Hold_Browser(x, y + kMenuHeight, 33, 17);
    list->textsize(kFontSize);
    list->hide();
    return list;
}

void Quit(Fl_Widget*, void*) { std::exit(0); }

// Empty without an argument; main then attaches none of the callbacks that read files.
std::string game;
Fl_Input_Choice* mapField = nullptr;
std::vector<std::string> maps;

// A window with a wrapped text of a file, made on its first opening and loaded at each.
struct TextWindow {
    const char* Caption;
    int Width, Height, TextHeight;
    const char* Button;
    bool Editable;
    const char* File;
    Fl_Double_Window* Window = nullptr;
    Fl_Text_Buffer* Buffer = nullptr;
};
TextWindow roster{"Edit Bots", 289, 233, 193, "Update Bot.cfg", true, "/tavrin/bot.cfg"};
// Here the button spans the width and starts at 489 - 1 = 488, so its 25 pixels end exactly at
// 513.
TextWindow readme{"Morvanel Bot ReadMe.txt", 521, 513, 489, "Close", false, "/tavrin/readme.txt"};

// The menu item's user data says which TextWindow to open. The file is read again each time, so
// text typed in an earlier showing is replaced.
void Open(Fl_Widget*, void* which) {
    auto& t = *static_cast<TextWindow*>(which);
    if (!t.Window) {
        t.Window = new Fl_Double_Window(t.Width, t.Height, t.Caption);
        t.Buffer = new Fl_Text_Buffer;
        Fl_Text_Display* text = t.Editable ? new Fl_Text_Editor(0, 0, t.Width, t.TextHeight)
                                           : new Fl_Text_Display(0, 0, t.Width, t.TextHeight);
        text->textsize(kFontSize);
        text->buffer(t.Buffer);
        text->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
        auto* button = new Fl_Button(t.Editable ? 104 : 0, t.TextHeight + (t.Editable ? 7 : -1),
                                     t.Editable ? 81 : t.Width, 25, t.Button);
        button->labelsize(kFontSize);
        t.Window->end();
        // Modality has to be set before the window is shown; the launcher then gets no input while
        // this one is up.
        t.Window->set_modal();
    }
    std::string bytes;
    if (std::FILE* file = std::fopen((game + t.File).c_str(), "rb")) {
        char chunk[1 << 16];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
        std::fclose(file);
    }
    t.Buffer->text(bytes.c_str());
    t.Window->show();
}

// Decodes the name in the current locale, lowers its case and transforms it, so that a plain
// comparison of two keys gives the locale's collation order.
std::wstring Key(const std::string& name) {
    std::wstring wide(name.size(), L'\0');
    std::mbstate_t state{};
    const char* from = name.c_str();
    const std::size_t n = std::mbsrtowcs(&wide[0], &from, wide.size(), &state);
    // A name that is invalid in the locale's encoding gets an empty text; such names are then told
    // apart by their bytes in the pair's second half.
    wide.resize(n == static_cast<std::size_t>(-1) ? 0 : n);
    for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    // The first call only measures; its result leaves out the terminator, hence the + 1. The
    // second call's result trims that place off again.
    std::wstring key(std::wcsxfrm(nullptr, wide.c_str(), 0) + 1, L'\0');
    key.resize(std::wcsxfrm(&key[0], wide.c_str(), key.size()));
    return key;
}

// Runs on ticking and on unticking; unticking leaves the field and the last list as they are.
void ListMaps(Fl_Widget* check, void*) {
    if (!static_cast<Fl_Check_Button*>(check)->value()) return;
    std::vector<std::pair<std::wstring, std::string>> keyed;
    if (DIR* dir = opendir((game + "/baseq2/maps").c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::size_t n = std::strlen(e->d_name);
            // The type readdir reports decides, with no stat for each name, so symbolic links do
            // not pass. n > 4 keeps n - 4 from wrapping around and asks for a stem: "a.BSP" passes
            // with n = 5.
            if (e->d_type == DT_REG && e->d_name[0] != '.' && n > 4 && strcasecmp(e->d_name + n - 4, ".bsp") == 0)
                keyed.emplace_back(Key(e->d_name), e->d_name);
        }
        closedir(dir);
    }
    // Pairs compare by key, then by name, so "DM1.bsp" and "dm1.bsp", whose keys are equal, still
    // have a fixed order.
    std::sort(keyed.begin(), keyed.end());
    maps.clear();
    for (auto& k : keyed) maps.push_back(std::move(k.second));
    mapField->value(maps.empty() ? "" : maps.front().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) game = argv[1];
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which would overwrite it; numbers keep the point as their
    // decimal sign.
    std::setlocale(LC_NUMERIC, "C");
    fl_open_display();
    Fl::set_font(FL_HELVETICA, "Liberation Sans");
    // Widgets take this default in their constructors, so it has to be set before the first is
    // made.
    FL_NORMAL_SIZE = kFontSize;
    Fl::background(0xD4, 0xD0, 0xC8);
    Fl::background2(0xFF, 0xFF, 0xFF);
    Fl::foreground(0x00, 0x00, 0x00);
    Fl::set_color(FL_SELECTION_COLOR, 0x0A, 0x24, 0x6A);
    Fl_Tooltip::size(kFontSize);
    Fl_Tooltip::enable(0);

    // Construction makes the window the current group: what is made up to window.end() becomes its
    // child, directly or through a group box. Its height is 297 + 19 = 316.
    Fl_Double_Window window(kWidth, kHeight + kMenuHeight);
    window.label("Kestrix for Morvanel v1.1", "Kestrix Morvanel v1.1");
    window.xclass("kestrix");
    window.callback(Quit);
    auto* menu = new Fl_Menu_Bar(0, 0, kWidth, kMenuHeight);
    menu->box(FL_FLAT_BOX);
    menu->textsize(kFontSize);
    menu->add("File/Exit", 0, Quit);
    menu->add("Settings/Quake 2 Location");
    menu->add("Settings/Edit Bots", 0, game.empty() ? nullptr : Open, &roster);
    menu->add("Settings/Gameplay Settings");
    menu->add("Help/Morvanel Readme", 0, game.empty() ? nullptr : Open, &readme);
    menu->add("Help/About");

    // Siblings draw in the order they were made, so the panel comes before the widgets that lie on
    // it.
    auto* panel = new Fl_Box(FL_UP_BOX, 0, kMenuHeight, kWidth, kHeight, nullptr);
    (void)panel;

    GroupBox(8, 8, 137, 89, "Bots");
    Label(24, 32, 73, 13, "Number of Bots");
    Label(104, 32, 6, 13, "3");
    Fl_Group::current()->end();
    Slider(16, 48, 121, 25, 50, 3);

    // Closed at once, so the map field and the check box below are the window's children, not the
    // frame's.
    GroupBox(168, 8, 145, 89, "Map")->end();
    auto* map = new Fl_Input_Choice(184, 32 + kMenuHeight, 113, 21);
    map->textsize(kFontSize);
    for (const char* name : kStockMaps) map->add(name);
    map->value("q2dm1");
    mapField = map;
    Fl_Check_Button* custom = Check(184, 64, 105, 17, "Use Custom Maps");
    if (!game.empty()) custom->callback(ListMaps);

    GroupBox(8, 104, 137, 65, "Skill");
    Label(48, 120, 22, 13, "Skill:");
    Label(72, 120, 6, 13, "2");
    Slider(16, 136, 121, 25, 3, 2);
    Fl_Group::current()->end();

    GroupBox(168, 104, 145, 65, "Deathmatch Flags");
    Check(176, 136, 89, 17, "Use DM Flags");
    auto* view = new Fl_Button(268, 136 + kMenuHeight, 33, 17, "View");
    view->labelsize(kFontSize);
    Fl_Group::current()->end();

    auto* launch = new Fl_Button(168, 184 + kMenuHeight, 145, 65, "Launch Quake 2");
    launch->labelsize(kFontSize);

    GroupBox(8, 176, 137, 105, "Advanced");
    Check(24, 200, 97, 17, "Use Teamplay");
    Check(24, 224, 113, 17, "Last man standing");
    Check(24, 248, 113, 17, "Viewable Weapons", true);
    Fl_Group::current()->end();
    Check(200, 264, 81, 17, "Close on Exit");

    Fl_Hold_Browser* stock = HiddenList(240, -8);
    for (const char* name : kStockMaps) stock->add(name);
    HiddenList(272, -8);

    window.end();
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, 0);
    // On a 1920 x 1080 screen at the origin this gives (1920 - 321) / 2 = 799 and (1080 - 316) / 2
    // = 382.
    window.position(sx + (sw - window.w()) / 2, sy + (sh - window.h()) / 2);
    window.size_range(window.w(), window.h(), window.w(), window.h());
    window.show();
    return Fl::run();
}
