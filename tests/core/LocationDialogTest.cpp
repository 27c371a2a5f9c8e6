// The game location dialog: "Store Path" stores the text exactly as typed; the close box stores nothing.
#include <string>
#include <vector>

#include "windows/LocationDialog.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {
namespace {

// Opens the location dialog from the launcher's menu, changes its text and leaves by Button1 or
// the close box. The stored value is read after RunProgram has ended, so it shows what outlasts
// the run, while the dialog's own state is checked or copied out during it.
class LocationDialogTest : public ProgramTest {};

TEST_F(LocationDialogTest, StorePathStoresTheTextUnchangedAndHidesTheDialog) {
    // Outer blanks and a trailing backslash would reveal any trimming or path tidying. Each pass
    // is a run of its own and overwrites the value of the one before.
    for (const char* typed : {" /games/quake 2/ ", "C:\\Quake2\\", ""}) {
        bool hidden = false;
        RunProgram([&] {
            ClickMenu("Options1");
            ASSERT_TRUE(Settings->Quake2location->UserType(typed));
            ASSERT_TRUE(Settings->Button1->UserClick());
            hidden = !Settings->Visible();
        });
        EXPECT_EQ(Stored(Value::Quakelocation), typed);
        EXPECT_TRUE(hidden);
    }
}

TEST_F(LocationDialogTest, StorePathUntouchedOnAFirstRunStoresNoneSpecified) {
    RunProgram([] {
        ClickMenu("Options1");
        // The untouched edit box holds the placeholder text, and Button1 stores it like any typed
        // text.
        Settings->Button1->UserClick();
    });
    EXPECT_EQ(Stored(Value::Quakelocation), "None Specified");
}

TEST_F(LocationDialogTest, TheCloseBoxStoresNothingAndTheTypedTextStays) {
    Store(Value::Quakelocation, "/games/quake2");
    RunProgram([] {
        ClickMenu("Options1");
        Settings->Quake2location->UserType("/elsewhere");
        Settings->UserClose();
        // Opening the dialog again in the same run does not reload the stored path, so the
        // abandoned text is still shown.
        ClickMenu("Options1");
        EXPECT_EQ(Settings->Quake2location->Text(), "/elsewhere");
    });
    EXPECT_EQ(Stored(Value::Quakelocation), "/games/quake2");
}

TEST_F(LocationDialogTest, AFailedStoreKeepsTheDialogOpenWithItsText) {
    Store(Value::Quakelocation, "/games/quake2");
    bool open = false;
    std::string text;
    RunProgram([&] {
        ClickMenu("Options1");
        Settings->Quake2location->UserType("/elsewhere");
        // Set just before the click, so the store made by Button1 is the one that fails.
        keys_.FailSet(Value::Quakelocation);
        Settings->Button1->UserClick();
        open = Settings->Visible();
        text = Settings->Quake2location->Text();
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Failed to set data for 'Quakelocation'")});
    EXPECT_TRUE(open);
    EXPECT_EQ(text, "/elsewhere");
    EXPECT_EQ(Stored(Value::Quakelocation), "/games/quake2");
    EXPECT_TRUE(StoreClosedAtEveryBox());
}

}  // namespace
}  // namespace kestrix::test
