// The memo peer: a wrapping multi-line editor with a vertical scroll bar over the memo's bytes.
#pragma once

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include "platform/fltk/FltkControl.h"

namespace platform::fltk {

class MemoWidget : public Fl_Text_Editor {
public:
    MemoWidget();
    ~MemoWidget() override;
    Fl_Text_Buffer& Buffer() { return buffer_; }

private:
    Fl_Text_Buffer buffer_;
};

class FltkMemo : public FltkControl {
public:
    FltkMemo(FltkForm& owner, TMemo& memo);
    Fl_Widget& Widget() const override { return *widget_; }
    MemoWidget& Editor() const { return *widget_; }
    // Whether the widget shows the bytes as UTF-8 (else one Windows-1252 character a byte).
    bool ShowsUtf8() const { return utf8_; }

protected:
    void Refresh(Property what) override;
    void ApplyFont() override;

private:
    static void Modified(int pos, int inserted, int deleted, int restyled, const char* text, void* peer);
    void UserEdited();
    TMemo& memo_;
    MemoWidget* widget_;
    bool utf8_ = true;
    bool updating_ = false;
};

}  // namespace platform::fltk
