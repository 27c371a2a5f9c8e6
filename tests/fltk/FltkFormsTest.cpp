// The FLTK realisation of the forms layer on a small window of its own: places, input, keys, loops, boxes.
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tooltip.H>

#include <chrono>
#include <vector>

#include "forms/fltk/FltkComboBox.h"
#include "forms/fltk/FltkMessageBox.h"
#include "forms/fltk/FltkTrackBar.h"
#include "tests/fltk/FltkTestSupport.h"

// Xlib's macros (None, Bool) would clash with the test framework's names; it comes last.
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace fltktest {
namespace {

// One control of each kind that takes input, nested as windows nest them; the tab order
// (Other before Tick) differs from the order of creation, which is FLTK's drawing order.
class Sample : public TForm {
public:
    // Places are relative to the parent and leave out the menu bar: Tick at (10, 40) in Box at (8,
    // 8) lies at (18, 48) of the client area. The last number is the tab order among the controls
    // of one parent. Many tests rely on these places, texts and numbers, so a change here shifts
    // their expected values.
    Sample() : TForm("Sample") {
        Caption = "Sample window";
        ClientWidth = 240;
        ClientHeight = 160;
        TMainMenu& menu = AddMenu("Menu1");
        // Add returns the new item, so the second call hangs Exit1 below File1.
        Exit1 = &menu.Add("File1", "File").Add("Exit1", "Exit");
        menu.Add("Help1", "Help").Add("About1", "About");
        Panel1 = Add<TPanel>(nullptr, "Panel1", {0, 0, 240, 160});
        Box = Add<TGroupBox>(Panel1, "Box", {8, 8, 130, 90}, "Options", "", 1);
        Tick = Add<TCheckBox>(Box, "Tick", {10, 40, 110, 17}, "Tick me", "Tick to test", 1);
        // Width and height are 0 because the label sizes itself to its text. It is created after
        // Tick, yet it has to be painted beneath it, which the layout test checks.
        Title = Add<TLabel>(Box, "Title", {10, 18, 0, 0}, "Pick one");
        Other = Add<TCheckBox>(Box, "Other", {10, 60, 110, 17}, "&Other", "", 0);
        Go = Add<TButton>(nullptr, "Go", {150, 120, 80, 25}, "&Go", "Press to go", 0);
        Slider = Add<TTrackBar>(nullptr, "Slider", {150, 10, 80, 25}, "", "", 2);
        Slider->SetRange(0, 10);
        Slider->SetPosition(3);
        Field = Add<TEdit>(nullptr, "Field", {150, 50, 80, 21}, "text", "", 3);
        Maps = Add<TComboBox>(nullptr, "Maps", {150, 80, 80, 21}, "b", "", 4);
        // The field already says "b", the second item. Tests that move by arrow keys start from
        // there.
        Maps->SetItems({"a", "b", "c"});
        Notes = Add<TMemo>(nullptr, "Notes", {8, 104, 130, 50}, "", "", 5);
    }
    // Plain pointers to the form's controls, kept for the tests; nothing here deletes them.
    TMenuItem* Exit1;
    TPanel* Panel1;
    TGroupBox* Box;
    TCheckBox* Tick;
    TLabel* Title;
    TCheckBox* Other;
    TButton* Go;
    TTrackBar* Slider;
    TEdit* Field;
    TComboBox* Maps;
    TMemo* Notes;
};

class FormsTest : public FltkTest {};

struct Expected {
    const char* Name;
    Rect Where;          // in window pixels
    const char* Parent;  // nullptr: the window
};

// Compares each named control's widget with its expected place and parent widget. Each name in the
// table must exist in the form, as the result of the search is used at once.
void ExpectRealisedAs(const TForm& form, const std::vector<Expected>& table) {
    for (const auto& e : table) {
        SCOPED_TRACE(e.Name);
        const TControl& control = *form.FindControl(e.Name);
        const Fl_Widget& w = WidgetOf(control);
        EXPECT_EQ(w.x(), e.Where.Left);
        EXPECT_EQ(w.y(), e.Where.Top);
        EXPECT_EQ(w.w(), e.Where.Width);
        EXPECT_EQ(w.h(), e.Where.Height);
        // A null Parent stands for the window's own widget, so the control must sit directly in
        // the window.
        const Fl_Widget* parent = e.Parent ? &WidgetOf(*form.FindControl(e.Parent)) : &WindowOf(form);
        EXPECT_EQ(w.parent(), parent);
    }
}

TEST_F(FormsTest, WindowHoldsTheLayoutBelowItsMenuBar) {
    Sample& form = Create<Sample>();
    form.Show();
    Fl_Double_Window& window = WindowOf(form);
    EXPECT_STREQ(window.label(), "Sample window");
    EXPECT_EQ(window.w(), 240);
    EXPECT_EQ(window.h(), 160 + 19);  // the client area keeps its size under the bar

    Fl_Menu_Bar& bar = *FormPeer(form).MenuBar();
    EXPECT_EQ(bar.x(), 0);
    EXPECT_EQ(bar.y(), 0);
    EXPECT_EQ(bar.w(), 240);
    EXPECT_EQ(bar.h(), 19);
    std::vector<std::string> labels;
    // FLTK keeps a menu as one flat array in which an item without text ends a submenu. Stopping
    // at the first such item would miss Help, so the loop runs on until six entries are read,
    // marking each end with "|". A further item would be read as well and make the comparison
    // fail.
    for (const Fl_Menu_Item* m = bar.menu(); m->text || labels.size() < 6; ++m) labels.push_back(m->text ? m->text : "|");
    EXPECT_EQ(labels, (std::vector<std::string>{"File", "Exit", "|", "Help", "About", "|"}));

    // The size depends on the installed fonts, so the table below takes it from the control
    // instead of a fixed number.
    const Rect title = form.Title->Bounds();  // the label has sized itself to its text
    EXPECT_GT(title.Width, 0);
    // Widget places count from the window, bar included. Title is at 8 + 10 = 18 across and 19 + 8
    // + 18 = 45 down; Go keeps its 150 across and moves from 120 to 139 down.
    ExpectRealisedAs(form, {
                               {"Panel1", {0, 19, 240, 160}, nullptr},
                               {"Box", {8, 27, 130, 90}, "Panel1"},
                               {"Title", {18, 45, title.Width, title.Height}, "Box"},
                               {"Tick", {18, 67, 110, 17}, "Box"},
                               {"Go", {150, 139, 80, 25}, nullptr},
                               {"Notes", {8, 123, 130, 50}, nullptr},
                           });
    // A label is painted on its parent, beneath the parent's windowed controls.
    const Fl_Group& box = *WidgetOf(*form.Box).as_group();
    // FLTK draws the children of a group in index order, so a lower index means beneath.
    EXPECT_LT(box.find(WidgetOf(*form.Title)), box.find(WidgetOf(*form.Tick)));
}

TEST_F(FormsTest, ScaleTransformsEveryCoordinateAndFontSize) {
    // The scale is set before the form is created, so that the whole window is built with it.
    Fltk().UseScale(1.5);
    Sample& form = Create<Sample>();
    form.Show();
    EXPECT_EQ(WindowOf(form).w(), 360);
    // The client height becomes 160 * 1.5 = 240, and the bar's 19 becomes 28.5, rounded up to 29.
    // Heights follow from scaled edges: Go runs from 120 to 145, which gives 180 to 217.5, rounded
    // to 218, and so a height of 38.
    EXPECT_EQ(WindowOf(form).h(), 240 + 29);
    // Edges are scaled, so that neighbours stay neighbours: 18..128 becomes 27..192.
    ExpectRealisedAs(form, {{"Tick", {27, 72 + 29, 165, 26}, "Box"}, {"Go", {225, 180 + 29, 120, 38}, nullptr}});
    EXPECT_EQ(PeerOf(*form.Tick).Font().Size, 16);  // 11 * 1.5, rounded down
    // The scale is set on what Fltk() returns and not on the form, so it is put back before
    // another test makes a window.
    Fltk().UseScale(1.0);
}

TEST(ScaleTest, ReadsXftDpiFromTheResources) {
    const struct {
        const char* Resources;
        double Dpi;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"Xft.dpi:\t96\n", 96},
        {"Xft.dpi:\t110\n", 110},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi:\t98.5", 98.5},
        {"Xcursor.size:\t24\nXft.dpix:\t144\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Resources ? c.Resources : "(none)");
        EXPECT_DOUBLE_EQ(Scale::DpiOfResources(c.Resources), c.Dpi);
    }
}

TEST_F(FormsTest, ProgramChangesFireNothingWhileUserInputRunsTheHandler) {
    Sample& form = Create<Sample>();
    int ticks = 0, moves = 0;
    form.Tick->OnClick = [&] { ++ticks; };
    form.Slider->OnChange = [&] { ++moves; };
    form.Show();

    // These four changes come from the program. They must reach the widgets, as the casts below
    // check, without running a handler.
    form.Tick->SetChecked(true);
    form.Slider->SetPosition(7);
    form.Field->SetText("set");
    form.Maps->SetText("c");
    EXPECT_EQ(static_cast<Fl_Check_Button&>(WidgetOf(*form.Tick)).value(), 1);
    EXPECT_STREQ(static_cast<Fl_Input&>(WidgetOf(*form.Field)).value(), "set");
    EXPECT_STREQ(static_cast<ComboWidget&>(WidgetOf(*form.Maps)).Input().value(), "c");
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(moves, 0);

    // Tick is checked by now, so the user's click clears it and runs the handler once.
    Click(WidgetOf(*form.Tick), 5);
    EXPECT_FALSE(form.Tick->Checked());
    EXPECT_EQ(ticks, 1);

    form.SetFocus(form.Field);
    // Focus given by the program selects the whole text. End drops the selection, so the "x" is
    // added to "set" instead of replacing it.
    Key(WindowOf(form), FL_End);
    Key(WindowOf(form), 'x', "x");
    EXPECT_EQ(form.Field->Text(), "setx");
}

// Starts at 3 in a range of 0 to 10 with pages of 3. Right gives 4 and the pages give 7 and 10,
// where a further Page Down or Down stays at the end. Ten keys are pressed, but the two that
// cannot move the thumb report nothing, which leaves eight entries.
TEST_F(FormsTest, TrackBarMovesInWholeStepsByKeysAndMouse) {
    Sample& form = Create<Sample>();
    std::vector<int> reported;
    form.Slider->OnChange = [&] { reported.push_back(form.Slider->Position()); };
    form.Slider->PageSize = 3;
    form.Show();
    form.SetFocus(form.Slider);
    const struct {
        int Key;
        int Position;
    } steps[] = {{FL_Right, 4}, {FL_Page_Down, 7}, {FL_Page_Down, 10}, {FL_Page_Down, 10}, {FL_Down, 10},
                 {FL_Left, 9},  {FL_Up, 8},        {FL_Page_Up, 5},    {FL_Home, 0},      {FL_End, 10}};
    for (const auto& s : steps) {
        Key(WindowOf(form), s.Key);
        EXPECT_EQ(form.Slider->Position(), s.Position) << "key " << s.Key;
    }
    // Only the steps that moved the thumb are reported.
    EXPECT_EQ(reported, (std::vector<int>{4, 7, 10, 9, 8, 5, 0, 10}));

    // Dragging the thumb to the far left lands on the first step; a click beside it pages.
    auto& bar = static_cast<TrackBarWidget&>(WidgetOf(*form.Slider));
    Fl_Window& window = WindowOf(form);
    // The thumb is at the far right here, as the last key was End.
    const Rect thumb = bar.Thumb();
    Fl::e_x = thumb.Left + thumb.Width / 2;
    Fl::e_y = thumb.Top + thumb.Height / 2;
    // Push, drag and release are sent by hand with FLTK's event fields filled in first, since the
    // widget reads the mouse place and button from those.
    Fl::e_state = FL_BUTTON1;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::handle(FL_PUSH, &window);
    // Twenty pixels to the left of the bar itself; the position must stop at 0 instead of going
    // below the range.
    Fl::e_x = bar.x() - 20;
    Fl::handle(FL_DRAG, &window);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, &window);
    EXPECT_EQ(form.Slider->Position(), 0);
    // A click three pixels from the right end is beside the thumb, which is now at 0, so the bar
    // moves one page, to 3.
    ClickAt(window, bar.x() + bar.w() - 3, bar.y() + bar.h() / 2);
    EXPECT_EQ(form.Slider->Position(), 3);
}

// Only the left button acts on a control, as on the system's desktop: a middle or right click on
// a button, a check box, a track bar beside its thumb, a combo box's arrow or a title of the menu
// bar does nothing.
TEST_F(FormsTest, OnlyTheLeftButtonPressesTicksMovesOrOpensAControl) {
    const struct {
        int Button;
        bool Acts;
    } cases[] = {{FL_LEFT_MOUSE, true}, {FL_MIDDLE_MOUSE, false}, {FL_RIGHT_MOUSE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        Sample& form = Create<Sample>();
        int goes = 0;
        form.Go->OnClick = [&] { ++goes; };
        form.Show();
        Fl_Window& window = WindowOf(form);
        // At this far from the left edge, or from the right for a negative one, half way down.
        const auto clickOn = [&](const TControl& control, int dx) {
            const Fl_Widget& w = WidgetOf(control);
            ClickAt(window, w.x() + (dx < 0 ? w.w() + dx : dx), w.y() + w.h() / 2, c.Button);
        };
        clickOn(*form.Go, 10);
        clickOn(*form.Tick, 5);
        clickOn(*form.Slider, -3);
        const Rect arrow = static_cast<ComboWidget&>(WidgetOf(*form.Maps)).Button();
        ClickAt(window, arrow.Left + arrow.Width / 2, arrow.Top + arrow.Height / 2, c.Button);
        auto& maps = dynamic_cast<FltkComboBox&>(PeerOf(*form.Maps));
        EXPECT_EQ(goes, c.Acts ? 1 : 0);
        EXPECT_EQ(form.Tick->Checked(), c.Acts);
        EXPECT_EQ(form.Slider->Position(), c.Acts ? 3 + form.Slider->PageSize : 3);
        EXPECT_EQ(maps.DroppedDown(), c.Acts);
        if (maps.DroppedDown()) maps.CloseList();

        // A menu opens in a loop of its own, which the next turn ends with an Escape.
        bool menuOpened = false;
        Later([&] {
            if (!Fl::grab()) return;
            menuOpened = true;
            Key(*static_cast<Fl_Window*>(Fl::grab()), FL_Escape);
        });
        ClickAt(window, 10, FormPeer(form).MenuHeight() / 2, c.Button);
        Fl::check();
        EXPECT_EQ(menuOpened, c.Acts);
        form.Close();
    }
}

TEST_F(FormsTest, ComboBoxPicksByArrowKeysAndFromItsDropDownList) {
    Sample& form = Create<Sample>();
    form.Show();
    form.SetFocus(form.Maps);
    Fl_Window& window = WindowOf(form);
    // From "b" Down goes to "c". The next Down finds no further item and keeps it: the list does
    // not wrap round.
    Key(window, FL_Down);
    EXPECT_EQ(form.Maps->Text(), "c");
    Key(window, FL_Down);
    EXPECT_EQ(form.Maps->Text(), "c");
    Key(window, FL_Up);
    EXPECT_EQ(form.Maps->Text(), "b");

    auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
    auto& widget = static_cast<ComboWidget&>(combo.Widget());
    const Rect button = widget.Button();
    ClickAt(window, button.Left + button.Width / 2, button.Top + button.Height / 2);
    ASSERT_TRUE(combo.DroppedDown());
    Fl_Hold_Browser& list = *combo.DropList();
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.value(), 2);  // the list opens at the item the text names
    // Three pixels below the top lies the first row. Picking it closes the list and changes both
    // the control's text and the field.
    ClickAt(*list.window(), 5, 3);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(form.Maps->Text(), "a");
    EXPECT_STREQ(widget.Input().value(), "a");

    // Typing goes to the control as it happens; a click outside closes the list unchanged.
    Key(window, FL_End);
    // End was pressed first, so the letter follows the picked text and does not replace it.
    Key(window, 'z', "z");
    EXPECT_EQ(form.Maps->Text(), "az");
    ClickAt(window, button.Left + button.Width / 2, button.Top + button.Height / 2);
    ASSERT_TRUE(combo.DroppedDown());
    // The place is relative to the list's window, so -50, -50 is outside it.
    ClickAt(*combo.DropList()->window(), -50, -50);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(form.Maps->Text(), "az");
}

// The field shows its whole text after every change, as a full repaint of the window draws it.
TEST_F(FormsTest, ComboBoxFieldIsPaintedWholeAfterTypingPickingAndHome) {
    // Each case acts on the field, then compares what is on screen with a full repaint of the same
    // area. A part that was left undrawn or drawn in the wrong place makes the two differ.
    const struct {
        const char* How;
        std::function<void(Sample&, FltkComboBox&)> Act;
        const char* Text;
    } cases[] = {
        {"typed after a click",
         [](Sample& f, FltkComboBox& combo) {
             // A click puts the cursor in the text without selecting it, so the typed letters
             // follow the "b".
             Click(combo.Widget(), 20);
             for (const char* c : {"x", "y", "z", "z", "y"}) Key(WindowOf(f), c[0], c);
         },
         "bxyzzy"},
        {"picked from the list",
         [](Sample&, FltkComboBox& combo) {
             const Rect button = static_cast<ComboWidget&>(combo.Widget()).Button();
             ClickAt(*combo.Widget().window(), button.Left + 2, button.Top + 2);
             Fl_Hold_Browser& list = *combo.DropList();
             // Lets FLTK handle its pending events several times, so that the list's window is
             // mapped and drawn before the click reaches it.
             for (int i = 0; i < 5; ++i) Fl::check();  // on screen, as the user sees it
             // Five pixels above the bottom is the last row, "c".
             ClickAt(*list.window(), 5, list.h() - 5);
         },
         "c"},
        {"Home after typing",
         [](Sample& f, FltkComboBox& combo) {
             Click(combo.Widget(), 20);
             for (const char* c : {"1", "2", "3"}) Key(WindowOf(f), c[0], c);
             Key(WindowOf(f), FL_Home);
         },
         "b123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        Sample& form = Create<Sample>();
        form.Show();
        auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
        const Fl_Widget& w = combo.Widget();
        const Rect area{w.x(), w.y(), w.w(), w.h()};
        // Called for its effect: the field must have been painted once, or the later change would
        // be drawn on a fresh window.
        ScreenPixels(WindowOf(form), area);  // on screen before the user acts
        c.Act(form, combo);
        EXPECT_EQ(form.Maps->Text(), c.Text);
        const auto shown = ScreenPixels(WindowOf(form), area);
        // Compared inside EXPECT_TRUE, so that a failure does not print the pixels of both
        // pictures.
        EXPECT_TRUE(shown == RepaintedPixels(WindowOf(form), area));
        form.Close();
    }
}

TEST_F(FormsTest, DropDownListMovesItsHighlightByKeysInWholeRows) {
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i) items.push_back("map" + std::to_string(i));
    items[12] = std::string(250, 'w');  // wider than the list: no horizontal bar may cover a row
    const struct {
        std::vector<int> Keys;
        const char* Picked;  // the field follows the keys; Escape and Tab close the list on it
    } cases[] = {
        {{FL_Enter}, "map10"},
        {{FL_Down, FL_Enter}, "map11"},
        {{FL_Up, FL_Up, FL_Up, FL_KP_Enter}, "map7"},
        {{FL_Page_Up, FL_Page_Up, FL_Up, FL_Enter}, "map0"},
        {{FL_Page_Down, FL_Page_Down, FL_Down, FL_Enter}, "map19"},
        {{FL_Home, FL_Page_Down, FL_Enter}, "map17"},
        {{FL_F + 4}, "map10"},
        {{FL_Page_Down, FL_Page_Up, FL_Page_Up, FL_Enter}, "map3"},
        {{FL_Escape}, "map10"},
        {{FL_Down, FL_Escape}, "map11"},
        {{FL_Up, FL_Tab}, "map9"},
    };
    Sample& form = Create<Sample>();
    form.Maps->SetItems(items);
    form.Show();
    auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picked);
        form.Maps->SetText("map10");
        combo.DropDown();
        ASSERT_TRUE(combo.DroppedDown());
        Fl_Hold_Browser& list = *combo.DropList();
        Fl_Window& drop = *list.window();
        fl_font(list.textfont(), list.textsize());
        const int row = fl_height();
        const int rows = combo.DropRows();
        ASSERT_EQ(rows, 8);
        for (int key : c.Keys) {
            if (!combo.DroppedDown()) break;
            for (int i = 0; i < 3; ++i) Fl::check();  // mapped and drawn
            // The highlighted row shows whole, and so does the top one.
            EXPECT_EQ(list.position() % row, 0);
            EXPECT_GE(list.value(), list.topline());
            EXPECT_LT(list.value(), list.topline() + rows);
            EXPECT_GE(list.h() - Fl::box_dh(list.box()), rows * row);
            EXPECT_FALSE(list.hscrollbar.visible());
            Key(drop, key);
        }
        EXPECT_FALSE(combo.DroppedDown());
        EXPECT_EQ(form.Maps->Text(), c.Picked);
    }
}

// The list opens from a text that names no item with no row highlighted: the arrows and page
// keys go to the first row, Home and End move the field's caret as on Windows; the field shows
// the row the keys reach, and Enter picks the row that is highlighted, also one the pointer went
// to, or leaves the text when none is.
TEST_F(FormsTest, DropDownListWithNoRowHighlightedStartsAtTheFirstRowAndTheFieldFollows) {
    const struct {
        std::vector<int> Keys;
        const char* Shown;  // the field's text with the list still down
        int Highlighted;
    } cases[] = {
        {{FL_Home}, "qq", 0}, {{FL_End}, "qq", 0},      {{FL_Down}, "a", 1},
        {{FL_Up}, "a", 1},    {{FL_Page_Down}, "a", 1}, {{FL_Page_Up}, "a", 1},
        {{FL_Home, FL_Down, FL_Down}, "b", 2},        {{'x'}, "qqx", 0},
    };
    for (const auto& c : cases) {
        Sample& form = Create<Sample>();
        form.Show();
        form.Maps->SetText("qq");
        auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
        combo.DropDown();
        ASSERT_TRUE(combo.DroppedDown());
        Fl_Hold_Browser& list = *combo.DropList();
        ASSERT_EQ(list.value(), 0);
        for (int key : c.Keys) {
            const char text[2] = {static_cast<char>(key < 0x80 ? key : 0), 0};
            Key(*list.window(), key, text);
        }
        EXPECT_EQ(list.value(), c.Highlighted);
        EXPECT_EQ(form.Maps->Text(), c.Shown);
        Key(*list.window(), FL_Enter);
        EXPECT_FALSE(combo.DroppedDown());
        EXPECT_EQ(form.Maps->Text(), c.Shown);
        form.Close();
    }

    Sample& form = Create<Sample>();
    form.Show();
    auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
    combo.DropDown();
    Fl_Hold_Browser& list = *combo.DropList();
    for (int i = 0; i < 3; ++i) Fl::check();
    fl_font(list.textfont(), list.textsize());
    Fl::e_x = 5;
    Fl::e_y = list.y() + Fl::box_dy(list.box()) + 2 * fl_height() + 2;  // on the third row
    Fl::e_state = 0;
    Fl::handle(FL_MOVE, list.window());
    EXPECT_EQ(list.value(), 3);
    EXPECT_EQ(form.Maps->Text(), "b");  // the pointer only highlights
    Key(*list.window(), FL_Enter);
    EXPECT_EQ(form.Maps->Text(), "c");
}

// What is typed with the list down moves its highlight to the first row whose item begins with
// the text, letter case aside, scrolled to the top; a text that begins none, or an empty one,
// leaves none highlighted. Enter then picks the row highlighted, or keeps the text.
TEST_F(FormsTest, TheOpenListHighlightsTheRowWhatIsTypedBegins) {
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i) items.push_back("Map" + std::to_string(i));
    const struct {
        const char* Typed;  // '<' is a Backspace
        int Highlighted, Top;
        const char* Picked;
    } cases[] = {
        {"m", 1, 1, "Map0"},  {"map1", 2, 2, "Map1"}, {"MAP15", 16, 13, "Map15"},
        {"mx", 0, 1, "mx"},   {"m<", 0, 1, ""},       {"map19<", 2, 2, "Map1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Sample& form = Create<Sample>();
        form.Maps->SetItems(items);
        form.Maps->SetText("");
        form.Show();
        form.SetFocus(form.Maps);
        auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
        combo.DropDown();
        ASSERT_TRUE(combo.DroppedDown());
        Fl_Hold_Browser& list = *combo.DropList();
        for (const char* k = c.Typed; *k; ++k) {
            const char text[2] = {*k, 0};
            Key(*list.window(), *k == '<' ? FL_BackSpace : *k, *k == '<' ? "" : text);
        }
        for (int i = 0; i < 3; ++i) Fl::check();  // scrolled as drawn
        EXPECT_EQ(list.value(), c.Highlighted);
        EXPECT_EQ(list.topline(), c.Top);
        Key(*list.window(), FL_Enter);
        EXPECT_EQ(form.Maps->Text(), c.Picked);
        form.Close();
    }
}

// Dropped from a text that begins a row's item, the list highlights that row and the field
// takes its item, selected, as the system's list drops.
TEST_F(FormsTest, DropDownListFromTheStartOfAnItemTakesThatItem) {
    Sample& form = Create<Sample>();
    form.Maps->SetItems({"alpha", "Beta", "bravo"});
    form.Show();
    form.SetFocus(form.Maps);
    auto& input = static_cast<ComboWidget&>(PeerOf(*form.Maps).Widget()).Input();
    Key(WindowOf(form), 'a', "a", FL_CTRL);
    Key(WindowOf(form), 'B', "B", FL_SHIFT);
    Key(WindowOf(form), FL_F + 4);
    auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
    ASSERT_TRUE(combo.DroppedDown());
    EXPECT_EQ(combo.DropList()->value(), 2);
    EXPECT_EQ(form.Maps->Text(), "Beta");
    EXPECT_EQ(std::min(input.position(), input.mark()), 0);
    EXPECT_EQ(std::max(input.position(), input.mark()), 4);
}

// The list drops with the field's text selected when the text names a row, as the system's
// list does; from a text that names none the caret stays where it was.
TEST_F(FormsTest, DropDownListFromARowSelectsTheFieldsText) {
    const struct {
        const char* Text;
        int From, To;
    } cases[] = {{"b", 0, 1}, {"qq", 2, 2}};
    for (const auto& c : cases) {
        Sample& form = Create<Sample>();
        form.Show();
        form.SetFocus(form.Maps);
        form.Maps->SetText(c.Text);
        auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
        auto& input = static_cast<ComboWidget&>(combo.Widget()).Input();
        input.position(input.size());
        combo.DropDown();
        ASSERT_TRUE(combo.DroppedDown());
        EXPECT_EQ(std::min(input.position(), input.mark()), c.From) << c.Text;
        EXPECT_EQ(std::max(input.position(), input.mark()), c.To) << c.Text;
        form.Close();
    }
}

// Tab in the open list closes it with the row the keys reached and moves the focus on, Shift+Tab
// back, as the system's list does.
TEST_F(FormsTest, TabInTheDropDownListMovesTheFocusOn) {
    const struct {
        int State;
        const char* Focused;
    } cases[] = {{0, "Notes"}, {FL_SHIFT, "Field"}};
    for (const auto& c : cases) {
        Sample& form = Create<Sample>();
        form.Show();
        form.SetFocus(form.Maps);
        auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
        combo.DropDown();
        ASSERT_TRUE(combo.DroppedDown());
        Key(*combo.DropList()->window(), FL_Down);
        Key(*combo.DropList()->window(), FL_Tab, "", c.State);
        EXPECT_FALSE(combo.DroppedDown());
        EXPECT_EQ(form.Maps->Text(), "c");
        ASSERT_NE(form.Focused(), nullptr);
        EXPECT_EQ(form.Focused()->Name(), c.Focused);
        form.Close();
    }
}

// A closed list's key at an end of the list keeps the row and selects its text, as the system's
// combo box does, so that a letter typed next replaces it.
TEST_F(FormsTest, ClosedListKeyAtAnEndSelectsTheRowsText) {
    const struct {
        const char* Text;
        int Key;
    } cases[] = {{"a", FL_Up}, {"a", FL_Page_Up}, {"c", FL_Down}, {"c", FL_Page_Down}};
    for (const auto& c : cases) {
        Sample& form = Create<Sample>();
        form.Show();
        form.SetFocus(form.Maps);
        form.Maps->SetText(c.Text);
        auto& input = static_cast<ComboWidget&>(PeerOf(*form.Maps).Widget()).Input();
        input.position(0);
        Key(WindowOf(form), c.Key);
        EXPECT_EQ(form.Maps->Text(), c.Text);
        EXPECT_EQ(std::min(input.position(), input.mark()), 0) << c.Text << " " << c.Key;
        EXPECT_EQ(std::max(input.position(), input.mark()), 1) << c.Text << " " << c.Key;
        form.Close();
    }
}

// A custom map's file name may hold a line break or another control byte: its row shows it as the
// field does ("^J"), on one line, and draws nothing into the row below.
TEST_F(FormsTest, AListRowWithAControlByteStaysOnItsRow) {
    const auto secondRow = [this](const std::vector<std::string>& items) {
        Sample& form = Create<Sample>();
        form.Maps->SetItems(items);
        form.Show();
        auto& combo = dynamic_cast<FltkComboBox&>(PeerOf(*form.Maps));
        combo.DropDown();
        Fl_Hold_Browser& list = *combo.DropList();
        const int border = Fl::box_dy(list.box()), row = (list.h() - 2 * border) / combo.DropRows();
        const auto pixels = ScreenPixels(*list.window(), {border, border + row, list.w() - 2 * border, row});
        combo.CloseList();
        form.Close();
        return pixels;
    };
    const struct {
        const char* Name;
        const char* Shown;
    } cases[] = {{"ab\nnl.bsp", "ab^Jnl.bsp"}, {"ab\r\n\ncrlf.bsp", "ab^M^J^Jcrlf.bsp"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(secondRow({c.Name, "c"}) == secondRow({c.Shown, "c"})) << c.Shown;
    }
}

TEST_F(FormsTest, DropDownListScrollsThreeRowsAWheelNotch) {
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i) items.push_back("map" + std::to_string(i));
    Sample& form = Create<Sample>();
    form.Maps->SetItems(items);
    form.Maps->SetText("map0");
    form.Show();
    auto& combo = static_cast<FltkComboBox&>(PeerOf(*form.Maps));
    combo.DropDown();
    Fl_Hold_Browser& list = *combo.DropList();
    for (int i = 0; i < 3; ++i) Fl::check();  // on screen
    const auto wheel = [&](int notches) {
        Fl::e_dx = 0;
        Fl::e_dy = notches;
        Fl::handle(FL_MOUSEWHEEL, list.window());
        Fl::check();
    };
    wheel(1);
    EXPECT_EQ(list.topline(), 4);
    EXPECT_EQ(list.value(), 1);  // the highlight stays where it was
    wheel(5);
    EXPECT_EQ(list.topline(), 13);  // the last eight rows, no further
    wheel(-2);
    EXPECT_EQ(list.topline(), 7);
}

// After Backspace, Delete or a program change the field shows what fits of its text, the same
// pixels as the text typed afresh, in the edit field and in the combo box's field.
TEST_F(FormsTest, FieldsShowAsMuchOfTheirTextAsFitsAfterDeleting) {
    const struct {
        const char* How;
        std::function<void(Sample&, Fl_Window&)> Act;
    } cases[] = {
        {"Backspace",
         [](Sample&, Fl_Window& w) {
             for (int i = 0; i < 18; ++i) Key(w, FL_BackSpace);
         }},
        {"Delete",
         [](Sample&, Fl_Window& w) {
             for (int i = 0; i < 18; ++i) Key(w, FL_Left);
             for (int i = 0; i < 18; ++i) Key(w, FL_Delete);
             Key(w, FL_End);
         }},
        {"the program",
         [](Sample& f, Fl_Window&) {
             TTextEntry& focused = static_cast<TTextEntry&>(*f.Focused());
             focused.SetText("abcdefgh");
         }},
    };
    for (const char* name : {"Field", "Maps"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.How);
            const auto typed = [&](const std::string& text, bool act) {
                Sample& form = Create<Sample>();
                form.Show();
                form.SetFocus(form.FindControl(name));
                Fl_Window& window = WindowOf(form);
                for (char ch : text) {
                    const char one[2] = {ch, 0};
                    Key(window, ch, one);
                    ScreenPixels(window, {0, 0, 1, 1});  // drawn after each key, as on screen
                }
                if (act) c.Act(form, window);
                EXPECT_EQ(form.FindControl(name)->Text(), "abcdefgh");
                const Fl_Widget& w = PeerOf(*form.FindControl(name)).FocusWidget();
                const auto pixels = ScreenPixels(window, {w.x(), w.y(), w.w(), w.h()});
                form.Close();
                return pixels;
            };
            EXPECT_TRUE(typed("abcdefghijklmnopqrstuvwxyz", true) == typed("abcdefgh", false));
        }
    }
}

// Enter in an edit field, a check box or a track bar of a window with no default button does
// nothing: the focus stays and no button is pressed.
TEST_F(FormsTest, EnterAnywhereButOnAButtonDoesNothing) {
    Sample& form = Create<Sample>();
    int goes = 0;
    form.Go->OnClick = [&] { ++goes; };
    form.Show();
    for (TControl* field : std::vector<TControl*>{form.Field, form.Maps, form.Other, form.Slider}) {
        SCOPED_TRACE(field->Name());
        form.SetFocus(field);
        Fl_Widget* before = Fl::focus();
        const std::string text = field->Text();
        Key(WindowOf(form), FL_Enter, "\r");
        Key(WindowOf(form), FL_KP_Enter, "\r");
        EXPECT_EQ(form.Focused(), field);
        EXPECT_EQ(Fl::focus(), before);
        EXPECT_EQ(field->Text(), text);
    }
    EXPECT_EQ(goes, 0);
}

// Focus that comes by the keyboard, by showing the window or from the program selects an edit
// field's whole text, so that typing replaces it; a click or the window coming back does not.
// A hidden list takes its items when it is shown; the rows are then the items of that moment.
TEST_F(FormsTest, AListShownAfterItsItemsChangedShowsTheLatestItems) {
    class Lists : public TForm {
    public:
        Lists() : TForm("Lists") {
            Caption = "Lists";
            ClientWidth = 120;
            ClientHeight = 80;
            Files = Add<TListBox>(nullptr, "Files", {8, 8, 100, 60});
            Files->SetVisible(false);
            Files->SetItems({"old.bsp"});
        }
        TListBox* Files;
    };
    Lists& form = Create<Lists>();
    form.Show();
    const auto rows = [&] {
        auto& list = static_cast<Fl_Hold_Browser&>(WidgetOf(*form.Files));
        std::vector<std::string> shown;
        for (int i = 1; i <= list.size(); ++i) shown.emplace_back(list.text(i));
        return shown;
    };
    form.Files->SetItems({"a.bsp", "b.bsp"});
    form.Files->SetVisible(true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.bsp", "b.bsp"}));
    form.Files->SetItems({"c.bsp"});  // while shown
    EXPECT_EQ(rows(), std::vector<std::string>{"c.bsp"});
    form.Files->SetVisible(false);
    form.Files->SetItems({"d.bsp", "e.bsp"});
    form.Files->SetVisible(true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"d.bsp", "e.bsp"}));
}

// Focus that comes by the keyboard, by showing the window or from the program selects an edit
// field's whole text, so that typing replaces it; a click or the window coming back does not.
TEST_F(FormsTest, FieldsSelectTheirWholeTextUnlessFocusedByAClick) {
    // Each case brings the focus to a field in its own way, then "x" is typed. A result of "x"
    // means that the whole text was selected, "textx" that the cursor stood at the end. The other
    // field's text is checked too, so a key that went to the wrong control shows up.
    const struct {
        const char* How;
        std::function<void(Sample&)> Focus;
        const char* Field;  // the texts after typing "x"
        const char* Maps;
    } cases[] = {
        {"Tab", [](Sample& f) { f.SetFocus(f.Slider); Key(WindowOf(f), FL_Tab); }, "x", "b"},
        {"Shift+Tab", [](Sample& f) { f.SetFocus(f.Maps); Key(WindowOf(f), FL_Tab, "", FL_SHIFT); }, "x", "b"},
        {"Tab into the combo box", [](Sample& f) { f.SetFocus(f.Field); Key(WindowOf(f), FL_Tab); }, "text", "x"},
        {"the program", [](Sample& f) { f.SetFocus(f.Field); }, "x", "b"},
        {"the window shown", [](Sample& f) { f.Close(); f.SetFocus(f.Field); f.Show(); }, "x", "b"},
        {"a pick by arrow key", [](Sample& f) { f.SetFocus(f.Maps); Key(WindowOf(f), FL_Down); }, "text", "x"},
        {"a click at the end", [](Sample& f) { Click(WidgetOf(*f.Field), WidgetOf(*f.Field).w() - 3); }, "textx", "b"},
        {"the window back",
         [](Sample& f) {
             // Three pixels from the right edge is beyond the text, so the cursor goes behind its
             // last letter.
             Click(WidgetOf(*f.Field), WidgetOf(*f.Field).w() - 3);
             // Stands for the window losing the keyboard to another program; take_focus then
             // brings it back.
             Fl::focus(nullptr);
             WindowOf(f).take_focus();
         },
         "textx", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        // A new form for each case, so that the texts start as "text" and "b" again.
        Sample& form = Create<Sample>();
        form.Show();
        c.Focus(form);
        Key(WindowOf(form), 'x', "x");
        EXPECT_EQ(form.Field->Text(), c.Field);
        EXPECT_EQ(form.Maps->Text(), c.Maps);
        form.Close();
    }
}

TEST_F(FormsTest, TabFollowsTheFocusChainAndEnterPressesOnlyTheFocusedButton) {
    Sample& form = Create<Sample>();
    int goes = 0;
    form.Go->OnClick = [&] { ++goes; };
    form.Show();
    Fl_Window& window = WindowOf(form);
    ASSERT_EQ(form.Focused(), form.Other);  // the first of the chain has the focus on showing

    std::vector<std::string> visited;
    // Seven turns for seven controls, so the focus is back on the first one afterwards. Each turn
    // notes the control before Tab moves on.
    for (int i = 0; i < 7; ++i) {
        visited.push_back(form.Focused()->Name());
        // The widget that holds FLTK's focus can be a part inside the control's widget, so this
        // asks for containment and not for equality.
        EXPECT_TRUE(PeerOf(*form.Focused()).FocusWidget().contains(Fl::focus())) << visited.back();
        Key(window, FL_Tab);
    }
    // Other and Tick come before Go although Go has number 0 as well: the numbers count among the
    // controls of one parent.
    EXPECT_EQ(visited, (std::vector<std::string>{"Other", "Tick", "Go", "Slider", "Field", "Maps", "Notes"}));
    EXPECT_EQ(form.Focused(), form.Other);  // round again
    Key(window, FL_Tab, "", FL_SHIFT);
    EXPECT_EQ(form.Focused(), form.Notes);

    // In the memo Enter is a line break, Tab is not.
    Key(window, FL_Enter, "\r");
    // The key brings a single "\r", but the memo's text has the two-character line end.
    EXPECT_EQ(form.Notes->Text(), "\r\n");
    Key(window, FL_Tab);
    EXPECT_EQ(form.Focused(), form.Other);
    EXPECT_EQ(form.Notes->Text(), "\r\n");

    Key(window, FL_Enter, "\r");  // on a check box: nothing
    EXPECT_FALSE(form.Other->Checked());
    EXPECT_EQ(goes, 0);
    form.SetFocus(form.Go);
    Key(window, FL_Enter, "\r");
    EXPECT_EQ(goes, 1);

    // FLTK by itself closes a window on an Escape that nothing uses. Here the form must stay shown
    // and the program must go on.
    Key(window, FL_Escape, "\033");
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(window.shown());
    EXPECT_FALSE(App().Terminated());

    // Accelerators want Alt: "g" alone presses nothing, Alt+G presses "&Go", Alt+O ticks "&Other".
    form.SetFocus(form.Tick);
    // The focus is on Tick, so neither a typed letter nor Go's own Enter key could explain a
    // press.
    Key(window, 'g', "g");
    EXPECT_EQ(goes, 1);
    Key(window, 'g', "g", FL_ALT);
    EXPECT_EQ(goes, 2);
    Key(window, 'o', "o", FL_ALT);
    EXPECT_TRUE(form.Other->Checked());
}

// Arrows move the focus among the buttons and check boxes of a container as the layer says;
// a track bar and a field keep theirs.
TEST_F(FormsTest, ArrowsMoveTheFocusAsTheLayerSays) {
    const struct {
        const char* From;
        int Arrow;
        const char* To;
    } cases[] = {
        {"Other", FL_Down, "Tick"}, {"Tick", FL_Down, "Other"}, {"Other", FL_Up, "Tick"},
        {"Tick", FL_Left, "Other"}, {"Other", FL_Right, "Tick"}, {"Slider", FL_Down, "Slider"},
        {"Field", FL_Up, "Field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " " + std::to_string(c.Arrow));
        Sample& form = Create<Sample>();
        form.Show();
        form.SetFocus(form.FindControl(c.From));
        const int slider = form.Slider->Position();
        Key(WindowOf(form), c.Arrow);
        EXPECT_EQ(form.Focused()->Name(), c.To);
        EXPECT_TRUE(PeerOf(*form.Focused()).FocusWidget().contains(Fl::focus()));
        EXPECT_FALSE(form.Tick->Checked() || form.Other->Checked());
        if (c.From == std::string("Slider")) {
            EXPECT_NE(form.Slider->Position(), slider);
        }
        form.Close();
    }
}

// The program disables or hides the focused control, or a container of it: the keyboard goes
// on to the first control of the chain that takes input, widget and form alike.
TEST_F(FormsTest, AFocusedControlThatStopsTakingInputPassesTheKeyboardOn) {
    // Then names the control that must have the focus afterwards. Hiding Box takes both Other and
    // Tick out of the chain, and so does disabling the panel around it; the first one left is Go.
    const struct {
        const char* Focused;
        const char* Changed;
        bool Hide;  // else disable
        const char* Then;
    } cases[] = {
        {"Go", "Go", false, "Other"},
        {"Field", "Field", true, "Other"},
        {"Tick", "Box", true, "Go"},
        {"Other", "Panel1", false, "Go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Changed);
        Sample& form = Create<Sample>();
        form.Show();
        form.SetFocus(form.FindControl(c.Focused));
        TControl& changed = *form.FindControl(c.Changed);
        if (c.Hide) {
            changed.SetVisible(false);
        } else {
            changed.SetEnabled(false);
        }
        // An ASSERT, since the next line uses the focused control.
        ASSERT_NE(form.Focused(), nullptr);
        EXPECT_EQ(form.Focused()->Name(), c.Then);
        // The form's idea of the focus and FLTK's own must agree, or keys would go to a control
        // other than the one shown as focused.
        EXPECT_TRUE(PeerOf(*form.Focused()).FocusWidget().contains(Fl::focus()));
        form.Close();
    }
}

// Used for a plain window and for a dialog inside its own loop. It needs a form that is shown and
// has the tab order of Sample, where Maps follows Field.
void ExpectFocusFollowsClickAndComesBack(Sample& form) {
    Click(WidgetOf(*form.Field));
    EXPECT_EQ(form.Focused(), form.Field);
    Key(WindowOf(form), FL_Tab);
    EXPECT_EQ(form.Focused(), form.Maps);  // Tab goes on from where the click put the focus

    // The window loses the keyboard to another program and gets it back.
    Fl::focus(nullptr);
    WindowOf(form).take_focus();
    // The keyboard must return to Maps, the last focused control, and not to the first of the
    // chain.
    EXPECT_TRUE(PeerOf(*form.Maps).FocusWidget().contains(Fl::focus()));
    EXPECT_EQ(form.Focused(), form.Maps);
}

TEST_F(FormsTest, FocusFollowsClicksAndComesBackWithTheWindow) {
    Sample& form = Create<Sample>();
    form.Show();
    ExpectFocusFollowsClickAndComesBack(form);

    // The same in a dialog whose loop runs inside the handler of a click on the main window.
    Sample& dialog = Create<Sample>();
    bool inside = false;
    form.Go->OnClick = [&] { dialog.ShowModal(); };
    // Queued before the click, because the click does not return until the dialog is closed. The
    // queued function runs inside the dialog's loop, and its Close ends that loop.
    Later([&] {
        inside = true;
        ExpectFocusFollowsClickAndComesBack(dialog);
        dialog.Close();
    });
    Click(WidgetOf(*form.Go));
    // Shows that the checks inside the queued function were made at all.
    EXPECT_TRUE(inside);
}

// The menu bar by keyboard: F10 or a lone Alt highlights the first title, Down, Up or Enter
// opens it with its first item highlighted, Left and Right move along the bar and wrap, open or
// not, and Escape closes the menu, then leaves the bar.
TEST_F(FormsTest, MenuBarByKeyboardAsTheSystemHasIt) {
    constexpr int kAltUp = -1;  // the Alt key let go
    const struct {
        std::vector<int> Keys;
        int Exits, Abouts;
        int Title;  // highlighted at the end; -1: out of the bar
    } cases[] = {
        {{FL_F + 10}, 0, 0, 0},
        {{FL_F + 10, FL_Down, FL_Enter}, 1, 0, -1},
        {{FL_F + 10, FL_Enter, FL_Enter}, 1, 0, -1},
        {{FL_F + 10, FL_Up, FL_Enter}, 1, 0, -1},
        {{FL_F + 10, FL_Right, FL_Down, FL_Enter}, 0, 1, -1},
        {{FL_F + 10, FL_Left}, 0, 0, 1},
        {{FL_F + 10, FL_Left, FL_Left}, 0, 0, 0},
        {{FL_F + 10, FL_Down, FL_Right, FL_Enter}, 0, 1, -1},
        {{FL_F + 10, FL_Down, FL_Left, FL_Enter}, 0, 1, -1},
        {{FL_F + 10, FL_Down, FL_Right, FL_Right, FL_Enter}, 1, 0, -1},
        {{FL_F + 10, FL_Down, FL_Right, FL_Escape}, 0, 0, 1},
        {{FL_F + 10, FL_Down, FL_Escape, FL_Escape}, 0, 0, -1},
        {{FL_F + 10, FL_Escape}, 0, 0, -1},
        {{FL_F + 10, FL_F + 10}, 0, 0, -1},
        {{FL_Alt_L, kAltUp}, 0, 0, 0},
        {{FL_Alt_L, kAltUp, FL_Down, FL_Enter}, 1, 0, -1},
        {{FL_Alt_L, kAltUp, FL_Alt_L, kAltUp}, 0, 0, -1},
        {{FL_Alt_L, 'g', kAltUp}, 0, 0, -1},  // Alt with a letter is the letter's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Keys));
        Sample& form = Create<Sample>();
        int exits = 0, abouts = 0, goes = 0;
        form.Exit1->OnClick = [&] { ++exits; };
        form.Menu->Find("About1")->OnClick = [&] { ++abouts; };
        form.Go->OnClick = [&] { ++goes; };
        form.Show();
        form.SetFocus(form.Field);
        Fl_Window& window = WindowOf(form);
        // One key a turn of the loop that runs, the menu's own while it is open, which opens
        // and closes its windows between them.
        std::size_t next = 0;
        std::function<void()> press = [&] {
            const int key = c.Keys[next++];
            // The next key first: this one may open a menu whose loop returns only when it closes.
            if (next < c.Keys.size()) {
                Fl::add_timeout(0.05, [](void* step) { (*static_cast<std::function<void()>*>(step))(); }, &press);
            }
            const bool alt = key == 'g';
            if (key == kAltUp) {
                Fl::e_keysym = FL_Alt_L;
                Fl::e_state = 0;
                Fl::handle(FL_KEYUP, &window);
            } else {
                Key(window, key, alt ? "g" : "", alt ? FL_ALT : 0);
            }
        };
        Later(press);
        for (int turns = 0; turns < 100 && next < c.Keys.size(); ++turns) Fl::wait(0.05);
        Fl::check();
        EXPECT_EQ(next, c.Keys.size());
        EXPECT_EQ(exits, c.Exits);
        EXPECT_EQ(abouts, c.Abouts);
        EXPECT_EQ(goes, c.Keys[1] == 'g' ? 1 : 0);
        EXPECT_EQ(FormPeer(form).HighlightedTitle(), c.Title);
        EXPECT_EQ(Fl::grab(), nullptr);  // no menu left open
        EXPECT_EQ(form.Focused(), form.Field);
        EXPECT_TRUE(form.Visible());
        form.Close();
    }
}

// The desktop gives the keyboard to another window while a list or a menu is down: it closes
// and the bar is left, so that the keys and clicks meant for that window do not land here (in
// the open File menu, Down and Enter chose Exit). The program's own grab, which takes the
// keyboard for a moment as a list drops, closes nothing.
TEST_F(FormsTest, AListOrMenuDownClosesWhenAnotherWindowTakesTheKeyboard) {
    // The focus change as the X server reports it, in this mode.
    const auto focusOut = [](Fl_Window& window, int mode) {
        XEvent event{};
        event.type = FocusOut;
        event.xfocus.mode = mode;
        event.xfocus.detail = NotifyNonlinear;
        fl_xevent = &event;
        Fl::handle(FL_UNFOCUS, &window);
        fl_xevent = nullptr;
    };
    const struct {
        const char* Label;
        int Mode;
        bool ListStays;
    } lists[] = {{"another window", NotifyWhileGrabbed, false}, {"our own grab", NotifyGrab, true}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.Label);
        Sample& form = Create<Sample>();
        form.Show();
        form.SetFocus(form.Maps);
        auto& maps = dynamic_cast<FltkComboBox&>(PeerOf(*form.Maps));
        maps.DropDown();
        ASSERT_TRUE(maps.DroppedDown());
        focusOut(WindowOf(form), c.Mode);
        EXPECT_EQ(maps.DroppedDown(), c.ListStays);
        EXPECT_EQ(Fl::grab() != nullptr, c.ListStays);
        maps.CloseList();
        form.Close();
    }

    Sample& form = Create<Sample>();
    int exits = 0;
    form.Exit1->OnClick = [&] { ++exits; };
    form.Show();
    Fl_Window& window = WindowOf(form);
    Key(window, FL_F + 10);
    focusOut(window, NotifyNormal);
    EXPECT_EQ(FormPeer(form).HighlightedTitle(), -1);

    // Down opens File in a loop of its own, which returns only once the menu has closed; an
    // Escape a moment later ends it if the focus change did not.
    bool openAfterward = false;
    std::function<void()> check = [&] {
        if (!Fl::grab()) return;
        openAfterward = true;
        Key(*static_cast<Fl_Window*>(Fl::grab()), FL_Escape);
    };
    Later([&] {
        focusOut(window, NotifyWhileGrabbed);
        Fl::add_timeout(0.2, [](void* step) { (*static_cast<std::function<void()>*>(step))(); }, &check);
    });
    Key(window, FL_F + 10);
    Key(window, FL_Down);
    EXPECT_FALSE(openAfterward);
    EXPECT_EQ(Fl::grab(), nullptr);
    EXPECT_EQ(FormPeer(form).HighlightedTitle(), -1);
    Key(window, FL_Enter, "\r");
    EXPECT_EQ(exits, 0);
}

// The form created first is the main form. Its close box ends the program, while the other form is
// merely hidden.
TEST_F(FormsTest, CloseBoxEndsTheProgramOnTheMainFormAndHidesAnyOther) {
    Sample& main = Create<Sample>();
    Sample& other = Create<Sample>();
    main.Show();
    other.Show();
    Fl::handle(FL_CLOSE, &WindowOf(other));
    EXPECT_FALSE(other.Visible());
    EXPECT_FALSE(WindowOf(other).shown());
    EXPECT_FALSE(App().Terminated());
    Fl::handle(FL_CLOSE, &WindowOf(main));
    EXPECT_TRUE(App().Terminated());
    // Returns at once because the program is already terminated; otherwise the test would hang
    // here.
    App().Run();  // the main loop ends at once
}

TEST_F(FormsTest, ModalDialogRunsItsOwnLoopAndBlocksTheOtherWindows) {
    Sample& main = Create<Sample>();
    Sample& dialog = Create<Sample>();
    main.Show();
    bool inside = false;
    // Runs inside the loop of ShowModal. The click on the main window must be lost while the
    // dialog is open, and the same click is repeated after it closes to show that it works again.
    Later([&] {
        inside = true;
        EXPECT_TRUE(dialog.Visible());
        EXPECT_EQ(Fl::modal(), &WindowOf(dialog));
        Click(WidgetOf(*main.Tick), 5);
        EXPECT_FALSE(main.Tick->Checked());
        dialog.Close();
    });
    dialog.ShowModal();
    EXPECT_TRUE(inside);
    EXPECT_FALSE(WindowOf(dialog).shown());
    EXPECT_EQ(Fl::modal(), nullptr);
    Click(WidgetOf(*main.Tick), 5);
    EXPECT_TRUE(main.Tick->Checked());

    // Terminate ends the nested loop as well as the main one.
    Later([&] { App().Terminate(); });
    // Nothing closes the dialog this time, so ShowModal can return only because Terminate ended
    // its loop.
    dialog.ShowModal();
    EXPECT_TRUE(App().Terminated());
}

// Null when no modal window is open or when the open one is not a message box.
MessageWindow* ShownBox() { return dynamic_cast<MessageWindow*>(Fl::modal()); }

TEST_F(FormsTest, MessageBoxIsSizedToItsTextCentredAndAnsweredByEnterEscapeOrClose) {
    Sample& form = Create<Sample>();
    form.Show();
    const std::string text = "A message long enough to make the box wider than its button";
    // Four ways to answer a box with a single button; each of them must give IDOK.
    const std::function<void(MessageWindow&)> answers[] = {
        [](MessageWindow& box) { Key(box, FL_Enter, "\r"); },
        [](MessageWindow& box) { Key(box, FL_Escape, "\033"); },
        [](MessageWindow& box) { Fl::handle(FL_CLOSE, &box); },
        [](MessageWindow& box) { Click(box.OkButton()); },
    };
    for (const auto& answer : answers) {
        bool seen = false;
        Later([&] {
            MessageWindow* box = ShownBox();
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_STREQ(box->label(), "Caption");
            EXPECT_FALSE(box->HasIcon());
            int w = 0, h = 0;
            MeasurePlain(text, box->Font(), w, h);
            // The text must fit on its line, and the box may be at most 59 pixels wider than the
            // text.
            EXPECT_GE(box->TextBox().Width, w);
            EXPECT_LT(box->w(), w + 60);
            const Fl_Window& over = WindowOf(form);
            // One pixel of difference is allowed because halving an odd size drops the remainder.
            EXPECT_NEAR(box->x() + box->w() / 2, over.x() + over.w() / 2, 1);
            EXPECT_NEAR(box->y() + box->h() / 2, over.y() + over.h() / 2, 1);
            answer(*box);
        });
        EXPECT_EQ(App().MessageBox(text, "Caption", MB_OK), IDOK);
        EXPECT_TRUE(seen);
        EXPECT_EQ(Fl::modal(), nullptr);
    }
    // An error box differs from a plain one: it has an icon, and its caption is the application's
    // title.
    Later([&] {
        ASSERT_NE(ShownBox(), nullptr);
        EXPECT_TRUE(ShownBox()->HasIcon());
        EXPECT_STREQ(ShownBox()->label(), App().Title().c_str());
        Key(*ShownBox(), FL_Enter, "\r");
    });
    App().ShowError("File not found");
}

// The space bar presses a focused button or ticks a focused check box when it is let go, once
// however long it was held, and a focus lost meanwhile drops the press. A message box's OK
// answers the same way, so that the held key's repeats never reach the window below.
TEST_F(FormsTest, TheSpaceBarPressesOnceWhenItIsLetGo) {
    Sample& form = Create<Sample>();
    int goes = 0, ticks = 0;
    form.Go->OnClick = [&] { ++goes; };
    form.Tick->OnClick = [&] { ++ticks; };
    form.Show();
    Fl_Window& window = WindowOf(form);
    const auto hold = [&](Fl_Window& in) {
        for (int repeat = 0; repeat < 5; ++repeat) Key(in, ' ', " ");
    };
    const auto& go = static_cast<const Fl_Button&>(WidgetOf(*form.Go));

    form.SetFocus(form.Go);
    hold(window);
    EXPECT_EQ(goes, 0);
    EXPECT_EQ(go.value(), 1);  // shown pushed while held
    KeyUp(window, ' ');
    EXPECT_EQ(goes, 1);
    EXPECT_EQ(go.value(), 0);

    form.SetFocus(form.Tick);
    hold(window);
    EXPECT_FALSE(form.Tick->Checked());
    KeyUp(window, ' ');
    EXPECT_TRUE(form.Tick->Checked());
    EXPECT_EQ(ticks, 1);

    form.SetFocus(form.Go);
    Key(window, ' ', " ");
    Key(window, FL_Tab);
    KeyUp(window, ' ');
    EXPECT_EQ(goes, 1);
    EXPECT_EQ(go.value(), 0);

    form.SetFocus(form.Go);
    bool shownWhileHeld = false;
    Later([&] {
        MessageWindow* box = ShownBox();
        ASSERT_NE(box, nullptr);
        hold(*box);
        shownWhileHeld = box->shown();
        KeyUp(*box, ' ');
    });
    EXPECT_EQ(App().MessageBox("Held", "Caption", MB_OK), IDOK);
    EXPECT_TRUE(shownWhileHeld);
    EXPECT_EQ(Fl::modal(), nullptr);
    EXPECT_EQ(goes, 1);
}

// A game folder's path of thousands of characters without a blank, in ASCII and in two-byte
// characters, and a message naming two such paths, which is too tall for the screen at the
// usual width: the box stays on the screen, its lines break between characters, nothing is lost.
TEST_F(FormsTest, AMessageWithAWordWiderThanTheScreenIsBrokenToFit) {
    Sample& form = Create<Sample>();
    form.Show();
    std::string ascii = "There is no baseq2 folder in /";
    for (int i = 0; i < 3000; ++i) ascii += 'd';
    std::string twoByte = "There is no baseq2 folder in /";
    for (int i = 0; i < 1500; ++i) twoByte += "\xc3\xa9";
    const std::string longPath = "/" + std::string(4000, 'd');
    const std::string twoPaths = "bot.cfg was loaded from " + longPath + "/a/tavrin, but the stored Quake 2 location is " +
                                 longPath + "/b/tavrin. Nothing was written.";
    for (const std::string& text : {ascii + ".", twoByte + ".", twoPaths}) {
        Later([&] {
            MessageWindow* box = ShownBox();
            ASSERT_NE(box, nullptr);
            int sx = 0, sy = 0, sw = 0, sh = 0;
            Fl::screen_xywh(sx, sy, sw, sh, 0);
            EXPECT_LE(box->w(), sw);
            EXPECT_GE(box->x(), sx);
            EXPECT_LE(box->x() + box->OkButton().x() + box->OkButton().w(), sx + sw);
            EXPECT_GE(box->y(), sy);
            EXPECT_LE(box->y() + box->OkButton().y() + box->OkButton().h(), sy + sh);
            EXPECT_LE(box->TextBox().Top + box->TextBox().Height, box->OkButton().y());
            std::string joined;
            for (const char c : box->Text()) {
                if (c != '\n') joined += c;
            }
            EXPECT_EQ(joined, text);
            for (std::size_t at = box->Text().find('\n'); at != std::string::npos; at = box->Text().find('\n', at + 1)) {
                EXPECT_NE(static_cast<unsigned char>(box->Text()[at + 1]) & 0xC0, 0x80) << "a character cut at " << at;
            }
            Key(*box, FL_Enter, "\r");
        });
        EXPECT_EQ(App().MessageBox(text, "Error", MB_OK), IDOK);
    }
}

TEST_F(FormsTest, HintsShowOnlyOnceTheApplicationSwitchIsOn) {
    Sample& form = Create<Sample>();
    form.Show();
    // The hint is on the widget from the start and the switch only decides whether FLTK shows it.
    // An empty hint must give no tooltip at all, not an empty one.
    EXPECT_STREQ(WidgetOf(*form.Go).tooltip(), "Press to go");
    EXPECT_EQ(WidgetOf(*form.Field).tooltip(), nullptr);
    EXPECT_FALSE(Fl_Tooltip::enabled());
    App().SetShowHint(true);
    EXPECT_TRUE(Fl_Tooltip::enabled());
    App().SetShowHint(false);
    EXPECT_FALSE(Fl_Tooltip::enabled());
}

// The text of the tooltip on screen, "" while none is.
std::string ShownTooltip() {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
        if (w->tooltip_window() && w->visible() && w->label()) return w->label();
    }
    return "";
}

// The tooltip the pointer brings up when it rests at the middle of a widget, after leaving for a
// bare spot of the panel, where none shows.
std::string TooltipAfterResting(Fl_Window& window, const Fl_Widget& widget) {
    MoveTo(window, 235, 150);
    for (int i = 0; i < 5; ++i) Fl::wait(0.02);
    if (!ShownTooltip().empty()) return "still shown: " + ShownTooltip();
    MoveTo(window, widget.x() + widget.w() / 2, widget.y() + widget.h() / 2);
    // By the clock: a loaded machine's events end each wait early.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (ShownTooltip().empty() && std::chrono::steady_clock::now() < until) Fl::wait(0.02);
    return ShownTooltip();
}

TEST_F(FormsTest, ThePointerRestingOnAControlShowsItsHintWhetherItTakesInputOrNot) {
    Sample& form = Create<Sample>();
    form.Slider->SetHint("Slide to test");
    form.Slider->SetEnabled(false);
    form.Title->SetEnabled(false);
    App().SetShowHint(true);
    form.Show();
    Fl_Double_Window& window = WindowOf(form);
    // The server's own pointer goes off the window first: a late crossing event from it would
    // move FLTK's idea of what is below the mouse away from the moves the test sends.
    XWarpPointer(fl_display, 0L, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        XSync(fl_display, False);
        Fl::wait(0.02);
    }
    const float delay = Fl_Tooltip::delay();
    Fl_Tooltip::delay(0.05F);
    const struct {
        const char* What;
        TControl* Control;
        bool BoxEnabled;
        const char* Shown;
    } cases[] = {
        {"an enabled check box", form.Tick, true, "Tick to test"},
        {"a disabled slider", form.Slider, true, "Slide to test"},
        {"a disabled label without a hint", form.Title, true, ""},
        {"a check box disabled by its group box", form.Tick, false, "Tick to test"},
        {"a button without a hint", form.Other, true, ""},
    };
    for (const auto& c : cases) {
        form.Box->SetEnabled(c.BoxEnabled);
        EXPECT_EQ(TooltipAfterResting(window, WidgetOf(*c.Control)), c.Shown) << c.What;
    }
    // The disabled slider still takes no click.
    Click(WidgetOf(*form.Slider), 2);
    EXPECT_EQ(form.Slider->Position(), 3);
    Fl_Tooltip::delay(delay);
}

// One property of a shown window as the window manager reads it.
std::vector<unsigned char> Property(Fl_Window& window, const char* name, int& format) {
    // Returns the property's raw bytes and, through format, its unit in bits. A property that is
    // not set gives an empty result.
    Atom type = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    format = 0;
    XGetWindowProperty(fl_display, fl_xid(&window), XInternAtom(fl_display, name, False), 0, 1 << 20, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    // Xlib hands over items of format 32 as an array of long, whatever the size of long, so the
    // byte count must use that size and not four.
    const std::size_t unit = format == 32 ? sizeof(long) : format / 8;
    std::vector<unsigned char> bytes(data, data + count * unit);
    // Xlib allocated the data, so it is freed here once the bytes are copied.
    if (data) XFree(data);
    return bytes;
}

// A click on "Go" that the X server holds while a handler keeps the program up, as a launch that
// waits for the game does: dropped, and one given afterwards taken.
TEST_F(FormsTest, InputHeldBeforeADiscardIsDroppedAndInputAfterItTaken) {
    Sample& form = Create<Sample>();
    int goes = 0;
    form.Go->OnClick = [&] { ++goes; };
    form.Show();
    Fl::check();
    Fl_Window& window = WindowOf(form);
    const Fl_Widget& go = WidgetOf(*form.Go);
    auto clickGo = [&] {
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = fl_display;
            event.xbutton.window = fl_xid(&window);
            event.xbutton.root = RootWindow(fl_display, fl_screen);
            event.xbutton.x = go.x() + go.w() / 2;
            event.xbutton.y = go.y() + go.h() / 2;
            event.xbutton.x_root = window.x() + event.xbutton.x;
            event.xbutton.y_root = window.y() + event.xbutton.y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent(fl_display, event.xbutton.window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XFlush(fl_display);
    };
    auto takeEvents = [] {
        for (int i = 0; i < 10; ++i) Fl::wait(0.02);
    };
    clickGo();
    App().DiscardPendingInput();
    takeEvents();
    EXPECT_EQ(goes, 0);

    clickGo();
    takeEvents();
    EXPECT_EQ(goes, 1);
}

TEST_F(FormsTest, WindowsShowTheirCaptionAndNameTheProgramToTheDesktop) {
    // The title is set before the windows are made, and their icon names are expected to carry it.
    App().SetTitle("Kestrix Morvanel v1.1");
    Sample& main = Create<Sample>();
    Sample& about = Create<Sample>();
    about.MinimizeBox = false;
    about.Caption = "About it";
    main.Show();
    about.Show();
    for (TForm* form : {static_cast<TForm*>(&main), static_cast<TForm*>(&about)}) {
        SCOPED_TRACE(form->Caption);
        Fl_Window& window = WindowOf(*form);
        int format = 0;
        const std::string name = "Kestrix Morvanel v1.1";
        // Instance and class as the desktop entry's StartupWMClass names them, whatever the title.
        const auto wmClass = Property(window, "WM_CLASS", format);
        // The two names are each ended by a zero: 8 bytes and 8 bytes. The length 16 keeps both
        // zeros in the expected text.
        EXPECT_EQ(std::string(wmClass.begin(), wmClass.end()), std::string("kestrix\0Kestrix\0", 16));
        const auto iconName = Property(window, "WM_ICON_NAME", format);
        EXPECT_EQ(std::string(iconName.begin(), iconName.end()), name);
        const auto title = Property(window, "WM_NAME", format);
        EXPECT_EQ(std::string(title.begin(), title.end()), form->Caption);
        EXPECT_FALSE(Property(window, "_NET_WM_ICON", format).empty());

        const auto motif = Property(window, "_MOTIF_WM_HINTS", format);
        ASSERT_EQ(motif.size(), 5 * sizeof(long));
        // The property is five longs, and the second one, hints[1], holds the bits of the
        // functions that the window offers.
        const long* hints = reinterpret_cast<const long*>(motif.data());
        const long kMinimise = 8, kMaximise = 16, kResize = 2;
        // The main form has its minimise bit and the about form, with MinimizeBox off, lacks it.
        // Neither may offer maximising or resizing.
        EXPECT_EQ((hints[1] & kMinimise) != 0, form->MinimizeBox);
        EXPECT_EQ(hints[1] & (kMaximise | kResize), 0);

        XSizeHints size{};
        long supplied = 0;
        XGetWMNormalHints(fl_display, fl_xid(&window), &size, &supplied);
        // Equal least and greatest sizes tell the window manager that the window has a fixed size,
        // which must be its present one.
        EXPECT_EQ(size.min_width, size.max_width);
        EXPECT_EQ(size.min_height, size.max_height);
        EXPECT_EQ(size.min_width, window.w());
    }
}

}  // namespace
}  // namespace fltktest
