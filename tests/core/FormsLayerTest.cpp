// The forms layer itself: events only from user input, input refused where it cannot reach, the dispatcher, keys, texts.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "os/Failure.h"
#include "forms/Forms.h"
#include "forms/Geometry.h"
#include "forms/memory/MemoryForms.h"
#include "tests/core/FailureOf.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {
namespace {

using namespace forms;
using namespace forms::memory;
using namespace os;

// A window with one control of each kind that takes input, and a record of the handlers run.
class SmallForm : public TForm {
public:
    // The last number given to Add is the tab order within the parent. Ok has 0, Group 1 and Other
    // 2 on the form, and Box 0 and Bar 1 inside the group, so the focus goes Ok, Box, Bar, Other,
    // although Ok is added after the group. A null parent puts a control directly on the form.
    explicit SmallForm(std::string name) : TForm(std::move(name)) {
        ClientWidth = 200;
        ClientHeight = 200;
        Group = Add<TGroupBox>(nullptr, "Group", {0, 0, 200, 100}, "Group", "", 1);
        Box = Add<TCheckBox>(Group, "Box", {8, 16, 80, 17}, "&Tick", "", 0);
        Bar = Add<TTrackBar>(Group, "Bar", {8, 40, 100, 25}, "", "", 1);
        Bar->SetRange(1, 9);
        Ok = Add<TButton>(nullptr, "Ok", {8, 120, 75, 25}, "&OK", "", 0);
        Other = Add<TButton>(nullptr, "Other", {100, 120, 75, 25}, "Other", "", 2);
        // The handlers read the state back from the control, so an entry such as "box on" shows
        // that the new state was in place before the handler ran.
        Box->OnClick = [this] { Ran.push_back(Box->Checked() ? "box on" : "box off"); };
        Bar->OnChange = [this] { Ran.push_back("bar " + std::to_string(Bar->Position())); };
        Ok->OnClick = [this] { Ran.push_back("ok"); };
        Other->OnClick = [this] { Ran.push_back("other"); };
    }
    TGroupBox* Group;
    TCheckBox* Box;
    TTrackBar* Bar;
    TButton* Ok;
    TButton* Other;
    // One entry for each handler run, in order. The main form and the dialog each have their own
    // record.
    std::vector<std::string> Ran;
};

// CreateForm is given just a pointer and makes the form itself, so the two windows need classes of
// their own that can be built without arguments.
class MainForm : public SmallForm {
public:
    MainForm() : SmallForm("Main") {}
};

class DialogForm : public SmallForm {
public:
    DialogForm() : SmallForm("Dialog") {}
};

// Starts each test with two forms of the same layout, the main one on screen and the dialog
// created but not shown. The form created first becomes the application's main form, so the order
// of the two CreateForm calls matters.
class FormsLayerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        application_.SetTitle(kTitle);
        application_.CreateForm(main_);
        application_.CreateForm(dialog_);
        main_->Show();
    }

    TApplication application_;
    MainForm* main_ = nullptr;
    DialogForm* dialog_ = nullptr;
};

TEST_F(FormsLayerTest, ProgramChangesFireNothingAndUserInputFiresOnceWithTheNewState) {
    main_->Box->SetChecked(true);
    main_->Bar->SetPosition(5);
    main_->Box->SetText("Tick");
    EXPECT_EQ(main_->Ran, std::vector<std::string>{});
    // SetChecked(true) above left the box ticked, so one toggle by the user reports "box off". The
    // bar stands at 5 and its range ends at 9, which makes the move to 20 report "bar 9".
    EXPECT_TRUE(main_->Box->UserToggle());
    EXPECT_TRUE(main_->Bar->UserMoveTo(5));   // no movement, no report
    EXPECT_TRUE(main_->Bar->UserMoveTo(20));  // brought into range
    EXPECT_EQ(main_->Ran, (std::vector<std::string>{"box off", "bar 9"}));
}

TEST_F(FormsLayerTest, InputIsRefusedWhereItCannotReach) {
    main_->Ok->SetEnabled(false);
    EXPECT_FALSE(main_->Ok->UserClick());
    main_->Group->SetEnabled(false);  // a disabled parent
    EXPECT_FALSE(main_->Box->UserToggle());
    EXPECT_FALSE(main_->Bar->UserMoveTo(3));
    main_->Group->SetEnabled(true);
    main_->Group->SetVisible(false);  // a hidden parent
    EXPECT_FALSE(main_->Box->UserToggle());
    main_->Group->SetVisible(true);
    EXPECT_FALSE(dialog_->Ok->UserClick());  // a form not on screen
    // The dialog's click is recorded in the dialog's own list. That leaves one entry in the main
    // form's, from the click made after the dialog has closed.
    dialog_->ShowModal();
    EXPECT_FALSE(main_->Other->UserClick());  // below a modal form
    EXPECT_TRUE(dialog_->Other->UserClick());
    dialog_->Close();
    EXPECT_TRUE(main_->Other->UserClick());
    EXPECT_EQ(main_->Ran, std::vector<std::string>{"other"});
    // A refused input returns false and must also leave no trace: the box is still unticked and
    // the bar still at the start of its range.
    EXPECT_FALSE(main_->Box->Checked());
    EXPECT_EQ(main_->Bar->Position(), 1);
}

TEST_F(FormsLayerTest, AFailingHandlerEndsAtTheFailureAndTheErrorBoxShowsItsMessageWithAFullStop) {
    main_->Ok->OnClick = [this] {
        main_->Ran.push_back("before");
        throw Failure("File not found");
    };
    main_->Other->OnClick = [] { throw Failure("Ends with a stop."); };
    // True, because the click did reach the button; what the handler threw is reported in a box
    // and does not come out of UserClick. The entry made before the throw stays.
    EXPECT_TRUE(main_->Ok->UserClick());
    EXPECT_TRUE(main_->Other->UserClick());
    EXPECT_EQ(main_->Ran, std::vector<std::string>{"before"});
    EXPECT_EQ(Boxes(), (std::vector<std::string>{ErrorBox("File not found"), ErrorBox("Ends with a stop.")}));
    EXPECT_TRUE(main_->AcceptsInput());
    EXPECT_FALSE(Memory().EndedAfterFault);
}

// A platform failure and a failed allocation are the user's to read and the program goes on;
// anything else escaping a handler is a fault of the program's own, which ends it after a box.
TEST_F(FormsLayerTest, WhatEscapesAHandlerDecidesTheBoxAndWhetherTheProgramEnds) {
    const auto fault = [](const std::string& detail) {
        return Describe(kTitle, "Kestrix has met an error in its own code and must close. Nothing more is written.\n\n(" +
                                    detail + ")", forms::MB_OK | forms::MB_ICONSTOP);
    };
    struct Case {
        std::function<void()> handler;
        std::string box;
        bool ends;
    };
    const Case cases[] = {
        {[] { throw Failure("Cannot open file bot.cfg"); }, ErrorBox("Cannot open file bot.cfg"), false},
        {[] { throw std::bad_alloc(); }, ErrorBox("Out of memory"), false},
        {[] { throw std::out_of_range("basic_string::substr"); }, fault("basic_string::substr"), true},
        {[] { throw std::logic_error("unbalanced"); }, fault("unbalanced"), true},
        {[] { throw 7; }, fault("an exception of an unknown type"), true},
    };
    for (const Case& c : cases) {
        // Empties the record of boxes, so that each case can expect exactly one. The shown form
        // stays usable, as the accepted click proves.
        Memory().Reset();
        main_->Ok->OnClick = c.handler;
        EXPECT_TRUE(main_->Ok->UserClick());
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(Memory().EndedAfterFault, c.ends) << c.box;
    }
}

TEST_F(FormsLayerTest, AFailingShowHandlerShowsTheBoxFirstAndTheWindowComesOnScreen) {
    int shows = 0;
    dialog_->OnShow = [&] {
        ++shows;
        throw Failure("Cannot open file readme.txt");
    };
    // Drops the entries that the fixture's set-up left, so the trail compared below holds this
    // test's own showing.
    Memory().Trail.clear();
    dialog_->ShowModal();
    dialog_->ShowModal();  // already on screen: no second show handler
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(dialog_->Visible());
    // An ASSERT, because the next line indexes the first box and would read past the end of an
    // empty list.
    ASSERT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Cannot open file readme.txt")});
    // The dialog is missing from the forms on screen when the box opened, which proves that the
    // show handler runs before the window appears.
    EXPECT_EQ(Memory().Boxes[0].FormsOnScreen, std::vector<std::string>{"Main"});
    EXPECT_EQ(Memory().Trail, std::vector<std::string>{"modal Dialog"});
}

TEST_F(FormsLayerTest, TabFollowsTheChainPastDisabledControlsAndEnterPressesOnlyAFocusedButton) {
    using Key = TForm::Key;
    // A group box takes no focus itself; its controls stand in the chain at the group's own place,
    // between Ok and Other.
    EXPECT_EQ(main_->FocusChain(), (std::vector<TControl*>{main_->Ok, main_->Box, main_->Bar, main_->Other}));
    EXPECT_EQ(main_->Focused(), main_->Ok);  // the first of the chain, from the showing
    main_->Box->SetEnabled(false);
    main_->UserKey(Key::Tab);
    EXPECT_EQ(main_->Focused(), main_->Bar);
    EXPECT_TRUE(main_->UserKey(Key::Enter));  // not a button: nothing happens
    EXPECT_TRUE(main_->UserKey(Key::Escape));
    EXPECT_EQ(main_->Ran, std::vector<std::string>{});
    // From Bar the first step back passes the disabled Box and lands on Ok; the second wraps round
    // from the start of the chain to its end.
    main_->UserKey(Key::ShiftTab);
    main_->UserKey(Key::ShiftTab);
    EXPECT_EQ(main_->Focused(), main_->Other);
    EXPECT_TRUE(main_->UserKey(Key::Enter));
    EXPECT_EQ(main_->Ran, std::vector<std::string>{"other"});
    // The letter is matched without regard to case against the "&" of "&OK". The button "Other"
    // has no ampersand, so its first letter does not compete.
    EXPECT_TRUE(main_->UserAccelerator('O'));
    EXPECT_FALSE(main_->UserAccelerator('t'));  // the box is disabled
    EXPECT_EQ(main_->Ran, (std::vector<std::string>{"other", "ok"}));
    // Added while the form is on screen, with tab order 3 behind the others. False tells the
    // caller that the form has not used the key.
    TMemo* notes = main_->Add<TMemo>(nullptr, "Notes", {8, 150, 100, 40}, "", "", 3);
    main_->SetFocus(notes);
    EXPECT_FALSE(main_->UserKey(Key::Enter));  // the memo's own: it breaks the line
}

TEST_F(FormsLayerTest, TheActiveFormIsTheTopmostModalElseTheMainFormOnScreen) {
    EXPECT_EQ(application_.ActiveForm(), main_);
    dialog_->Show();  // not modal: the main form still stands for the program
    EXPECT_EQ(application_.ActiveForm(), main_);
    dialog_->Close();
    dialog_->ShowModal();
    EXPECT_EQ(application_.ActiveForm(), dialog_);
    dialog_->Close();
    // With both forms off the screen no form stands for the program, although the main form still
    // exists.
    main_->Close();
    EXPECT_EQ(application_.ActiveForm(), nullptr);
}

TEST_F(FormsLayerTest, TheMainFormsCloseBoxTerminatesAndAnotherFormsHidesIt) {
    dialog_->ShowModal();
    dialog_->UserClose();
    EXPECT_FALSE(dialog_->Visible());
    EXPECT_FALSE(application_.Terminated());
    main_->UserClose();
    EXPECT_TRUE(application_.Terminated());
    // Terminating does not destroy the main form or forget it; the pointer is still good after the
    // close box.
    EXPECT_EQ(application_.MainForm(), main_);
}

// Shown is the text as drawn. Accelerator is the marked letter in lower case, or 0 where the
// caption marks none.
struct CaptionCase {
    std::string Caption;
    std::string Shown;
    char Accelerator;
};

// Ampersands are read from the left in pairs: in "&&&Both" the first two give one shown ampersand
// and the third marks the B. One at the very end has no letter to mark and is shown as it is.
TEST(CaptionTest, AmpersandsMarkAnAcceleratorOrStandForThemselvesDoubled) {
    const CaptionCase cases[] = {
        {"&OK", "OK", 'o'},
        {"&Cancel", "Cancel", 'c'},
        {"news && downloads", "news & downloads", 0},
        {"&&&Both", "&Both", 'b'},
        {"Trailing&", "Trailing&", 0},
        {"plain", "plain", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownCaption(c.Caption), c.Shown) << c.Caption;
        EXPECT_EQ(AcceleratorOf(c.Caption), c.Accelerator) << c.Caption;
    }
}

TEST_F(FormsLayerTest, AWordWrappedLabelKeepsItsWidthAndTakesTheLinesItsWordsNeed) {
    TLabel* label = main_->Add<TLabel>(nullptr, "Wrapped", {0, 150, 60, 13});
    label->WordWrap = true;
    label->SetText("one");
    // The height of a one-line text serves as the unit, so the test does not depend on the font:
    // the long text must take more than two lines and a whole number of them.
    const int line = label->Bounds().Height;
    label->SetText("one two three four five six seven");
    EXPECT_EQ(label->Bounds().Width, 60);
    EXPECT_GT(label->Bounds().Height, 2 * line);
    EXPECT_EQ(label->Bounds().Height % line, 0);
}

TEST_F(FormsLayerTest, ALabelKeepsItsDesignedBoundsUntilItsWindowIsRealised) {
    TLabel* label = dialog_->Add<TLabel>(nullptr, "Caption", {4, 150, 1, 1}, "Frag limit");
    // Measured directly, to compare with what the label takes on. The dialog has not been shown,
    // so its label still has the 1 by 1 box it was added with.
    const TextExtent text = Memory().MeasureText(dialog_->Font, "Frag limit");
    EXPECT_EQ(label->Bounds().Width, 1);
    dialog_->Realise();
    EXPECT_EQ(label->Bounds().Width, text.Width);
    EXPECT_EQ(label->Bounds().Height, text.Height);
    label->SetText("Frag limit reached");  // realised: fitted at once
    EXPECT_GT(label->Bounds().Width, text.Width);
    // Fitting changes the size alone; the left edge stays and the label grows to the right.
    EXPECT_EQ(label->Bounds().Left, 4);
}

TEST_F(FormsLayerTest, TheFocusGoesToTheFocusedControlWhileItTakesInputElseToTheFirstThatDoes) {
    // FocusTarget is where the focus could go now, Focused where it was last put. Off screen the
    // first is null while the second is kept, which is how a form shown again can return to the
    // same control.
    EXPECT_EQ(dialog_->FocusTarget(), nullptr);  // not on screen: nothing takes input
    dialog_->ShowModal();
    EXPECT_EQ(dialog_->Focused(), dialog_->Ok);
    dialog_->SetFocus(dialog_->Bar);
    dialog_->Close();
    dialog_->ShowModal();  // shown again: back where it was
    EXPECT_EQ(dialog_->Focused(), dialog_->Bar);
    dialog_->Close();
    dialog_->Group->SetEnabled(false);  // off screen: the focus stays until the showing
    EXPECT_EQ(dialog_->Focused(), dialog_->Bar);
    dialog_->ShowModal();
    EXPECT_EQ(dialog_->Focused(), dialog_->Ok);
    dialog_->Group->SetEnabled(true);
    dialog_->SetFocus(dialog_->Bar);
    dialog_->Group->SetVisible(false);  // on screen: at once, also through a container
    EXPECT_EQ(dialog_->Focused(), dialog_->Ok);
    dialog_->Ok->SetEnabled(false);
    EXPECT_EQ(dialog_->Focused(), dialog_->Other);
    dialog_->Other->SetEnabled(false);  // nothing left that takes input
    // With no control left to take it, the focus stays on the last one that had it, although that
    // one is now disabled.
    EXPECT_EQ(dialog_->Focused(), dialog_->Other);
}

TEST_F(FormsLayerTest, ContainersPassTheirOffsetVisibilityAndEnablingToWhatTheyHold) {
    TPanel* panel = main_->Add<TPanel>(main_->Group, "Panel", {20, 30, 100, 50});
    TButton* inner = main_->Add<TButton>(panel, "Inner", {5, 6, 40, 20});
    EXPECT_TRUE(panel->IsContainer());
    EXPECT_FALSE(inner->IsContainer());
    EXPECT_EQ(main_->Group->Descendants(), (std::vector<TControl*>{main_->Box, main_->Bar, panel, inner}));
    EXPECT_EQ(main_->TopLevel(), (std::vector<TControl*>{main_->Group, main_->Ok, main_->Other}));
    // The offsets add up through the parents: 0 + 20 + 5 = 25 across and 0 + 30 + 6 = 36 down.
    // Moving the group by 10 below moves the button with it, to 35.
    const Rect at = inner->FormBounds();
    EXPECT_EQ((std::vector<int>{at.Left, at.Top, at.Width, at.Height}), (std::vector<int>{25, 36, 40, 20}));
    main_->Group->SetBounds({10, 0, 200, 100});
    EXPECT_EQ(inner->FormBounds().Left, 35);
    main_->Group->SetEnabled(false);
    // Disabling and hiding are inherited separately: a disabled container leaves its contents
    // visible, and a hidden one leaves them enabled. Code that asks whether a control can be used
    // has to ask both.
    EXPECT_FALSE(inner->EnabledOnForm());
    EXPECT_TRUE(inner->VisibleOnForm());
    main_->Group->SetEnabled(true);
    panel->SetVisible(false);
    EXPECT_FALSE(inner->VisibleOnForm());
    EXPECT_TRUE(inner->EnabledOnForm());
    EXPECT_TRUE(main_->Box->VisibleOnForm());
}

// The drop-down list stands on a row as the system's combo box keeps one, and its keys go on
// from there: from no row to the row the text begins, letter case aside, else to the first.
TEST_F(FormsLayerTest, AComboBoxListStandsOnTheRowItsTextWasPickedOrTypedAs) {
    TComboBox* maps = main_->Add<TComboBox>(nullptr, "Maps", {8, 160, 100, 21});
    const std::vector<std::string> items{"q2dm1", "q2dm2", "base1", "Base2", "power1", "power2"};
    using Act = std::function<void(TComboBox&)>;
    // The arguments are captured by value, because the returned function runs long after this call
    // has ended. A failed ASSERT inside it leaves just that function, not the test.
    const auto typed = [](const char* text, bool listDown) {
        return Act([=](TComboBox& c) { ASSERT_TRUE(c.UserType(text, listDown)); });
    };
    const auto dropped = [](Act before) {
        return Act([=](TComboBox& c) {
            before(c);
            ASSERT_TRUE(c.UserDropDown());
        });
    };
    const std::optional<std::size_t> none;
    const struct {
        const char* How;
        Act Do;
        const char* Text;
        // Row is where the list stands, and Down and Up are where one step of the keys would lead.
        // "base1" typed closed stands on no row, so both keys go to row 2, the item itself; "BASE"
        // typed open stands on row 2, so they go to 3 and 1. The steps stop at the ends: from row
        // 5 down stays 5, and from row 0 up stays 0.
        std::optional<std::size_t> Row, Down, Up;
    } cases[] = {
        {"set by the program", [](TComboBox& c) { c.SetText("q2dm2"); }, "q2dm2", 1, 2, 0},
        {"set to no item", [](TComboBox& c) { c.SetText("nomap"); }, "nomap", none, 0, 0},
        {"picked at the end", [](TComboBox& c) { c.UserPick(5); }, "power2", 5, 5, 4},
        // Typed with the list closed: no row, and the keys go to the row the text begins.
        {"an item typed closed", typed("base1", false), "base1", none, 2, 2},
        {"a start typed closed", typed("P", false), "P", none, 4, 4},
        {"emptied closed", typed("", false), "", none, 0, 0},
        {"no start typed closed", typed("x", false), "x", none, 0, 0},
        // Typed with the list down: the list goes to that row, or to none.
        {"a start typed open", typed("BASE", true), "BASE", 2, 3, 1},
        {"a row typed open in its other case", typed("base2", true), "base2", 3, 4, 2},
        {"a name longer than any item", typed("base12", true), "base12", none, 0, 0},
        {"emptied open", typed("", true), "", none, 0, 0},
        {"the pointer over a row", [](TComboBox& c) { ASSERT_TRUE(c.UserHighlight(4)); }, "q2dm1", 4, 5, 3},
        {"typed open, then set by the program",
         [](TComboBox& c) {
             c.UserType("p", true);
             c.SetText("q2dm2");
         },
         "q2dm2", 1, 2, 0},
        {"picked, then the items changed",
         [](TComboBox& c) {
             c.UserPick(2);
             // The list finds its row again by the text: "base1" was row 2 of the old items and is
             // row 0 of the new ones.
             c.SetItems({"base1", "q2dm1"});
         },
         "base1", 0, 1, 0},
        // Dropped from no row, the list goes to the row the text begins and the field takes it.
        {"dropped from a start", dropped(typed("Po", false)), "power1", 4, 5, 3},
        {"dropped from no start", dropped(typed("zz", false)), "zz", none, 0, 0},
        {"dropped from a row", dropped([](TComboBox& c) { c.UserPick(3); }), "Base2", 3, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        maps->SetItems(items);
        // Puts each case on the same known text first. The row with the pointer depends on it:
        // highlighting moves the list to row 4 and leaves the field at "q2dm1".
        maps->SetText("q2dm1");
        c.Do(*maps);
        EXPECT_EQ(maps->Text(), c.Text);
        EXPECT_EQ(maps->ListRow(), c.Row);
        EXPECT_EQ(maps->RowAfter(1), c.Down);
        EXPECT_EQ(maps->RowAfter(-1), c.Up);
    }
    // An empty list has no row to go to, so a step gives none instead of 0, and row 0 cannot be
    // highlighted.
    maps->SetItems({});
    EXPECT_EQ(maps->RowAfter(1), none);
    EXPECT_FALSE(maps->UserHighlight(0));
}

// Layout is in the design's pixels at 96 dpi, Screen in those of the display after scaling.
struct ScaleCase {
    double Factor;
    Rect Layout;
    Rect Screen;
};

// Both programs take the factor from the desktop's dpi by this one rule.
TEST(LayoutScaleTest, TheFactorIsTheDpiOver96FromOneToFive) {
    // 108 / 96 = 1.125 lies in range and is kept, 72 is raised to 1 and 9600 held at 5. Infinities
    // end at the nearer limit. NaN compares false with everything, so a plain clamp could let it
    // through; it has to come out as 1.
    const struct {
        double Dpi, Factor;
    } cases[] = {{0, 1.0},    {72, 1.0},    {96, 1.0},  {108, 1.125}, {120, 1.25},
                 {144, 1.5},  {192, 2.0},   {480, 5.0}, {9600, 5.0},  {1e12, 5.0},
                 {HUGE_VAL, 5.0}, {-HUGE_VAL, 1.0}, {std::nan(""), 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LayoutScale::FactorOfDpi(c.Dpi), c.Factor) << c.Dpi << " dpi";
}

TEST(LayoutScaleTest, EdgesAreScaledSoThatAdjoiningRectanglesStayAdjoining) {
    const ScaleCase cases[] = {
        {1.0, {3, 5, 7, 9}, {3, 5, 7, 9}},
        {1.5, {1, 1, 1, 1}, {2, 2, 1, 1}},  // 1.5 and 3: the edges round, the size follows them
        {1.5, {2, 2, 1, 1}, {3, 3, 2, 2}},
        {2.0, {0, 19, 75, 25}, {0, 38, 150, 50}},
        {1.25, {8, 8, 75, 25}, {10, 10, 94, 31}},
    };
    for (const auto& c : cases) {
        // Both edges are scaled and rounded, and the size is their difference. For {8, 8, 75, 25}
        // at 1.25 the left edge is 10 and the right one 83 * 1.25 = 103.75, so 104: the width is
        // 94. The bottom is 33 * 1.25 = 41.25, so 41, which leaves a height of 31.
        const Rect r = LayoutScale(c.Factor).Edges(c.Layout);
        EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Width, r.Height}),
                  (std::vector<int>{c.Screen.Left, c.Screen.Top, c.Screen.Width, c.Screen.Height}))
            << c.Factor << " " << c.Layout.Left;
    }
    // Two neighbours at 1.5: the first one's right edge is the second one's left.
    const LayoutScale scale(1.5);
    const Rect left = scale.Edges({1, 0, 1, 1}), right = scale.Edges({2, 0, 1, 1});
    EXPECT_EQ(left.Left + left.Width, right.Left);
}

// A form 120 wide with a group box on its right half; labels sized by the memory measurer.
struct LabelFitCase {
    const char* What;
    bool InGroup;
    int Left;
    const char* Text;
    bool WordWrap;
    bool AutoSize;
    double Factor;
    // In screen pixels, measured from the form even for a label in the group; FontHeight is the
    // height the text is finally drawn at, also in pixels.
    Rect Box;
    int FontHeight;
};

TEST(LabelFitTest, ALabelIsDrawnInItsBoxEndingAtItsParentAndASizeSmallerWhereItsTextIsTooWide) {
    const LabelFitCase cases[] = {
        {"at 96 dpi: its own box and size", false, 8, "Frag limit", false, true, 1.0, {8, 10, 40, 13}, 11},
        {"scaled, the text fits its scaled box", false, 8, "Skill:", false, true, 1.5, {12, 15, 30, 20}, 17},
        {"scaled, the text runs wider than its box: a size smaller", false, 8, "Frag limit", false, true, 1.5,
         {12, 15, 60, 20}, 16},
        {"scaled by 1.25, the same", false, 8, "Number of bots:", false, true, 1.25, {10, 13, 84, 16}, 13},
        {"past the group's right edge: the box ends there, the text shrinks into it", true, 20, "Frag limit", false,
         true, 1.0, {80, 10, 30, 13}, 8},
        {"however narrow the room, never below 6 pixels", true, 40, "Frag limit", false, true, 1.0, {100, 10, 10, 13}, 6},
        {"past the form's right edge, scaled", false, 90, "Frag limit", false, true, 1.5, {135, 15, 45, 20}, 12},
        {"wrapped, a word longer than the box shrinks", false, 8, "Deathmatch flags", true, true, 1.0, {8, 10, 40, 26}, 8},
        {"wrapped, the box grows to the lines it needs", false, 8, "one two three", true, true, 1.5, {12, 15, 60, 40}, 17},
        {"a box wider than its text at full size ends with the text", false, 8, "Skill:", false, false, 1.0,
         {8, 10, 20, 13}, 11},
    };
    for (const auto& c : cases) {
        TForm form("Fit");
        form.ClientWidth = 120;
        form.ClientHeight = 60;
        // The group spans 60 to 110 of the form's 120. A label at 20 inside it starts at 80 and
        // has 30 pixels left; one at 40 starts at 100 and has 10. On the bare form a label at 90
        // ends at 120, which at 1.5 gives 135 to 180, a width of 45.
        TGroupBox* group = form.Add<TGroupBox>(nullptr, "Group", {60, 0, 50, 40});
        TLabel* label = form.Add<TLabel>(c.InGroup ? group : nullptr, "Label", {c.Left, 10, 40, 13});
        // Wrapping and sizing are settled before the text is set and the form realised, because
        // realising is what fits a label's bounds to its text.
        label->WordWrap = c.WordWrap;
        label->AutoSize = c.AutoSize;
        label->SetText(c.Text);
        form.Realise();
        const LabelFit fit = FitLabel(*label, LayoutScale(c.Factor));
        EXPECT_EQ(fit.FontHeight, c.FontHeight) << c.What;
        EXPECT_EQ(fit.Box.Left, c.Box.Left) << c.What;
        EXPECT_EQ(fit.Box.Top, c.Box.Top) << c.What;
        EXPECT_EQ(fit.Box.Width, c.Box.Width) << c.What;
        EXPECT_EQ(fit.Box.Height, c.Box.Height) << c.What;
    }
}

TEST(LabelFitTest, NeighbouringTextsKeepTheBlankBetweenThemAtEveryScale) {
    // The launcher's "Skill: 2": two labels two layout pixels apart.
    TForm form("Skill");
    form.ClientWidth = 137;
    TLabel* caption = form.Add<TLabel>(nullptr, "Label2", {40, 16, 22, 13});
    caption->SetText("Skill:");
    // Has to come before the second label is added: its left edge is computed from the first one's
    // width, which is the designed 22 until the form is realised.
    form.Realise();
    TLabel* value = form.Add<TLabel>(nullptr, "skillnum", {caption->Bounds().Left + caption->Bounds().Width + 2, 16, 6, 13});
    value->SetText("2");
    for (const double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
        const LayoutScale scale(factor);
        const LabelFit fit = FitLabel(*caption, scale);
        // Measures the text at the height that was chosen for it, not the width of its box, so the
        // gap checked is the one between the letters. Rounding at factors such as 1.25 could
        // otherwise eat into the two pixels.
        const int drawn = Memory().MeasureOnScreen(caption->EffectiveFont(), fit.FontHeight, "Skill:", 0).Width;
        EXPECT_GE(FitLabel(*value, scale).Box.Left - (fit.Box.Left + drawn), 2) << factor;
    }
}

// A form with a panel beneath a group box, which holds a check box, a disabled slider and a
// disabled label; a hidden button with a hint lies over the panel.
struct PointerForm : TForm {
    PointerForm() : TForm("Pointer") {
        ClientWidth = 300;
        ClientHeight = 300;
        Panel = Add<TPanel>(nullptr, "Panel", {0, 0, 200, 200}, "", "", 1);
        Group = Add<TGroupBox>(Panel, "Group", {10, 10, 120, 80}, "Group", "", 0);
        Tick = Add<TCheckBox>(Group, "Tick", {8, 16, 80, 17}, "Tick", "Tick it", 0);
        Bar = Add<TTrackBar>(Group, "Bar", {8, 40, 100, 25}, "", "Slide it", 1);
        Bar->SetEnabled(false);
        Label = Add<TLabel>(Group, "Label", {8, 66, 0, 0}, "frags");
        Label->SetEnabled(false);
        Hidden = Add<TButton>(Panel, "Hidden", {140, 10, 50, 25}, "Hidden", "Press it", 2);
        Hidden->SetVisible(false);
        // The label is added with no size and gets one from its text here; without this the
        // pointer could not hit it.
        Realise();
    }
    TPanel* Panel;
    TGroupBox* Group;
    TCheckBox* Tick;
    TTrackBar* Bar;
    TLabel* Label;
    TButton* Hidden;
};

struct PointerCase {
    const char* What;
    double Factor;
    // In screen pixels, after scaling: the point {34, 82} at 1.5 meets the same slider as {23, 55}
    // at 1.
    Point At;
    const char* Under;     // ControlAt's control, "" for none
    const char* Disabled;  // DisabledHintAt's
};

// A null pointer gives the empty string, which is how the table writes "no control".
std::string NameOf(const TControl* control) { return control ? control->Name() : ""; }

TEST(ControlAtTest, ThePointerFindsTheTopmostShownControlAndADisabledOnesHint) {
    const PointerCase cases[] = {
        {"a disabled slider with a hint", 1.0, {23, 55}, "Bar", "Bar"},
        {"the same, scaled", 1.5, {34, 82}, "Bar", "Bar"},
        {"an enabled check box: its own window shows its hint", 1.0, {23, 30}, "Tick", ""},
        {"a disabled label without a hint", 1.0, {20, 80}, "Label", ""},
        {"the group box around them, above the panel", 1.0, {120, 20}, "Group", ""},
        {"a hidden button is not there: the panel beneath", 1.0, {150, 20}, "Panel", ""},
        {"the bare form", 1.0, {250, 250}, "", ""},
        {"just past the slider's right edge", 1.0, {118, 55}, "Group", ""},
    };
    // The offsets put the slider at 10 + 8 = 18 to 118 across and 10 + 40 = 50 to 75 down. Its
    // right edge does not belong to it, so 118 already falls to the group.
    PointerForm form;
    for (const auto& c : cases) {
        const LayoutScale scale(c.Factor);
        EXPECT_EQ(NameOf(ControlAt(form, c.At, scale)), c.Under) << c.What;
        EXPECT_EQ(NameOf(DisabledHintAt(form, c.At, scale)), c.Disabled) << c.What;
    }
    // A control disabled by its container shows its hint the same way; enabled again, not.
    form.Group->SetEnabled(false);
    // Tick itself is still enabled here; being in a disabled group is enough for its hint to be
    // shown this way.
    EXPECT_EQ(NameOf(DisabledHintAt(form, {23, 30}, LayoutScale())), "Tick");
    form.Group->SetEnabled(true);
    form.Bar->SetEnabled(true);
    EXPECT_EQ(DisabledHintAt(form, {23, 55}, LayoutScale()), nullptr);
}

// A button or a check box at 10, 10 on a roomy form; captions measured by the memory measurer,
// whose focus rectangle lies 3 pixels inside a button's edge and whose check box's box is 13
// pixels wide.
struct CaptionFitCase {
    const char* What;
    ControlKind Kind;
    const char* Caption;
    int Width, Height;
    double Factor;
    Rect Box;
};

// A button grows on both sides, an odd pixel going right or down: 60 wide becomes 73, with the
// left edge moved by 6 from 10 to 4. A check box keeps its left edge, where the box stands, and
// grows to the right from 80 to 97. In height both grow about the middle, as from 12 to 14 with
// the top moved up by 1.
TEST(CaptionFitTest, AControlGrowsFromItsAnchorJustAsFarAsItsCaptionNeedsToBeClearOfTheFocusRectangle) {
    const CaptionFitCase cases[] = {
        {"a button with room to spare keeps its box", ControlKind::Button, "&OK", 75, 25, 1.0, {10, 10, 75, 25}},
        {"a button too narrow grows about its middle", ControlKind::Button, "Update Bot.cfg", 60, 25, 1.0,
         {4, 10, 73, 25}},
        {"a button too low grows about its middle", ControlKind::Button, "View", 33, 17, 1.0, {10, 9, 33, 19}},
        {"letters below the line need more", ControlKind::Button, "Vgw", 33, 17, 1.0, {10, 9, 33, 20}},
        {"scaled, the same button fits its scaled box", ControlKind::Button, "View", 33, 17, 1.5, {15, 15, 50, 26}},
        {"a check box with room keeps its box", ControlKind::CheckBox, "Use Custom Maps", 105, 17, 1.0,
         {10, 10, 105, 17}},
        {"a check box too narrow grows to the right", ControlKind::CheckBox, "Last man standing", 80, 17, 1.0,
         {10, 10, 97, 17}},
        {"a check box too low grows about its middle", ControlKind::CheckBox, "Up", 40, 12, 1.0, {10, 9, 40, 14}},
        {"without letters below the line the same, as the others of its font", ControlKind::CheckBox, "Use", 40, 12,
         1.0, {10, 9, 40, 14}},
        {"scaled, the caption and its rectangle need more than the box", ControlKind::CheckBox, "Last man standing",
         80, 17, 1.5, {15, 15, 150, 26}},
    };
    for (const auto& c : cases) {
        TForm form("Fit");
        form.ClientWidth = 300;
        form.ClientHeight = 100;
        const Rect bounds{10, 10, c.Width, c.Height};
        // The two branches have different pointer types, and the conditional operator needs a
        // common one; casting the first to TControl* lets the second convert to it.
        TControl* control = c.Kind == ControlKind::Button
                                ? static_cast<TControl*>(form.Add<TButton>(nullptr, "Control", bounds, c.Caption, "", 0))
                                : form.Add<TCheckBox>(nullptr, "Control", bounds, c.Caption, "", 0);
        const LayoutScale scale(c.Factor);
        const CaptionFit fit = c.Kind == ControlKind::Button ? FitButton(static_cast<TButton&>(*control), scale)
                                                             : FitCheckBox(static_cast<TCheckBox&>(*control), scale);
        EXPECT_EQ((std::vector<int>{fit.Box.Left, fit.Box.Top, fit.Box.Width, fit.Box.Height}),
                  (std::vector<int>{c.Box.Left, c.Box.Top, c.Box.Width, c.Box.Height}))
            << c.What;
        // The letters keep their blank from the focus rectangle on every side.
        const FontSpec& font = control->EffectiveFont();
        const int height = Memory().ScreenHeightOf(font, scale);
        const Rect ink = Memory().InkOnScreen(font, height, c.Caption);
        const int clear = FocusClearance(scale);
        // Compares the inked pixels of the letters, not the text's cell, with the inside of the
        // focus rectangle. The 1 added here and taken off at the far sides leaves out the
        // rectangle's own line.
        const int left = fit.Caption.Left + ink.Left - (fit.Focus.Left + 1);
        const int right = fit.Focus.Left + fit.Focus.Width - 1 - (fit.Caption.Left + ink.Left + ink.Width);
        const int top = fit.Caption.Top + ink.Top - (fit.Focus.Top + 1);
        const int bottom = fit.Focus.Top + fit.Focus.Height - 1 - (fit.Caption.Top + ink.Top + ink.Height);
        EXPECT_GE(std::min({left, right, top, bottom}), clear) << c.What;
    }
}

TEST(CaptionFitTest, CheckBoxesInAColumnKeepOffTheRowsTheyShareAndPlaceTheirCaptionsAlike) {
    // 17 pixels high, one every 16: each lies a pixel over the next.
    TForm form("Column");
    form.ClientWidth = 200;
    form.ClientHeight = 100;
    std::vector<TCheckBox*> column;
    for (const char* caption : {"No Health", "No Powerups", "Spawn furthest"}) {
        // The column's size is read before the new box is pushed, so the tops are 10, 26 and 42.
        // The first box ends at 27, one pixel into the second.
        column.push_back(form.Add<TCheckBox>(nullptr, caption, {10, 10 + 16 * static_cast<int>(column.size()), 97, 17},
                                             caption, "", 0));
    }
    for (const double factor : {1.0, 1.5}) {
        const LayoutScale scale(factor);
        std::vector<std::vector<int>> placed;
        for (const TCheckBox* box : column) {
            const CaptionFit fit = FitCheckBox(*box, scale);
            const Rect layout = ScreenBounds(*box, scale);
            // Unlike a lone check box, one in a column may not grow in height, since it would
            // reach further into its neighbours.
            EXPECT_EQ(fit.Box.Height, layout.Height) << box->Name() << " at " << factor;
            placed.push_back({fit.Caption.Top, fit.Focus.Top, fit.Focus.Height});
            // Off the first and the last row, which the neighbours share.
            const int shared = scale.Edges({0, 10, 1, 17}).Height - (scale(26) - scale(10));
            EXPECT_GE(fit.Focus.Top, shared) << box->Name() << " at " << factor;
            EXPECT_LE(fit.Focus.Top + fit.Focus.Height, fit.Box.Height - shared) << box->Name() << " at " << factor;
        }
        // The captions differ in their letters, "No Health" having none below the line. Placing
        // each by its own ink would make the column look uneven, so all three must agree.
        EXPECT_EQ(placed[0], placed[1]) << factor;
        EXPECT_EQ(placed[1], placed[2]) << factor;
    }
}

TEST(FirstPositionTest, AWindowIsCentredOnItsScreenOrPutAtItsDesignedPlaceScaled) {
    TForm form("Placed");
    const Rect screen{100, 50, 1000, 800};
    // The free room is halved and added to the screen's origin: 100 + 700 / 2 = 450 across, and 50
    // + 599 / 2 = 349 down with the half dropped. The factor of 2 plays no part, as the window's
    // size is already in screen pixels.
    const Point centred = FirstPosition(form, 300, 201, screen, LayoutScale(2.0));
    EXPECT_EQ((std::vector<int>{centred.X, centred.Y}), (std::vector<int>{450, 349}));
    form.Position = Placement::Designed;
    form.Left = 10;
    form.Top = 21;
    // The designed place is scaled and rounded, 21 * 1.5 = 31.5 giving 32, and the screen's origin
    // is not added to it.
    const Point designed = FirstPosition(form, 300, 201, screen, LayoutScale(1.5));
    EXPECT_EQ((std::vector<int>{designed.X, designed.Y}), (std::vector<int>{15, 32}));
}

// What a backend's peer maker receives for each kind: the class, told apart by overloads.
struct KindNamer {
    std::string operator()(TLabel&) const { return "TLabel"; }
    std::string operator()(TButton&) const { return "TButton"; }
    std::string operator()(TCheckBox&) const { return "TCheckBox"; }
    std::string operator()(TTrackBar&) const { return "TTrackBar"; }
    std::string operator()(TComboBox&) const { return "TComboBox"; }
    std::string operator()(TListControl& list) const {
        // Both list classes arrive as their common base, so a peer maker has to ask the kind to
        // tell them apart.
        return list.Kind() == ControlKind::FileListBox ? "TListControl, file list" : "TListControl, list";
    }
    std::string operator()(TMemo&) const { return "TMemo"; }
    std::string operator()(TEdit&) const { return "TEdit"; }
    std::string operator()(TGroupBox&) const { return "TGroupBox"; }
    std::string operator()(TPanel&) const { return "TPanel"; }
    std::string operator()(TImage&) const { return "TImage"; }
};

TEST(VisitKindTest, EachKindReachesTheOverloadOfItsOwnClass) {
    TForm form("Kinds");
    const std::pair<TControl*, std::string> cases[] = {
        {form.Add<TLabel>(nullptr, "a", {}), "TLabel"},
        {form.Add<TButton>(nullptr, "b", {}), "TButton"},
        {form.Add<TCheckBox>(nullptr, "c", {}), "TCheckBox"},
        {form.Add<TTrackBar>(nullptr, "d", {}), "TTrackBar"},
        {form.Add<TComboBox>(nullptr, "e", {}), "TComboBox"},
        {form.Add<TListBox>(nullptr, "f", {}), "TListControl, list"},
        {form.Add<TFileListBox>(nullptr, "g", {}), "TListControl, file list"},
        {form.Add<TMemo>(nullptr, "h", {}), "TMemo"},
        {form.Add<TEdit>(nullptr, "i", {}), "TEdit"},
        {form.Add<TGroupBox>(nullptr, "j", {}), "TGroupBox"},
        {form.Add<TPanel>(nullptr, "k", {}), "TPanel"},
        {form.Add<TImage>(nullptr, "l", {}), "TImage"},
    };
    for (const auto& [control, expected] : cases) {
        // The table holds plain TControl pointers, so the overload can be picked only if VisitKind
        // turns the control back into its own class by its kind.
        EXPECT_EQ(VisitKind(*control, KindNamer{}), expected) << KindName(control->Kind());
    }
}

class MemoLoadTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The loads below name files relative to this folder, while WriteBytes is given the path
        // from the fixture's own folder. That is why "files/cut.txt" is written and "cut.txt"
        // loaded.
        std::filesystem::current_path(MakeFolder("files"));
    }
    TApplication application_;
    TForm form_{"Memo"};
    // Members are initialised in the order they are declared, so form_ has to stay above this
    // line, which adds the memo to it.
    TMemo* memo_ = form_.Add<TMemo>(nullptr, "Memo1", {0, 0, 100, 100});
};

TEST_F(MemoLoadTest, AZeroByteCutIsRememberedThroughEditsUntilTheMemoIsEmptied) {
    // The length is passed because a string made from the bare literal would end at the zero byte,
    // and the file would hold just "ab".
    WriteBytes("files/cut.txt", std::string("ab\0cd", 5));
    WriteBytes("files/starts.txt", std::string("\0cd", 3));
    WriteBytes("files/whole.txt", "abcd");
    memo_->LoadFromFile("cut.txt");
    EXPECT_EQ(memo_->Text(), "ab");
    memo_->SetText("abc");
    // The edited text is still only the start of the file, so the mark must outlive the change.
    // Emptying the memo drops it, and so does loading a file without a zero byte.
    EXPECT_TRUE(memo_->CutAtZeroByte());
    memo_->SetText("");
    EXPECT_FALSE(memo_->CutAtZeroByte());
    memo_->LoadFromFile("starts.txt");  // empty, yet cut
    EXPECT_EQ(memo_->Text(), "");
    EXPECT_TRUE(memo_->CutAtZeroByte());
    memo_->LoadFromFile("whole.txt");
    EXPECT_FALSE(memo_->CutAtZeroByte());
}

TEST_F(MemoLoadTest, EachLoadDecidesWhetherTheTextIsShownAsUtf8) {
    // The byte E9 followed by an "m" is not valid UTF-8, while C3 A9 in the second file is the
    // encoding of one accented letter. The second load must not keep the answer of the first.
    WriteBytes("files/latin.txt", "R\xe9my");
    WriteBytes("files/utf8.txt", "R\xc3\xa9my");
    memo_->LoadFromFile("latin.txt");
    EXPECT_FALSE(memo_->ShownAsUtf8());
    memo_->LoadFromFile("utf8.txt");
    EXPECT_TRUE(memo_->ShownAsUtf8());
}

TEST_F(MemoLoadTest, AFailedLoadKeepsTheText) {
    memo_->SetText("kept");
    EXPECT_EQ(FailureOf([&] { memo_->LoadFromFile("missing.txt"); }), "Cannot open file missing.txt");
    // The file must be read in full before the memo is touched; clearing the text first would lose
    // it when the open fails.
    EXPECT_EQ(memo_->Text(), "kept");
}

TEST_F(MemoLoadTest, AFileListThatCannotBeReadKeepsItsFolderAndEntries) {
    TFileListBox* list = form_.Add<TFileListBox>(nullptr, "List", {0, 0, 10, 10});
    WriteBytes("files/maps/b.bsp", "");
    list->ListFolder(PathOf("files/maps"));
    WriteBytes("files/maps/a.bsp", "");
    // The folder's name has not changed since the first listing, so a list that skipped a repeated
    // folder would still lack a.bsp.
    list->ListFolder(PathOf("files/maps"));  // the same folder is read afresh
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"a.bsp", "b.bsp"}));
    const std::string before = CurrentFolder();
    // The new folder has to be read before the old state is given up: after the failure the
    // directory, the entries and the process's current folder are all as they were.
    EXPECT_THROW(list->ListFolder(PathOf("files/none")), Failure);
    EXPECT_EQ(list->Directory(), PathOf("files/maps"));
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"a.bsp", "b.bsp"}));
    EXPECT_EQ(CurrentFolder(), before);
}

}  // namespace
}  // namespace kestrix::test
