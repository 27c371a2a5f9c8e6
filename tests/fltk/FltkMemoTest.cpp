// Memo texts: 8-bit bytes shown one Windows-1252 character a byte, UTF-8 as it is, and edits read back byte for byte.
#include "tests/fltk/FltkTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>

#include "forms/fltk/FltkMemo.h"
#include "forms/fltk/FltkMemoEncoding.h"
#include "tests/core/TempFolder.h"

namespace fltktest {
namespace {

TEST(MemoTextTest, ShowsEightBitTextAsWindows1252AndUtf8AsItIs) {
    const struct {
        const char* Bytes;
        bool Utf8;
        const char* Shown;
    } cases[] = {
        {"plain\r\nlines", false, "plain\nlines"},
        {"caf\xE9 \x80 \x9F \xFF", false, "caf\u00E9 \u20AC \u0178 \u00FF"},
        {"\x81\x8D\x8F\x90\x9D", false, "\u0081\u008D\u008F\u0090\u009D"},  // unassigned: C1 of the same number
        {"lone\rreturn", false, "lone\rreturn"},
        {"caf\xC3\xA9\r\n", true, "caf\u00E9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(ShownText(c.Bytes, c.Utf8), c.Shown);
        const MemoBytes back = BytesOfShown(c.Shown, c.Utf8);
        EXPECT_EQ(back.Bytes, c.Bytes);
        EXPECT_EQ(back.Unencodable, "");
    }
}

TEST(MemoTextTest, EveryByteComesBackAsItWas) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        if (b != '\n' && b != '\r') all += static_cast<char>(b);
    }
    all += "\r\n";
    EXPECT_EQ(BytesOfShown(ShownText(all, false), false).Bytes, all);
}

// A memo whose text comes back exactly keeps no copy of its own; a wrong answer here loses bytes.
TEST(MemoTextTest, ComesBackUnlessAZeroByteOrALoneLineFeed) {
    const struct {
        std::string Bytes;
        bool Exact;
    } cases[] = {
        {"a\r\nb\r\n", true},
        {"lone\rreturn\r", true},
        {"\r\r\n\r", true},
        {"caf\xE9 \x81\x8D\x8F\x90\x9D\xFF", true},
        {"caf\xC3\xA9\r\nno end", true},
        {"lone\nfeed", false},
        {"\nfirst", false},
        {"a\r\n\n", false},
        {std::string("zero\0byte", 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        for (bool utf8 : {false, true}) {
            const ShownSize size = MeasureShown(c.Bytes, utf8);
            EXPECT_EQ(size.ComesBack, c.Exact) << utf8;
            const std::string shown = ShownText(c.Bytes, utf8);
            EXPECT_EQ(shown.size(), size.Length) << utf8;
            EXPECT_EQ(BytesOfShown(shown, utf8).Bytes == c.Bytes, c.Exact) << utf8;
        }
    }
}

TEST(MemoTextTest, ACharacterTheEncodingCannotHoldIsReportedAndKeptAsQuestionMark) {
    const MemoBytes bytes = BytesOfShown("a\u0100b\u4E2D\u00E9", false);
    EXPECT_EQ(bytes.Bytes, "a?b?\xE9");
    EXPECT_EQ(bytes.Unencodable, "\u0100");  // the first one
}

class Roster : public TForm {
public:
    Roster() : TForm("Roster") {
        Caption = "Roster";
        ClientWidth = 200;
        ClientHeight = 120;
        Memo1 = Add<TMemo>(nullptr, "Memo1", {0, 0, 200, 120}, "", "", 0);
    }
    TMemo* Memo1;
};

class MemoTest : public FltkTest {
protected:
    void SetUp() override {
        FltkTest::SetUp();
        folder_.emplace("kestrix-memo");
        std::filesystem::current_path(folder_->Path());
    }
    void TearDown() override {
        folder_.reset();
        FltkTest::TearDown();
    }
    // The roster window with the file loaded as the editor loads it, the caret at the end.
    Roster& Loaded(const std::string& bytes) {
        std::ofstream("bot.cfg", std::ios::binary) << bytes;
        Roster& form = Create<Roster>();
        form.Memo1->LoadFromFile("bot.cfg");
        form.Show();
        Key(WindowOf(form), FL_End, "", FL_CTRL);
        return form;
    }
    std::string Shown(const Roster& form) {
        char* text = static_cast<FltkMemo&>(PeerOf(*form.Memo1)).Editor().Buffer().text();
        std::string shown(text);
        std::free(text);
        return shown;
    }
    void Type(const Roster& form, int key, const char* utf8) { Key(WindowOf(form), key, utf8); }

private:
    std::optional<kestrix::test::TempFolder> folder_;
};

TEST_F(MemoTest, Latin1RosterEditedComesBackByteForByte) {
    const std::string file = "name \"J\xE9r\xF4me\"\r\nskin \x80uro\r\nlast";
    Roster& form = Loaded(file);
    EXPECT_FALSE(form.Memo1->ShownAsUtf8());
    EXPECT_EQ(Shown(form), "name \"J\u00E9r\u00F4me\"\nskin \u20ACuro\nlast");

    Type(form, 0xFC, "\u00FC");
    EXPECT_EQ(form.Memo1->Text(), file + "\xFC");
    Type(form, FL_Enter, "\r");
    EXPECT_EQ(form.Memo1->Text(), file + "\xFC\r\n");
    EXPECT_EQ(form.Memo1->UnencodableCharacter(), "");

    // A character Windows-1252 has no byte for: reported, and forgotten once it is gone.
    Type(form, 0x100, "\u0100");
    EXPECT_EQ(form.Memo1->UnencodableCharacter(), "\u0100");
    Type(form, FL_BackSpace, "\b");
    EXPECT_EQ(form.Memo1->UnencodableCharacter(), "");
    Type(form, FL_BackSpace, "\b");  // the line break, then the "ü"
    Type(form, FL_BackSpace, "\b");
    EXPECT_EQ(form.Memo1->Text(), file);
}

TEST_F(MemoTest, Utf8RosterIsShownAndEditedAsUtf8) {
    const std::string file = "name \"J\xC3\xA9r\xC3\xB4me\"\r\n";
    Roster& form = Loaded(file);
    EXPECT_TRUE(form.Memo1->ShownAsUtf8());
    EXPECT_EQ(Shown(form), "name \"J\u00E9r\u00F4me\"\n");
    Type(form, 0x100, "\u0100");
    EXPECT_EQ(form.Memo1->Text(), file + "\xC4\x80");
    EXPECT_EQ(form.Memo1->UnencodableCharacter(), "");
}

TEST_F(MemoTest, AProgramChangeReplacesTheShownTextAndFiresNothing) {
    Roster& form = Loaded("first\r\n");
    form.Memo1->SetText("second\r\nthird");
    EXPECT_EQ(Shown(form), "second\nthird");
    EXPECT_EQ(form.Memo1->Text(), "second\r\nthird");
}

TEST_F(MemoTest, ScrollBarIsAlwaysThereAndScrollsTheTextOnceItIsLonger) {
    Roster& form = Loaded("one line\r\n");
    auto& memo = static_cast<FltkMemo&>(PeerOf(*form.Memo1)).Memo();
    ASSERT_NE(memo.Bar(), nullptr);
    EXPECT_TRUE(memo.Bar()->visible_r());
    EXPECT_FALSE(memo.Bar()->active_r());  // the whole text fits

    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    form.Memo1->SetText(text);
    EXPECT_TRUE(memo.Bar()->active_r());
    memo.Bar()->value(20, memo.Editor().VisibleLines(), 1, memo.Editor().Lines() + 1);
    memo.Bar()->do_callback();
    EXPECT_EQ(memo.Editor().TopLine(), 20);
}

// Typing leaves the text in the widget until the program reads it; whatever reads it then gets
// what was typed, and a program change replaces it even with the text the memo had before.
TEST_F(MemoTest, TypedTextIsTheMemosWhenReadAndAProgramChangeReplacesIt) {
    Roster& form = Loaded(std::string("caf\xE9\0tail", 9));
    ASSERT_TRUE(form.Memo1->CutAtZeroByte());
    Type(form, 'x', "x");
    EXPECT_EQ(form.Memo1->Text(), "caf\xE9x");
    Type(form, 'y', "y");
    form.Memo1->SetText("caf\xE9x");  // the text as last read, not as shown
    EXPECT_EQ(Shown(form), "caf\u00E9x");
    EXPECT_TRUE(form.Memo1->CutAtZeroByte());
    Key(WindowOf(form), FL_End, "", FL_CTRL);
    for (int i = 0; i < 5; ++i) Type(form, FL_BackSpace, "\b");
    EXPECT_FALSE(form.Memo1->CutAtZeroByte());  // emptied by the user
    Type(form, 0x100, "\u0100");
    EXPECT_EQ(form.Memo1->UnencodableCharacter(), "\u0100");
    EXPECT_EQ(form.Memo1->Text(), "?");
}

// Every kind of file comes back as loaded plus what was typed, also once the widget holds the
// only copy of the text and after it has been read once and typed into again.
TEST_F(MemoTest, EveryKindOfFileComesBackAsLoadedPlusTheEdits) {
    const struct {
        std::string File, Loaded;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\rc\nd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {std::string("a\r\nb\0c", 6), "a\r\nb"},
        {"J\xE9r\xF4me \x80\x81\x8D\x8F\x90\x9D\xFF\r\n", "J\xE9r\xF4me \x80\x81\x8D\x8F\x90\x9D\xFF\r\n"},
        {"J\xC3\xA9r\xC3\xB4me\r\n", "J\xC3\xA9r\xC3\xB4me\r\n"},
        {"no final line end", "no final line end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Roster& form = Loaded(c.File);
        EXPECT_EQ(form.Memo1->Text(), c.Loaded);
        Type(form, 'x', "x");
        EXPECT_EQ(form.Memo1->Text(), c.Loaded + "x");
        Type(form, 'y', "y");
        EXPECT_EQ(form.Memo1->Text(), c.Loaded + "xy");
        form.Memo1->LoadFromFile("bot.cfg");  // a reload of the same file drops the edits
        EXPECT_EQ(form.Memo1->Text(), c.Loaded);
        form.Close();
    }
}

// An edit the memo refuses (here while it is disabled) is undone in the widget, which may
// hold the only copy of the text.
TEST_F(MemoTest, ARefusedEditLeavesTheTextAsItWas) {
    const std::string file = "first line\r\nsecond \xE9\r\n";
    Roster& form = Loaded(file);
    const std::string shown = Shown(form);
    form.Memo1->SetEnabled(false);
    auto& buffer = static_cast<FltkMemo&>(PeerOf(*form.Memo1)).Editor().Buffer();
    buffer.insert(3, "typed");
    EXPECT_EQ(Shown(form), shown);
    buffer.remove(0, 6);
    EXPECT_EQ(Shown(form), shown);
    buffer.replace(2, 12, "\u00FC");
    EXPECT_EQ(Shown(form), shown);
    form.Memo1->SetEnabled(true);
    EXPECT_EQ(form.Memo1->Text(), file);
    buffer.insert(0, "z");
    EXPECT_EQ(form.Memo1->Text(), "z" + file);
}

// The bar is painted where the keys scroll the text, as a full repaint of the window shows it.
TEST_F(MemoTest, ScrollBarFollowsKeyboardScrolling) {
    const struct {
        const char* How;
        std::vector<std::pair<int, int>> Keys;  // key, modifier state
    } cases[] = {
        {"Ctrl+Home", {{FL_Home, FL_CTRL}}},
        {"Page Down", {{FL_Home, FL_CTRL}, {FL_Page_Down, 0}, {FL_Page_Down, 0}}},
        {"Ctrl+End", {{FL_Home, FL_CTRL}, {FL_End, FL_CTRL}}},
        {"Down", std::vector<std::pair<int, int>>(30, {FL_Down, 0})},
        {"Page Up", {{FL_Page_Up, 0}}},
    };
    std::string text;
    for (int i = 0; i < 80; ++i) text += "line " + std::to_string(i) + "\r\n";
    Roster& form = Loaded(text);
    auto& memo = static_cast<FltkMemo&>(PeerOf(*form.Memo1)).Memo();
    const Fl_Scrollbar& bar = *memo.Bar();
    const Rect area{bar.x(), bar.y(), bar.w(), bar.h()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        for (const auto& [key, state] : c.Keys) Key(WindowOf(form), key, "", state);
        const auto shown = ScreenPixels(WindowOf(form), area);
        EXPECT_EQ(bar.value(), memo.Editor().TopLine());
        EXPECT_TRUE(shown == RepaintedPixels(WindowOf(form), area));
    }
}

// Edits in long wrapped lines: the line count behind the scroll bar, the caret kept in view and
// the lines on screen must be those of the same text laid out afresh.
TEST_F(MemoTest, EditsInLongWrappedLinesLayOutAsTheWholeTextDoes) {
    struct Press {
        int Key;  // 0: the field scrolled by State lines with the bar
        std::string Text;
        int State = 0;
    };
    const Press down{FL_Down, ""}, shiftDown{FL_Down, "", FL_SHIFT};
    const struct {
        const char* How;
        int Caret;   // in the second line
        int Scroll;  // lines the field is scrolled from the caret's line on the fourth
        std::vector<Press> Keys;
        bool Foot = false;  // the field scrolls down to the caret: it stands on the line above the last
    } cases[] = {
        {"typing past the foot line", 2000, 0, {down, down, down, down, down, down, {'a', "a"}, {' ', " "}, {'b', "b"}}, true},
        {"a long word pushes the words after it down", 2000, 0, {{'w', std::string(40, 'w')}}},
        {"a long word on the foot line", 2000, 0, {down, down, down, down, {'w', std::string(40, 'w')}}, true},
        {"Backspace joins the two lines", 0, 0, {{FL_BackSpace, "\b"}}},
        {"Enter breaks the long line", 2500, 0, {{FL_Enter, "\r"}}},
        {"a word erased pulls the words after it up", 3000, 0, std::vector<Press>(12, {FL_BackSpace, "\b"})},
        {"three lines selected and erased", 3000, 0, {shiftDown, shiftDown, shiftDown, {FL_Delete, ""}}},
        {"Backspace on the top line joins the two lines", 0, 3, {{FL_BackSpace, "\b"}}},
        {"a long word on the top line", 2000, 3, {{'w', std::string(40, 'w')}}},
        {"a selection reaching below the field erased", 3000, 0,
         {shiftDown, shiftDown, shiftDown, shiftDown, shiftDown, shiftDown, shiftDown, shiftDown, {0, "", -6}, {FL_Delete, ""}}},
        {"the caret scrolled out above the field", 3000, 30, {{FL_Right, ""}}},
        {"the caret scrolled out below the field", 3000, -30, {{FL_Right, ""}}, true},
    };
    std::string words;
    for (int i = 0; words.size() < 6000; ++i) words += "bot \"Name" + std::to_string(i) + "\" male/grunt " + std::to_string(i % 4) + " ";
    const std::string text = words + "\r\n" + words;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        Roster& form = Loaded(text);
        MemoEditor& editor = static_cast<FltkMemo&>(PeerOf(*form.Memo1)).Editor();
        // The caret on the field's fourth line, the field scrolled there from the top.
        const int caret = static_cast<int>(words.size()) + 1 + c.Caret;
        editor.scroll(1, 0);
        editor.scroll(editor.count_lines(0, caret, true) + 1 - 3 + c.Scroll, 0);
        editor.insert_position(caret);
        for (const Press& press : c.Keys) {
            if (press.Key == 0) {
                editor.scroll(editor.TopLine() + press.State, 0);
            } else {
                Key(WindowOf(form), press.Key, press.Text.c_str(), press.State);
            }
        }
        const int lines = editor.Lines(), top = editor.TopLine(), typedTo = editor.insert_position();
        int x = 0, y = 0;
        EXPECT_TRUE(editor.position_to_xy(typedTo, &x, &y));
        if (c.Foot) {
            // The caret's row: the first character shown and the line below the caret give its height.
            int first = typedTo, x0 = 0, y0 = 0, below = typedTo, xb = 0, yb = y;
            while (first > 0 && editor.position_to_xy(first - 1, &x0, &y0)) --first;
            editor.position_to_xy(first, &x0, &y0);
            while (yb == y && editor.position_to_xy(below + 1, &xb, &yb)) ++below;
            ASSERT_GT(yb, y);
            EXPECT_EQ((y - y0) / (yb - y), editor.VisibleLines() - 2);
        }
        const Rect area{editor.x(), editor.y(), editor.w(), editor.h()};
        const auto shown = ScreenPixels(WindowOf(form), area);

        const std::string edited = form.Memo1->Text();
        form.Memo1->SetText("");
        form.Memo1->SetText(edited);
        EXPECT_EQ(editor.Lines(), lines);
        editor.insert_position(typedTo);
        editor.scroll(top, 0);
        EXPECT_TRUE(shown == ScreenPixels(WindowOf(form), area));
        form.Close();
    }
}

// A loaded text's wrapped lines are counted from widths measured once a character, FLTK left to
// break the lines too wide for the field: the count behind the bar, the lines on screen at the
// top and after Ctrl+End must be those of the same text put in by FLTK's own text().
TEST_F(MemoTest, ALoadedTextWrapsAsFltksOwnLoadWrapsIt) {
    std::string bots, across, words, tabs, letters;
    for (int i = 0; i < 200; ++i) bots += "bot \"Name" + std::to_string(i) + "\" male/grunt " + std::to_string(i % 4) + " 1.0\r\n";
    // Lines one character longer each, from well inside the field's width to past it.
    for (const char letter : {'i', 'm', 'W', '.'}) {
        for (int n = 1; n < 90; ++n) across += std::string(static_cast<std::size_t>(n), letter) + "\r\n";
    }
    for (int n = 1; n < 60; ++n) {
        for (int w = 0; w < n; ++w) words += "w" + std::to_string(w) + (w % 7 ? " " : "  ");
        words += "\r\n";
    }
    for (int n = 1; n < 40; ++n) tabs += std::string(static_cast<std::size_t>(n), '\t') + "tab\r\n";
    for (int n = 1; n < 40; ++n) letters += std::string(static_cast<std::size_t>(n), 'e') + "\xE9\xC0\x80\x9F \xFF\r\n";
    const struct {
        const char* How;
        std::string Text;
    } cases[] = {
        {"bot lines", bots},
        {"lines of one letter across the margin", across},
        {"words broken at their spaces", words},
        {"tabs", tabs},
        {"8-bit letters", letters},
        {"UTF-8 letters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n" + std::string(300, 'x') + "\xC3\xA9\r\n"},
        {"one long line, no break", words.substr(0, 3000)},
        {"blank lines and a last line without a break", "\r\n\r\n\r\n" + across.substr(0, 900) + "last"},
        {"a lone CR and a zero byte", std::string("a\rb\r\n") + std::string(250, 'y') + std::string("\0tail", 5)},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        std::ofstream("bot.cfg", std::ios::binary) << c.Text;
        Roster& form = Create<Roster>();
        form.Memo1->LoadFromFile("bot.cfg");
        form.Show();
        FltkMemo& peer = static_cast<FltkMemo&>(PeerOf(*form.Memo1));
        MemoEditor& editor = peer.Editor();
        const Rect area{peer.Memo().x(), peer.Memo().y(), peer.Memo().w(), peer.Memo().h()};
        const auto seen = [&] {
            auto pixels = ScreenPixels(WindowOf(form), area);  // drawn: the bar in step
            std::vector<int> state{editor.Lines(), editor.TopLine(), editor.insert_position(), editor.VisibleLines(),
                                   static_cast<int>(peer.Memo().Bar()->value())};
            Key(WindowOf(form), FL_End, "", FL_CTRL);
            const auto atEnd = ScreenPixels(WindowOf(form), area);
            pixels.insert(pixels.end(), atEnd.begin(), atEnd.end());
            state.insert(state.end(), {editor.Lines(), editor.TopLine(), editor.insert_position(),
                                       static_cast<int>(peer.Memo().Bar()->value())});
            return std::make_pair(state, pixels);
        };
        const auto ours = seen();
        const std::string shown = Shown(form);
        editor.Buffer().text(shown.c_str());
        editor.insert_position(0);
        editor.scroll(0, 0);
        const auto fltks = seen();
        EXPECT_EQ(ours.first, fltks.first);
        EXPECT_TRUE(ours.second == fltks.second);
        form.Close();
    }
}

// Ctrl+Home and Ctrl+End take their line from the count the field holds; caret, selection, the
// lines on screen and the bar must be those of FLTK's own moves, which count the text.
TEST_F(MemoTest, CtrlHomeAndCtrlEndEndWhereFltksOwnMovesEnd) {
    std::string bots, words;
    for (int i = 0; i < 300; ++i) bots += "bot \"Name" + std::to_string(i) + "\" male/grunt " + std::to_string(i % 4) + "\r\n";
    for (int i = 0; words.size() < 6000; ++i) words += "word" + std::to_string(i) + " ";
    const struct {
        const char* How;
        std::string Text;
        int Caret;  // -1: the middle of the text
        int Top;    // the field's top line before the key
        bool Select;
    } cases[] = {
        {"bot lines, caret on screen", bots, -1, 150, false},
        {"bot lines, caret above the field", bots, 10, 200, false},
        {"bot lines ending without a break", bots + "last", -1, 1, true},
        {"one long wrapped line", words, -1, 40, false},
        {"long lines, the caret below the field", words + "\r\n" + words + "\r\n", 9000, 5, true},
        {"a short text", "one\r\ntwo", 2, 1, false},
    };
    for (const auto& c : cases) {
        for (int key : {FL_End, FL_Home}) {
            SCOPED_TRACE(std::string(c.How) + (key == FL_End ? ", Ctrl+End" : ", Ctrl+Home"));
            Roster& form = Loaded(c.Text);
            FltkMemo& peer = static_cast<FltkMemo&>(PeerOf(*form.Memo1));
            MemoEditor& editor = peer.Editor();
            const Rect area{peer.Memo().x(), peer.Memo().y(), peer.Memo().w(), peer.Memo().h()};
            const auto from = [&] {
                editor.Buffer().unselect();
                editor.scroll(c.Top, 0);
                editor.insert_position(c.Caret < 0 ? editor.Buffer().length() / 2 : c.Caret);
                if (c.Select) editor.Buffer().select(editor.insert_position(), editor.insert_position() + 2);
                ScreenPixels(WindowOf(form), area);
            };
            const auto state = [&] {
                int start = 0, end = 0;
                const bool selected = editor.Buffer().selection_position(&start, &end) != 0;
                return std::vector<int>{editor.insert_position(), editor.TopLine(), editor.Lines(), selected, start, end,
                                        static_cast<int>(peer.Memo().Bar()->value())};
            };
            from();
            Key(WindowOf(form), key, "", FL_CTRL);
            const auto ours = state();
            const auto shown = ScreenPixels(WindowOf(form), area);
            from();
            Fl_Text_Editor::kf_ctrl_move(key, &editor);
            const auto fltks = state();
            EXPECT_EQ(ours, fltks);
            EXPECT_TRUE(shown == ScreenPixels(WindowOf(form), area));
            form.Close();
        }
    }
}

}  // namespace
}  // namespace fltktest
