// Builds the launch script's lines from the launch inputs and the store, and writes "kestrix.tmp".
#include "game/LaunchScript.h"

#include <cstddef>

#include "game/WebAddresses.h"
#include "os/Failure.h"
#include "os/Files.h"

namespace game {

namespace {

// An address inside the banner's 36-character frame, "-" filling both sides.
std::string AddressLine(const std::string& address) {
    constexpr std::size_t kInside = 34;
    const std::size_t fill = kInside - address.size();
    return "echo *" + std::string(fill / 2, '-') + address + std::string(fill - fill / 2, '-') + "*";
}

// Lines 1 to 12: the banner with its 36-character frame, then the client limit.
std::vector<std::string> Banner() {
    return {
        "echo ",
        "echo ************************************",
        "echo *--==Kestrix variables accepted==--*",
        "echo *----------------------------------*",
        "echo *--Visit the Kestrix homepage at---*",
        AddressLine(kKestrixHomepage),
        "echo *----------------------------------*",
        "echo *--Visit the Morvanel homepage at--*",
        AddressLine(kMorvanelHomepage),
        "echo ************************************",
        "echo ",
        "maxclients 32",
    };
}

// The console cuts a line at 1,023 bytes and older engines run the rest as a new command;
// this leaves a safe margin below that.
constexpr std::size_t kLongestLine = 1000;

// What in an inserted text the game reads otherwise than as part of the line, and what it then
// does; nullptr when nothing does. ";" and line breaks end a command, a quote makes it drop the
// line or the rest of it, a zero byte ends the script. Other control bytes, a tab among them,
// are blanks to the game as a space is, so they pass as a space does.
struct Misreading {
    const char* What;
    const char* Effect;
};

std::optional<Misreading> CommandBreak(const std::string& text) {
    static constexpr char kSeparate[] = "which the game would read as a separate command";
    for (const char c : text) {
        if (c == ';') return Misreading{"\";\"", kSeparate};
        if (c == '\r' || c == '\n') return Misreading{"a line break", kSeparate};
        if (c == '"') return Misreading{"a double quote", "which makes the game drop the line or the rest of it"};
        if (c == '\0') return Misreading{"a zero byte", "which makes the game drop the rest of the script"};
    }
    return std::nullopt;
}

// What in an inserted text some consoles read as a comment or a line join, or nullptr: their
// exec drops "/* ... */" across line breaks before it runs a line, and joins a line ending in
// "\" with the next, so texts on two lines could make one command out of their halves.
const char* CommentOrJoin(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '/' && text[i + 1] == '*') return "\"/*\"";
        if (text[i] == '*' && text[i + 1] == '/') return "\"*/\"";
    }
    if (!text.empty() && text.back() == '\\') return R"(a "\" at its end)";
    return nullptr;
}

// The keyword's line with the text inserted verbatim, or LaunchRefused naming the source.
std::string InsertedLine(const char* keyword, const std::string& text, const std::string& source) {
    std::string line = keyword + text;
    if (const auto misread = CommandBreak(text)) {
        throw LaunchRefused("Cannot launch: " + source + " contains " + misread->What + ", " + misread->Effect + ".");
    }
    if (const char* reason = CommentOrJoin(text)) {
        throw LaunchRefused("Cannot launch: " + source + " contains " + reason +
                            ", which the game's console would read as a comment or a line join.");
    }
    if (line.size() > kLongestLine) {
        throw LaunchRefused("Cannot launch: " + source +
                            " would make its line longer than 1,000 characters, and the game would run the "
                            "rest as a separate command.");
    }
    return line;
}

std::string StoredLine(const char* keyword, SettingsStore& store, const char* name) {
    return InsertedLine(keyword, store.ReadValue(name, ""), std::string("the stored value ") + name);
}

// A custom map is picked as its file name; the game wants it without ".bsp". A typed name
// without the extension is kept whole.
std::string MapName(const LaunchInputs& inputs) {
    static const std::string kExtension = ".bsp";
    if (inputs.Custommapbox && os::EndsWithAnyCase(inputs.MapBox, kExtension)) {
        return inputs.MapBox.substr(0, inputs.MapBox.size() - kExtension.size());
    }
    return inputs.MapBox;
}

}  // namespace

std::vector<std::string> BuildLaunchScript(const LaunchInputs& inputs, SettingsStore& store) {
    std::vector<std::string> lines = Banner();
    lines.emplace_back(inputs.TeamPlay ? "set teamplay 1" : "set teamplay 0");
    lines.emplace_back(inputs.LatManStanding ? "set lastman 1" : "set lastman 0");
    if (inputs.Enabledmflags) {
        lines.push_back(StoredLine("dmflags ", store, Value::Total));
        if (inputs.Fragcheckbox) lines.push_back(StoredLine("fraglimit ", store, Value::Fragbar));
        if (inputs.Timecheckbox) lines.push_back(StoredLine("timelimit ", store, Value::Timebar));
    }
    lines.push_back(InsertedLine("map ", MapName(inputs), "the map name"));
    lines.push_back("sv bot_skill " + std::to_string(inputs.skillbar));
    lines.push_back("sv addbot " + std::to_string(inputs.BotSlider));
    lines.emplace_back(inputs.VWep ? "sv vwep on" : "sv vwep off");
    return lines;
}

void WriteLaunchScript(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    // The game folder may be writable by others: a link planted there is replaced, not followed.
    os::ReplaceWholeFile(kLaunchScriptName, bytes,
                               os::ReplaceRule{os::FormatMessage("Cannot create file %s", kLaunchScriptName),
                                                     "Stream write error", os::AtLink::Replace});
}

}  // namespace game
