// The text of a multi-line field as the user edits it: bytes, shown lines, caret, selection, undo.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/MemoStore.h"

namespace forms {

// Bytes as they are (the user's code page), lines broken only at CR LF and wrapped to a width
// in one pass from a table of character widths, so that a megabyte of text lays out at once.
// A backend draws the lines, keeps the view's scrolling and relays keys and the mouse; every
// rule of editing is here.
class MemoModel {
public:
    // How wide the characters are drawn, in pixels.
    struct Metrics {
        std::array<int, 256> Widths{};  // each single byte
        int Tab = 32;                   // distance between tab stops
        int Average = 4;                // the narrowest room a wrapped line gets
        // A double-byte code page: whether a byte leads a pair, and how wide a pair is.
        std::function<bool(unsigned char)> LeadByte;
        std::function<int(const char* pair)> PairWidth;
    };
    using Line = MemoLine;
    enum class Move { Left, Right, WordLeft, WordRight, Up, Down, PageUp, PageDown, LineStart, LineEnd, TextStart, TextEnd };

    MemoModel();

    void SetMetrics(Metrics metrics);
    // Lines wrap at room pixels, or only at CR LF when wrap is off.
    void SetLayout(bool wrap, int room);
    // Replaces the whole text: the caret goes to the start and there is nothing to undo.
    void SetText(std::string_view text);
    // The whole text in one piece, made for a reader that wants all of it (a save, WM_GETTEXT),
    // never for a keystroke.
    std::string Text() const { return text_.Copy(0, text_.Size()); }
    bool TextIs(std::string_view text) const { return text_.Equals(text); }
    void CopyText(std::size_t from, std::size_t to, char* out) const { text_.CopyTo(from, to, out); }
    std::size_t Size() const { return text_.Size(); }
    char Byte(std::size_t pos) const { return text_[pos]; }

    std::size_t LineCount() const { return lines_.Count(); }
    Line LineAt(std::size_t line) const { return lines_[line]; }
    std::size_t LineOf(std::size_t offset) const { return lines_.LineOf(offset); }
    // Whether the line goes on in the next one (no CR LF between them).
    bool Wrapped(std::size_t line) const;
    int XOf(std::size_t line, std::size_t offset) const;
    // The offset nearest to x on the line; the end of a wrapped line is the next line's start,
    // so it gives the offset before.
    std::size_t OffsetAt(std::size_t line, int x) const;
    // The width of the character at pos drawn at x (a tab reaches the next stop).
    int Width(std::size_t pos, int x) const;
    // Character steps: a CR LF and a double-byte pair are one character.
    std::size_t Next(std::size_t pos) const;
    std::size_t Previous(std::size_t pos) const;

    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string Selected() const;
    // Puts the caret at an offset; with extend the selection runs from the anchor to it.
    void Select(std::size_t caret, bool extend);
    void SelectRange(std::size_t anchor, std::size_t caret);
    // The word around an offset, as a double click selects it.
    void SelectWord(std::size_t at);
    // The caret keys; a page is pageLines lines. Up and down keep the column they started in.
    void MoveCaret(Move move, bool extend, std::size_t pageLines = 1);

    bool ReadOnly = false;
    // The edits, each false when it changed nothing. Characters typed one after another, with
    // Backspace and Enter among them, make one undo step; every other edit makes its own.
    bool Type(std::string_view typed);
    bool Backspace();
    bool Delete();
    // Replaces the selection (a paste, or a cut with nothing).
    bool Insert(std::string_view text);
    // Goes back to the text and selection before the last step; a second Undo redoes it.
    bool Undo();
    bool CanUndo() const { return hasUndo_ && !ReadOnly; }

private:
    bool Lead(std::size_t pos) const;
    bool BreakAt(std::size_t pos) const;
    bool IsWordByte(std::size_t pos) const;
    bool IsBlankByte(std::size_t pos) const;
    bool IsMarkByte(std::size_t pos) const;
    std::size_t WordRight(std::size_t pos) const;
    std::size_t WordLeft(std::size_t pos) const;
    bool Replace(std::size_t from, std::size_t to, std::string_view with, bool typing);
    void Change(std::size_t from, std::size_t to, std::string_view with);
    void Relayout();
    int Room() const;
    std::size_t LayOutLine(std::size_t start, int room, std::vector<Line>& out) const;

    Metrics metrics_;
    bool wrap_ = true;
    int room_ = 0;
    GapBuffer text_;
    LineTable lines_;
    std::size_t caret_ = 0, anchor_ = 0;
    int goalX_ = -1;
    bool typing_ = false;
    // The last step: the bytes From to To of the text replaced Removed, the caret and anchor
    // were where they were before it.
    struct Step {
        std::size_t From = 0, To = 0;
        std::string Removed;
        std::size_t Caret = 0, Anchor = 0;
    };
    Step undo_;
    bool hasUndo_ = false;
};

}  // namespace forms
