// The About window: a static page of texts and two pictures, closed by "OK".
#include "windows/AboutWindow.h"

#include <string>

#include "game/WebAddresses.h"
#include "resources/ArtworkPixels.h"

namespace kestrix {

using namespace game;

using namespace forms;

// Builds the About window entirely in its constructor, from fixed client coordinates, and keeps a
// pointer to each control in a member. The only interaction is the button, whose handler closes
// the form. This global starts as null and the constructor does not set it, so whoever creates the
// window must assign it.
TAboutform* Aboutform = nullptr;

namespace {
FontSpec Arial(int height, bool bold = false, Color color = clBlack) { return {"Arial", height, bold, color}; }
}  // namespace

TAboutform::TAboutform() : TForm("Aboutform") {
    Caption = "About Kestrix ";
    ClientWidth = 389;
    ClientHeight = 370;
    MinimizeBox = false;
    BackgroundColor = clWhite;
    Font = Arial(13, false, clRed);

    // Creates a label, then sets its font and text, and returns the pointer for the caller to
    // store.
    const auto label = [this](const char* name, Rect bounds, const FontSpec& font, const std::string& text) {
        TLabel* made = Add<TLabel>(nullptr, name, bounds);
        made->SetFont(font);
        made->SetText(text);
        return made;
    };
    Label1 = label("Label1", {137, 0, 108, 32}, Arial(27, true), "Kestrix");
    Label2 = label("Label2", {130, 32, 129, 14}, Arial(11), "The Quake 2 Bot Launcher");
    Image1 = Add<TImage>(nullptr, "Image1", {66, 81, 65, 65});
    // The function itself is assigned, not its result, so no picture is fetched here.
    Image1->Draw = AboutPicture1;
    Label7 = Add<TLabel>(nullptr, "Label7", {144, 88, 164, 16});
    // Wrapping is switched on before the font and text are set; the helper above would have set
    // both before returning.
    Label7->WordWrap = true;
    Label7->SetFont(Arial(13));
    Label7->SetText("By the Kestrix developers");
    Label10 = label("Label10", {144, 112, 162, 16}, Arial(13), kKestrixContact);
    Image2 = Add<TImage>(nullptr, "Image2", {44, 161, 89, 65});
    Image2->Draw = AboutPicture2;
    Label8 = label("Label8", {142, 185, 198, 16}, Arial(13), "Morvanel (c) the Morvanel authors");
    // By the usual Windows caption rule a single ampersand marks an access key, so the doubled one
    // displays as one.
    Label3 = label("Label3", {53, 248, 282, 16}, Arial(13), "All the latest news && downloads can be found at:");
    Label5 = label("Label5", {80, 264, 229, 16}, Arial(13, true, clRed), kKestrixHomepage);
    Label9 = label("Label9", {80, 280, 233, 16}, Arial(13, true, clRed), kMorvanelHomepage);
    Label6 = label("Label6", {63, 331, 104, 14}, Arial(11), "Free software, MIT License");
    Label4 = label("Label4", {6, 347, 221, 14}, Arial(11), "Copyright (c) 2026 the Kestrix developers");
    Button1 = Add<TButton>(nullptr, "Button1", {303, 336, 75, 25}, "OK", "", 0);
    // The handler captures this, so it must not run after the form is destroyed.
    Button1->OnClick = [this] { Button1Click(); };
}

void TAboutform::Button1Click() { Close(); }

}  // namespace kestrix
