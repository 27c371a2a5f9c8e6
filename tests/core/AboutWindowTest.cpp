// The About window: the addresses it shows are the launch script's, its texts show as meant, OK closes it.
#include <string>
#include <vector>

#include "windows/AboutWindow.h"
#include "game/LaunchScript.h"
#include "resources/ArtworkPixels.h"
#include "tests/core/ProgramFixture.h"

namespace kestrix::test {

using namespace game;
namespace {

// Runs the program through the fixture and examines the live About window from inside the run. The
// first test copies the window's texts and the launch script out and compares them afterwards; the
// others check on the spot, opening the window by its menu item where they need it visible.
class AboutWindowTest : public ProgramTest {};

TEST_F(AboutWindowTest, ShowsTheSameWebAddressesAsTheLaunchScriptsBanner) {
    std::vector<std::string> script;
    std::vector<std::string> shown;
    RunProgram([&] {
        SettingsStore store;
        store.Open();
        script = BuildLaunchScript(LaunchInputs{}, store);
        store.Close();
        shown = {Aboutform->Label5->Text(), Aboutform->Label9->Text()};
    });
    // Index 8 is the highest used below. These checks also stop the test if the run ended before
    // filling both lists.
    ASSERT_GE(script.size(), 9u);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& address : shown) EXPECT_FALSE(address.empty());
    // The dashes on both sides make the whole address match, not just a part of a longer one.
    EXPECT_NE(script[5].find("-" + shown[0] + "-"), std::string::npos) << script[5];
    EXPECT_NE(script[8].find("-" + shown[1] + "-"), std::string::npos) << script[8];
}

TEST_F(AboutWindowTest, TheNewsLineShowsOneAmpersandAndThePicturesFitTheirAreas) {
    RunProgram([] {
        EXPECT_EQ(forms::ShownCaption(Aboutform->Label3->Text()), "All the latest news & downloads can be found at:");
        for (const forms::TImage* image : {Aboutform->Image1, Aboutform->Image2}) {
            ASSERT_NE(image->Picture(), nullptr) << image->Name();
            EXPECT_LE(image->Picture()->Width, image->Bounds().Width) << image->Name();
            EXPECT_LE(image->Picture()->Height, image->Bounds().Height) << image->Name();
        }
        // The window must show the shared bitmaps themselves, so addresses are compared.
        EXPECT_EQ(Aboutform->Image1->Picture(), &AboutPicture1());
        EXPECT_EQ(Aboutform->Image2->Picture(), &AboutPicture2());
    });
}

TEST_F(AboutWindowTest, OkAndTheCloseBoxHideItAndEnterPressesOk) {
    RunProgram([] {
        ClickMenu("About2");
        EXPECT_EQ(Aboutform->Focused(), Aboutform->Button1);
        // Escape must leave the window open, so Enter then has something to close.
        Aboutform->UserKey(forms::TForm::Key::Escape);
        EXPECT_TRUE(Aboutform->Visible());
        Aboutform->UserKey(forms::TForm::Key::Enter);
        EXPECT_FALSE(Aboutform->Visible());
        ClickMenu("About2");
        Aboutform->UserClose();
        EXPECT_FALSE(Aboutform->Visible());
        ClickMenu("About2");
        ASSERT_TRUE(Aboutform->Button1->UserClick());
        EXPECT_FALSE(Aboutform->Visible());
        // Closing About must leave MapBox able to take input.
        EXPECT_TRUE(MapBox->AcceptsInput());
    });
}

}  // namespace
}  // namespace kestrix::test
