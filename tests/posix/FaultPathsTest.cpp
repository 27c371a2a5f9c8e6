// Hard game directories and maps folders: blanks, separators, 8-bit and long names, loops, closed folders, 10,000 maps.
#include <cstdio>
#include <filesystem>

#include "tests/posix/FaultFixture.h"

namespace kestrix::fault {
namespace {

// Begins with a real but empty folder as the stored location. The first case then has to replace
// it, so the settings file belongs among the changed files from the start.
class FaultPathsTest : public FaultTest {
protected:
    void SetUp() override {
        FaultTest::SetUp();
        StoreLocationByProgram(MakeFolder("first"));
    }
    // A game directory with two maps, a roster, a readme and the fake game.
    void MakeGame(const std::string& game) const {
        std::filesystem::create_directories(game + "/baseq2/maps");
        std::filesystem::create_directories(game + "/tavrin");
        // Written in the reverse of the order the list must show, A.bsp before b.bsp, so the order
        // of creation cannot pass for sorting.
        WriteFileBytes(game + "/baseq2/maps/b.bsp", "map");
        WriteFileBytes(game + "/baseq2/maps/A.bsp", "map");
        WriteFileBytes(game + "/tavrin/bot.cfg", "bot\r\n");
        WriteFileBytes(game + "/tavrin/readme.txt", "readme\r\n");
        WriteFakeGame(game);
    }
};

struct PathCase {
    const char* Label;
    std::string Typed;  // the game directory as the user types it
    RunAs How;
    Boxes Shown;  // empty: every step works
};

TEST_F(FaultPathsTest, EveryStepTakesTheGameDirectoryAsTypedOrReportsWhyNot) {
    // Built from 100-character folder names because common file systems limit a single name to 255
    // bytes. Each round adds 101 characters, and the loop stops at the first length of 1,100 or
    // more.
    std::string longName = PathOf("long");
    while (longName.size() < 1100) longName += "/" + std::string(100, 'd');
    const std::string loop = PathOf("loop1");
    // The two links name each other, so following either one fails with ELOOP. That is error 40 on
    // Linux, the number in the expected box.
    std::filesystem::create_symlink("loop2", loop);
    std::filesystem::create_symlink("loop1", PathOf("loop2"));
    const std::string closed = PathOf("closed");
    // The boxes stand in the order the session meets the failures; the last three belong to
    // opening the roster, updating it and opening the readme.
    const auto failing = [](const std::string& game, const std::string& why) {
        return Boxes{ErrorBox(why), CantFindBox(), ErrorBox("Cannot open file bot.cfg"),
                     OwnBox("Cannot enter " + game + "/tavrin: " + why + ". Nothing was written."),
                     ErrorBox("Cannot open file readme.txt")};
    };
    const PathCase cases[] = {
        {"blanks", PathOf("my games/quake 2 "), RunAs::ThisProcess, {}},
        {"a trailing separator", PathOf("game") + "/", RunAs::ThisProcess, {}},
        {"8-bit characters", PathOf("j\xe9u \xff\xc3\xa9"), RunAs::ThisProcess, {}},
        {"over 1,000 characters", longName, RunAs::ThisProcess, {}},
        {"a symbolic link loop", loop, RunAs::ThisProcess, failing(loop, "I/O error 40")},
        {"a folder without permission", closed, RunAs::Unprivileged, failing(closed, "File access denied")},
    };
    for (const auto& c : cases) {
        // The link loop is skipped because no folder can be made through it. The closed folder
        // gets a full game before its mode is taken away, so permission is the one thing that
        // stops the program there.
        if (!std::filesystem::is_symlink(c.Typed)) MakeGame(c.Typed);
    }
    ::chmod(closed.c_str(), 0000);  // not even its owner may enter

    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const bool works = c.Shown.empty();
        // Drops the record of an earlier case, so that the one read below can only come from this
        // run.
        std::filesystem::remove(RecordsFolder() + "/game");
        if (c.How == RunAs::Unprivileged) GiveToUnprivileged(Dir() + "/config");
        const Snapshot before = TakeSnapshot();
        const Outcome outcome = Run(
            [&](Findings& findings) {
                StorePath(c.Typed);
                MapBox->Custommapbox->UserToggle();
                if (works) {
                    findings.Check("custom maps", Printed(MapBox->MapBox->Items()), Printed({"A.bsp", "b.bsp"}));
                    findings.Check("map shown", MapBox->MapBox->Text(), std::string("A.bsp"));
                }
                MapBox->Button1->UserClick();
                ClickMenu("EditBots1");
                if (works) findings.Check("roster", EditBots->Memo1->Text(), std::string("bot\r\n"));
                EditBots->Button2->UserClick();
                EditBots->UserClose();
                ClickMenu("MorvanelReadme1");
                if (works) findings.Check("readme", MorvanelReadMeForm->Memo1->Text(), std::string("readme\r\n"));
                ExitProgram(findings);
            },
            c.How);
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(outcome.Shown, c.Shown);
        EXPECT_EQ(Stored(Value::Quakelocation), c.Typed);
        EXPECT_EQ(Started(), works);
        // Each case types a location other than the one stored before it, so the settings file
        // changes even where the game cannot start.
        std::vector<std::string> changed{SettingsEntry()};
        if (works) {
            const std::string record = ReadFileBytes(RecordsFolder() + "/game");
            const std::string folder = std::filesystem::canonical(c.Typed).string() + "\n";
            // Compares the end of the record with the resolved folder and a line end. The minimum
            // keeps the start position from going below zero: a 5-byte record against a 20-byte
            // folder is compared from position 0 and fails normally.
            EXPECT_EQ(record.substr(record.size() - std::min(record.size(), folder.size())), folder)
                << "the game started in another folder";
            const std::string script = std::filesystem::canonical(c.Typed + "/baseq2").string() + "/kestrix.tmp";
            EXPECT_NE(ReadFileBytes(script).find("\r\nmap A\r\n"), std::string::npos);
            // Cuts the test folder and its slash off to get the relative form that ChangedSince
            // reports. This needs Dir() to be free of symbolic links, as the script path is
            // canonical.
            changed.push_back(script.substr(Dir().size() + 1));
        }
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(ChangedSince(before), changed);
    }
}

TEST_F(FaultPathsTest, AMapsFolderOfTenThousandFilesListsOnlyItsVisiblePlainMaps) {
    const std::string game = PathOf("game");
    MakeGame(game);
    const std::string maps = game + "/baseq2/maps";
    std::filesystem::remove(maps + "/A.bsp");
    std::filesystem::remove(maps + "/b.bsp");
    std::vector<std::string> expected;
    char name[32];
    for (int i = 0; i < 10000; ++i) {
        // Even numbers give map00000.bsp, odd ones MAP00001.Bsp. The expected list stays in number
        // order, which needs a sort that ignores case: plain byte order would put all the MAP
        // names first.
        std::snprintf(name, sizeof name, i % 2 ? "MAP%05d.Bsp" : "map%05d.bsp", i);
        WriteFileBytes(maps + "/" + name, "");
        expected.push_back(name);
    }
    for (const char* hidden : {".hidden.bsp", ".BSP", "notes.txt", "map.bsp.txt", "bsp"}) {
        WriteFileBytes(maps + "/" + hidden, "");
    }
    for (const char* folder : {"folder.bsp", "UPPER.BSP", ".hidden-folder.bsp"}) {
        std::filesystem::create_directory(maps + "/" + folder);
    }
    std::filesystem::create_symlink("folder.bsp", maps + "/link-to-folder.bsp");
    StoreLocationByProgram(game);

    const Snapshot before = TakeSnapshot();
    const Outcome outcome = Run([&](Findings& findings) {
        MapBox->Custommapbox->UserToggle();
        // Compared as one bool, so a mismatch does not print ten thousand names.
        findings.Check("maps listed", MapBox->MapBox->Items() == expected, true);
        findings.Check("map shown", MapBox->MapBox->Text(), expected.front());
        // The index counts from zero: 9999 is odd, so the last entry is MAP09999.Bsp and the
        // script must hold the name without its extension.
        MapBox->MapBox->UserPick(expected.size() - 1);
        MapBox->Button1->UserClick();
        ExitProgram(findings);
    });
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{});
    EXPECT_NE(ReadFileBytes(game + "/baseq2/kestrix.tmp").find("\r\nmap MAP09999\r\n"), std::string::npos);
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{"game/baseq2/kestrix.tmp"});
}

}  // namespace
}  // namespace kestrix::fault
