// The memo peer: a wrapping multi-line editor with a vertical scroll bar over the memo's bytes.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstddef>
#include <functional>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

// FLTK's text buffer, whose whole text can be written straight into its storage.
class MemoBuffer : public Fl_Text_Buffer {
public:
    // Replaces the whole text as text() does, with length bytes that write puts into the
    // storage it is handed. Throws std::bad_alloc, the text unchanged, when memory is short.
    void Replace(std::size_t length, const std::function<void(char*)>& write);
    // The text as one run of bytes.
    const char* Contiguous();
};

// The text area itself; it has no scroll bars of its own.
class MemoEditor : public Fl_Text_Editor {
public:
    MemoEditor();
    ~MemoEditor() override;
    MemoBuffer& Buffer() { return buffer_; }
    // Replaces the whole text as MemoBuffer::Replace does, shown from its top.
    void Load(std::size_t length, const std::function<void(char*)>& write);
    void draw() override;
    void resize(int x, int y, int w, int h) override;
    // Wraps the lines at the width of the text area.
    void WrapAtWidth();
    // The lines on screen and in the text, for the memo's scroll bar.
    int TopLine() const { return mTopLineNum; }
    int VisibleLines() const { return mNVisibleLines; }
    int Lines() const { return mNBufferLines; }
    Fl_Scrollbar* Bar = nullptr;

private:
    static void BeforeEdit(int pos, int deleted, void* editor);
    static void AfterEdit(int pos, int inserted, int deleted, int restyled, const char* deletedText, void* editor);
    static int JumpToStartOrEnd(int key, Fl_Text_Editor* editor);
    void ShowCaretBelow();
    int CountWrappedLines();
    MemoBuffer buffer_;
    bool wraps_ = false;
    bool loading_ = false;
    int margins_ = 0;
};

// The memo as the classic dialogs have it: a sunken frame around the text and a vertical
// scroll bar that is always there, disabled while the whole text fits.
class MemoWidget : public Fl_Group {
public:
    MemoWidget(bool scrollBar, int barWidth);
    ~MemoWidget() override;
    void resize(int x, int y, int w, int h) override;
    // Wraps the lines at the width of the text area.
    void WrapAtWidth();
    int handle(int event) override;
    MemoEditor& Editor() const { return *editor_; }
    Fl_Scrollbar* Bar() const { return bar_; }
    // Brings the scroll bar in line with the lines on screen; true when it changed.
    bool SyncBar();
    static void RepaintBar(void* memo);

private:
    static void Scrolled(Fl_Widget*, void* memo);
    MemoEditor* editor_;
    Fl_Scrollbar* bar_ = nullptr;
    int barWidth_;
};

class FltkMemo : public FltkControl {
public:
    FltkMemo(FltkForm& owner, TMemo& memo);
    Fl_Widget& Widget() const override { return *widget_; }
    Fl_Widget& FocusWidget() const override { return widget_->Editor(); }
    MemoEditor& Editor() const { return widget_->Editor(); }
    MemoWidget& Memo() const { return *widget_; }
    // Whether the widget shows the bytes as UTF-8 (else one Windows-1252 character a byte).
    bool ShowsUtf8() const { return utf8_; }
    std::string TypedText() override;

protected:
    void Refresh(Property what) override;
    void ApplyFont() override;

private:
    static void Modified(int pos, int inserted, int deleted, int restyled, const char* text, void* peer);
    void UserEdited(int pos, int inserted, const char* deleted);
    TMemo& memo_;
    MemoWidget* widget_;
    bool utf8_ = true;
    bool updating_ = false;
};

}  // namespace forms::fltk
