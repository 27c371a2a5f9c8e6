// The launch script as bytes: its line sequence, the inserted texts, the refusals, and the written file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/FailureOf.h"
#include "core/TempFolder.h"
#include "game/LaunchScript.h"
#include "os/KeyStore.h"
#include "os/memory/MemoryKeyStore.h"
#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;
namespace {

// Lines 1 to 5, 7, 8 and 10 to 12 are fixed texts; 6 and 9 hold our own addresses.
const char* const kFixedBanner[] = {
    "echo ",
    "echo ************************************",
    "echo *--==Kestrix variables accepted==--*",
    "echo *----------------------------------*",
    "echo *--Visit the Kestrix homepage at---*",
    nullptr,
    "echo *----------------------------------*",
    "echo *--Visit the Morvanel homepage at--*",
    nullptr,
    "echo ************************************",
    "echo ",
    "maxclients 32",
};

// The last line gets its CR LF too, so {"a", "b"} becomes "a\r\nb\r\n" and an empty list becomes
// no bytes. LineSequence passes the built lines and the expected ones through here alike, which
// lets a single comparison show two whole scripts when they differ.
std::string Joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Runs the script builder against a key store held in memory. A test puts values in with Store,
// fills a LaunchInputs as the window would, and gets the lines from Build, which reads the values
// back through a SettingsStore of its own. Store and Build both close what they open, so no
// SettingsStore stays open from one call to the next.
class LaunchScriptTest : public ::testing::Test {
protected:
    // The installed pointer is to a member of the fixture, and gtest makes a new fixture object
    // for each test. TearDown has to take the pointer out again, or it would outlive keys_.
    void SetUp() override { os::InstallUserKeyStore(&keys_); }
    void TearDown() override { os::InstallUserKeyStore(nullptr); }

    void Store(const std::string& name, const std::string& text) {
        SettingsStore store;
        store.Open();
        store.WriteValue(name, text);
        store.Close();
    }

    // The script's lines, built from an open store that the builder must leave unchanged.
    std::vector<std::string> Build(const LaunchInputs& inputs) {
        // Taken before Open, so a write made while opening or closing counts as well. Only the
        // difference matters: what Store or ResetGameplayValues wrote earlier does not disturb the
        // check.
        const auto writesBefore = keys_.Writes().size();
        SettingsStore store;
        store.Open();
        // An exception from the builder leaves Build here, past the Close and the write check. The
        // refusal and read failure tests depend on it reaching them unchanged.
        auto lines = BuildLaunchScript(inputs, store);
        store.Close();
        EXPECT_EQ(keys_.Writes().size(), writesBefore) << "the builder wrote to the store";
        return lines;
    }

    // The bytes of the script: the fixed banner, then the given lines 13 onwards.
    static std::string Expected(const std::vector<std::string>& built, const std::vector<std::string>& tail) {
        // The two null entries of the banner, indexes 5 and 8, are filled from the built lines
        // themselves, so those lines match whatever they hold; AddressLinesFillTheFrame is the
        // test that checks them. If too few lines were built, "?" stands in and no index runs past
        // the end.
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < std::size(kFixedBanner); ++i) {
            lines.push_back(kFixedBanner[i] ? kFixedBanner[i] : (i < built.size() ? built[i] : "?"));
        }
        lines.insert(lines.end(), tail.begin(), tail.end());
        return Joined(lines);
    }

    os::memory::MemoryKeyStore keys_;
};

// An address line is "echo " and a frame of 36 characters, 41 in all: the stars are at 5 and 40,
// with at least one dash next to each, at 6 and 39.
TEST_F(LaunchScriptTest, AddressLinesFillTheFrame) {
    const auto lines = Build(LaunchInputs{});
    ASSERT_GE(lines.size(), 12u);
    for (const std::size_t at : {5u, 8u}) {
        const std::string& line = lines[at];
        ASSERT_EQ(line.size(), 41u) << line;
        EXPECT_EQ(line.substr(0, 7), "echo *-") << line;
        EXPECT_EQ(line.substr(39), "-*") << line;
        // Both searches start just inside the stars and skip the dashes that pad the address. In a
        // frame of dashes alone, first would be 40 and last 5; the length then wraps to a huge
        // number, substr gives "*", and the next check fails as it should.
        const auto first = line.find_first_not_of('-', 6);
        const auto last = line.find_last_not_of('-', 39);
        const std::string address = line.substr(first, last - first + 1);
        EXPECT_EQ(address.find_first_of("-* "), std::string::npos) << line;
        EXPECT_NE(address.find('.'), std::string::npos) << line;
    }
    EXPECT_NE(lines[5].find("kestrix"), std::string::npos);
    EXPECT_NE(lines[8].find("morvanel"), std::string::npos);
}

// One script to build: Change alters inputs that otherwise hold their defaults, and Stored lists
// the values written before the build.
struct ScriptCase {
    const char* What;
    std::function<void(LaunchInputs&)> Change;
    std::vector<std::pair<std::string, std::string>> Stored;
    // True runs ResetGameplayValues first, after which a stored number reads "0". False leaves the
    // values missing, and their lines end after the keyword and its blank.
    bool AfterReset;
    std::vector<std::string> Tail;  // lines 13 onwards
};

// Six of the lines after the banner are in every case. The dmflags line needs Enabledmflags, and
// the two limit lines need Enabledmflags as well as their own box, so the longest script has 12 +
// 6 + 3 = 21 lines.
TEST_F(LaunchScriptTest, LineSequence) {
    const auto dmflags = [](LaunchInputs& in) { in.Enabledmflags = true; };
    const ScriptCase cases[] = {
        {"the window as it starts: 18 lines", [](LaunchInputs&) {}, {}, false,
         {"set teamplay 0", "set lastman 0", "map q2dm1", "sv bot_skill 2", "sv addbot 3", "sv vwep on"}},
        {"every condition true: 21 lines",
         [](LaunchInputs& in) {
             in.TeamPlay = in.LatManStanding = in.Enabledmflags = in.Fragcheckbox = in.Timecheckbox = true;
             in.MapBox = "q2dm8";
             in.skillbar = 3;
             in.BotSlider = 12;
         },
         {{Value::Total, "532"}, {Value::Fragbar, "20"}, {Value::Timebar, "15"}}, false,
         {"set teamplay 1", "set lastman 1", "dmflags 532", "fraglimit 20", "timelimit 15", "map q2dm8",
          "sv bot_skill 3", "sv addbot 12", "sv vwep on"}},
        {"DM flags right after the start-up reset", dmflags, {}, true,
         {"set teamplay 0", "set lastman 0", "dmflags 0", "map q2dm1", "sv bot_skill 2", "sv addbot 3",
          "sv vwep on"}},
        {"frag limit ticked, dialog cancelled since start-up",
         [](LaunchInputs& in) { in.Enabledmflags = in.Fragcheckbox = true; }, {}, true,
         {"set teamplay 0", "set lastman 0", "dmflags 0", "fraglimit 0", "map q2dm1", "sv bot_skill 2",
          "sv addbot 3", "sv vwep on"}},
        {"limit boxes ticked without DM flags write no limit",
         [](LaunchInputs& in) { in.Fragcheckbox = in.Timecheckbox = true; }, {}, true,
         {"set teamplay 0", "set lastman 0", "map q2dm1", "sv bot_skill 2", "sv addbot 3", "sv vwep on"}},
        {"stored values missing: keyword and blank alone",
         [](LaunchInputs& in) { in.Enabledmflags = in.Fragcheckbox = in.Timecheckbox = true; }, {}, false,
         {"set teamplay 0", "set lastman 0", "dmflags ", "fraglimit ", "timelimit ", "map q2dm1",
          "sv bot_skill 2", "sv addbot 3", "sv vwep on"}},
        {"stored texts verbatim, blanks and high bytes kept",
         [](LaunchInputs& in) { in.Enabledmflags = in.Timecheckbox = true; },
         {{Value::Total, " 5 6 "}, {Value::Timebar, "007\xe9"}}, false,
         {"set teamplay 0", "set lastman 0", "dmflags  5 6 ", "timelimit 007\xe9", "map q2dm1", "sv bot_skill 2",
          "sv addbot 3", "sv vwep on"}},
        {"no bots, lowest skill, no viewable weapons",
         [](LaunchInputs& in) {
             in.BotSlider = 0;
             in.skillbar = 0;
             in.VWep = false;
         },
         {}, false, {"set teamplay 0", "set lastman 0", "map q2dm1", "sv bot_skill 0", "sv addbot 0", "sv vwep off"}},
        {"fifty bots although the server holds 32", [](LaunchInputs& in) { in.BotSlider = 50; }, {}, false,
         {"set teamplay 0", "set lastman 0", "map q2dm1", "sv bot_skill 2", "sv addbot 50", "sv vwep on"}},
    };
    // The cases share one fixture, so each begins by resetting the store. Stored texts are written
    // after the start-up reset, so that the reset could not replace them.
    for (const auto& c : cases) {
        keys_.Reset();
        if (c.AfterReset) ResetGameplayValues();
        for (const auto& [name, text] : c.Stored) Store(name, text);
        LaunchInputs inputs;
        c.Change(inputs);
        const auto lines = Build(inputs);
        EXPECT_EQ(Joined(lines), Expected(lines, c.Tail)) << c.What;
    }
}

TEST_F(LaunchScriptTest, StoredLimitsAreReadOnlyWhenTheirLinesAreWritten) {
    // A value that cannot be read fails the launch only when its line is written.
    keys_.FailQuery(Value::Fragbar);
    keys_.FailQuery(Value::Timebar);
    LaunchInputs inputs;
    inputs.Enabledmflags = true;
    // Total is not stored here either, but a missing value is no failure: its line is then the
    // keyword and a blank. Only the two values set to fail could make this build throw, and
    // neither box is ticked.
    EXPECT_NO_THROW(Build(inputs));
    inputs.Fragcheckbox = true;
    EXPECT_EQ(test::FailureOf([&] { Build(inputs); }), "Failed to get data for 'Fragbar'");
    // Fragbar still fails, so its box must be off again for the next message to be certain to name
    // Timebar.
    inputs.Fragcheckbox = false;
    inputs.Timecheckbox = true;
    EXPECT_EQ(test::FailureOf([&] { Build(inputs); }), "Failed to get data for 'Timebar'");
}

// With Custom set, one ".bsp" at the end is cut in whatever case it is written, so "a.bsp.bsp"
// gives "a.bsp", while "mapbsp" has no dot and stays whole. Without Custom the text goes in as
// typed, extension included.
TEST_F(LaunchScriptTest, MapName) {
    struct Case {
        bool Custom;
        const char* Typed;
        const char* Line;
    };
    const Case cases[] = {
        {true, "mymap.bsp", "map mymap"},   {true, "MYMAP.BSP", "map MYMAP"}, {true, "x.Bsp", "map x"},
        {true, "q2dm1", "map q2dm1"},       {true, "abc", "map abc"},         {true, "", "map "},
        {true, ".bsp", "map "},             {true, "a.bsp.bsp", "map a.bsp"}, {true, "my map.bsp", "map my map"},
        {true, "mapbsp", "map mapbsp"},     {false, "foo", "map foo"},        {false, "mymap.bsp", "map mymap.bsp"},
        {false, "my map", "map my map"},    {false, "", "map "},
    };
    for (const auto& c : cases) {
        LaunchInputs inputs;
        inputs.Custommapbox = c.Custom;
        inputs.MapBox = c.Typed;
        const auto lines = Build(inputs);
        // The map line is at index 14, after the 12 banner lines, teamplay and lastman, only while
        // no dmflags or limit line comes before it. The count of 18 confirms that.
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines[14], c.Line) << (c.Custom ? "custom " : "stock ") << "[" << c.Typed << "]";
    }
}

TEST_F(LaunchScriptTest, TextsThatWouldAddAConsoleCommandAreRefused) {
    const std::string command = ", which the game would read as a separate command.";
    const std::string dropped = ", which makes the game drop the line or the rest of it.";
    const std::string comment = ", which the game's console would read as a comment or a line join.";
    const std::string longLine = " would make its line longer than 1,000 characters, and the game would run the rest as "
                                 "a separate command.";
    struct Case {
        const char* What;
        std::string Map;
        bool Custom;
        const char* Name;  // stored value to set, or nullptr
        std::string Text;
        std::string Message;  // empty: accepted
    };
    const Case cases[] = {
        {"semicolon in the map", "q2dm1;quit", false, nullptr, "", "the map name contains \";\"" + command},
        {"quote in the map", "q2dm1\"", false, nullptr, "", "the map name contains a double quote" + dropped},
        {"line break in the map", "q2dm1\nquit", false, nullptr, "", "the map name contains a line break" + command},
        {"CR in the map", "q2dm1\rquit", false, nullptr, "", "the map name contains a line break" + command},
        // Blanks to the game, as a space is.
        {"tab in the map", "q2\tdm1", false, nullptr, "", ""},
        {"unit separator in the map", "q2\x1f", false, nullptr, "", ""},
        {"custom map file with a semicolon", "a;b.bsp", true, nullptr, "", "the map name contains \";\"" + command},
        {"map line of 1,001 bytes", std::string(997, 'm'), false, nullptr, "", "the map name" + longLine},
        {"map line of 1,000 bytes", std::string(996, 'm'), false, nullptr, "", ""},
        {"custom map line of 1,000 bytes after the extension goes", std::string(996, 'm') + ".bsp", true, nullptr,
         "", ""},
        {"semicolon in Total", "q2dm1", false, Value::Total, "0;quit", "the stored value Total contains \";\"" + command},
        {"quote in Fragbar", "q2dm1", false, Value::Fragbar, "20\"",
         "the stored value Fragbar contains a double quote" + dropped},
        {"zero byte in the map", std::string("q2\0dm1", 6), false, nullptr, "",
         "the map name contains a zero byte, which makes the game drop the rest of the script."},
        {"fraglimit line of 1,001 bytes", "q2dm1", false, Value::Fragbar, std::string(991, '9'),
         "the stored value Fragbar" + longLine},
        {"timelimit line of 1,000 bytes", "q2dm1", false, Value::Timebar, std::string(990, '9'), ""},
        {"DEL and high bytes stay verbatim", "q2\x7f\xff", false, Value::Total, "\x80", ""},
        // Comments and line joins: each half alone would join a later line into its own.
        {"comment opened by the map", "q2dm1 /*", false, nullptr, "", "the map name contains \"/*\"" + comment},
        {"comment closed by the map", "*/set x 1", false, nullptr, "", "the map name contains \"*/\"" + comment},
        {"comment opened by Total", "q2dm1", false, Value::Total, "0 /*",
         "the stored value Total contains \"/*\"" + comment},
        {"comment closed by Fragbar", "q2dm1", false, Value::Fragbar, "*/echo INJECTED",
         "the stored value Fragbar contains \"*/\"" + comment},
        {"comment inside Timebar", "q2dm1", false, Value::Timebar, "5/**/",
         "the stored value Timebar contains \"/*\"" + comment},
        {"line join at the end of Total", "q2dm1", false, Value::Total, "532 \\",
         "the stored value Total contains a \"\\\" at its end" + comment},
        {"line join at the end of a custom map", "q2dm1\\.bsp", true, nullptr, "",
         "the map name contains a \"\\\" at its end" + comment},
        {"a backslash inside, a slash and a star apart", "q2\\dm1 / * x*", false, Value::Fragbar, "/ *", ""},
        {"a separate command reads before a comment", "a/*;", false, nullptr, "",
         "the map name contains \";\"" + command},
        {"a comment reads before the length", std::string(997, 'm') + "*/", false, nullptr, "",
         "the map name contains \"*/\"" + comment},
    };
    for (const auto& c : cases) {
        keys_.Reset();
        if (c.Name) Store(c.Name, c.Text);
        LaunchInputs inputs;
        inputs.MapBox = c.Map;
        inputs.Custommapbox = c.Custom;
        // With the three boxes ticked, each stored value reaches a line and so gets checked.
        // Values that a case does not set are missing, which is accepted.
        inputs.Enabledmflags = inputs.Fragcheckbox = inputs.Timecheckbox = true;
        std::string message;
        // Only a refusal is caught; another exception would leave the test and fail it. The
        // message stays empty when the build succeeds, which is what an accepted case expects.
        try {
            Build(inputs);
        } catch (const LaunchRefused& refused) {
            message = refused.what();
        }
        EXPECT_EQ(message, c.Message.empty() ? "" : "Cannot launch: " + c.Message) << c.What;
    }
}

// Fragcheckbox is off, so the text with the semicolon never reaches the script. The same kind of
// text is refused in the test above, where the limit lines are written.
TEST_F(LaunchScriptTest, UnsafeTextOfALineNotWrittenIsNotRefused) {
    Store(Value::Fragbar, "20;quit");
    LaunchInputs inputs;
    inputs.Enabledmflags = true;
    EXPECT_NO_THROW(Build(inputs));
}

TEST_F(LaunchScriptTest, WrittenFileIsTheLinesEachWithCrLf) {
    // WriteLaunchScript is given no folder, so the test makes this one the current directory. The
    // optional lets the folder go before the checks, which need only the bytes already read.
    std::optional<test::TempFolder> folder(std::in_place, "kestrix-script");
    std::filesystem::current_path(folder->Path());
    // Binary mode keeps a CR LF pair as two bytes on Windows too. The stream is local and closes
    // on return, so the file is not held open when the folder goes.
    const auto read = [&] {
        std::ifstream in(folder->PathOf(kLaunchScriptName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    // The first script has 21 lines and the second 18, so the second write is to a file that is
    // longer than its own text.
    LaunchInputs every;
    every.TeamPlay = every.Enabledmflags = every.Fragcheckbox = every.Timecheckbox = true;
    WriteLaunchScript(Build(every));
    const auto lines = Build(LaunchInputs{});
    WriteLaunchScript(lines);  // shorter: the old file must be cut, not overwritten in part
    const std::string bytes = read();

    folder.reset();

    EXPECT_EQ(bytes, Joined(lines));
    // The number of pairs equals the number of CRs and of LFs, so neither stands alone. A file
    // written in text mode on Windows would hold "\r\r\n" at each line end: 18 pairs but 36 CRs.
    std::size_t pairs = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++pairs;
    EXPECT_EQ(pairs, 18u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 18);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 18);
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "sv vwep on\r\n");
}

}  // namespace
}  // namespace kestrix
