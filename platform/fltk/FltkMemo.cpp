// Memos: the bytes shown through the memo text conversion, and every user edit turned back into bytes.
#include "platform/fltk/FltkMemo.h"

#include <FL/Fl_Scrollbar.H>

#include <cstdlib>

#include "platform/TextLines.h"
#include "platform/fltk/FltkForm.h"
#include "platform/fltk/FltkMemoText.h"

namespace platform::fltk {

MemoWidget::MemoWidget() : Fl_Text_Editor(0, 0, 1, 1) {
    buffer(&buffer_);
    // The scroll bars are part of the memo, never a stop of the focus chain.
    mVScrollBar->clear_visible_focus();
    mHScrollBar->clear_visible_focus();
}

// The buffer is a member and dies before the base class destructor runs, so it is detached here;
// otherwise the base would reach into a destroyed buffer.
MemoWidget::~MemoWidget() { buffer(nullptr); }

FltkMemo::FltkMemo(FltkForm& owner, TMemo& memo)
    : FltkControl(owner, memo), memo_(memo), widget_(new MemoWidget) {
    // An FLTK group makes itself current when constructed; without this, widgets created next
    // would become the memo's children.
    widget_->end();
    widget_->box(FL_DOWN_BOX);
    widget_->color(FL_WHITE);
    widget_->scrollbar_align(FL_ALIGN_RIGHT);
    widget_->scrollbar_width(memo.VerticalScrollBar ? owner.GetScale()(16) : 0);
    if (memo.WordWrap) widget_->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    widget_->Buffer().add_modify_callback(Modified, this);
}

void FltkMemo::Modified(int, int inserted, int deleted, int, const char*, void* peer) {
    auto& self = *static_cast<FltkMemo*>(peer);
    // Selection changes also arrive here, with both counts zero, and Refresh's own text
    // replacement arrives with updating_ set; neither is an edit.
    if (self.updating_ || (inserted == 0 && deleted == 0)) return;
    self.UserEdited();
}

void FltkMemo::UserEdited() {
    char* shown = widget_->Buffer().text();
    MemoBytes bytes = BytesOfShown(shown, utf8_);
    std::free(shown);
    memo_.SetUnencodableCharacter(bytes.Unencodable);
    // While set, a Refresh coming back from UserType returns at once, so an accepted edit keeps
    // its cursor and scroll position.
    updating_ = true;
    const bool taken = memo_.UserType(bytes.Bytes);
    updating_ = false;
    // A refused edit is undone by showing the memo's text again, which works only once updating_
    // is cleared.
    if (!taken) Refresh(Property::Text);
}

void FltkMemo::ApplyFont() {
    widget_->textfont(Font().Face);
    widget_->textsize(Font().Size);
    widget_->textcolor(Font().Color);
}

void FltkMemo::Refresh(Property what) {
    if (what != Property::Text || updating_) return;
    const std::string& bytes = memo_.Text();
    // Kept for UserEdited, which must convert back the same way; invalid UTF-8 turns it off even
    // if the memo asks for it.
    utf8_ = memo_.ShownAsUtf8() && IsValidUtf8(bytes);
    updating_ = true;
    widget_->Buffer().text(ShownText(bytes, utf8_).c_str());
    updating_ = false;
    widget_->insert_position(0);
    widget_->scroll(0, 0);
}

}  // namespace platform::fltk
