// The memo's text model: layout of the shown lines, caret moves, edits and one step of undo.
#include "forms/MemoModel.h"

#include <algorithm>
#include <utility>

namespace forms {

namespace {
constexpr std::size_t npos = GapBuffer::npos;
}

// Lays out the empty text as one line {0, 0}; LineOf relies on there being a first line that
// starts at 0.
MemoModel::MemoModel() { Relayout(); }

void MemoModel::SetMetrics(Metrics metrics) {
    metrics_ = std::move(metrics);
    // Width takes a remainder by Tab, so zero must not get through.
    metrics_.Tab = std::max(1, metrics_.Tab);
    metrics_.Average = std::max(1, metrics_.Average);
    Relayout();
}

void MemoModel::SetLayout(bool wrap, int room) {
    wrap_ = wrap;
    room_ = room;
    Relayout();
}

void MemoModel::SetText(std::string_view text) {
    text_.Assign(text);
    caret_ = anchor_ = 0;
    goalX_ = -1;
    hasUndo_ = false;
    typing_ = false;
    undo_ = {};
    Relayout();
}

// A lead byte before a CR LF stands alone: the line break stays whole.
bool MemoModel::Lead(std::size_t pos) const {
    return metrics_.LeadByte && pos + 1 < text_.Size() && metrics_.LeadByte(static_cast<unsigned char>(text_[pos])) &&
           !BreakAt(pos + 1);
}

bool MemoModel::BreakAt(std::size_t pos) const {
    return pos + 1 < text_.Size() && text_[pos] == '\r' && text_[pos + 1] == '\n';
}

std::size_t MemoModel::Next(std::size_t pos) const {
    if (pos >= text_.Size()) return text_.Size();
    return pos + (BreakAt(pos) || Lead(pos) ? 2 : 1);
}

std::size_t MemoModel::Previous(std::size_t pos) const {
    if (pos == 0) return 0;
    pos = std::min(pos, text_.Size());
    if (pos >= 2 && BreakAt(pos - 2)) return pos - 2;
    if (!metrics_.LeadByte) return pos - 1;
    // Double-byte text is walked from its line's start to find where characters begin.
    std::size_t at = lines_[LineOf(pos - 1)].Start, before = at;
    while (at < pos) {
        before = at;
        at = Next(at);
    }
    return before;
}

int MemoModel::Width(std::size_t pos, int x) const {
    const auto byte = static_cast<unsigned char>(text_[pos]);
    if (byte == '\t') return metrics_.Tab - x % metrics_.Tab;
    if (Lead(pos) && metrics_.PairWidth) {
        const char pair[2] = {text_[pos], text_[pos + 1]};
        return metrics_.PairWidth(pair);
    }
    return metrics_.Widths[byte];
}

void MemoModel::Relayout() {
    std::vector<Line> lines;
    const int room = Room();
    for (std::size_t start = 0;;) {
        const std::size_t next = LayOutLine(start, room, lines);
        if (next == npos) break;
        start = next;
    }
    lines_.Assign(std::move(lines), text_.Size());
}

int MemoModel::Room() const { return std::max(room_, metrics_.Average); }

// Lays out the shown line that starts at start, which depends on the bytes from there on only:
// it ends at a CR LF or, when wrapping, after the last blank that fits (blanks may run past the
// edge), or inside a word longer than the line. Gives where the next line starts, or npos.
std::size_t MemoModel::LayOutLine(std::size_t start, int room, std::vector<Line>& out) const {
    const std::size_t size = text_.Size();
    if (!wrap_) {  // up to the break, measuring nothing
        const std::size_t end = text_.FindBreak(start);
        out.push_back({start, end == npos ? size : end});
        return end == npos ? npos : end + 2;
    }
    int x = 0;
    std::size_t pos = start, lastBreak = npos;
    const bool pairs = static_cast<bool>(metrics_.LeadByte);
    while (pos < size) {
        const char c = text_[pos];
        if (c == '\r' && BreakAt(pos)) break;
        // Single bytes other than a tab are looked up here: a megabyte lays out in milliseconds.
        const int w = c == '\t' || pairs ? Width(pos, x) : metrics_.Widths[static_cast<unsigned char>(c)];
        if (c == ' ') {
            x += w;
            lastBreak = ++pos;
            continue;
        }
        if (x + w > room && pos > start) {
            const std::size_t cut = lastBreak != npos && lastBreak > start ? lastBreak : pos;
            out.push_back({start, cut});
            return cut;
        }
        x += w;
        pos = pairs && Lead(pos) ? pos + 2 : pos + 1;
        if (c == '\t') lastBreak = pos;
    }
    out.push_back({start, pos});
    return pos < size ? pos + 2 : npos;
}

bool MemoModel::Wrapped(std::size_t line) const {
    return line + 1 < lines_.Count() && lines_[line + 1].Start == lines_[line].End;
}

int MemoModel::XOf(std::size_t line, std::size_t offset) const {
    int x = 0;
    for (std::size_t pos = lines_[line].Start; pos < offset && pos < lines_[line].End; pos = Next(pos)) {
        x += Width(pos, x);
    }
    return x;
}

std::size_t MemoModel::OffsetAt(std::size_t line, int x) const {
    int at = 0;
    std::size_t pos = lines_[line].Start;
    while (pos < lines_[line].End) {
        const int w = Width(pos, at);
        // The caret goes to the nearer side of a character: with widths of 10, x 14 gives offset 1
        // and x 15 gives offset 2.
        if (x < at + w / 2) break;
        at += w;
        pos = Next(pos);
    }
    // LineOf would place this offset on the next line, so the caret stays one character short of
    // it.
    if (pos == lines_[line].End && Wrapped(line) && pos > lines_[line].Start) pos = Previous(pos);
    return pos;
}

std::string MemoModel::Selected() const { return text_.Copy(SelectionStart(), SelectionEnd()); }

void MemoModel::Select(std::size_t caret, bool extend) {
    caret_ = std::min(caret, text_.Size());
    if (!extend) anchor_ = caret_;
    goalX_ = -1;
    typing_ = false;
}

void MemoModel::SelectRange(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, text_.Size());
    Select(caret, true);
}

bool MemoModel::IsWordByte(std::size_t pos) const {
    const auto c = static_cast<unsigned char>(text_[pos]);
    // Bytes from 0x80 up count as letters, which keeps words with accented letters whole; setting
    // bit 0x20 folds upper case to lower.
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

void MemoModel::SelectWord(std::size_t at) {
    std::size_t from = std::min(at, text_.Size()), to = from;
    while (from > 0 && IsWordByte(from - 1)) --from;
    while (to < text_.Size() && IsWordByte(to)) ++to;
    SelectRange(from, to);
}

bool MemoModel::IsBlankByte(std::size_t pos) const { return text_[pos] == ' ' || text_[pos] == '\t'; }

// A word step passes one run: of word bytes, or of other marks (the quotes and slashes of a
// roster line), so that no character holds the caret up; a line break is a step of its own.
bool MemoModel::IsMarkByte(std::size_t pos) const {
    return !IsWordByte(pos) && !IsBlankByte(pos) && text_[pos] != '\r' && text_[pos] != '\n';
}

std::size_t MemoModel::WordRight(std::size_t pos) const {
    const std::size_t n = text_.Size(), from = pos;
    if (pos < n && BreakAt(pos)) return pos + 2;
    const bool word = pos < n && IsWordByte(pos);
    while (pos < n && (word ? IsWordByte(pos) : IsMarkByte(pos))) ++pos;
    while (pos < n && IsBlankByte(pos)) ++pos;
    return pos == from ? Next(from) : pos;
}

std::size_t MemoModel::WordLeft(std::size_t pos) const {
    const std::size_t from = pos;
    if (pos >= 2 && BreakAt(pos - 2)) return pos - 2;
    while (pos > 0 && IsBlankByte(pos - 1)) --pos;
    const bool word = pos > 0 && IsWordByte(pos - 1);
    while (pos > 0 && (word ? IsWordByte(pos - 1) : IsMarkByte(pos - 1))) --pos;
    return pos == from ? Previous(from) : pos;
}

void MemoModel::MoveCaret(Move move, bool extend, std::size_t pageLines) {
    const std::size_t line = LineOf(caret_);
    const bool collapse = !extend && anchor_ != caret_;
    switch (move) {
        case Move::Left:
            return Select(collapse ? SelectionStart() : Previous(caret_), extend);
        case Move::Right:
            return Select(collapse ? SelectionEnd() : Next(caret_), extend);
        case Move::WordLeft:
            return Select(WordLeft(caret_), extend);
        case Move::WordRight:
            return Select(WordRight(caret_), extend);
        case Move::Up:
        case Move::Down:
        case Move::PageUp:
        case Move::PageDown: {
            const int goal = goalX_ < 0 ? XOf(line, caret_) : goalX_;
            const long step = move == Move::Up || move == Move::Down ? 1 : static_cast<long>(std::max<std::size_t>(1, pageLines));
            const long sign = move == Move::Up || move == Move::PageUp ? -1 : 1;
            const long target = std::clamp<long>(static_cast<long>(line) + sign * step, 0,
                                                 static_cast<long>(lines_.Count()) - 1);
            Select(OffsetAt(static_cast<std::size_t>(target), goal), extend);
            goalX_ = goal;
            return;
        }
        case Move::LineStart:
            return Select(lines_[line].Start, extend);
        case Move::LineEnd: {
            std::size_t end = lines_[line].End;
            // The end of a wrapped line is the next line's start; stay on this one.
            if (Wrapped(line) && end > lines_[line].Start) end = Previous(end);
            return Select(end, extend);
        }
        case Move::TextStart:
            return Select(0, extend);
        case Move::TextEnd:
            return Select(text_.Size(), extend);
    }
}

// Every edit goes through here: an undo step unless it goes on with typing, then the change.
bool MemoModel::Replace(std::size_t from, std::size_t to, std::string_view with, bool typing) {
    if (ReadOnly || (from == to && with.empty())) return false;
    if (!(typing && typing_)) {
        undo_ = {from, to, text_.Copy(from, to), caret_, anchor_};
        hasUndo_ = true;
    } else if (from < undo_.From) {
        // Typing goes on at the caret, the end of the step's bytes: a Backspace past their start
        // takes what the step had not replaced yet.
        undo_.Removed.insert(0, text_.Copy(from, undo_.From));
        undo_.From = from;
    }
    undo_.To = undo_.To + with.size() - (to - from);
    Change(from, to, with);
    caret_ = anchor_ = from + with.size();
    typing_ = typing;
    goalX_ = -1;
    return true;
}

// Puts with in place of the bytes from from to to and lays out what that changes.
void MemoModel::Change(std::size_t from, std::size_t to, std::string_view with) {
    // A line's layout reads its bytes and at most two past the start of the line after the next,
    // so only the line before the one holding from - 3 and those after it can change. The layout
    // of the new text starts there and stops at the first line that starts where an old one did,
    // in the bytes after the edit: from there on both are the same. A keystroke costs a few lines.
    const std::size_t first = from > 3 ? std::max<std::size_t>(LineOf(from - 3), 1) - 1 : 0;
    const std::size_t removed = to - from, tail = from + with.size();
    std::size_t old = LineOf(to);
    text_.Replace(from, to, with);
    std::vector<Line> region;
    const int room = Room();
    for (std::size_t start = lines_[first].Start;;) {
        start = LayOutLine(start, room, region);
        if (start == npos) {
            old = lines_.Count();
            break;
        }
        if (start < tail) continue;
        const std::size_t before = start - with.size() + removed;  // where it was in the old text
        while (old < lines_.Count() && lines_[old].Start < before) ++old;
        if (old < lines_.Count() && lines_[old].Start == before) break;
    }
    lines_.Replace(first, old, region, text_.Size());
}

bool MemoModel::Type(std::string_view typed) { return Replace(SelectionStart(), SelectionEnd(), typed, true); }

// Counts as typing, so correcting a slip stays within the same undo step; Delete is a step of its
// own.
bool MemoModel::Backspace() {
    if (anchor_ != caret_) return Replace(SelectionStart(), SelectionEnd(), {}, true);
    return Replace(Previous(caret_), caret_, {}, true);
}

bool MemoModel::Delete() {
    if (anchor_ != caret_) return Replace(SelectionStart(), SelectionEnd(), {}, false);
    return Replace(caret_, Next(caret_), {}, false);
}

bool MemoModel::Insert(std::string_view text) { return Replace(SelectionStart(), SelectionEnd(), text, false); }

// The step swaps its bytes with those in the text, so that the next Undo puts them back.
bool MemoModel::Undo() {
    if (!hasUndo_ || ReadOnly) return false;
    std::string now = text_.Copy(undo_.From, undo_.To);
    Change(undo_.From, undo_.To, undo_.Removed);
    undo_.To = undo_.From + undo_.Removed.size();
    undo_.Removed = std::move(now);
    std::swap(caret_, undo_.Caret);
    std::swap(anchor_, undo_.Anchor);
    caret_ = std::min(caret_, text_.Size());
    anchor_ = std::min(anchor_, text_.Size());
    typing_ = false;
    goalX_ = -1;
    return true;
}

}  // namespace forms
