// Face registration by name (Xft), colours, label escaping, measuring and caption drawing.
#include "forms/fltk/FltkDrawing.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace forms::fltk {

const char* StandInFor(const std::string& face) {
    if (face == "MS Sans Serif" || face == "Arial") return kStandInFace;
    return nullptr;
}

namespace {
// FLTK keeps the name pointers it is given; the style is the name's first character.
Fl_Font FaceIndex(const std::string& face, bool bold) {
    // Keyed by the family after substitution, so "Arial" and "MS Sans Serif" of the same weight
    // share one FLTK font number.
    static std::map<std::pair<std::string, bool>, Fl_Font> faces;
    // A deque, because push_back leaves its existing strings in place and the pointers FLTK holds
    // stay valid; a growing vector would move them.
    static std::deque<std::string> names;
    static Fl_Font next = FL_FREE_FONT;
    const char* standIn = StandInFor(face);
    const std::string family = standIn ? standIn : face;
    auto key = std::make_pair(family, bold);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    // Bold "Arial" is registered as "BLiberation Sans", the plain one with a leading space.
    names.push_back((bold ? "B" : " ") + family);
    Fl::set_font(next, names.back().c_str());
    return faces.emplace(key, next++).first->second;
}
}  // namespace

FltkFont ResolveFont(const FontSpec& font, const Scale& scale) {
    return {FaceIndex(font.Face, font.Bold), scale.Font(font.Height), ToFlColor(font.FontColor)};
}

Fl_Color ToFlColor(Color color) {
    // Each cast keeps the low eight bits: 0x0A246A gives red 0x0A, green 0x24 and blue 0x6A.
    return fl_rgb_color(static_cast<uchar>(color >> 16), static_cast<uchar>(color >> 8),
                        static_cast<uchar>(color));
}

std::string LabelOf(const std::string& caption) {
    std::string label;
    label.reserve(caption.size());
    for (char c : caption) {
        // "a@b" becomes "a@@b". A second pass would double the signs again, so a label must not
        // come back through here.
        if (c == '@') label += '@';
        label += c;
    }
    return label;
}

namespace {
void Measure(const std::string& text, const FltkFont& font, int& width, int& height, int wrapWidth,
             bool asLabel) {
    fl_font(font.Face, font.Size);
    // fl_measure() reads width as the wrap limit, 0 meaning no wrapping, and overwrites it with
    // the measured width.
    width = wrapWidth > 0 ? wrapWidth : 0;
    height = 0;
    if (!text.empty()) {
        const char saved = fl_draw_shortcut;
        fl_draw_shortcut = asLabel ? 1 : 0;
        fl_measure(text.c_str(), width, height, asLabel ? 1 : 0);
        fl_draw_shortcut = saved;
    }
    // Without this an empty text would report its wrap limit as its width.
    if (text.empty()) width = 0;
    // fl_height() is that of the font set above, so even an empty text is one line high.
    if (height < fl_height()) height = fl_height();
}
}  // namespace

void MeasureLabel(const std::string& label, const FltkFont& font, int& width, int& height, int wrapWidth) {
    Measure(label, font, width, height, wrapWidth, true);
}

void MeasurePlain(const std::string& text, const FltkFont& font, int& width, int& height, int wrapWidth) {
    Measure(text, font, width, height, wrapWidth, false);
}

void DrawCaption(const std::string& label, const FltkFont& font, const Rect& box, Fl_Align align,
                 bool enabled) {
    if (label.empty()) return;
    fl_font(font.Face, font.Size);
    const char saved = fl_draw_shortcut;
    fl_draw_shortcut = 1;
    if (enabled) {
        fl_color(font.Color);
        fl_draw(label.c_str(), box.Left, box.Top, box.Width, box.Height, align, nullptr, 1);
    } else {
        // The white copy, one pixel right and down, goes first so that the grey text covers it and
        // leaves only a light edge.
        fl_color(FL_WHITE);
        fl_draw(label.c_str(), box.Left + 1, box.Top + 1, box.Width, box.Height, align, nullptr, 1);
        fl_color(fl_rgb_color(0x80, 0x80, 0x80));
        fl_draw(label.c_str(), box.Left, box.Top, box.Width, box.Height, align, nullptr, 1);
    }
    fl_draw_shortcut = saved;
}

void DrawAtPlaces(const char* label, const FltkFont& font, int x, int y, const CaptionPlaces& places, bool enabled,
                  bool focused) {
    const Rect& caption = places.Caption;
    // The label becomes a std::string here, so it must not be null.
    DrawCaption(label, font, {x + caption.Left, y + caption.Top, caption.Width, caption.Height},
                FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE, enabled);
    const Rect& focus = places.Focus;
    if (focused) DrawFocusRect(x + focus.Left, y + focus.Top, focus.Width, focus.Height);
}

Rect InkOf(const std::string& label, const FltkFont& font) {
    int width = 0, height = 0;
    MeasureLabel(label, font, width, height);
    if (width == 0) return {};
    // Drawn black on white into a picture with room about it for a glyph that reaches out of
    // its cell; every pixel not white is ink, its smoothed edges too.
    const int pad = std::max(2, height / 4), w = width + 2 * pad, h = height + 2 * pad;
    // A label 50 wide and 16 high gets a pad of 4, hence a picture of 58 by 24.
    Fl_Offscreen picture = fl_create_offscreen(w, h);
    uchar* rgb = nullptr;
    {
        fl_begin_offscreen(picture);
        fl_color(FL_WHITE);
        fl_rectf(0, 0, w, h);
        // The font's own colour could be white, which would leave no ink to find.
        FltkFont black = font;
        black.Color = FL_BLACK;
        DrawCaption(label, black, {pad, pad, width, height}, FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE, true);
        // Read while the picture is still the drawing target. Given null, FLTK allocates the
        // buffer, three bytes a pixel, and the caller frees it with delete[].
        rgb = fl_read_image(nullptr, 0, 0, w, h);
        fl_end_offscreen();
    }
    fl_delete_offscreen(picture);
    // Start values beyond the picture, so the first ink pixel replaces all four; right stays -1 if
    // there is none.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; rgb && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uchar* p = rgb + (y * w + x) * 3;
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    delete[] rgb;
    if (right < 0) return {};
    // Back to the box's corner: with a pad of 4, ink from column 3 to 20 gives Left -1 and Width
    // 18. A negative Left means the glyph reaches out of its cell.
    return {left - pad, top - pad, right - left + 1, bottom - top + 1};
}

void DrawFocusRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    fl_color(FL_BLACK);
    // Set after the colour, as FLTK requires on some platforms, and reset below because the style
    // would carry over to later drawing.
    fl_line_style(FL_DOT);
    fl_rect(x, y, w, h);
    fl_line_style(0);
}

}  // namespace forms::fltk
