// Memos: the bytes shown through the memo text conversion, every user edit turned back into bytes, the scroll bar.
#include "forms/fltk/FltkMemo.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "os/Memory.h"
#include "text/TextLines.h"
#include "forms/fltk/FltkForm.h"
#include "forms/fltk/FltkMemoEncoding.h"

namespace forms::fltk {

// The load below takes the place of FLTK 1.3's own text() and wrap count, its buffer's gap and
// its display's line table included; another FLTK may keep them otherwise.
static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION == 3, "the memo's load is written for FLTK 1.3");

// As text() does, but the new text is written once, into storage the system keeps for large texts.
void MemoBuffer::Replace(std::size_t length, const std::function<void(char*)>& write) {
    const std::size_t size = length + static_cast<std::size_t>(mPreferredGapSize);
    char* storage = static_cast<char*>(os::AllocateLargeText(size));
    if (!storage) throw std::bad_alloc();
    write(storage);
    call_predelete_callbacks(0, mLength);
    char* deleted = text();  // the callbacks are handed the old text
    const int deletedLength = mLength;
    std::free(mBuf);
    mBuf = storage;
    mLength = static_cast<int>(length);
    mGapStart = mLength;
    mGapEnd = mLength + mPreferredGapSize;
    update_selections(0, deletedLength, 0);
    call_modify_callbacks(0, deletedLength, mLength, 0, deleted);
    std::free(deleted);
}

const char* MemoBuffer::Contiguous() {
    move_gap(mLength);
    return mBuf;
}

MemoEditor::MemoEditor() : Fl_Text_Editor(0, 0, 1, 1) {
    end();
    buffer(&buffer_);
    buffer_.remove_predelete_callback(buffer_predelete_cb, this);
    buffer_.add_predelete_callback(BeforeEdit, this);
    buffer_.remove_modify_callback(buffer_modified_cb, this);
    buffer_.add_modify_callback(AfterEdit, this);
    scrollbar_width(0);  // the memo's own bar stands at the right instead
    mVScrollBar->clear_visible_focus();
    mHScrollBar->clear_visible_focus();
    box(FL_FLAT_BOX);
    color(FL_WHITE);
    Fl_Text_Editor::resize(x(), y(), w(), h());
    margins_ = w() - text_area.w;  // the frame and the text's margins
    for (int key : {FL_Home, FL_End}) {
        remove_key_binding(key, FL_CTRL);
        add_key_binding(key, FL_CTRL, JumpToStartOrEnd);
    }
}

// FLTK takes Ctrl+End to the line it finds by counting every wrapped line of the text, and
// first brings the old caret into view, which counts the lines between; it already holds the
// count of them all, and the caret's old place is left at once. Ctrl+Home and Ctrl+End thus
// cost the same in a 60 MB roster as in a small one.
int MemoEditor::JumpToStartOrEnd(int key, Fl_Text_Editor* editor) {
    auto& self = static_cast<MemoEditor&>(*editor);
    const bool end = key == FL_End;
    if (!self.mContinuousWrap) return kf_ctrl_move(key, editor);
    if (!self.buffer_.selected()) self.dragPos = self.insert_position();
    self.buffer_.unselect();
    Fl::copy("", 0, 0);
    self.insert_position(end ? self.buffer_.length() : 0);
    self.scroll(end ? self.mNBufferLines : 0, 0);
    return 1;
}

MemoEditor::~MemoEditor() {
    // Detaching with buffer(nullptr) would count it as deleting the whole text and wrap every
    // line of it once more, a second at 60 MB; the buffer goes with the editor, so only its
    // callbacks and the pointer FLTK's own destructor would follow are dropped.
    buffer_.remove_predelete_callback(BeforeEdit, this);
    buffer_.remove_modify_callback(AfterEdit, this);
    mBuffer = nullptr;
}

// FLTK wraps a whole new text by measuring each of its characters through the font, two
// seconds at 60 MB. The field takes a loaded text without FLTK's handling of the edit, counts
// its wrapped lines from widths measured once a character, and is set up as FLTK sets it up
// after a new wrap (wrap_mode()), from the text's top.
void MemoEditor::Load(std::size_t length, const std::function<void(char*)>& write) {
    loading_ = true;
    try {
        buffer_.Replace(length, write);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    mSuppressResync = 0;  // the count BeforeEdit took is for FLTK's handling
    mCursorPreferredXPos = -1;
    mCursorPos = 0;
    mNBufferLines = mContinuousWrap ? CountWrappedLines() : buffer_.count_lines(0, buffer_.length());
    mFirstChar = 0;
    mTopLineNum = 1;
    reset_absolute_top_line_number();
    calc_line_starts(0, mNVisibleLines);
    calc_last_char();
    damage(FL_DAMAGE_EXPOSE);
}

void MemoEditor::AfterEdit(int pos, int inserted, int deleted, int restyled, const char* deletedText, void* editor) {
    if (!static_cast<MemoEditor*>(editor)->loading_) buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
}

// The lines as FLTK's load counts them, a line end or a break each. FLTK adds up the widths of
// a line's characters and breaks it where the sum passes the margin, so a line whose sum stays
// within it is one line whatever the rules for breaking; the others, and a line with a tab
// (whose width depends on where it stands), are counted by FLTK. Xft measures in whole pixels,
// which add up exactly in any order and never shrink the sum: its end is all there is to check.
// Widths of any other kind leave the whole count to FLTK.
int MemoEditor::CountWrappedLines() {
    const int length = buffer_.length();
    const char* const text = buffer_.Contiguous();
    bool whole = !mStyleBuffer;  // styles would change the widths
    const auto measure = [&](const char* character) {
        const double width = measure_proportional_character(character, 0, 0);
        if (!(width >= 0 && width <= 0xFFFF && width == static_cast<int>(width))) whole = false;
        return static_cast<int>(width);
    };
    int ascii[0x80];
    for (int c = 0; c < 0x80; ++c) {
        const char character = static_cast<char>(c);
        ascii[c] = c == '\t' ? -1 : measure(&character);
    }
    std::unordered_map<std::uint32_t, int> others;  // by the character's bytes
    std::uint32_t lastKey = 0;
    int lastWidth = -1;
    struct Character {
        int Width, Bytes;
    };
    const auto other = [&](const char* at, int room) -> Character {
        const int n = fl_utf8len1(*at);
        if (n < 2 || n > 4 || n > room) return {-1, 1};
        std::uint32_t key = 0;
        std::memcpy(&key, at, static_cast<std::size_t>(n));
        if (key != lastKey) {
            auto known = others.find(key);
            if (known == others.end()) known = others.emplace(key, measure(at)).first;
            lastKey = key;
            lastWidth = known->second;
        }
        return {lastWidth, n};
    };
    const double margin = mWrapMarginPix != 0 ? mWrapMarginPix : text_area.w;
    const auto fits = [&](int from, int end) {
        long width = 0;
        for (int p = from; p < end;) {
            const auto lead = static_cast<unsigned char>(text[p]);
            Character c{lead < 0x80 ? ascii[lead] : 0, 1};
            if (lead >= 0x80) c = other(text + p, end - p);
            if (c.Width < 0) return false;
            width += c.Width;
            p += c.Bytes;
        }
        return width <= margin;
    };
    int lines = 0, start = 0;
    for (const char* end; whole && (end = static_cast<const char*>(std::memchr(text + start, '\n', length - start)));) {
        const int stop = static_cast<int>(end - text);
        lines += 1 + (fits(start, stop) ? 0 : count_lines(start, stop, true));
        start = stop + 1;
    }
    if (!whole) lines = start = 0;
    // The rest; FLTK's load counts no line for a text's end without a line end.
    int tail = 0, at = 0, lineStart = 0, lineEnd = 0;
    wrapped_line_counter(&buffer_, start, length, INT_MAX, true, 0, &at, &tail, &lineStart, &lineEnd, false);
    return lines + tail;
}

// Before each edit FLTK counts the wrapped lines of the whole line edited (a roster of one line:
// all of it), and then rewraps to that line's end to match the count. An edit below the field's
// top line does without: the rewrap runs from the line before it until the old line starts on
// screen come back. Elsewhere the line above the field may change, and FLTK's count is kept.
// A whole text replaced (a load, Select All and typing) takes all the lines there are, a count
// FLTK already holds.
void MemoEditor::BeforeEdit(int pos, int deleted, void* editor) {
    auto& self = *static_cast<MemoEditor*>(editor);
    if (self.mContinuousWrap && pos == 0 && deleted == self.buffer_.length()) {
        self.mNLinesDeleted = self.mNBufferLines;
        self.mSuppressResync = 1;
        return;
    }
    const bool onScreen = self.mContinuousWrap && self.mNVisibleLines > 1 && self.mLineStarts[1] >= 0 &&
                          pos >= self.mLineStarts[1] && pos + deleted <= self.mLastChar;
    if (!onScreen) buffer_predelete_cb(pos, deleted, editor);
}

void MemoEditor::draw() {
    Fl_Text_Editor::draw();
    // Every scroll, edit and resize of the text ends in a draw. A bar changed while the window
    // draws is painted on the next turn: damage raised during a draw is dropped with the window's.
    auto* memo = static_cast<MemoWidget*>(parent());
    if (memo && memo->SyncBar()) Fl::add_timeout(0.0, MemoWidget::RepaintBar, memo);
}

void MemoEditor::resize(int X, int Y, int W, int H) {
    if (display_insert_position_hint && X == x() && Y == y() && W == w() && H == h()) ShowCaretBelow();
    // Wrapping "at the bounds" makes every edit count all the lines of the text again (for a
    // scroll bar the memo does not use); wrapping at the same width given in pixels does not.
    // The width is set before the move, so that a new width wraps the text once.
    if (wraps_ && W - margins_ > 0 && mWrapMarginPix != W - margins_) wrap_mode(WRAP_AT_PIXEL, W - margins_);
    Fl_Text_Editor::resize(X, Y, W, H);
}

// FLTK brings a caret at the foot of the field into view by counting lines from the start of
// the caret's whole line, all of a one-line roster at each keystroke; counting from the line
// starts on screen scrolls the same. A caret above the screen is left to FLTK.
void MemoEditor::ShowCaretBelow() {
    if (!mContinuousWrap || mNVisibleLines < 2) return;
    const int from = mLineStarts[mNVisibleLines - 2], caret = insert_position();
    if (from < 0 || caret < mFirstChar) return;
    display_insert_position_hint = 0;
    const int lines = caret > from ? count_lines(from, caret, true) : 0;
    if (lines > 0) scroll_(mTopLineNum + lines, mHorizOffset);
    // FLTK's resize scrolls back to these before it would show the caret.
    mTopLineNumHint = mTopLineNum;
    mHorizOffsetHint = mHorizOffset;
}

void MemoEditor::WrapAtWidth() {
    wraps_ = true;
    wrap_mode(WRAP_AT_BOUNDS, 0);  // until the memo has its size
}

MemoWidget::MemoWidget(bool scrollBar, int barWidth)
    : Fl_Group(0, 0, 1, 1), editor_(new MemoEditor), barWidth_(scrollBar ? barWidth : 0) {
    if (scrollBar) {
        bar_ = new Fl_Scrollbar(0, 0, 1, 1);
        bar_->type(FL_VERTICAL);
        bar_->clear_visible_focus();
        bar_->callback(Scrolled, this);
        bar_->linesize(1);
    }
    end();
    resizable(nullptr);
    box(FL_DOWN_BOX);
    color(FL_WHITE);
}

MemoWidget::~MemoWidget() { Fl::remove_timeout(RepaintBar, this); }

void MemoWidget::RepaintBar(void* memo) {
    if (Fl_Scrollbar* bar = static_cast<MemoWidget*>(memo)->bar_) bar->redraw();
}

void MemoWidget::resize(int X, int Y, int W, int H) {
    Fl_Widget::resize(X, Y, W, H);
    const int dx = Fl::box_dx(box()), dy = Fl::box_dy(box());
    const int innerW = W - Fl::box_dw(box()), innerH = H - Fl::box_dh(box());
    editor_->resize(X + dx, Y + dy, innerW - barWidth_, innerH);
    if (bar_) bar_->resize(X + dx + innerW - barWidth_, Y + dy, barWidth_, innerH);
    SyncBar();
}

int MemoWidget::handle(int event) {
    if (event == FL_MOUSEWHEEL && bar_ && bar_->active()) return bar_->handle(event);
    return Fl_Group::handle(event);
}

bool MemoWidget::SyncBar() {
    if (!bar_) return false;
    const int visible = editor_->VisibleLines(), lines = editor_->Lines() + 1;
    const double before = bar_->value();
    const float size = bar_->slider_size();
    const bool active = bar_->active();
    if (lines <= visible) {
        bar_->value(1, 1, 1, 1);
        bar_->deactivate();
    } else {
        bar_->activate();
        bar_->value(editor_->TopLine(), visible, 1, lines);
    }
    return bar_->value() != before || bar_->slider_size() != size || bar_->active() != active;
}

void MemoWidget::Scrolled(Fl_Widget*, void* memo) {
    auto& self = *static_cast<MemoWidget*>(memo);
    self.editor_->scroll(static_cast<int>(self.bar_->value()), 0);
}

FltkMemo::FltkMemo(FltkForm& owner, TMemo& memo)
    : FltkControl(owner, memo), memo_(memo), widget_(new MemoWidget(memo.VerticalScrollBar, owner.GetScale()(16))) {
    if (memo.WordWrap) Editor().WrapAtWidth();
    Editor().Buffer().add_modify_callback(Modified, this);
}

void FltkMemo::Modified(int pos, int inserted, int deleted, int, const char* deletedText, void* peer) {
    auto& self = *static_cast<FltkMemo*>(peer);
    if (self.updating_ || (inserted == 0 && deleted == 0)) return;
    self.UserEdited(pos, inserted, deleted > 0 ? deletedText : nullptr);
}

// The buffer is turned into bytes only when the program reads the text (to save it), never
// per keystroke. A refused edit is undone in the widget: it may hold the only copy of the text.
void FltkMemo::UserEdited(int pos, int inserted, const char* deleted) {
    if (memo_.UserTyped(Editor().Buffer().length() == 0)) return;
    updating_ = true;
    if (inserted > 0) Editor().Buffer().remove(pos, pos + inserted);
    if (deleted != nullptr) Editor().Buffer().insert(pos, deleted);
    updating_ = false;
}

std::string FltkMemo::TypedText() {
    char* shown = Editor().Buffer().text();
    MemoBytes bytes = BytesOfShown(shown, utf8_);
    std::free(shown);
    memo_.SetUnencodableCharacter(bytes.Unencodable);
    return std::move(bytes.Bytes);
}

void FltkMemo::ApplyFont() {
    Editor().textfont(Font().Face);
    Editor().textsize(Font().Size);
    Editor().textcolor(Font().Color);
}

void FltkMemo::Refresh(Property what) {
    if (what != Property::Text || updating_) return;
    const std::string& bytes = memo_.Text();
    utf8_ = memo_.ShownAsUtf8() && text::IsValidUtf8(bytes);
    const ShownSize size = MeasureShown(bytes, utf8_);
    updating_ = true;
    try {
        Editor().Load(size.Length, [&](char* shown) { WriteShown(bytes, utf8_, shown); });
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
    if (!bytes.empty() && size.ComesBack) memo_.HandTextToPeer();
    Editor().insert_position(0);
    Editor().scroll(0, 0);
    widget_->SyncBar();
}

}  // namespace forms::fltk
