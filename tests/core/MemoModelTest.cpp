// The memo's text model: wrapping, caret moves, edits and undo, on a font where every byte is 10 pixels wide.
#include "forms/MemoModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using forms::MemoModel;
using Move = MemoModel::Move;

MemoModel::Metrics Even(int width = 10) {
    MemoModel::Metrics metrics;
    metrics.Widths.fill(width);
    metrics.Tab = 4 * width;
    metrics.Average = width;
    return metrics;
}

// Bytes 0x81 to 0x9F lead a double-byte pair drawn twice as wide as a byte.
MemoModel::Metrics DoubleByte() {
    MemoModel::Metrics metrics = Even();
    metrics.LeadByte = [](unsigned char c) { return c >= 0x81 && c <= 0x9F; };
    metrics.PairWidth = [](const char*) { return 20; };
    return metrics;
}

// A model of the text wrapped at room pixels (0: no wrapping).
MemoModel Model(const std::string& text, int room = 0, MemoModel::Metrics metrics = Even()) {
    MemoModel model;
    model.SetMetrics(std::move(metrics));
    model.SetLayout(room > 0, room);
    model.SetText(text);
    return model;
}

// The shown lines as their texts.
std::vector<std::string> Shown(const MemoModel& model) {
    std::vector<std::string> lines;
    const std::string text = model.Text();
    for (std::size_t k = 0; k < model.LineCount(); ++k) {
        const MemoModel::Line line = model.LineAt(k);
        lines.push_back(text.substr(line.Start, line.End - line.Start));
    }
    return lines;
}

TEST(MemoModelTest, LinesBreakAtCrLfAndWrapAfterTheLastBlankThatFits) {
    struct Case {
        const char* Text;
        int Room;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"", 0, {""}},
        {"one\r\ntwo\r\n", 0, {"one", "two", ""}},
        {"a lone\rCR and\nLF stay", 0, {"a lone\rCR and\nLF stay"}},  // only CR LF breaks
        {"alpha beta gamma", 110, {"alpha beta ", "gamma"}},
        {"alpha      beta", 60, {"alpha      ", "beta"}},             // blanks run past the edge
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},                   // a word longer than the line
        {"ab\tcd", 50, {"ab\t", "cd"}},                               // a tab ends a word
        {"x", 1, {"x"}},                                              // the narrowest room holds a character
        {"alpha beta gamma", 0, {"alpha beta gamma"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(Model(c.Text, c.Room)), c.Lines) << '"' << c.Text << "\" at " << c.Room;
    }
}

// An edit lays out only the paragraphs it touches: the lines after it are those that laying out
// the whole new text gives, wherever it makes or breaks a CR LF.
TEST(MemoModelTest, AnEditLaysOutTheLinesAsTheWholeTextWouldBeLaidOut) {
    struct Case {
        const char* Text;
        std::size_t Anchor, Caret;
        const char* Typed;  // nullptr: Backspace
        const char* After;
    };
    const Case cases[] = {
        {"alpha beta gamma\r\ndelta", 6, 6, "\r\n", "alpha \r\nbeta gamma\r\ndelta"},
        {"one\r\ntwo\r\nthree", 5, 5, nullptr, "onetwo\r\nthree"},          // joins two paragraphs
        {"one\r\ntwo\r\nthree", 2, 10, "X", "onXthree"},                         // across paragraphs
        {"ab\r\ncd", 3, 3, "x", "ab\rx\ncd"},                                    // between CR and LF
        {"ab\ncd", 2, 2, "\r", "ab\r\ncd"},                                      // a CR meets a lone LF
        {"ab\rcd", 3, 3, "\n", "ab\r\ncd"},                                      // an LF meets a lone CR
        {"ab\r\r\ncd", 3, 3, nullptr, "ab\r\ncd"},
        {"one two three four five six", 8, 13, "3\r\n", "one two 3\r\n four five six"},
        {"", 0, 0, "first\r\n\r\nthird words here", "first\r\n\r\nthird words here"},
        {"last words of it", 16, 16, " and on and on", "last words of it and on and on"},
        {"abc efg\r\nh", 5, 5, nullptr, "abc fg\r\nh"},                       // the word now fits the line before
        {"ab cd ef gh ij kl", 0, 0, "xyz", "xyzab cd ef gh ij kl"},              // every line after moves a word
        {" bbbbb\x82\xA0 c", 6, 8, nullptr, " bbbbb c"},                        // two lines up: " " / "bbbbb" / pair
        {"ab\r\ncd", 4, 5, "x\r\nlongerthanaline", "ab\r\nx\r\nlongerthanalined"},  // a line start inside the new bytes
    };
    const MemoModel::Metrics metrics = DoubleByte();
    for (const Case& c : cases) {
        MemoModel model = Model(c.Text, 60, metrics);
        model.SelectRange(c.Anchor, c.Caret);
        ASSERT_TRUE(c.Typed ? model.Type(c.Typed) : model.Backspace()) << c.Text;
        ASSERT_EQ(model.Text(), c.After);
        const MemoModel whole = Model(c.After, 60, metrics);
        EXPECT_EQ(Shown(model), Shown(whole)) << '"' << c.Text << '"';
        ASSERT_EQ(model.LineCount(), whole.LineCount());
        for (std::size_t k = 0; k < whole.LineCount(); ++k) {
            EXPECT_EQ(model.LineAt(k).Start, whole.LineAt(k).Start) << c.Text << " line " << k;
        }
    }
}

TEST(MemoModelTest, CaretKeysMoveByCharacterWordLineAndPage) {
    // Lines: "one two " / "three" / "" / "four" (a wrapped first line, then CR LF breaks).
    const std::string text = "one two three\r\n\r\nfour";
    struct Case {
        std::size_t From;
        Move Key;
        std::size_t To;
    };
    const Case cases[] = {
        {3, Move::Right, 4},       {13, Move::Right, 15},     // a CR LF is one step
        {15, Move::Left, 13},      {0, Move::Left, 0},
        {0, Move::WordRight, 4},   {4, Move::WordRight, 8},   {13, Move::WordRight, 15},
        {8, Move::WordLeft, 4},    {15, Move::WordLeft, 13},
        {10, Move::LineStart, 8},  {1, Move::LineEnd, 7},     // a wrapped line ends before its last blank
        {10, Move::LineEnd, 13},   {2, Move::TextEnd, 21},    {20, Move::TextStart, 0},
        {2, Move::Down, 10},       {10, Move::Down, 15},      {19, Move::Up, 15},
        {0, Move::PageDown, 17},   {21, Move::PageUp, 4},
    };
    for (const Case& c : cases) {
        MemoModel model = Model(text, 80);
        ASSERT_EQ(Shown(model), (std::vector<std::string>{"one two ", "three", "", "four"}));
        model.Select(c.From, false);
        model.MoveCaret(c.Key, false, 3);
        EXPECT_EQ(model.Caret(), c.To) << "from " << c.From << " key " << static_cast<int>(c.Key);
        EXPECT_EQ(model.Anchor(), c.To);
    }
}

// A roster line: quotes and slashes between the words must not stop Ctrl+Right or Ctrl+Left.
TEST(MemoModelTest, WordKeysStopAtEachWordAndEachRunOfMarks) {
    struct Case {
        std::string Text;
        Move Key;
        std::vector<std::size_t> Stops;  // from the text's start for WordRight, its end for WordLeft
    };
    const std::string roster = "Alf \"Gr\xfcn\" male/grunt\r\nBob";
    const Case cases[] = {
        {roster, Move::WordRight, {4, 5, 9, 11, 15, 16, 21, 23, 26}},
        {roster, Move::WordLeft, {23, 21, 16, 15, 11, 9, 5, 4, 0}},
        {"a -- b", Move::WordRight, {2, 5, 6}},
        {"a -- b", Move::WordLeft, {5, 2, 0}},
    };
    for (const Case& c : cases) {
        MemoModel model = Model(c.Text);
        model.Select(c.Key == Move::WordRight ? 0 : c.Text.size(), false);
        std::vector<std::size_t> stops;
        for (std::size_t i = 0; i < c.Stops.size(); ++i) {
            model.MoveCaret(c.Key, false);
            stops.push_back(model.Caret());
        }
        EXPECT_EQ(stops, c.Stops) << c.Text << " key " << static_cast<int>(c.Key);
    }
}

TEST(MemoModelTest, UpAndDownKeepTheColumnTheyStartedInAcrossAShortLine) {
    MemoModel model = Model("abcdef\r\nab\r\nabcdef");
    model.Select(5, false);
    model.MoveCaret(Move::Down, false);
    EXPECT_EQ(model.Caret(), 10u);  // the end of "ab"
    model.MoveCaret(Move::Down, false);
    EXPECT_EQ(model.Caret(), 17u);  // column 5 again
}

TEST(MemoModelTest, ShiftExtendsTheSelectionAndAPlainArrowCollapsesItToItsSide) {
    MemoModel model = Model("hello world");
    model.Select(2, false);
    model.MoveCaret(Move::WordRight, true);
    EXPECT_EQ(model.Selected(), "llo ");
    model.MoveCaret(Move::Left, false);
    EXPECT_EQ(model.Caret(), 2u);
    EXPECT_EQ(model.Selected(), "");
    model.SelectWord(8);
    EXPECT_EQ(model.Selected(), "world");
    model.MoveCaret(Move::Right, false);
    EXPECT_EQ(model.Caret(), 11u);
}

TEST(MemoModelTest, ClicksMapToTheNearestCharacterAndTheEndOfAWrappedLineStaysOnIt) {
    MemoModel model = Model("abc def", 40);  // "abc " / "def"
    struct Case {
        std::size_t Line;
        int X;
        std::size_t Offset;
    };
    const Case cases[] = {{0, 0, 0}, {0, 4, 0}, {0, 5, 1}, {0, 29, 3}, {0, 200, 3}, {1, 200, 7}, {1, 14, 5}, {1, 15, 6}};
    for (const Case& c : cases) EXPECT_EQ(model.OffsetAt(c.Line, c.X), c.Offset) << c.Line << "," << c.X;
    EXPECT_EQ(model.XOf(1, 6), 20);
    EXPECT_EQ(model.LineOf(4), 1u);
}

TEST(MemoModelTest, TypingIsOneUndoStepAndEveryOtherEditIsItsOwn) {
    MemoModel model = Model("Alf\r\nBeth");
    model.Select(3, false);
    for (const char* typed : {"r", "e", "d"}) ASSERT_TRUE(model.Type(typed));
    ASSERT_TRUE(model.Backspace());
    ASSERT_TRUE(model.Type("\r\n"));
    EXPECT_EQ(model.Text(), "Alfre\r\n\r\nBeth");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Text(), "Alf\r\nBeth");
    EXPECT_EQ(model.Caret(), 3u);
    ASSERT_TRUE(model.Undo());  // the second undo takes the typing back again
    EXPECT_EQ(model.Text(), "Alfre\r\n\r\nBeth");

    model.SelectRange(0, 3);
    ASSERT_TRUE(model.Insert("Cid"));
    model.Select(model.Size(), false);
    ASSERT_TRUE(model.Type("!"));
    ASSERT_TRUE(model.Undo());  // the typing alone
    EXPECT_EQ(model.Text(), "Cidre\r\n\r\nBeth");
}

TEST(MemoModelTest, DeletingTakesAWholeLineBreakAndNothingAtTheEnds) {
    struct Case {
        const char* Text;
        std::size_t Caret;
        bool Forward;
        bool Changed;
        const char* After;
    };
    const Case cases[] = {
        {"a\r\nb", 3, false, true, "ab"},  {"a\r\nb", 1, true, true, "ab"},
        {"ab", 0, false, false, "ab"},     {"ab", 2, true, false, "ab"},
        {"ab", 1, false, true, "b"},       {"ab", 1, true, true, "a"},
    };
    for (const Case& c : cases) {
        MemoModel model = Model(c.Text);
        model.Select(c.Caret, false);
        EXPECT_EQ(c.Forward ? model.Delete() : model.Backspace(), c.Changed) << c.Text << " at " << c.Caret;
        EXPECT_EQ(model.Text(), c.After);
    }
}

TEST(MemoModelTest, AReadOnlyTextTakesNoEditAndNoUndo) {
    MemoModel model = Model("readme");
    model.Select(6, false);
    ASSERT_TRUE(model.Type("!"));
    model.ReadOnly = true;
    EXPECT_FALSE(model.Type("x"));
    EXPECT_FALSE(model.Backspace());
    EXPECT_FALSE(model.Delete());
    EXPECT_FALSE(model.Insert("x"));
    EXPECT_FALSE(model.Undo());
    EXPECT_EQ(model.Text(), "readme!");
}

TEST(MemoModelTest, SettingTheTextPutsTheCaretAtTheStartAndForgetsTheUndo) {
    MemoModel model = Model("old");
    model.Select(3, false);
    model.Type("er");
    model.SetText("new text");
    EXPECT_EQ(model.Caret(), 0u);
    EXPECT_FALSE(model.Undo());
    EXPECT_EQ(model.Text(), "new text");
}

TEST(MemoModelTest, ADoubleBytePairIsOneCharacterForCaretWidthAndWrapping) {
    const MemoModel::Metrics metrics = DoubleByte();
    // "a", a pair, "b", a pair whose second byte looks like a lead byte.
    const std::string text = "a\x82\xA0" "b\x83\x83";
    MemoModel model = Model(text, 30, metrics);
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"a\x82\xA0", "b\x83\x83"}));
    model.Select(1, false);
    model.MoveCaret(Move::Right, false);
    EXPECT_EQ(model.Caret(), 3u);
    model.Select(text.size(), false);
    model.MoveCaret(Move::Left, false);
    EXPECT_EQ(model.Caret(), 4u);
    model.Select(text.size(), false);
    ASSERT_TRUE(model.Backspace());
    EXPECT_EQ(model.Text(), "a\x82\xA0" "b");
    EXPECT_EQ(model.XOf(0, 3), 30);

    // A lead byte before a CR LF stands alone, so that no step lands between CR and LF.
    MemoModel broken = Model("a\x82\r\nb", 0, metrics);
    EXPECT_EQ(broken.Next(1), 2u);
    EXPECT_EQ(broken.Previous(4), 2u);
    EXPECT_EQ(Shown(broken), (std::vector<std::string>{"a\x82", "b"}));
}

// The model against a plain string edited alike and laid out whole: the text, its lines and the
// line of every offset.
void ExpectSame(const MemoModel& model, const std::string& reference, const MemoModel::Metrics& metrics, int room) {
    ASSERT_EQ(model.Text(), reference);
    EXPECT_TRUE(model.TextIs(reference));
    if (!reference.empty()) {
        std::string other = reference;
        other[other.size() / 2] ^= 1;
        EXPECT_FALSE(model.TextIs(other));
    }
    const MemoModel whole = Model(reference, room, metrics);
    ASSERT_EQ(Shown(model), Shown(whole));
    ASSERT_EQ(model.LineCount(), whole.LineCount());
    for (std::size_t k = 0; k < whole.LineCount(); ++k) ASSERT_EQ(model.LineAt(k).Start, whole.LineAt(k).Start);
    for (std::size_t at = 0; at <= reference.size(); ++at) ASSERT_EQ(model.LineOf(at), whole.LineOf(at)) << at;
}

// Steps anywhere in texts made of what the layout decides on (blanks, tabs, lone CR and LF, CR
// LF, double-byte pairs and words longer than a line): a selection replaced, or typing and
// Backspace that make one step, now and then long enough to make the store grow. After each
// step, and after an Undo and a second Undo of it, the model is a plain string edited alike.
TEST(MemoModelTest, StepsAnywhereAndTheirUndoLeaveThePlainStringsTextAndLayout) {
    const std::vector<std::string> pieces = {"a", "bb", "word", "longerthanaline", " ", "   ", "\t",
                                             "\r", "\n", "\r\n", "\r\n\r\n", "\x82\xA0", "\x83"};
    const MemoModel::Metrics metrics = DoubleByte();
    std::mt19937 random(17);
    const auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto some = [&](std::size_t most) {
        std::string made;
        for (std::size_t k = below(most + 1); k > 0; --k) made += pieces[below(pieces.size())];
        return made;
    };
    for (const int room : {0, 45, 100}) {
        for (int round = 0; round < 40; ++round) {
            std::string reference = some(30);
            MemoModel model = Model(reference, room, metrics);
            for (int step = 0; step < 25; ++step) {
                SCOPED_TRACE("room " + std::to_string(room) + " round " + std::to_string(round) + " step " +
                             std::to_string(step));
                const std::string before = reference;
                const std::size_t a = below(reference.size() + 1), b = below(reference.size() + 1);
                model.SelectRange(a, b);
                bool changed = false;
                if (step % 3 == 0) {
                    const std::string with = some(step % 8 == 7 ? 300 : 3);
                    changed = model.Insert(with);
                    EXPECT_EQ(changed, a != b || !with.empty());
                    reference.replace(std::min(a, b), a < b ? b - a : a - b, with);
                } else {
                    for (std::size_t k = below(6); k > 0; --k) {
                        const std::size_t from = model.SelectionStart(), to = model.SelectionEnd();
                        if (below(2)) {
                            const std::string typed = some(step % 8 == 7 ? 300 : 2);
                            changed = model.Type(typed) || changed;
                            reference.replace(from, to - from, typed);
                        } else {
                            const std::size_t back = from == to ? model.Previous(from) : from;
                            changed = model.Backspace() || changed;
                            reference.erase(back, to - back);
                        }
                    }
                }
                ASSERT_NO_FATAL_FAILURE(ExpectSame(model, reference, metrics, room));
                if (!changed || step % 2) continue;
                const std::size_t caret = model.Caret();
                ASSERT_TRUE(model.Undo());
                ASSERT_NO_FATAL_FAILURE(ExpectSame(model, before, metrics, room));
                EXPECT_EQ(model.Anchor(), a);
                EXPECT_EQ(model.Caret(), b);
                ASSERT_TRUE(model.Undo());
                ASSERT_NO_FATAL_FAILURE(ExpectSame(model, reference, metrics, room));
                EXPECT_EQ(model.Caret(), caret);
            }
        }
    }
}

}  // namespace
