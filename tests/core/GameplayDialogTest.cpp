// The gameplay settings dialog: its load, the limit switches and sliders, OK's twenty-four writes, Cancel, keys.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/DeathmatchFlags.h"
#include "windows/GameplayDialog.h"
#include "os/Failure.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {

using namespace game;
namespace {

using forms::TCheckBox;

// Drives the gameplay settings dialog through simulated user actions and compares its controls,
// and the log of writes in the in-memory key store, with what is expected. The tests that use
// RunProgram do their work in its callback, on the shared Gameplaysettings form: Open brings it up
// from the menu, clicks, moves and keys change it, and keys_ shows what was written. Closing that
// form only hides it, so its state carries over to the next Open. The load tests skip RunProgram,
// fill the store first and then construct a dialog of their own, whose constructor does the
// reading.
class GameplayDialogTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Store(Value::Quakelocation, "/games/quake2");  // no first-run warning
    }
    // Finds the control by the flag's own name, so each flag in the table needs a check box of
    // that name on the form. The cast is unchecked.
    static TCheckBox* Box(const DeathmatchFlag& flag) {
        return static_cast<TCheckBox*>(Gameplaysettings->FindControl(flag.Name));
    }
    // A failed ASSERT returns from Open only; the calling test goes on to its next statement.
    static void Open() { ASSERT_TRUE(ClickMenu("GameplaySettings1")); }
    // The writes of the last OK: its twenty-four, in order.
    std::vector<os::memory::MemoryKeyStore::Write> LastOkWrites() const {
        const auto& writes = keys_.Writes();
        // With fewer than 24 entries, end() - 24 would point before the start of the log. The
        // empty result makes the caller's size check fail instead.
        if (writes.size() < 24) return {};
        return std::vector<os::memory::MemoryKeyStore::Write>(writes.end() - 24, writes.end());
    }
};

TEST_F(GameplayDialogTest, AfterStartItShowsTheResetValues) {
    RunProgram([] {
        Open();
        for (const auto& flag : kDeathmatchFlags) EXPECT_EQ(Box(flag)->Checked(), flag.TickedAtDesign) << flag.Name;
        for (forms::TTrackBar* bar : {Gameplaysettings->Fragbar, Gameplaysettings->Timebar}) {
            EXPECT_EQ(bar->Position(), 1) << bar->Name();  // the reset's "0" brought into range
            EXPECT_FALSE(bar->Enabled()) << bar->Name();
        }
        // The labels show the stored text itself, so they read "0" while the sliders beside them
        // stand at 1.
        for (forms::TLabel* label : {Gameplaysettings->Fragnumber, Gameplaysettings->Timenumber}) {
            EXPECT_EQ(label->Text(), "0") << label->Name();
            EXPECT_FALSE(label->Enabled()) << label->Name();
        }
        EXPECT_FALSE(Gameplaysettings->Fraglabel->Enabled());
        EXPECT_FALSE(Gameplaysettings->Timelabel->Enabled());
        EXPECT_FALSE(Gameplaysettings->Fragcheckbox->Checked());
        EXPECT_FALSE(Gameplaysettings->Timecheckbox->Checked());
    });
}

// What OK stores for the boxes as the user left them.
struct OkCase {
    const char* Label;
    // Runs inside the program with the dialog already open, since it works on Gameplaysettings.
    std::function<void()> Change;
    // The expected texts as stored. Total comes first here although OK writes it last; the test
    // puts it back in writing order.
    std::string Total, Fragcheckbox, Fragbar, Timecheckbox, Timebar;
};

// GoogleTest finds this overload by the argument's type and prints the label for a failing case
// instead of the object's raw bytes.
inline void PrintTo(const OkCase& c, std::ostream* os) { *os << c.Label; }

class OkButtonTest : public GameplayDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkButtonTest, WritesTheTwentyFourValuesWithTotalLast) {
    const auto& c = GetParam();
    // The ticks are copied before the click, while the dialog is at hand, and compared with the
    // log after RunProgram has returned.
    std::vector<bool> ticked;
    // Starts as false so that an ASSERT that leaves the callback early still fails the test: it
    // ends only the lambda, and the check on closed after RunProgram catches it.
    bool closed = false;
    RunProgram([&] {
        Open();
        c.Change();
        for (const auto& flag : kDeathmatchFlags) ticked.push_back(Box(flag)->Checked());
        ASSERT_TRUE(Gameplaysettings->OKbutton->UserClick());
        closed = !Gameplaysettings->Visible();
    });
    EXPECT_TRUE(closed);
    const auto writes = LastOkWrites();
    // Must be fatal, because the code below indexes the writes and steps 19 entries into them.
    ASSERT_EQ(writes.size(), 24u);
    for (std::size_t i = 0; i < kDeathmatchFlags.size(); ++i) {
        EXPECT_EQ(writes[i].Name, kDeathmatchFlags[i].Name);
        EXPECT_EQ(writes[i].Text, ticked[i] ? "1" : "0") << writes[i].Name;
    }
    // The nineteen flags take entries 0 to 18, so the limits and Total are entries 19 to 23. A
    // flag added to the table moves this offset and the 24 in LastOkWrites.
    const std::vector<os::memory::MemoryKeyStore::Write> limits(writes.begin() + 19, writes.end());
    EXPECT_EQ(limits, (std::vector<os::memory::MemoryKeyStore::Write>{{Value::Fragcheckbox, c.Fragcheckbox},
                                                                    {Value::Fragbar, c.Fragbar},
                                                                    {Value::Timecheckbox, c.Timecheckbox},
                                                                    {Value::Timebar, c.Timebar},
                                                                    {Value::Total, c.Total}}));
}

// Looks the boxes up itself because Box is a protected member of the fixture and the case lambdas
// run outside it.
void SetAllFlags(bool on) {
    for (const auto& flag : kDeathmatchFlags) {
        auto* box = static_cast<TCheckBox*>(Gameplaysettings->FindControl(flag.Name));
        // Toggling only the boxes that differ gives the same end state whatever was ticked before,
        // and goes through the user's path rather than setting the state directly.
        if (box->Checked() != on) box->UserToggle();
    }
}

// Total adds up the ticked flags' values. The design state gives 532 = 512 + 16 + 4. Everything
// ticked gives 983039 = 1048575 - 65536, which is nineteen set bits for nineteen flags, with a gap
// at 65536. The limit switches and sliders don't enter into it: the cases that touch only those
// keep 532.
INSTANTIATE_TEST_SUITE_P(
    States, OkButtonTest,
    ::testing::Values(OkCase{"DesignFlags", [] {}, "532", "0", "1", "0", "1"},
                      OkCase{"NothingTicked", [] { SetAllFlags(false); }, "0", "0", "1", "0", "1"},
                      OkCase{"EverythingTicked", [] { SetAllFlags(true); }, "983039", "0", "1", "0", "1"},
                      OkCase{"CTFforcedjoinAlone",
                             [] {
                                 // Clearing first means the toggle below is sure to tick the box,
                                 // and Total is then that one flag's value, 131072.
                                 SetAllFlags(false);
                                 Gameplaysettings->CTFforcedjoin->UserToggle();
                             },
                             "131072", "0", "1", "0", "1"},
                      // The slider's position is stored, although its label still reads "0".
                      OkCase{"FragLimitOnUnmoved", [] { Gameplaysettings->Fragcheckbox->UserToggle(); }, "532", "1",
                             "1", "0", "1"},
                      OkCase{"FragSliderMovedThenSwitchedOff",
                             [] {
                                 // The slider has to be switched on before it accepts a move.
                                 // Switching it off again stores "0" for the switch but still "30"
                                 // for the slider.
                                 Gameplaysettings->Fragcheckbox->UserToggle();
                                 Gameplaysettings->Fragbar->UserMoveTo(30);
                                 Gameplaysettings->Fragcheckbox->UserToggle();
                             },
                             "532", "0", "30", "0", "1"},
                      OkCase{"TimeLimitAt99",
                             [] {
                                 Gameplaysettings->Timecheckbox->UserToggle();
                                 Gameplaysettings->Timebar->UserMoveTo(99);
                             },
                             "532", "0", "1", "1", "99"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(GameplayDialogTest, TheLimitSwitchEnablesItsSliderAtItsPositionAndTheSliderSetsTheLabel) {
    RunProgram([] {
        Open();
        auto& dialog = *Gameplaysettings;
        EXPECT_FALSE(dialog.Fragbar->UserMoveTo(40));  // disabled
        ASSERT_TRUE(dialog.Fragcheckbox->UserToggle());
        EXPECT_TRUE(dialog.Fragbar->Enabled());
        EXPECT_TRUE(dialog.Fragnumber->Enabled());
        EXPECT_TRUE(dialog.Fraglabel->Enabled());
        // Switching on changes only what is enabled: the slider stays at 1 and the label at "0"
        // until the first move, which makes both 40.
        EXPECT_EQ(dialog.Fragbar->Position(), 1);
        EXPECT_EQ(dialog.Fragnumber->Text(), "0");
        ASSERT_TRUE(dialog.Fragbar->UserMoveTo(40));
        EXPECT_EQ(dialog.Fragnumber->Text(), "40");
        ASSERT_TRUE(dialog.Fragcheckbox->UserToggle());
        EXPECT_FALSE(dialog.Fragbar->Enabled());
        // Switching off keeps the chosen limit, so switching on again would offer 40 and not 1.
        EXPECT_EQ(dialog.Fragbar->Position(), 40);
        EXPECT_EQ(dialog.Fragnumber->Text(), "40");
        // The time limit has its own switch.
        EXPECT_FALSE(dialog.Timebar->Enabled());
        ASSERT_TRUE(dialog.Timecheckbox->UserToggle());
        ASSERT_TRUE(dialog.Timebar->UserMoveTo(7));
        EXPECT_EQ(dialog.Timenumber->Text(), "7");
    });
}

TEST_F(GameplayDialogTest, CancelWritesNothingAndTheDialogShowsTheCancelledChangesAgain) {
    std::size_t writesBefore = 0;
    RunProgram([&] {
        Open();
        // Counted after Open, so that writes made during start-up don't matter. The comparison at
        // the end then covers Cancel, the reopening and the close box together.
        writesBefore = keys_.Writes().size();
        Gameplaysettings->Nohealth->UserToggle();
        Gameplaysettings->Fragcheckbox->UserToggle();
        ASSERT_TRUE(Gameplaysettings->Cancelbutton->UserClick());
        EXPECT_FALSE(Gameplaysettings->Visible());
        Open();
        // Opening again does not reload from the store: the box ticked before Cancel is still
        // ticked, though nothing was saved.
        EXPECT_TRUE(Gameplaysettings->Nohealth->Checked());
        EXPECT_TRUE(Gameplaysettings->Fragcheckbox->Checked());
        EXPECT_TRUE(Gameplaysettings->Fragbar->Enabled());
        // The close box does the same as Cancel.
        Gameplaysettings->Noarmour->UserToggle();
        Gameplaysettings->UserClose();
        EXPECT_FALSE(Gameplaysettings->Visible());
        EXPECT_TRUE(Gameplaysettings->Noarmour->Checked());
    });
    EXPECT_EQ(keys_.Writes().size(), writesBefore);
}

TEST_F(GameplayDialogTest, AFailedWriteKeepsTheEarlierWritesAndTheDialogOpen) {
    bool stillOpen = false;
    RunProgram([&] {
        Open();
        Gameplaysettings->Fragcheckbox->UserToggle();
        // Fragbar comes straight after Fragcheckbox in OK's order, so the failure falls after
        // twenty writes, with Timecheckbox, Timebar and Total still to come.
        keys_.FailSet(Value::Fragbar);
        Gameplaysettings->OKbutton->UserClick();
        stillOpen = Gameplaysettings->Visible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Failed to set data for 'Fragbar'")});
    EXPECT_EQ(Stored(Value::Fragcheckbox), "1");
    // This is still the reset's "0"; a completed OK would have stored 532 here, as the flags are
    // unchanged. The stored switch and the stored total can thus come from different states after
    // a failure.
    EXPECT_EQ(Stored(Value::Total), "0");
    EXPECT_EQ(keys_.Writes().back().Name, Value::Fragcheckbox);
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

TEST_F(GameplayDialogTest, KeysPressOnlyTheFocusedButtonAndAltLettersTheirButtons) {
    RunProgram([this] {
        using Key = forms::TForm::Key;
        Open();
        auto& dialog = *Gameplaysettings;
        // Escape does not act as Cancel, and Enter on a check box below neither presses OK nor
        // toggles the box.
        dialog.UserKey(Key::Escape);
        EXPECT_TRUE(dialog.Visible());
        dialog.SetFocus(dialog.Nohealth);
        dialog.UserKey(Key::Enter);
        EXPECT_TRUE(dialog.Visible());
        EXPECT_FALSE(dialog.Nohealth->Checked());
        // The reference taken above stays usable through each close and reopening, since the form
        // is hidden and not destroyed.
        dialog.SetFocus(dialog.Cancelbutton);
        dialog.UserKey(Key::Enter);
        EXPECT_FALSE(dialog.Visible());

        Open();
        EXPECT_FALSE(dialog.UserAccelerator('x'));
        EXPECT_TRUE(dialog.UserAccelerator('C'));
        EXPECT_FALSE(dialog.Visible());
        Open();
        // Both buttons close the dialog, so only the 24 new writes show that the letter pressed OK
        // and not Cancel.
        const std::size_t writes = keys_.Writes().size();
        EXPECT_TRUE(dialog.UserAccelerator('o'));
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(keys_.Writes().size(), writes + 24);
    });
}

// Arrows move the focus among the buttons and check boxes of one container in tab order,
// wrapping round inside it; a slider keeps its arrows. Names of the dialog's controls.
struct ArrowCase {
    const char* From;
    forms::TForm::Key Arrow;
    bool FragOn;  // the frag slider enabled, so that it takes the focus
    const char* To;  // nullptr: the key stays the control's own
};

inline void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.From << " " << static_cast<int>(c.Arrow); }

class GameplayArrowTest : public GameplayDialogTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GameplayArrowTest, MovesTheFocusWithinTheContainer) {
    const ArrowCase c = GetParam();
    RunProgram([&c] {
        Open();
        auto& dialog = *Gameplaysettings;
        // The switch is off after start, so one toggle enables the slider.
        if (c.FragOn) dialog.Fragcheckbox->UserToggle();
        forms::TControl* from = dialog.FindControl(c.From);
        ASSERT_NE(from, nullptr);
        dialog.SetFocus(from);
        // The result tells whether the form used the key. Timecheckbox with Down expects true
        // although the focus stays put, as it is the only stop in its ring; Fragbar with Down
        // expects false, because the slider keeps the key.
        EXPECT_EQ(dialog.UserKey(c.Arrow), c.To != nullptr);
        EXPECT_EQ(dialog.Focused()->Name(), c.To ? c.To : c.From);
    });
}

using Arrow = forms::TForm::Key;
// Nohealth is first and Fixedfov last in their group, so Up from the one and Down from the other
// show the wrap. With just two stops, as with the switch and its enabled slider or the two
// buttons, either direction reaches the other one.
INSTANTIATE_TEST_SUITE_P(
    Containers, GameplayArrowTest,
    ::testing::Values(
        // In tab order, which is not the order on screen: after Weaponsstay comes Instantpowerups.
        ArrowCase{"Nohealth", Arrow::Down, false, "Nopowerups"}, ArrowCase{"Nopowerups", Arrow::Right, false, "Weaponsstay"},
        ArrowCase{"Weaponsstay", Arrow::Down, false, "Instantpowerups"}, ArrowCase{"Nopowerups", Arrow::Up, false, "Nohealth"},
        ArrowCase{"Nopowerups", Arrow::Left, false, "Nohealth"}, ArrowCase{"Nohealth", Arrow::Up, false, "Fixedfov"},
        ArrowCase{"Fixedfov", Arrow::Down, false, "Nohealth"},
        // The switch alone with its disabled slider keeps the focus; enabled, the slider is next.
        ArrowCase{"Timecheckbox", Arrow::Down, false, "Timecheckbox"}, ArrowCase{"Fragcheckbox", Arrow::Down, true, "Fragbar"},
        ArrowCase{"Fragcheckbox", Arrow::Up, true, "Fragbar"}, ArrowCase{"Fragbar", Arrow::Down, true, nullptr},
        // The buttons on the form pass over the group boxes beside them.
        ArrowCase{"OKbutton", Arrow::Right, false, "Cancelbutton"}, ArrowCase{"Cancelbutton", Arrow::Down, false, "OKbutton"},
        ArrowCase{"OKbutton", Arrow::Up, false, "Cancelbutton"}));

// The load by itself, from values that the start-up reset would have overwritten.
struct LoadCase {
    const char* Label;
    // Names left out are not in the store at all, which the dialog treats differently from an
    // empty text.
    std::vector<std::pair<const char*, std::string>> Stored;
    // Position and number are given separately because only the slider is held to its range; the
    // label repeats the stored text.
    int FragPosition;
    std::string FragNumber;
    bool FragOn;
    int TimePosition;
    std::string TimeNumber;
};

inline void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Label; }

class GameplayLoadTest : public GameplayDialogTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(GameplayLoadTest, TakesTheStoredTextsAsTheDialogReadsThem) {
    const auto& c = GetParam();
    // Has to come before the dialog is constructed, because the constructor reads the store.
    for (const auto& [name, text] : c.Stored) Store(name, text);
    // Declared before the dialog so that it is destroyed after it.
    forms::TApplication application;
    TGameplaysettings dialog;
    EXPECT_EQ(dialog.Fragbar->Position(), c.FragPosition);
    EXPECT_EQ(dialog.Fragnumber->Text(), c.FragNumber);
    EXPECT_EQ(dialog.Fragcheckbox->Checked(), c.FragOn);
    EXPECT_EQ(dialog.Fragbar->Enabled(), c.FragOn);
    EXPECT_EQ(dialog.Fragnumber->Enabled(), c.FragOn);
    EXPECT_EQ(dialog.Timebar->Position(), c.TimePosition);
    EXPECT_EQ(dialog.Timenumber->Text(), c.TimeNumber);
    EXPECT_FALSE(dialog.Timecheckbox->Checked());
    // Only an exact "1" ticks a flag; a missing flag reads as off.
    EXPECT_EQ(dialog.Nohealth->Checked(), Stored(Value::Nohealth) == "1");
    EXPECT_FALSE(dialog.Weaponsstay->Checked());
    // Checked while the dialog still exists, so the load itself must have closed the store, not
    // the destructor.
    EXPECT_EQ(keys_.OpenHandles(), 0u);
}

// A missing limit loads as 99, both on the slider and on the label. A stored "150" is held to 99
// and "-5" to 1, while the labels keep "150" and "-5". The switch text "1 " with its trailing
// space counts as off.
INSTANTIATE_TEST_SUITE_P(
    Texts, GameplayLoadTest,
    ::testing::Values(LoadCase{"NothingStored", {}, 99, "99", false, 99, "99"},
                      LoadCase{"InRange", {{Value::Fragbar, "30"}, {Value::Fragcheckbox, "1"}}, 30, "30", true, 99, "99"},
                      LoadCase{"OutOfRange", {{Value::Fragbar, "150"}, {Value::Timebar, "-5"}}, 99, "150", false, 1, "-5"},
                      LoadCase{"SwitchesNotExactlyOne",
                               {{Value::Fragcheckbox, "1 "}, {Value::Nohealth, "01"}, {Value::Weaponsstay, "true"}},
                               99, "99", false, 99, "99"},
                      LoadCase{"SwitchExactlyOne", {{Value::Nohealth, "1"}}, 99, "99", false, 99, "99"}),
    [](const auto& info) { return std::string(info.param.Label); });

// An empty text fails, though a missing value loads as 99. The leading space in " 7" fails too,
// and 99999999999 is beyond a 32-bit integer, so it is refused rather than held to 99 like 150.
TEST_F(GameplayDialogTest, ALimitThatIsNoIntegerFailsTheLoad) {
    for (const char* text : {"abc", "", "1.5", " 7", "99999999999"}) {
        Store(Value::Timebar, text);
        forms::TApplication application;
        try {
            TGameplaysettings dialog;
            // Not fatal, so the remaining texts are still tried.
            ADD_FAILURE() << "no failure for [" << text << "]";
        } catch (const os::Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
        // The constructor threw, so the dialog's destructor never ran; the handle must have been
        // closed while the exception unwound the load.
        EXPECT_EQ(keys_.OpenHandles(), 0u);
    }
}

}  // namespace
}  // namespace kestrix::test
