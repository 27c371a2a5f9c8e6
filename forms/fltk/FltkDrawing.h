// Fonts, colours and caption texts of the layouts as FLTK draws them, and small drawing helpers.
#pragma once

#include <FL/Enumerations.H>

#include <string>

#include "forms/Forms.h"
#include "forms/fltk/FltkScale.h"

namespace forms::fltk {

// The face the layouts' "MS Sans Serif" and "Arial" are drawn with; metric-compatible with Arial.
constexpr const char* kStandInFace = "Liberation Sans";

struct FltkFont {
    Fl_Font Face = FL_HELVETICA;
    int Size = 11;
    Fl_Color Color = FL_BLACK;
};

// The FLTK font for a layout font at this scale; faces are registered by name on first use.
FltkFont ResolveFont(const FontSpec& font, const Scale& scale);
// The face name a layout face is drawn with.
const char* StandInFor(const std::string& face);
Fl_Color ToFlColor(Color color);

// A caption as an FLTK label: "&" keeps its accelerator meaning ("&&" shows one "&"), while
// "@", which FLTK would read as a symbol, shows as itself.
std::string LabelOf(const std::string& caption);
// The size of a label (in LabelOf's form) as FLTK draws it in that font, accelerators
// included; a wrap width above 0 breaks the lines at that width. An empty text is one line
// high and 0 wide.
void MeasureLabel(const std::string& label, const FltkFont& font, int& width, int& height,
                  int wrapWidth = 0);
// The same for a text drawn as it is, without accelerators or symbols.
void MeasurePlain(const std::string& text, const FltkFont& font, int& width, int& height,
                  int wrapWidth = 0);

// Draws a label (in LabelOf's form) into the box; a disabled one is drawn etched in grey, as
// the classic dialogs draw it.
void DrawCaption(const std::string& label, const FltkFont& font, const Rect& box, Fl_Align align,
                 bool enabled);
// Where a button or a check box draws its caption's line and its focus rectangle, from the
// widget's corner, as the core fits them.
struct CaptionPlaces {
    Rect Caption, Focus;
};
// Draws a label (in LabelOf's form) on the line of the places from the corner at x, y, and the
// focus rectangle when the widget has the focus.
void DrawAtPlaces(const char* label, const FltkFont& font, int x, int y, const CaptionPlaces& places, bool enabled,
                  bool focused);

// The pixels a label takes where DrawCaption draws it at the top left of a box, from that
// corner; empty where it draws none.
Rect InkOf(const std::string& label, const FltkFont& font);
// The dotted rectangle that marks the focused control.
void DrawFocusRect(int x, int y, int w, int h);

}  // namespace forms::fltk
