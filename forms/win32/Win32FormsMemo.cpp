// The memo's own window class. The system's multi-line EDIT shapes every line of a text when it is
// set, which takes seconds for a megabyte under wine; this field measures bytes from a width table,
// wraps in one pass and draws only the lines in view.
#include "forms/win32/Win32FormsMemo.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "os/TextLines.h"

namespace platform::win32 {

// Runs an editable text field on one byte string, from which the screen lines, caret and scroll
// bar are derived. MemoProcedure ties a Memo to its window at WM_NCCREATE and passes messages to
// Handle, which turns keys and mouse into Select for caret moves and into Replace or Undo for
// changes. Relayout rebuilds the line table from text, font and client width, so it has to run
// after a change to one of them and before LineOf or Paint use the table. User changes end in
// Edited, which tells the parent with EN_CHANGE; text set by the program raises no such notice.
const char kMemoClass[] = "KestrixMemo";

namespace {

// Pixels left free at the client's edges. Relayout, HitTest, PlaceCaret and Paint all count it in;
// if one of them left it out, clicks and caret would drift from the drawn text.
constexpr int kMargin = 1;
constexpr std::size_t npos = std::string::npos;

// Positions here are byte offsets into text_, in the system's ANSI code page, not character
// counts. The line table stores offsets too, so it is stale as soon as text_ changes.
class Memo {
public:
    // Runs inside WM_NCCREATE, before a font has been set, so Measure works with the system font
    // here; WM_SETFONT measures again.
    explicit Memo(HWND hwnd) : hwnd_(hwnd) {
        CPINFO info{};
        dbcs_ = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
        Measure();
    }

    const std::string& Text() const { return text_; }

    // Puts caret, view and undo back to the start and sends no EN_CHANGE, so a text set by the
    // core does not come back to it as typing. MemoWindow compares the texts before it calls,
    // since setting an equal one would still lose the caret position and the undo step.
    void SetText(const std::string& text) {
        text_ = text;
        caret_ = anchor_ = 0;
        top_ = 0;
        goalX_ = -1;
        hasUndo_ = false;
        typing_ = false;
        Relayout();
        InvalidateRect(hwnd_, nullptr, FALSE);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The range is half open. An empty paragraph has start equal to end, and a wrapped line keeps
    // the blanks at its end.
    struct Line {
        std::size_t start, end;  // the bytes shown on the line; a CR LF may follow end
    };

    // A lead byte with nothing after it counts as a single byte, so that a two-byte step cannot
    // run past the end of the text.
    bool Lead(std::size_t pos) const {
        return dbcs_ && pos + 1 < text_.size() && IsDBCSLeadByte(static_cast<BYTE>(text_[pos]));
    }
    bool BreakAt(std::size_t pos) const {
        return pos + 1 < text_.size() && text_[pos] == '\r' && text_[pos + 1] == '\n';
    }
    // A CR LF is one step, as is a double-byte character, so the caret does not stop inside
    // either. A CR or LF on its own is an ordinary byte.
    std::size_t Next(std::size_t pos) const {
        if (pos >= text_.size()) return text_.size();
        return pos + (BreakAt(pos) || Lead(pos) ? 2 : 1);
    }
    std::size_t Previous(std::size_t pos) const {
        if (pos == 0) return 0;
        if (pos >= 2 && BreakAt(pos - 2)) return pos - 2;
        // With single-byte text the step back is plain. In double-byte text a trail byte can have
        // the value of a lead byte, so looking at the bytes just before pos would not tell where a
        // character begins.
        if (!dbcs_) return pos - 1;
        // Double-byte text is walked from its paragraph's start to find where characters begin.
        const std::size_t from = text_.rfind("\r\n", pos - 1);
        std::size_t at = from == npos ? 0 : from + 2, before = at;
        while (at < pos) {
            before = at;
            at = Next(at);
        }
        return before;
    }

    // x is the distance from the line's left edge, which matters for tabs: with tab_ at 32, a tab
    // at x 40 is 24 wide and ends at 64, while one at x 32 takes the full 32. Callers therefore
    // have to add widths up from the line's start.
    int Width(std::size_t pos, int x) {
        const auto byte = static_cast<unsigned char>(text_[pos]);
        if (byte == '\t') return tab_ - x % tab_;
        if (!Lead(pos)) return widths_[byte];
        const auto pair = static_cast<unsigned>(byte) << 8 | static_cast<unsigned char>(text_[pos + 1]);
        // Pairs are measured on first use and kept, as a table of all of them up front would cost
        // far more than the 256 single bytes.
        auto found = pairs_.find(pair);
        if (found != pairs_.end()) return found->second;
        HDC dc = GetDC(hwnd_);
        HGDIOBJ before = SelectObject(dc, font_);
        SIZE size{};
        GetTextExtentPoint32A(dc, text_.data() + pos, 2, &size);
        SelectObject(dc, before);
        ReleaseDC(hwnd_, dc);
        pairs_.emplace(pair, static_cast<int>(size.cx));
        return static_cast<int>(size.cx);
    }

    // Takes all metrics from the current font. The caller must follow a font change with Relayout,
    // since line breaks and the number of rows rest on these values.
    void Measure() {
        HDC dc = GetDC(hwnd_);
        HGDIOBJ before = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        INT widths[256];
        if (GetCharWidth32A(dc, 0, 255, widths)) {
            for (int i = 0; i < 256; ++i) widths_[i] = widths[i];
        } else {
            std::fill(std::begin(widths_), std::end(widths_), static_cast<int>(metrics.tmAveCharWidth));
        }
        SelectObject(dc, before);
        ReleaseDC(hwnd_, dc);
        // Height and tab width are used as divisors, so a font that reports zero still yields at
        // least 1.
        lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
        tab_ = std::max(1, 8 * static_cast<int>(metrics.tmAveCharWidth));  // stops every 8 average characters
        average_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
        // The kept pair widths belong to the font before.
        pairs_.clear();
    }

    RECT Client() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        return r;
    }
    // Counts whole rows only, and at least one: a client 100 high with lines of 13 gives 99 / 13 =
    // 7. Paint draws one line more for the part left over.
    int Rows() const {
        const RECT r = Client();
        return std::max(1, (static_cast<int>(r.bottom) - kMargin) / lineHeight_);
    }

    // Breaks the text into shown lines: at every CR LF and, when wrapping, after the last blank
    // that fits (blanks may run past the edge), or inside a word longer than the line.
    void Relayout() {
        lines_.clear();
        // The wrap setting lives in the window style: ES_AUTOHSCROLL means no wrapping, and room
        // is then too large for a line to reach. When wrapping, room is at least one average
        // character, even in a window of no width.
        const bool wrap = !(GetWindowLongA(hwnd_, GWL_STYLE) & ES_AUTOHSCROLL);
        const int room = wrap ? std::max(static_cast<int>(Client().right) - 2 * kMargin, average_) : INT_MAX;
        const std::size_t n = text_.size();
        std::size_t paragraph = 0;
        // One round for each paragraph. A text that ends in CR LF gets a last, empty line for the
        // caret, and an empty text gets one line, so the table has an entry after each layout.
        for (;;) {
            std::size_t end = text_.find("\r\n", paragraph);
            if (end == npos) end = n;
            std::size_t start = paragraph;
            for (;;) {
                int x = 0;
                std::size_t pos = start, lastBreak = npos;
                while (pos < end) {
                    const char c = text_[pos];
                    const int w = Width(pos, x);
                    if (c == ' ') {
                        x += w;
                        lastBreak = ++pos;
                        continue;
                    }
                    // The first character of a line is accepted even when it is wider than the
                    // room; without that test the line would be empty and the loop would not
                    // advance.
                    if (x + w > room && pos > start) break;
                    x += w;
                    pos = Lead(pos) ? pos + 2 : pos + 1;
                    if (c == '\t') lastBreak = pos;
                }
                if (pos >= end) {
                    lines_.push_back({start, end});
                    break;
                }
                // With no blank to break at, the cut falls before the character that did not fit:
                // "abcd" in the same room of 30 becomes "abc" and "d".
                const std::size_t cut = lastBreak != npos && lastBreak > start ? lastBreak : pos;
                lines_.push_back({start, cut});
                start = cut;
            }
            if (end == n) break;
            paragraph = end + 2;
        }
        // The new table may be shorter than the old, so top_ is brought back into range before the
        // scroll bar shows it.
        ClampTop();
        UpdateScrollBar();
    }

    std::size_t LineOf(std::size_t offset) const {
        auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                      [](std::size_t o, const Line& line) { return o < line.start; });
        return static_cast<std::size_t>(after - lines_.begin()) - 1;
    }
    // After a CR LF the next line starts two bytes past this one's end; equal offsets mean the
    // paragraph goes on.
    bool Wrapped(std::size_t line) const { return line + 1 < lines_.size() && lines_[line + 1].start == lines_[line].end; }

    int XOf(std::size_t line, std::size_t offset) {
        int x = 0;
        for (std::size_t pos = lines_[line].start; pos < offset && pos < lines_[line].end; pos = Next(pos)) {
            x += Width(pos, x);
        }
        return x;
    }
    // A click on the left half of a character lands before it, one on the right half after it: for
    // one 8 wide at the line's start, x 3 gives its start and x 4 the position behind it.
    std::size_t OffsetAt(std::size_t line, int x) {
        int at = 0;
        std::size_t pos = lines_[line].start;
        while (pos < lines_[line].end) {
            const int w = Width(pos, at);
            if (x < at + w / 2) break;
            at += w;
            pos = Next(pos);
        }
        // The end of a wrapped line is the start of the next; stay on this one.
        if (pos == lines_[line].end && Wrapped(line) && pos > lines_[line].start) pos = Previous(pos);
        return pos;
    }
    std::size_t HitTest(int x, int y) {
        int row = (y - kMargin) / lineHeight_;
        // Division rounds toward zero, so a point slightly above the text would otherwise count as
        // row 0; row -1 lets a drag reach the line above the view.
        if (y < kMargin) row = -1;
        const long line = std::clamp<long>(static_cast<long>(top_) + row, 0, static_cast<long>(lines_.size()) - 1);
        return OffsetAt(static_cast<std::size_t>(line), x - kMargin);
    }

    // The last page stays full: 100 lines with 20 rows allow a top line from 0 to 80, the same
    // range the scroll bar gets from its page size.
    void ClampTop() {
        const int most = std::max(0, static_cast<int>(lines_.size()) - Rows());
        top_ = std::clamp(top_, 0, most);
    }
    void UpdateScrollBar() {
        if (!(GetWindowLongA(hwnd_, GWL_STYLE) & WS_VSCROLL)) return;
        // SIF_DISABLENOSCROLL greys the bar when all lines fit instead of hiding it. Hiding would
        // widen the client area, change the wrapping and start another layout.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                        static_cast<int>(lines_.size()) - 1, static_cast<UINT>(Rows()), top_, 0};
        SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    }
    // Takes any line number and clamps it, so callers may pass top_ - 1 at the top or the line
    // count for the bottom. Nothing is repainted when the view stays where it was.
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
        const int line = static_cast<int>(LineOf(caret_));
        if (line < top_) {
            ScrollTo(line);
        } else if (line >= top_ + Rows()) {
            ScrollTo(line - Rows() + 1);
        }
    }
    void PlaceCaret() {
        // The system keeps one caret for a thread, so without the focus this call could move that
        // of another window.
        if (!focused_) return;
        const std::size_t line = LineOf(caret_);
        const int y = kMargin + (static_cast<int>(line) - top_) * lineHeight_;
        SetCaretPos(kMargin + XOf(line, caret_), y);
    }

    // Moves the caret and, unless extend is set, takes the anchor along. To select a given range,
    // callers set anchor_ first and then extend to the other end. Clearing typing_ makes the next
    // typed character start a new undo step.
    void Select(std::size_t caret, bool extend, bool keepGoal = false) {
        const bool hadSelection = anchor_ != caret_;
        caret_ = std::min(caret, text_.size());
        if (!extend) anchor_ = caret_;
        if (!keepGoal) goalX_ = -1;
        typing_ = false;
        // The text needs repainting only if a selection was or is there; a bare caret move leaves
        // the pixels as they are.
        if (hadSelection || anchor_ != caret_) InvalidateRect(hwnd_, nullptr, FALSE);
        EnsureCaretVisible();
        PlaceCaret();
    }

    // Every edit by the user goes through here: one undo step, relayout, EN_CHANGE.
    void Replace(std::string_view with, bool typing) {
        // The style is read at each edit, so EM_SETREADONLY takes effect at once.
        if (GetWindowLongA(hwnd_, GWL_STYLE) & ES_READONLY) return;
        const std::size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
        if (from == to && with.empty()) return;
        // Typing in a row shares one snapshot: for "abc" only the a saves the state, and one undo
        // removes all three. A selection to replace, a paste or a caret move in between starts a
        // new one.
        if (!(typing && typing_ && from == to && from == caret_)) {
            undoText_ = text_;
            undoCaret_ = caret_;
            undoAnchor_ = anchor_;
            hasUndo_ = true;
        }
        text_.replace(from, to - from, with);
        caret_ = anchor_ = from + with.size();
        typing_ = typing;
        goalX_ = -1;
        Edited();
    }
    // Swaps the present state with the saved one, so a second undo brings the change back. There
    // is one level, held as a whole copy of the text.
    void Undo() {
        if (!hasUndo_ || (GetWindowLongA(hwnd_, GWL_STYLE) & ES_READONLY)) return;
        std::swap(text_, undoText_);
        std::swap(caret_, undoCaret_);
        std::swap(anchor_, undoAnchor_);
        caret_ = std::min(caret_, text_.size());
        anchor_ = std::min(anchor_, text_.size());
        typing_ = false;
        Edited();
    }
    void Edited() {
        // The table must match the new text before the caret's line can be looked up.
        Relayout();
        InvalidateRect(hwnd_, nullptr, FALSE);
        EnsureCaretVisible();
        PlaceCaret();
        // Sent last and handled before it returns: the parent reads the text in this call, so
        // layout, view and caret are settled by then.
        SendMessageA(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), EN_CHANGE),
                     reinterpret_cast<LPARAM>(hwnd_));
    }

    std::string Selected() const {
        const std::size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
        return text_.substr(from, to - from);
    }
    void Copy() {
        const std::string selected = Selected();
        // With nothing selected the clipboard keeps what it has.
        if (selected.empty() || !OpenClipboard(hwnd_)) return;
        EmptyClipboard();
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, selected.size() + 1)) {
            char* bytes = static_cast<char*>(GlobalLock(memory));
            std::copy(selected.begin(), selected.end(), bytes);
            bytes[selected.size()] = '\0';
            GlobalUnlock(memory);
            // On success the system owns the memory and it must not be freed here; on failure it
            // is still ours.
            if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
        }
        CloseClipboard();
    }
    void Paste() {
        if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(hwnd_)) return;
        std::string pasted;
        if (HANDLE memory = GetClipboardData(CF_TEXT)) {
            if (const char* bytes = static_cast<const char*>(GlobalLock(memory))) {
                pasted = bytes;
                GlobalUnlock(memory);
            }
        }
        // The bytes have been copied out, as the handle belongs to the clipboard. Closing comes
        // before the edit, whose EN_CHANGE runs the parent's code.
        CloseClipboard();
        // Line ends as a loaded file has them, since the field breaks lines only at CR LF.
        Replace(NormaliseLineEnds(pasted).Text, false);
    }

    bool IsWordByte(std::size_t pos) const {
        const auto c = static_cast<unsigned char>(text_[pos]);
        return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }
    std::size_t WordRight(std::size_t pos) const {
        const std::size_t n = text_.size();
        if (pos < n && BreakAt(pos)) return pos + 2;
        while (pos < n && IsWordByte(pos)) ++pos;
        while (pos < n && (text_[pos] == ' ' || text_[pos] == '\t')) ++pos;
        return pos == 0 ? Next(0) : pos;
    }
    std::size_t WordLeft(std::size_t pos) const {
        if (pos >= 2 && BreakAt(pos - 2)) return pos - 2;
        while (pos > 0 && (text_[pos - 1] == ' ' || text_[pos - 1] == '\t')) --pos;
        while (pos > 0 && IsWordByte(pos - 1)) --pos;
        return pos;
    }

    void KeyDown(WPARAM key) {
        const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
        const std::size_t line = LineOf(caret_);
        switch (key) {
            case VK_LEFT:
                // Without Shift, an arrow key first drops the selection and goes to its near edge.
                if (!shift && anchor_ != caret_) return Select(std::min(anchor_, caret_), false);
                return Select(control ? WordLeft(caret_) : Previous(caret_), shift);
            case VK_RIGHT:
                if (!shift && anchor_ != caret_) return Select(std::max(anchor_, caret_), false);
                return Select(control ? WordRight(caret_) : Next(caret_), shift);
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT: {
                // The x where a run of vertical moves began is kept, so passing a short line does
                // not pull the caret left for good. Other moves and edits reset it to -1.
                if (goalX_ < 0) goalX_ = XOf(line, caret_);
                const long step = key == VK_UP || key == VK_DOWN ? 1 : Rows();
                const long sign = key == VK_UP || key == VK_PRIOR ? -1 : 1;
                const long target = std::clamp<long>(static_cast<long>(line) + sign * step, 0,
                                                     static_cast<long>(lines_.size()) - 1);
                // A page step moves the view by as much as the caret, which so keeps its row where
                // the text allows.
                if (step > 1) ScrollTo(top_ + static_cast<int>(sign * step));
                return Select(OffsetAt(static_cast<std::size_t>(target), goalX_), shift, true);
            }
            case VK_HOME:
                return Select(control ? 0 : lines_[line].start, shift);
            case VK_END: {
                if (control) return Select(text_.size(), shift);
                std::size_t end = lines_[line].end;
                if (Wrapped(line) && end > lines_[line].start) end = Previous(end);
                return Select(end, shift);
            }
            case VK_DELETE:
                if (shift) {
                    Copy();
                    return Replace({}, false);
                }
                if (anchor_ == caret_) caret_ = Next(caret_);
                return Replace({}, false);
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
        // An ANSI window gets a double-byte character as two messages. The second byte is taken
        // before any other test, since by itself it may look like a letter, and both go in
        // together so that the text holds no half character.
        if (lead_) {
            const char pair[2] = {static_cast<char>(lead_), static_cast<char>(c)};
            lead_ = 0;
            return Replace(std::string_view(pair, 2), true);
        }
        switch (c) {
            case 0x01: anchor_ = 0; return Select(text_.size(), true);  // Ctrl+A
            case 0x03: return Copy();                                   // Ctrl+C
            case 0x16: return Paste();                                  // Ctrl+V
            case 0x18: Copy(); return Replace({}, false);               // Ctrl+X
            case 0x1A: return Undo();                                   // Ctrl+Z
            case '\b':
                if (anchor_ == caret_) caret_ = Previous(caret_);
                return Replace({}, true);
            // Enter arrives as a bare CR, but lines break only at the pair.
            case '\r': return Replace("\r\n", true);
            default: break;
        }
        if (c < 0x20 || c == 0x7F) return;
        if (dbcs_ && IsDBCSLeadByte(c)) {
            lead_ = c;
            return;
        }
        const char one = static_cast<char>(c);
        Replace(std::string_view(&one, 1), true);
    }

    void Paint() {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(hwnd_, &paint);
        const RECT client = Client();
        HDC dc = CreateCompatibleDC(target);
        // Made from the window's DC, because a fresh memory DC is monochrome and would give a
        // bitmap without colours.
        HBITMAP canvas = CreateCompatibleBitmap(target, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
        HGDIOBJ oldBitmap = SelectObject(dc, canvas);
        HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
        const bool enabled = IsWindowEnabled(hwnd_);
        FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
        const std::size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
        const bool showSelection = focused_ && from != to;
        const std::size_t last = std::min(lines_.size(), static_cast<std::size_t>(top_ + Rows() + 1));
        for (std::size_t k = static_cast<std::size_t>(top_); k < last; ++k) {
            const int y = kMargin + (static_cast<int>(k) - top_) * lineHeight_;
            int x = 0;
            std::size_t pos = lines_[k].start;
            const std::size_t end = lines_[k].end;
            while (pos < end) {
                const bool selected = showSelection && pos >= from && pos < to;
                std::size_t stop = end;
                // Runs end where the selection begins or ends: a line of 0 to 10 with 4 to 7
                // selected is drawn as 0 to 4, 4 to 7 and 7 to 10.
                if (showSelection) stop = std::min(stop, pos < from ? from : pos < to ? to : end);
                // ExtTextOut does not expand tabs, so a tab is a gap of the width the layout gave
                // it, filled when selected.
                if (text_[pos] == '\t') {
                    const int w = Width(pos, x);
                    if (selected) {
                        RECT gap{kMargin + x, y, kMargin + x + w, y + lineHeight_};
                        FillRect(dc, &gap, GetSysColorBrush(COLOR_HIGHLIGHT));
                    }
                    x += w;
                    ++pos;
                    continue;
                }
                stop = std::min(stop, std::min(text_.find('\t', pos), end));
                int w = 0;
                for (std::size_t p = pos; p < stop; p = Next(p)) w += Width(p, x + w);
                RECT run{kMargin + x, y, kMargin + x + w, y + lineHeight_};
                SetBkMode(dc, selected ? OPAQUE : TRANSPARENT);
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                ExtTextOutA(dc, kMargin + x, y, selected ? ETO_OPAQUE : 0, &run, text_.data() + pos,
                            static_cast<UINT>(stop - pos), nullptr);
                x += w;
                pos = stop;
            }
        }
        BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // A bitmap still selected into a DC cannot be deleted, so the old objects go back first.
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
            case SB_BOTTOM: return ScrollTo(static_cast<int>(lines_.size()));
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: {
                // The message carries 16 bits of the position; asking the bar gives all 32, which
                // a text of more than 65535 lines needs.
                SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
                GetScrollInfo(hwnd_, SB_VERT, &info);
                return ScrollTo(info.nTrackPos);
            }
            default: return;
        }
    }

    HWND hwnd_;
    // Belongs to whoever sent WM_SETFONT and is not deleted here; null stands for the system font.
    HFONT font_ = nullptr;
    std::string text_;
    std::vector<Line> lines_;
    int widths_[256] = {};
    // Keyed by lead byte times 256 plus trail byte, so 0x82 0xA0 is found under 0x82A0.
    std::unordered_map<unsigned, int> pairs_;
    int lineHeight_ = 13, tab_ = 32, average_ = 4;
    bool dbcs_ = false;
    // The selection lies between the two, in either order; equal values mean none. The caret is
    // the end that moves.
    std::size_t caret_ = 0, anchor_ = 0;
    int goalX_ = -1;
    int top_ = 0;
    bool focused_ = false, dragging_ = false, typing_ = false;
    unsigned char lead_ = 0;
    std::string undoText_;
    std::size_t undoCaret_ = 0, undoAnchor_ = 0;
    bool hasUndo_ = false;
};

LRESULT Memo::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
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
            // Paint covers the whole client area, and an erase before it would flicker.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS:
            focused_ = true;
            CreateCaret(hwnd_, nullptr, 1, lineHeight_);
            PlaceCaret();
            ShowCaret(hwnd_);
            // The selection is shown only with the focus, so gaining or losing it repaints.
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
            // Focus comes first, as WM_SETFOCUS creates the caret that Select then places.
            SetFocus(hwnd_);
            const bool shift = (wParam & MK_SHIFT) != 0;
            Select(HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))), shift);
            SetCapture(hwnd_);
            dragging_ = true;
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) {
                const int y = static_cast<short>(HIWORD(lParam));
                // Capture keeps moves coming from outside the window, with negative values above
                // it. The view scrolls before the hit test, so the test finds the line just
                // uncovered.
                if (y < 0) ScrollTo(top_ - 1);
                if (y > static_cast<int>(Client().bottom)) ScrollTo(top_ + 1);
                Select(HitTest(static_cast<short>(LOWORD(lParam)), y), true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            // Releasing the button ends the drag through this message too, and so does another
            // window taking the capture.
            dragging_ = false;
            return 0;
        case WM_LBUTTONDBLCLK: {
            std::size_t from = HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            std::size_t to = from;
            while (from > 0 && IsWordByte(from - 1)) --from;
            while (to < text_.size() && IsWordByte(to)) ++to;
            anchor_ = from;
            Select(to, true);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            UINT perNotch = 3;
            SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
            const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
            // The setting for a page at a time is the largest UINT; the cap of 50 turns it into a
            // usable step. Two notches up at 3 lines each move the view 6 lines up.
            ScrollTo(top_ - notches * static_cast<int>(std::min<UINT>(perNotch, 50)));
            return 0;
        }
        case WM_VSCROLL:
            VerticalScroll(LOWORD(wParam));
            return 0;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(text_.size());
        case WM_GETTEXT: {
            if (wParam == 0) return 0;
            // The size given includes the closing zero: 5 for "abcdef" copies "abcd" and returns
            // 4.
            const std::size_t count = std::min<std::size_t>(wParam - 1, text_.size());
            char* out = reinterpret_cast<char*>(lParam);
            std::copy(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(count), out);
            out[count] = '\0';
            return static_cast<LRESULT>(count);
        }
        case WM_SETTEXT:
            SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        case EM_GETSEL: {
            const auto from = static_cast<DWORD>(std::min(anchor_, caret_));
            const auto to = static_cast<DWORD>(std::max(anchor_, caret_));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            // The packed result has 16 bits for each end and stops at 65535; the pointers receive
            // the full values.
            return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
        }
        case EM_SETSEL: {
            const auto start = static_cast<long>(wParam), end = static_cast<long>(lParam);
            const std::size_t n = text_.size();
            const std::size_t to = end < 0 ? n : std::min<std::size_t>(static_cast<std::size_t>(end), n);
            // A negative end means the end of the text, so 0 and -1 select all; a negative start
            // selects nothing and leaves the caret at the end given.
            anchor_ = start < 0 ? to : std::min<std::size_t>(static_cast<std::size_t>(start), n);
            Select(to, true);
            return 0;
        }
        case EM_SETREADONLY: {
            const LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
            SetWindowLongA(hwnd_, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
            return TRUE;
        }
        default:
            return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

// Valid only for windows of this class, which keep the pointer in their extra bytes. It is null
// before WM_NCCREATE and after WM_NCDESTROY.
Memo* MemoOf(HWND hwnd) { return reinterpret_cast<Memo*>(GetWindowLongPtrA(hwnd, 0)); }

LRESULT CALLBACK MemoProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new Memo(hwnd)));
    Memo* memo = MemoOf(hwnd);
    if (!memo) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The slot is cleared before the delete, so a message that still comes in finds null and
        // gets the default handling.
        SetWindowLongPtrA(hwnd, 0, 0);
        delete memo;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    return memo->Handle(message, wParam, lParam);
}

}  // namespace

void RegisterMemoClass(HINSTANCE instance) {
    WNDCLASSEXA memo{};
    memo.cbSize = sizeof memo;
    // Without this style a second click would arrive as another WM_LBUTTONDOWN and not select the
    // word.
    memo.style = CS_DBLCLKS;
    memo.lpfnWndProc = MemoProcedure;
    memo.cbWndExtra = sizeof(LONG_PTR);
    memo.hInstance = instance;
    memo.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    memo.lpszClassName = kMemoClass;
    RegisterClassExA(&memo);
}

// Returns the field's own string without a copy. It changes with the next edit and ends with the
// window, so a caller that keeps the text has to copy it.
const std::string& MemoText(HWND memo) {
    static const std::string none;
    const Memo* self = MemoOf(memo);
    return self ? self->Text() : none;
}

void SetMemoText(HWND memo, const std::string& text) {
    if (Memo* self = MemoOf(memo)) self->SetText(text);
}

}  // namespace platform::win32
