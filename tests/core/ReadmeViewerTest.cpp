// The readme viewer: "readme.txt" of the stored location's mod folder, reloaded at each showing.
#include <filesystem>
#include <string>
#include <vector>

#include "windows/ReadmeViewer.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {
namespace {

// Runs the whole program headless and checks what the readme viewer's memo holds after each
// opening from the launcher's menu. A test stores a location and writes files, acts as the user
// inside the session passed to RunProgram, and compares the message boxes once the run has ended.
// The forms may be touched only inside the session, so text or visibility needed later is copied
// into locals there.
class ReadmeViewerTest : public ProgramTest {
protected:
    // A failed ASSERT_TRUE returns from this helper alone; the calling session carries on with its
    // next statement.
    static void OpenViewer() { ASSERT_TRUE(ClickMenu("MorvanelReadme1")); }
    static std::string Shown() { return MorvanelReadMeForm->Memo1->Text(); }
};

TEST_F(ReadmeViewerTest, WithNoLocationStoredItOpensAsItWasWithoutAMessage) {
    std::vector<std::string> shown;
    RunProgram([&] {
        OpenViewer();
        shown.push_back(Shown());
        MorvanelReadMeForm->Memo1->UserType("typed");
        ASSERT_TRUE(MorvanelReadMeForm->Button1->UserClick());
        EXPECT_FALSE(MorvanelReadMeForm->Visible());
        OpenViewer();
        shown.push_back(Shown());
        EXPECT_TRUE(MorvanelReadMeForm->Visible());
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"", "typed"}));
    EXPECT_EQ(Boxes().size(), 1u);  // the first-run warning only
}

TEST_F(ReadmeViewerTest, ShowsTheReadmeWithItsLinesBrokenAsInTheFileUpToAZeroByte) {
    Store(Value::Quakelocation, PathOf("game"));
    // The length is explicit because a plain literal would end at the zero byte: 20 bytes up to
    // it, the zero itself, then 6 for "hidden" make 27.
    WriteBytes("game/tavrin/readme.txt", std::string("Morvanel\nbots\rrule\r\n\0hidden", 27));
    RunProgram([] {
        OpenViewer();
        EXPECT_EQ(Shown(), "Morvanel\r\nbots\r\nrule\r\n");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(ReadmeViewerTest, ASuccessfulLoadReplacesTypedTextAndAFailedOneKeepsIt) {
    Store(Value::Quakelocation, PathOf("game"));
    WriteBytes("game/tavrin/readme.txt", "first\r\n");
    std::vector<std::string> shown;
    RunProgram([&] {
        OpenViewer();
        MorvanelReadMeForm->Memo1->UserType("typed");
        MorvanelReadMeForm->UserClose();
        OpenViewer();
        shown.push_back(Shown());
        MorvanelReadMeForm->Memo1->UserType("typed");
        MorvanelReadMeForm->UserClose();
        std::filesystem::remove(PathOf("game/tavrin/readme.txt"));
        OpenViewer();
        shown.push_back(Shown());
    });
    // The second text is "typed" without "first", so UserType is expected to replace what the memo
    // held.
    EXPECT_EQ(shown, (std::vector<std::string>{"first\r\n", "typed"}));
    // Fatal on a mismatch, since the next check indexes the first box.
    ASSERT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Cannot open file readme.txt")});
    // The box comes before the viewer is on screen.
    EXPECT_EQ(forms::memory::Memory().Boxes[0].FormsOnScreen, std::vector<std::string>{"MapBox"});
}

TEST_F(ReadmeViewerTest, AModFolderThatCannotBeEnteredShowsNoOtherFoldersReadme) {
    Store(Value::Quakelocation, PathOf("game"));
    // The location exists but has no tavrin folder, so entering the mod folder fails.
    MakeFolder("game");
    WriteBytes("elsewhere/readme.txt", "another readme");
    bool visible = false;
    RunProgram([&] {
        // With this as the current folder, opening a bare "readme.txt" after the failed change
        // would find the wrong file and show "another readme".
        std::filesystem::current_path(PathOf("elsewhere"));
        OpenViewer();
        EXPECT_EQ(Shown(), "");
        visible = MorvanelReadMeForm->Visible();
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Cannot open file readme.txt")});
    EXPECT_TRUE(visible);
}

TEST_F(ReadmeViewerTest, AReadmeBeyondTheMemoCapacityKeepsThePreviousText) {
    Store(Value::Quakelocation, PathOf("game"));
    WriteBytes("game/tavrin/readme.txt", "0123456789");
    RunProgram([] {
        // One less than the file's 10 bytes, the smallest overflow.
        MorvanelReadMeForm->Memo1->Capacity = 9;
        OpenViewer();
        EXPECT_EQ(Shown(), "");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorBox("Text exceeds memo capacity")});
}

}  // namespace
}  // namespace kestrix::test
