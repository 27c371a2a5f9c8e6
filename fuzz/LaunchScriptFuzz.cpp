// Fuzz target: the launch script from any map name, switches and stored texts: refused, or lines that are only the chosen commands.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "game/LaunchScript.h"
#include "os/Failure.h"
#include "os/KeyStore.h"
#include "os/memory/MemoryKeyStore.h"
#include "game/SettingsStore.h"

namespace {

// Checks the launch script builder against a separate model of its rules. Each input is turned
// into switches, stored limits and a map name; the model then works out the lines that should be
// inserted and the messages that may end the launch. BuildLaunchScript runs on the same data
// through an in-memory key store, and it must either end with one of those messages or, when there
// are none, give exactly the expected lines. A mismatch aborts the process, which is how the
// fuzzer learns of a failing input.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "launch script: %s\n", what.c_str());
    std::abort();
}

// How a limit is stored: not at all, as either string type, or as a number (not a text).
enum class Kind { Absent, String, ExpandString, Dword };

// Name is both the key in the store and the name in the messages; Keyword ends with the space that
// separates it from the text.
struct Stored {
    const char* Name;
    const char* Keyword;
    Kind How;
    std::string Data;
};

// Every message the launch may end with for one inserted text; empty when the text is safe.
void Problems(const std::string& source, const std::string& keyword, const std::string& text,
              std::set<std::string>& out) {
    // All reasons are collected, not just the first, since the launch may name any of them; the
    // sets drop repeats of the same byte.
    std::set<std::string> command;
    for (const char c : text) {
        if (c == ';') command.insert("\";\", which the game would read as a separate command");
        if (c == '\r' || c == '\n') command.insert("a line break, which the game would read as a separate command");
        if (c == '"') command.insert("a double quote, which makes the game drop the line or the rest of it");
        if (c == '\0') command.insert("a zero byte, which makes the game drop the rest of the script");
    }
    std::set<std::string> comment;
    if (text.find("/*") != std::string::npos) comment.insert("\"/*\"");
    if (text.find("*/") != std::string::npos) comment.insert("\"*/\"");
    if (!text.empty() && text.back() == '\\') comment.insert("a \"\\\" at its end");
    for (const auto& reason : command)
        out.insert("Cannot launch: " + source + " contains " + reason + ".");
    for (const auto& reason : comment)
        out.insert("Cannot launch: " + source + " contains " + reason +
                   ", which the game's console would read as a comment or a line join.");
    // The limit counts the keyword: with "map " a name of 996 bytes still fits, and one of 997 is
    // refused.
    if (keyword.size() + text.size() > 1000)
        out.insert("Cannot launch: " + source +
                   " would make its line longer than 1,000 characters, and the game would run the rest as a separate command.");
}

// The text the reading rule gives for a stored limit, or nullopt when it is not a text.
std::optional<std::string> ReadText(const Stored& value) {
    // Empty data is tested before the type, so an empty number counts as an empty text and not as
    // a wrong type.
    if (value.How == Kind::Absent || value.Data.empty()) return std::string();
    if (value.How == Kind::Dword) return std::nullopt;
    // The text stops at its first zero byte, or runs to the end when there is none, so a stored
    // limit never brings a zero byte into Problems.
    return value.Data.substr(0, value.Data.find('\0'));
}

bool EndsWithBsp(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (auto& c : tail) c = static_cast<char>(c | 0x20);  // only letters and '.' can match
    // Setting the 0x20 bit also turns the byte 0x0E into '.', so the dot is compared again in the
    // name as given.
    return tail == ".bsp" && name[name.size() - 4] == '.';
}

// Control bytes other than line breaks and the zero byte are blanks to the game, as a space is.
void CheckLine(const std::string& line) {
    for (const char c : line) {
        if (c == ';' || c == '"' || c == '\r' || c == '\n' || c == '\0')
            Fail("a line that the console would split: " + line);
    }
    if (line.size() > 1000) Fail("a line of " + std::to_string(line.size()) + " bytes");
    if (!line.empty() && line.back() == '\\') Fail("a line that the console would join with the next: " + line);
}

os::memory::MemoryKeyStore& Keys() {
    static os::memory::MemoryKeyStore keys;
    // The static initializer installs the store once per process, on the first call; later runs
    // share it.
    static const bool installed = (os::InstallUserKeyStore(&keys), true);
    (void)installed;
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Data that runs out yields zeros and empty strings, so even an empty input makes a complete
    // case.
    FuzzedDataProvider provider(data, size);
    game::LaunchInputs inputs;
    const auto switches = provider.ConsumeIntegral<std::uint16_t>();
    inputs.Custommapbox = switches & 1;
    inputs.TeamPlay = switches & 2;
    inputs.LatManStanding = switches & 4;
    inputs.Enabledmflags = switches & 8;
    inputs.VWep = switches & 16;
    inputs.Fragcheckbox = switches & 32;
    inputs.Timecheckbox = switches & 64;
    inputs.CloseonExit = switches & 128;
    inputs.BotSlider = provider.ConsumeIntegral<int>();
    inputs.skillbar = provider.ConsumeIntegral<int>();
    Stored limits[] = {{game::Value::Total, "dmflags ", Kind::Absent, {}},
                       {game::Value::Fragbar, "fraglimit ", Kind::Absent, {}},
                       {game::Value::Timebar, "timelimit ", Kind::Absent, {}}};
    // The range 0 to 3 covers the enumerators of Kind, so the cast always gives a named one.
    for (auto& limit : limits) limit.How = static_cast<Kind>(provider.ConsumeIntegralInRange<int>(0, 3));
    inputs.MapBox = provider.ConsumeRandomLengthString();
    for (auto& limit : limits) limit.Data = provider.ConsumeRandomLengthString();

    auto& keys = Keys();
    // The store is shared between runs, so it is reset before this run's values go in.
    keys.Reset();
    for (const auto& limit : limits) {
        switch (limit.How) {
        case Kind::Absent: break;
        case Kind::String: keys.PutRaw(limit.Name, {os::ValueType::String, limit.Data}); break;
        case Kind::ExpandString: keys.PutRaw(limit.Name, {os::ValueType::ExpandString, limit.Data}); break;
        case Kind::Dword: keys.PutRaw(limit.Name, {os::ValueType::Dword, limit.Data}); break;
        }
    }

    // The inserted lines in script order, and every way the launch may legitimately end early.
    std::vector<std::string> inserted;
    std::set<std::string> problems;
    std::vector<const Stored*> written;
    // The frag and time boxes count only with Enabledmflags on. A limit that is not written adds
    // no problem, so bad data in it must not stop the launch.
    if (inputs.Enabledmflags) {
        written.push_back(&limits[0]);
        if (inputs.Fragcheckbox) written.push_back(&limits[1]);
        if (inputs.Timecheckbox) written.push_back(&limits[2]);
    }
    for (const Stored* limit : written) {
        const auto text = ReadText(*limit);
        if (!text) {
            // No line is recorded for this limit; the problem alone already rules out a finished
            // script.
            problems.insert(std::string("Invalid data type for '") + limit->Name + "'");
            continue;
        }
        Problems(std::string("the stored value ") + limit->Name, limit->Keyword, *text, problems);
        inserted.push_back(limit->Keyword + *text);
    }
    // Only a custom map loses its ending, and only once: "a.bsp.BSP" becomes "a.bsp", and ".bsp"
    // alone leaves an empty name.
    const std::string map = inputs.Custommapbox && EndsWithBsp(inputs.MapBox)
                                ? inputs.MapBox.substr(0, inputs.MapBox.size() - 4)
                                : inputs.MapBox;
    Problems("the map name", "map ", map, problems);
    inserted.push_back("map " + map);

    std::vector<std::string> lines;
    std::optional<std::string> ended;
    {
        game::SettingsStore store;
        store.Open();
        // Both expected exceptions end here, so the store is closed after a refusal too; any other
        // exception escapes and fails the run.
        try {
            lines = game::BuildLaunchScript(inputs, store);
        } catch (const game::LaunchRefused& refused) {
            ended = refused.what();
        } catch (const os::Failure& failure) {
            ended = failure.what();
        }
        store.Close();
    }
    // Checked before the outcome is looked at, so a refused launch may not write either.
    if (!keys.Writes().empty()) Fail("building the script wrote to the store");

    if (ended) {
        // Any one of the collected messages will do, so the order in which the builder checks its
        // inputs is left open.
        if (!problems.count(*ended)) Fail("ended with an unexpected message: " + *ended);
        return 0;
    }
    if (!problems.empty()) Fail("built a script in spite of: " + *problems.begin());

    // The 17 fixed lines are 14 before the inserted ones and 3 after. The map line is always
    // inserted and up to three limits join it, so a script has 18 to 21 lines. The count is
    // settled first because the checks below index into lines.
    if (lines.size() != 17 + inserted.size()) Fail(std::to_string(lines.size()) + " lines");
    std::string script;
    for (const auto& line : lines) {
        CheckLine(line);
        script += line + "\n";
    }
    if (script.find("/*") != std::string::npos || script.find("*/") != std::string::npos)
        Fail("a script with a comment mark: " + script);
    if (lines[12] != (inputs.TeamPlay ? "set teamplay 1" : "set teamplay 0")) Fail("teamplay line: " + lines[12]);
    if (lines[13] != (inputs.LatManStanding ? "set lastman 1" : "set lastman 0")) Fail("lastman line: " + lines[13]);
    // Each inserted line is its keyword and the text verbatim, so its words are the text split at blanks.
    for (std::size_t i = 0; i < inserted.size(); ++i)
        if (lines[14 + i] != inserted[i]) Fail("line " + std::to_string(15 + i) + " is \"" + lines[14 + i] + "\", not \"" + inserted[i] + "\"");
    // With only the map line inserted, tail is 15 and the last three of the 18 lines are at 15, 16
    // and 17.
    const std::size_t tail = 14 + inserted.size();
    if (lines[tail] != "sv bot_skill " + std::to_string(inputs.skillbar)) Fail("skill line: " + lines[tail]);
    if (lines[tail + 1] != "sv addbot " + std::to_string(inputs.BotSlider)) Fail("bots line: " + lines[tail + 1]);
    if (lines[tail + 2] != (inputs.VWep ? "sv vwep on" : "sv vwep off")) Fail("vwep line: " + lines[tail + 2]);
    return 0;
}
