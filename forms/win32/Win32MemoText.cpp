// The memo's own window class. The system's multi-line EDIT shapes every line of a text when it is
// set, which takes seconds for a megabyte under wine; this field gives the text model a width
// table, draws only the lines in view and relays keys, the mouse and the clipboard.
#include "forms/win32/Win32MemoText.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/MemoModel.h"
#include "forms/win32/Win32MemoAccessible.h"
#include "text/TextLines.h"

namespace forms::win32 {

// A multi-line text field as a window class of its own. MemoProcedure creates a Memo at
// WM_NCCREATE, keeps it in the window's extra bytes and deletes it at WM_NCDESTROY; messages in
// between reach Handle through the installed guard. The model holds text, caret, selection and
// line layout, while Memo holds the view: font, top line, focus, drag and scroll bar. User edits
// end in Edited, which refreshes the view and tells the parent; caret moves end in Moved. Metrics
// have to be set before lines are laid out.
const char kMemoClass[] = "KestrixMemo";

namespace {

// Pixels between the client edge and the text. Painting, hit testing and caret placement all count
// it in, so they have to change together.
constexpr int kMargin = 1;
// While a drag is held above or below the field, it scrolls a line this often.
constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragScrollMs = 50;

// The model works in byte offsets and laid-out line numbers, this class in client pixels and rows;
// HitTest and PlaceCaret translate between them. Whatever changes the number of lines has to be
// followed by Laid, or top_ may point past the last line.
class Memo {
public:
    explicit Memo(HWND hwnd) : hwnd_(hwnd) {
        CPINFO info{};
        // True where the ANSI code page has characters of more than one byte; otherwise lead bytes
        // are not looked for at all.
        dbcs_ = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
        model_.ReadOnly = ReadOnly();
        Measure();
    }

    std::string Text() const { return model_.Text(); }
    bool TextIs(const std::string& text) const { return model_.TextIs(text); }

    // For text set by the program: the view returns to the first line and no EN_CHANGE is sent. A
    // pending lead byte is dropped, so it cannot join with the next byte typed into the new text.
    void SetText(const std::string& text) {
        model_.SetText(text);
        top_ = 0;
        lead_ = 0;
        Laid();
        InvalidateRect(hwnd_, nullptr, FALSE);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    using Move = MemoModel::Move;

    int PairWidth(const char* pair) {
        // The lead byte goes above the trail byte, so 0x82 0xA0 gives the key 0x82A0. The unsigned
        // casts keep bytes from 0x80 up from being sign-extended.
        const auto key = static_cast<unsigned>(static_cast<unsigned char>(pair[0])) << 8 |
                         static_cast<unsigned char>(pair[1]);
        auto found = pairs_.find(key);
        if (found != pairs_.end()) return found->second;
        HDC dc = GetDC(hwnd_);
        HGDIOBJ before = SelectObject(dc, font_);
        SIZE size{};
        GetTextExtentPoint32A(dc, pair, 2, &size);
        SelectObject(dc, before);
        ReleaseDC(hwnd_, dc);
        // Each pair is measured once per font, since measuring needs a device context every time.
        pairs_.emplace(key, static_cast<int>(size.cx));
        return static_cast<int>(size.cx);
    }

    // Gives the model the widths of the current font. Without a font it measures the system font,
    // which Paint also falls back to, so that layout and drawing agree.
    void Measure() {
        HDC dc = GetDC(hwnd_);
        HGDIOBJ before = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        MemoModel::Metrics widths;
        INT measured[256];
        if (GetCharWidth32A(dc, 0, 255, measured)) {
            std::copy(std::begin(measured), std::end(measured), widths.Widths.begin());
        } else {
            // Without a width table every byte counts as average width, so that lines can still be
            // laid out.
            widths.Widths.fill(static_cast<int>(metrics.tmAveCharWidth));
        }
        SelectObject(dc, before);
        ReleaseDC(hwnd_, dc);
        // At least 1, because Rows and HitTest divide by it.
        lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
        widths.Tab = 8 * static_cast<int>(metrics.tmAveCharWidth);  // stops every 8 average characters
        widths.Average = static_cast<int>(metrics.tmAveCharWidth);
        if (dbcs_) {
            widths.LeadByte = [](unsigned char c) { return IsDBCSLeadByte(c) != FALSE; };
            // The callback captures this and is handed to a model that is a member of the same
            // object, so a Memo must not be copied or moved.
            widths.PairWidth = [this](const char* pair) { return PairWidth(pair); };
        }
        // The cached pairs belong to the previous font. They go before the model gets its new
        // metrics, so that the callback cannot answer with an old width.
        pairs_.clear();
        model_.SetMetrics(std::move(widths));
    }

    RECT Client() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        return r;
    }
    // Whole lines that fit, the partly visible one not counted: a client height of 100 with lines
    // of 13 gives 99 / 13 = 7. It is at least 1, so paging moves even in a tiny field.
    int Rows() const {
        const RECT r = Client();
        return std::max(1, (static_cast<int>(r.bottom) - kMargin) / lineHeight_);
    }
    int LineCount() const { return static_cast<int>(model_.LineCount()); }

    // The width or the style changed: lines are laid out again for the client area.
    void Relayout() {
        const bool wrap = !(GetWindowLongA(hwnd_, GWL_STYLE) & ES_AUTOHSCROLL);
        // The margin is taken off on both sides, so a client width of 200 leaves 198 for the text.
        model_.SetLayout(wrap, static_cast<int>(Client().right) - 2 * kMargin);
        Laid();
    }
    // After the model laid its lines out anew.
    void Laid() {
        ClampTop();
        UpdateScrollBar();
    }

    std::size_t HitTest(int x, int y) const {
        int row = (y - kMargin) / lineHeight_;
        // Division rounds towards zero, so with lines of 13 a y of -5 would give -6 / 13 = 0, the
        // top row. Points above the text need row -1 to reach the line before it.
        if (y < kMargin) row = -1;
        // Points above the first line or below the last one count as being in it.
        const long line = std::clamp<long>(static_cast<long>(top_) + row, 0, LineCount() - 1);
        return model_.OffsetAt(static_cast<std::size_t>(line), x - kMargin);
    }

    // The last page stays full: 20 lines in 7 rows allow a top of at most 13. A text shorter than
    // the field keeps top at 0.
    void ClampTop() { top_ = std::clamp(top_, 0, std::max(0, LineCount() - Rows())); }
    // Only when the bar would change: setting it redraws it, which costs a keystroke under wine
    // four times what the keystroke's own drawing does.
    void UpdateScrollBar() {
        if (!(GetWindowLongA(hwnd_, GWL_STYLE) & WS_VSCROLL)) return;
        // The range ends at the last line, not at the line count. Windows lets the thumb go to
        // Last - Page + 1, so 20 lines and 7 rows give 19 - 7 + 1 = 13, the same limit as in
        // ClampTop.
        const Bar bar{LineCount() - 1, Rows(), top_};
        if (bar.Last == bar_.Last && bar.Page == bar_.Page && bar.Top == bar_.Top) return;
        bar_ = bar;
        // SIF_DISABLENOSCROLL greys the bar when everything fits. Hiding it would widen the client
        // area and so change where lines wrap.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                        bar.Last, static_cast<UINT>(bar.Page), bar.Top, 0};
        SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    }
    // Takes any line number and clamps it, so callers may pass top_ - 1 at the start or
    // LineCount() for the end. If the clamped top is the old one, nothing is redrawn.
    void ScrollTo(int top) {
        const int before = top_;
        top_ = top;
        ClampTop();
        if (top_ == before) return;
        UpdateScrollBar();
        InvalidateRect(hwnd_, nullptr, FALSE);
        PlaceCaret();
    }
    void EnsureCaretVisible() {
        const int line = static_cast<int>(model_.LineOf(model_.Caret()));
        if (line < top_) {
            ScrollTo(line);
        } else if (line >= top_ + Rows()) {
            ScrollTo(line - Rows() + 1);
        }
    }
    void PlaceCaret() {
        // The system caret exists only between WM_SETFOCUS and WM_KILLFOCUS, and a thread has just
        // one, so without focus this would move another window's.
        if (!focused_) return;
        const std::size_t line = model_.LineOf(model_.Caret());
        const int y = kMargin + (static_cast<int>(line) - top_) * lineHeight_;
        SetCaretPos(kMargin + model_.XOf(line, model_.Caret()), y);
    }

    // After the caret or the selection moved: the view follows the caret.
    void Moved(bool hadSelection) {
        // A caret that moves without a selection before or after changes no painted pixel. Callers
        // therefore note hadSelection before they touch the model.
        if (hadSelection || model_.Anchor() != model_.Caret()) InvalidateRect(hwnd_, nullptr, FALSE);
        EnsureCaretVisible();
        PlaceCaret();
    }
    void Select(std::size_t caret, bool extend) {
        const bool hadSelection = model_.Anchor() != model_.Caret();
        model_.Select(caret, extend);
        Moved(hadSelection);
    }
    void MoveCaret(Move move, bool extend) {
        const bool hadSelection = model_.Anchor() != model_.Caret();
        // The page keys scroll the view first and then move the caret by as many rows, so it keeps
        // its place on the screen. Near either end the view stops but the caret still moves.
        if (move == Move::PageUp) ScrollTo(top_ - Rows());
        if (move == Move::PageDown) ScrollTo(top_ + Rows());
        model_.MoveCaret(move, extend, static_cast<std::size_t>(Rows()));
        Moved(hadSelection);
    }
    // After an edit by the user: the view, then EN_CHANGE.
    void Edited(bool changed) {
        if (!changed) return;
        // The line count may have changed, so top_ is put right before the caret is looked for.
        // EN_CHANGE comes last, when the field is consistent, because the parent's handler may
        // call back into it.
        Laid();
        InvalidateRect(hwnd_, nullptr, FALSE);
        EnsureCaretVisible();
        PlaceCaret();
        Notify(EN_CHANGE);
    }
    bool ReadOnly() const { return (GetWindowLongA(hwnd_, GWL_STYLE) & ES_READONLY) != 0; }

    void Copy() {
        const std::string selected = model_.Selected();
        // With nothing selected the clipboard keeps what it had.
        if (selected.empty() || !OpenClipboard(hwnd_)) return;
        EmptyClipboard();
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, selected.size() + 1)) {
            char* bytes = static_cast<char*>(GlobalLock(memory));
            std::copy(selected.begin(), selected.end(), bytes);
            bytes[selected.size()] = '\0';
            GlobalUnlock(memory);
            // Once SetClipboardData succeeds the memory belongs to the system; only a refused
            // block is still ours to free.
            if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
        }
        CloseClipboard();
    }
    void Cut() {
        if (ReadOnly() || !HasSelection()) return;
        Copy();
        Edited(model_.Delete());
    }
    void Paste() {
        if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(hwnd_)) return;
        std::string pasted;
        if (HANDLE memory = GetClipboardData(CF_TEXT)) {
            if (const char* bytes = static_cast<const char*>(GlobalLock(memory))) {
                // Copied up to the first null byte while the block is locked, since the memory is
                // the clipboard's and may not be used after CloseClipboard.
                pasted = bytes;
                GlobalUnlock(memory);
            }
        }
        CloseClipboard();
        // Line ends as a loaded file has them, since the field breaks lines only at CR LF.
        const std::string text = text::NormaliseLineEnds(pasted).Text;
        // The limit is checked on the normalised text, which can be longer than what was on the
        // clipboard: "a", LF, "b" grows from 3 bytes to 4 with CR LF.
        if (Fits(text.size())) Edited(model_.Insert(text));
    }
    // Whether the text with these bytes in place of the selection stays within the limit; the
    // parent hears of a refusal.
    bool Fits(std::size_t inserted) {
        const std::size_t kept = model_.Size() - (model_.SelectionEnd() - model_.SelectionStart());
        // Compared by subtraction, because a sum could wrap around when the limit is the largest
        // size_t. With a limit of 10, a text of 9 and 2 of them selected, 7 are kept, so 3 more
        // fit and 4 are refused.
        if (inserted <= limit_ && kept <= limit_ - inserted) return true;
        Notify(EN_MAXTEXT);
        return false;
    }
    void Notify(int code) {
        // The message an EDIT control sends: id in the low word, code in the high word.
        // SendMessage waits, so the parent has handled it before the edit returns.
        SendMessageA(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), code), reinterpret_cast<LPARAM>(hwnd_));
    }
    bool HasSelection() const { return model_.Anchor() != model_.Caret(); }
    void SelectAll() {
        const bool hadSelection = HasSelection();
        model_.SelectRange(0, model_.Size());
        Moved(hadSelection);
    }
    // The edit menu at a point of the screen, its items greyed where they do not apply.
    void ContextMenu(POINT at) {
        enum { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };
        const bool editable = !ReadOnly(), selection = HasSelection();
        const auto state = [](bool on) { return MF_STRING | (on ? MF_ENABLED : MF_GRAYED); };
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, state(editable && model_.CanUndo()), kUndo, "&Undo");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, state(editable && selection), kCut, "Cu&t");
        AppendMenuA(menu, state(selection), kCopy, "&Copy");
        AppendMenuA(menu, state(editable && IsClipboardFormatAvailable(CF_TEXT)), kPaste, "&Paste");
        AppendMenuA(menu, state(editable && selection), kDelete, "&Delete");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        // Select All is greyed when it would change nothing: on an empty text or with everything
        // already selected.
        const bool all = model_.SelectionStart() == 0 && model_.SelectionEnd() == model_.Size();
        AppendMenuA(menu, state(model_.Size() > 0 && !all), kSelectAll, "Select &All");
        if (at.x == -1 && at.y == -1) {  // from the keyboard: at the caret
            at = {kMargin, kMargin};
            GetCaretPos(&at);
            ClientToScreen(hwnd_, &at);
        }
        // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND to this
        // window. It is 0 when the menu is dismissed, which ends in the default case.
        const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd_, nullptr);
        DestroyMenu(menu);
        switch (chosen) {
            case kUndo: return Edited(model_.Undo());
            case kCut: return Cut();
            case kCopy: return Copy();
            case kPaste: return Paste();
            case kDelete: return Edited(model_.Delete());
            case kSelectAll: return SelectAll();
            default: return;
        }
    }
    // The selection follows the pointer; held outside the field, the drag scrolls it on by the
    // timer, as the system's edit field does, until the pointer comes back or the button goes up.
    void Drag(POINT at) {
        dragAt_ = at;
        const bool above = at.y < 0, below = at.y > static_cast<int>(Client().bottom);
        if (above) ScrollTo(top_ - 1);
        if (below) ScrollTo(top_ + 1);
        // The hit test comes after the scrolling, so the selection reaches into the line that has
        // just come into view.
        Select(HitTest(at.x, at.y), true);
        if (above || below) {
            // Setting a timer with an id already in use restarts it, so repeated calls do not pile
            // up timers.
            SetTimer(hwnd_, kDragTimer, kDragScrollMs, nullptr);
        } else {
            KillTimer(hwnd_, kDragTimer);
        }
    }
    void Wheel(int delta) {
        // Stays at 3 if the system setting cannot be read.
        UINT perNotch = 3;
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
        const int lines = perNotch == WHEEL_PAGESCROLL ? Rows() : static_cast<int>(std::min<UINT>(perNotch, 50));
        if (lines == 0) return;
        // Fine deltas from a touchpad add up until they make a line.
        wheel_ += delta;
        // With 3 lines per notch, a delta of 120 gives 3 lines and no rest. A delta of 30 gives 90
        // / 120 = 0 and waits; a second one makes 180 / 120 = 1 line, which uses up 40 and leaves
        // 20.
        const int step = wheel_ * lines / WHEEL_DELTA;
        if (step == 0) return;
        wheel_ -= step * WHEEL_DELTA / lines;
        // A positive delta means the wheel was turned away from the user, which moves towards the
        // start of the text.
        ScrollTo(top_ - step);
    }

    // Handles navigation, Delete and the Shift or Ctrl combinations of Insert and Delete.
    // Backspace, Enter and the Ctrl+letter commands arrive as characters and are handled in Char,
    // so adding them here would run them twice.
    void KeyDown(WPARAM key) {
        const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
        switch (key) {
            case VK_LEFT: return MoveCaret(control ? Move::WordLeft : Move::Left, shift);
            case VK_RIGHT: return MoveCaret(control ? Move::WordRight : Move::Right, shift);
            case VK_UP: return MoveCaret(Move::Up, shift);
            case VK_DOWN: return MoveCaret(Move::Down, shift);
            case VK_PRIOR: return MoveCaret(Move::PageUp, shift);
            case VK_NEXT: return MoveCaret(Move::PageDown, shift);
            case VK_HOME: return MoveCaret(control ? Move::TextStart : Move::LineStart, shift);
            case VK_END: return MoveCaret(control ? Move::TextEnd : Move::LineEnd, shift);
            case VK_DELETE:
                if (shift) return Cut();
                return Edited(model_.Delete());
            case VK_INSERT:
                if (control) return Copy();
                if (shift) return Paste();
                return;
            default:
                return;
        }
    }

    void Char(WPARAM code) {
        const auto c = static_cast<unsigned char>(code);
        // A double-byte character arrives as two WM_CHAR messages. The second byte is taken
        // whatever its value, so this test has to stand before the control codes.
        if (lead_) {
            const char pair[2] = {static_cast<char>(lead_), static_cast<char>(c)};
            lead_ = 0;
            // The pair is checked and typed as one, so the limit never lets half a character in.
            if (Fits(2)) Edited(model_.Type(std::string_view(pair, 2)));
            return;
        }
        switch (c) {
            case 0x01: return SelectAll();                     // Ctrl+A
            case 0x03: return Copy();                          // Ctrl+C
            case 0x16: return Paste();                         // Ctrl+V
            case 0x18: return Cut();                           // Ctrl+X
            case 0x1A: return Edited(model_.Undo());           // Ctrl+Z
            case '\b': return Edited(model_.Backspace());
            case '\r':
                // A line end is two bytes in the text and counts as two against the limit.
                if (Fits(2)) Edited(model_.Type("\r\n"));
                return;
            default: break;
        }
        // The remaining control characters are dropped, Tab among them: a tab gets into the text
        // by pasting or from the program, not by typing.
        if (c < 0x20 || c == 0x7F) return;
        if (dbcs_ && IsDBCSLeadByte(c)) {
            lead_ = c;
            return;
        }
        const char one = static_cast<char>(c);
        if (Fits(1)) Edited(model_.Type(std::string_view(&one, 1)));
    }

    // Draws the whole field into a bitmap and copies it to the window in one step, so no
    // half-drawn state is seen. Only the lines in view are asked of the model.
    void Paint() {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(hwnd_, &paint);
        const RECT client = Client();
        HDC dc = CreateCompatibleDC(target);
        // At least one pixel each way, because a bitmap cannot be made for an empty client area.
        HBITMAP canvas = CreateCompatibleBitmap(target, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
        HGDIOBJ oldBitmap = SelectObject(dc, canvas);
        HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
        const bool enabled = IsWindowEnabled(hwnd_);
        FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
        const std::size_t from = model_.SelectionStart(), to = model_.SelectionEnd();
        // A selection is shown only with the focus, which is why gaining and losing it repaint the
        // field.
        const bool showSelection = focused_ && from != to;
        const int width = static_cast<int>(client.right) - kMargin;
        // One line more than Rows, for the one cut off at the bottom edge.
        const std::size_t last = std::min(model_.LineCount(), static_cast<std::size_t>(top_ + Rows() + 1));
        std::string run;
        for (std::size_t k = static_cast<std::size_t>(top_); k < last; ++k) {
            const int y = kMargin + (static_cast<int>(k) - top_) * lineHeight_;
            const MemoModel::Line line = model_.LineAt(k);
            // Counted from the start of the text, without the margin: the width of a tab depends
            // on this position, so it has to be measured as in the layout.
            int x = 0;
            std::size_t pos = line.Start;
            // Up to the field's right edge, so that a paint costs what it draws.
            while (pos < line.End && x < width) {
                const bool selected = showSelection && pos >= from && pos < to;
                // A tab is not sent to ExtTextOut, which does not expand tabs; it is a gap that is
                // filled only when selected.
                if (model_.Byte(pos) == '\t') {
                    const int w = model_.Width(pos, x);
                    if (selected) {
                        RECT gap{kMargin + x, y, kMargin + x + w, y + lineHeight_};
                        FillRect(dc, &gap, GetSysColorBrush(COLOR_HIGHLIGHT));
                    }
                    x += w;
                    ++pos;
                    continue;
                }
                // A run of one colour up to the next tab, taken out of the text a character at a time.
                std::size_t stop = line.End;
                // The run also ends where the selection begins or ends. For a line from 0 to 10
                // with 3 to 6 selected, the stops are 3, 6 and 10; a selection reaching past the
                // line is cut to its end.
                if (showSelection) stop = std::min(stop, pos < from ? from : pos < to ? to : line.End);
                run.clear();
                int w = 0;
                while (pos < stop && model_.Byte(pos) != '\t' && x + w < width) {
                    w += model_.Width(pos, x + w);
                    // Both bytes of a pair go into the same run, and the bound at the line's end
                    // keeps a character from reading into the next line.
                    for (const std::size_t next = std::min(model_.Next(pos), line.End); pos < next; ++pos) {
                        run += model_.Byte(pos);
                    }
                }
                RECT box{kMargin + x, y, kMargin + x + w, y + lineHeight_};
                SetBkMode(dc, selected ? OPAQUE : TRANSPARENT);
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                ExtTextOutA(dc, kMargin + x, y, selected ? ETO_OPAQUE : 0, &box, run.data(), static_cast<UINT>(run.size()),
                            nullptr);
                x += w;
            }
        }
        BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // The old objects go back first, since a bitmap still selected into a device context
        // cannot be deleted.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(canvas);
        DeleteDC(dc);
        EndPaint(hwnd_, &paint);
    }

    void VerticalScroll(int request) {
        switch (request) {
            case SB_LINEUP: return ScrollTo(top_ - 1);
            case SB_LINEDOWN: return ScrollTo(top_ + 1);
            case SB_PAGEUP: return ScrollTo(top_ - Rows());
            case SB_PAGEDOWN: return ScrollTo(top_ + Rows());
            case SB_TOP: return ScrollTo(0);
            case SB_BOTTOM: return ScrollTo(LineCount());
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: {
                SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
                GetScrollInfo(hwnd_, SB_VERT, &info);
                return ScrollTo(info.nTrackPos);
            }
            default: return;
        }
    }

    HWND hwnd_;
    // Not owned: set by WM_SETFONT and never deleted here. Null stands for the system font.
    HFONT font_ = nullptr;
    MemoModel model_;
    // Widths of double-byte characters in the current font, by lead and trail byte.
    std::unordered_map<unsigned, int> pairs_;
    int lineHeight_ = 13;
    bool dbcs_ = false;
    // The first line in view, counted in laid-out lines, so a wrapped paragraph counts once for
    // each of its rows.
    int top_ = 0;
    bool focused_ = false, dragging_ = false;
    POINT dragAt_{0, 0};  // where the pointer was last seen in a drag, in client pixels
    // A lead byte waiting for its second half, or 0 for none.
    unsigned char lead_ = 0;
    int wheel_ = 0;  // wheel delta not yet turned into lines
    struct Bar {
        // No real state has -1 as its last line and page, so the first update always reaches the
        // bar.
        int Last = -1, Page = -1, Top = -1;
    } bar_;  // what the scroll bar was last given
    // The largest size_t stands for no limit.
    std::size_t limit_ = static_cast<std::size_t>(-1);
};

LRESULT Memo::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            // Measured before the layout, which needs the new widths and, through Rows, the new
            // line height.
            Measure();
            Relayout();
            if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SIZE:
            Relayout();
            InvalidateRect(hwnd_, nullptr, FALSE);
            PlaceCaret();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS:
            focused_ = true;
            // Created, placed and then shown, so that the caret does not appear at an old position
            // first.
            CreateCaret(hwnd_, nullptr, 1, lineHeight_);
            PlaceCaret();
            ShowCaret(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            DestroyCaret();
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE: {
            // Enter makes a new line; Tab and Escape stay with the dialog manager.
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            // The dialog manager may also ask without a message; lParam is then null and the
            // answer leaves Enter out.
            const bool enter = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
            return DLGC_WANTCHARS | DLGC_WANTARROWS | (enter ? DLGC_WANTMESSAGE : 0);
        }
        case WM_KEYDOWN:
            KeyDown(wParam);
            return 0;
        case WM_CHAR:
            Char(wParam);
            return 0;
        case WM_LBUTTONDOWN: {
            // Focus comes first, because Select places the caret and that works only once
            // WM_SETFOCUS has created it.
            SetFocus(hwnd_);
            const bool shift = (wParam & MK_SHIFT) != 0;
            // The words are signed: a position left of or above the field comes as a large
            // unsigned value, 0xFFFB for -5.
            Select(HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))), shift);
            SetCapture(hwnd_);
            dragging_ = true;
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) Drag({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_TIMER:
            // Repeats the drag at the last known position, since a pointer that rests outside the
            // field sends no WM_MOUSEMOVE.
            if (wParam == kDragTimer && dragging_) Drag(dragAt_);
            return 0;
        case WM_LBUTTONUP:
            // Releasing the capture brings WM_CAPTURECHANGED, which ends the drag. It ends the
            // same way when another window takes the capture.
            if (dragging_) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            dragging_ = false;
            KillTimer(hwnd_, kDragTimer);
            return 0;
        case WM_LBUTTONDBLCLK: {
            const bool hadSelection = model_.Anchor() != model_.Caret();
            model_.SelectWord(HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
            Moved(hadSelection);
            return 0;
        }
        case WM_MOUSEWHEEL:
            Wheel(static_cast<short>(HIWORD(wParam)));
            return 0;
        case WM_CONTEXTMENU:
            ContextMenu({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT:
            Cut();
            return 0;
        case WM_PASTE:
            if (!ReadOnly()) Paste();
            return 0;
        case WM_CLEAR:
            if (!ReadOnly()) Edited(model_.Delete());
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            Edited(model_.Undo());
            return TRUE;
        case EM_CANUNDO:
            return model_.CanUndo() && !ReadOnly();
        case EM_SETLIMITTEXT:
            // A limit of 0 lifts it, as with the system's EDIT.
            limit_ = wParam ? static_cast<std::size_t>(wParam) : static_cast<std::size_t>(-1);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(std::min<std::size_t>(limit_, 0x7FFFFFFF));
        case WM_VSCROLL:
            VerticalScroll(LOWORD(wParam));
            return 0;
        case WM_GETOBJECT:
            return AnswerGetObject(hwnd_, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(model_.Size());
        case WM_GETTEXT: {
            if (wParam == 0) return 0;
            // The size in wParam includes the null: a buffer of 5 for a text of 10 bytes gets 4
            // bytes and the terminator.
            const std::size_t count = std::min<std::size_t>(wParam - 1, model_.Size());
            char* out = reinterpret_cast<char*>(lParam);
            model_.CopyText(0, count, out);
            out[count] = '\0';
            return static_cast<LRESULT>(count);
        }
        case WM_SETTEXT:
            SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        case EM_GETSEL: {
            const auto from = static_cast<DWORD>(model_.SelectionStart());
            const auto to = static_cast<DWORD>(model_.SelectionEnd());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            // The return value has 16 bits for each end and stays at 0xFFFF beyond that; the
            // pointers receive the full offsets.
            return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
        }
        case EM_SETSEL: {
            const auto start = static_cast<long>(wParam), end = static_cast<long>(lParam);
            const std::size_t n = model_.Size();
            // A negative end means the end of the text, so 0 and -1 select everything. A negative
            // start, below, collapses the selection to that end.
            const std::size_t to = end < 0 ? n : std::min<std::size_t>(static_cast<std::size_t>(end), n);
            const bool hadSelection = model_.Anchor() != model_.Caret();
            model_.SelectRange(start < 0 ? to : static_cast<std::size_t>(start), to);
            Moved(hadSelection);
            return 0;
        }
        case EM_SETREADONLY: {
            const LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
            SetWindowLongA(hwnd_, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
            // The window style and the model's flag have to change together: menu, Cut and the
            // accessible state read the style, while the model has only its flag.
            model_.ReadOnly = wParam != 0;
            return TRUE;
        }
        default:
            return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

// Null before WM_NCCREATE and again once WM_NCDESTROY has begun, so callers have to test it.
Memo* MemoOf(HWND hwnd) { return reinterpret_cast<Memo*>(GetWindowLongPtrA(hwnd, 0)); }

MemoGuard installedGuard = nullptr;

LRESULT CALLBACK MemoProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new Memo(hwnd)));
    Memo* memo = MemoOf(hwnd);
    if (!memo) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Cleared before the delete, so that a message arriving from here on finds no object and
        // goes to the default procedure.
        SetWindowLongPtrA(hwnd, 0, 0);
        delete memo;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    // The work runs inside the guard that was registered. If the guard returns without the body
    // having finished, the message is answered with 0.
    installedGuard([&] { result = memo->Handle(message, wParam, lParam); });
    return result;
}

}  // namespace

void RegisterMemoClass(HINSTANCE instance, MemoGuard guard) {
    // One guard serves every memo window. It is set before the class exists, since the first
    // message to reach Handle already calls it.
    installedGuard = guard;
    WNDCLASSEXA memo{};
    memo.cbSize = sizeof memo;
    // Without this style a second quick press would arrive as WM_LBUTTONDOWN, and double-clicking
    // would not select a word.
    memo.style = CS_DBLCLKS;
    memo.lpfnWndProc = MemoProcedure;
    // The slot for the Memo pointer, which starts as zero; MemoOf relies on that.
    memo.cbWndExtra = sizeof(LONG_PTR);
    memo.hInstance = instance;
    memo.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    memo.lpszClassName = kMemoClass;
    RegisterClassExA(&memo);
}

std::string MemoText(HWND memo) {
    const Memo* self = MemoOf(memo);
    return self ? self->Text() : std::string();
}

bool MemoTextIs(HWND memo, const std::string& text) {
    const Memo* self = MemoOf(memo);
    // A window without its Memo counts as having an empty text, in line with MemoText.
    return self ? self->TextIs(text) : text.empty();
}

void SetMemoText(HWND memo, const std::string& text) {
    if (Memo* self = MemoOf(memo)) self->SetText(text);
}

}  // namespace forms::win32
