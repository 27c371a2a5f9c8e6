// Layout pixels on the screen: the scale every backend applies, and where a window first appears.
#pragma once

#include "forms/Forms.h"

namespace forms {

struct Point {
    int X = 0, Y = 0;
};

// The one transform from layout pixels to screen pixels; factor 1 shows a layout pixel for pixel.
class LayoutScale {
public:
    explicit LayoutScale(double factor = 1.0) : factor_(factor) {}
    // The factor for a desktop of so many dots per inch, the same on every system: dpi/96, as
    // the desktop's own programs scale their text (Windows for a program that follows its
    // DPI, GTK and Qt from Xft.dpi), and never below 1, where Windows never goes, nor above
    // 5 (480 dpi), Windows' largest scale: a mistyped Xft.dpi would otherwise make windows
    // larger than any screen, or coordinates past an int; 1 for an unknown dpi (0, NaN).
    static double FactorOfDpi(double dpi);

    double Factor() const { return factor_; }
    // A coordinate or a length measured from the client origin, rounded to the nearest pixel.
    int operator()(int value) const;
    // A rectangle given from the client origin: its edges are scaled, so that neighbouring
    // rectangles stay neighbours.
    Rect Edges(const Rect& r) const;

private:
    double factor_;
};

// A control's rectangle in the client area of its form's window, in screen pixels.
Rect ScreenBounds(const TControl& control, const LayoutScale& scale);

// How a label is drawn on the screen: its box, and the character height of its text.
struct LabelFit {
    Rect Box;
    int FontHeight = 0;
};
// A label's box is its screen rectangle, ending at its parent's right edge (the form's for one
// placed on the form), and at least as tall as its text. The text is drawn at its font's screen
// height, or as many pixels smaller (down to kSmallestFontHeight) as it takes to fit the box's
// width: a screen's face may run wider than the layout's measure, and a text that grew past its
// box would run into its neighbour and take the blank between them ("Skill: 2"). A single line
// at its full size gets a box no wider than its text.
LabelFit FitLabel(const TLabel& label, const LayoutScale& scale);
constexpr int kSmallestFontHeight = 6;

// Where a control shows on the screen: a label's fitted box, any other control's rectangle.
Rect ShownBox(const TControl& control, const LayoutScale& scale);

// The control under a point of the form's client area, in screen pixels, whether it takes input
// or not: the topmost shown control whose box holds the point, what a container holds lying
// above it; nullptr over the bare form.
TControl* ControlAt(const TForm& form, Point at, const LayoutScale& scale);
// The control whose hint the pointer at that point should bring up though its window takes no
// mouse input: the control there when it is disabled (itself or by a container) and has a hint.
TControl* DisabledHintAt(const TForm& form, Point at, const LayoutScale& scale);

// How a button or a check box is drawn: its box on the screen, where the line of its caption
// goes and its focus rectangle (the outer edge of the dotted line), these two from the box's top
// left corner.
struct CaptionFit {
    Rect Box;
    Rect Caption;
    Rect Focus;
};
// The blank pixels a focus rectangle keeps from the pixels of the caption it surrounds.
int FocusClearance(const LayoutScale& scale);
// A button draws its caption in its middle and its focus rectangle the backend's inset inside its
// edge. Where the caption's pixels come closer to that rectangle than FocusClearance, the box
// grows about its middle, across or up and down, just as far as they need.
CaptionFit FitButton(const TButton& button, const LayoutScale& scale);
// A check box draws its box at its left edge, centred up and down; its focus rectangle starts
// FocusClearance past that box and surrounds the caption's pixels at FocusClearance, as high as
// the face's tallest and lowest letters need. Caption and rectangle keep off the strips that a
// neighbour laid over the control's edge shares with it, in the middle where they can. Where
// the rectangle does not fit, the box grows to the right, and about its middle up and down.
CaptionFit FitCheckBox(const TCheckBox& box, const LayoutScale& scale);

// The top left corner of a form's window on its first showing, for a window of that outer
// size on a screen with that area: centred on it, or at the form's designed place.
Point FirstPosition(const TForm& form, int width, int height, const Rect& screen, const LayoutScale& scale);

}  // namespace forms
