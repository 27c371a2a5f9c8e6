// Message boxes: text measured for the box's size, the stop icon drawn in code, Enter and Escape press OK.
#include "forms/fltk/FltkMessageBox.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstddef>
#include <string>

#include "forms/fltk/FltkButton.h"

namespace forms::fltk {

namespace {
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 480;
constexpr int kMinWidth = 120;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
// The title bar as desktops draw it: a bold face of 10 to 11 points, and beside the caption the
// window's icon and up to three buttons, which take about this much.
constexpr int kTitleHeight = 14;
constexpr int kTitleFurniture = 100;
// What a desktop adds about a window, its title bar and borders, at most.
constexpr int kFrameRoom = 32;

// The text, drawn as it is: no accelerators, no symbols.
class MessageText : public Fl_Widget {
public:
    MessageText(const MessageWindow& box, const Rect& r) : Fl_Widget(r.Left, r.Top, r.Width, r.Height), box_(box) {}
    void draw() override {
        fl_font(box_.Font().Face, box_.Font().Size);
        fl_color(FL_BLACK);
        const char saved = fl_draw_shortcut;
        fl_draw_shortcut = 0;
        fl_draw(box_.Text().c_str(), x(), y(), w(), h(), FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP, nullptr, 0);
        fl_draw_shortcut = saved;
    }

private:
    const MessageWindow& box_;
};

// The stop icon: a red disc with a dark rim and a white cross.
class StopIcon : public Fl_Widget {
public:
    StopIcon(int x, int y, int size) : Fl_Widget(x, y, size, size) {}
    void draw() override {
        const int s = w();
        fl_color(fl_rgb_color(0x80, 0x00, 0x00));
        fl_pie(x(), y(), s, s, 0, 360);
        fl_color(fl_rgb_color(0xE0, 0x10, 0x10));
        const int rim = std::max(1, s / 16);
        fl_pie(x() + rim, y() + rim, s - 2 * rim, s - 2 * rim, 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, std::max(2, s / 8));
        const int a = s * 10 / 32, b = s - a - 1;
        fl_line(x() + a, y() + a, x() + b, y() + b);
        fl_line(x() + b, y() + a, x() + a, y() + b);
        fl_line_style(0);
    }
};

void Pressed(Fl_Widget*, void* box) { static_cast<MessageWindow*>(box)->hide(); }

// FLTK wraps only at blanks: a word wider than the text may be (a long path in the message)
// would make the box wider than the screen, its end and its button out of sight. Such a word
// is broken where it reaches the width, between characters, as the system's message box does.
std::string WordsBrokenToFit(const std::string& text, const FltkFont& font, int width) {
    fl_font(font.Face, font.Size);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find_first_of(" \n", at);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        std::size_t piece = at;
        for (std::size_t i = at; i < end;) {
            int step = fl_utf8len1(text[i]);
            if (step < 1 || i + static_cast<std::size_t>(step) > end) step = 1;  // a stray byte stands alone
            if (i > piece && fl_width(&text[piece], static_cast<int>(i + step - piece)) > width) {
                out += '\n';
                piece = i;
            }
            out.append(text, i, static_cast<std::size_t>(step));
            i += static_cast<std::size_t>(step);
        }
        if (blank == std::string::npos) break;
        out += text[blank];
        at = blank + 1;
    }
    return out;
}
}  // namespace

MessageWindow::MessageWindow(const std::string& text, const std::string& caption, unsigned flags, const Scale& scale)
    : Fl_Double_Window(1, 1),
      text_(text),
      caption_(caption),
      font_(ResolveFont(FontSpec{}, scale)),
      icon_((flags & MB_ICONSTOP) != 0) {
    const int margin = scale(kMargin), iconSize = icon_ ? scale(kIconSize) : 0;
    const int textLeft = margin + (icon_ ? iconSize + margin : 0);
    const int bw = scale(kButtonWidth), bh = scale(kButtonHeight);
    int tw = 0, th = 0;
    const auto layOut = [&](int wrapWidth) {
        text_ = WordsBrokenToFit(text, font_, wrapWidth);
        MeasurePlain(text_, font_, tw, th, wrapWidth);
    };
    layOut(scale(kMaxTextWidth));
    // A text too tall for the screen at that width (a message naming two long paths) is laid
    // out as wide as the screen allows, so that all of it and OK stay in sight.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_work_area(sx, sy, sw, sh, 0);
    const int frame = scale(kFrameRoom);
    const int widest = sw - frame - textLeft - margin;
    if (std::max(th, iconSize) + 3 * margin + bh > sh - frame && widest > scale(kMaxTextWidth)) layOut(widest);
    const int contentHeight = std::max(th, iconSize);
    textBox_ = {textLeft, margin + (contentHeight - th) / 2, tw, th};
    // At least as wide as its caption needs, as the system sizes its message boxes.
    FontSpec title;
    title.Height = kTitleHeight;
    title.Bold = true;
    int cw = 0, ch = 0;
    MeasurePlain(caption_, ResolveFont(title, scale), cw, ch);
    const int width = std::max({textLeft + tw + margin, bw + 2 * margin, scale(kMinWidth), cw + scale(kTitleFurniture)});
    const int buttonTop = margin + contentHeight + margin;
    size(width, buttonTop + bh + margin);

    begin();
    if (icon_) new StopIcon(margin, margin, iconSize);
    new MessageText(*this, textBox_);
    // Pressed as the forms' buttons are, so that a held space bar's repeats reach no window below.
    ok_ = new PressButton;
    ok_->resize((width - bw) / 2, buttonTop, bw, bh);
    ok_->label("OK");
    ok_->labelfont(font_.Face);
    ok_->labelsize(font_.Size);
    ok_->callback(Pressed, this);
    end();
    label(caption_.c_str());
    callback(Pressed, this);  // the close box answers OK too
    set_modal();
    size_range(w(), h(), w(), h());
}

int MessageWindow::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) {
            hide();
            return 1;
        }
    }
    return Fl_Double_Window::handle(event);
}

void MessageWindow::CentreOver(Fl_Window* over) {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    if (over && over->shown()) {
        Fl::screen_xywh(sx, sy, sw, sh, over->x() + over->w() / 2, over->y() + over->h() / 2);
    } else {
        Fl::screen_xywh(sx, sy, sw, sh, 0);
    }
    int x = sx + (sw - w()) / 2, y = sy + (sh - h()) / 2;
    if (over && over->shown()) {
        x = over->x() + (over->w() - w()) / 2;
        y = over->y() + (over->h() - h()) / 2;
    }
    position(std::clamp(x, sx, std::max(sx, sx + sw - w())), std::clamp(y, sy, std::max(sy, sy + sh - h())));
}

int RunMessageBox(MessageWindow& box, Fl_Window* over, const bool& terminated) {
    box.CentreOver(over);
    box.show();
    box.OkButton().take_focus();
    while (box.shown() && !terminated) Fl::wait();
    box.hide();
    return IDOK;
}

}  // namespace forms::fltk
