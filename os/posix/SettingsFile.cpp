// Parsing and writing the settings file's grammar: header, key line, one typed value a line.
#include "os/posix/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>

#include "text/Ascii.h"

namespace os {

namespace {

// Turns the bytes of a settings file into entries and kept lines, and turns those back into bytes.
// Parsing cuts the input into lines and hands each value line to a reader that eats it from the
// front; the first fault ends the parse with its line number, so no partial content is returned.
// Blank and comment lines are stored with the place they stood at, which lets the writer put them
// back between the entries. The quoting, hex and prefix helpers of the two directions must stay in
// step, or a written file would no longer parse to the same values.
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::string_view kExpandPrefix = "str(2):";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kBinaryPrefix = "hex:";
constexpr std::string_view kTypedPrefix = "hex(";

// The escapes inside quotes, other than \xHH: the letter after the backslash, and its byte.
constexpr char kEscapes[][2] = {{'\\', '\\'}, {'"', '"'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'0', '\0'}};

// Returns a pointer, not the byte, because the escape \0 yields a zero byte that could not be told
// from "no such escape".
const char* EscapedByte(char letter) {
    for (const auto& escape : kEscapes)
        if (escape[0] == letter) return &escape[1];
    return nullptr;
}

const char* EscapeLetter(char byte) {
    for (const auto& escape : kEscapes)
        if (escape[1] == byte) return &escape[0];
    return nullptr;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string HexByte(unsigned char byte) { return {kHexDigits[byte >> 4], kHexDigits[byte & 15]}; }

// The loop runs at least once, so 0 gives "0" and not an empty text. Padding only ever adds: 26
// becomes "1a" with minDigits 1 and "0000001a" with 8.
std::string HexNumber(std::uint32_t number, std::size_t minDigits) {
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[number & 15]);
        number >>= 4;
    } while (number != 0);
    if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

std::string HexList(std::string_view bytes) {
    std::string list;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) list += ',';
        list += HexByte(static_cast<unsigned char>(bytes[i]));
    }
    return list;
}

// Lower-cases ASCII letters, so that names that are the same name fold to the same key.
std::string FoldName(std::string name) { return text::LowerAscii(std::move(name)); }

// One value line, consumed from the front; each step either advances or names the fault.
class LineReader {
public:
    explicit LineReader(std::string_view line) : rest_(line) {}

    bool AtEnd() const { return rest_.empty(); }
    // Consumes nothing unless the whole prefix matches, so forms can be tried one after another.
    // When less text is left than the prefix has, substr gives the shorter rest and the comparison
    // fails.
    bool Take(std::string_view prefix) {
        if (rest_.substr(0, prefix.size()) != prefix) return false;
        rest_.remove_prefix(prefix.size());
        return true;
    }
    bool Peek(char c) const { return !rest_.empty() && rest_.front() == c; }

    // After the opening quote: the text up to the closing one, escapes resolved.
    std::optional<std::string> Quoted(std::string& fault) {
        std::string text;
        while (!rest_.empty()) {
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            // A backslash as the last character has nothing to escape and ends up as a missing
            // closing quote.
            if (rest_.empty()) break;
            const char e = rest_.front();
            rest_.remove_prefix(1);
            if (const char* byte = EscapedByte(e)) {
                text += *byte;
                continue;
            }
            if (e != 'x') {
                fault = e > ' ' && e < 0x7f ? std::string("unknown escape \\") + e
                                            : "unknown escape: \\ followed by byte 0x" + HexByte(static_cast<unsigned char>(e));
                return std::nullopt;
            }
            // The size is tested before indexing, and too short a rest counts as a bad digit. For
            // \x41 the digits 4 and 1 give 4 * 16 + 1 = 65, the byte 'A'.
            const int high = rest_.size() >= 2 ? HexValue(rest_[0]) : -1;
            const int low = rest_.size() >= 2 ? HexValue(rest_[1]) : -1;
            if (high < 0 || low < 0) {
                fault = "\\x must be followed by two hex digits";
                return std::nullopt;
            }
            text += static_cast<char>(high * 16 + low);
            rest_.remove_prefix(2);
        }
        fault = "missing closing quote";
        return std::nullopt;
    }

    // Up to maxDigits hex digits (at least one), as a number; exactly when exact is set.
    std::optional<std::uint32_t> Number(std::size_t maxDigits, bool exact) {
        std::uint32_t number = 0;
        std::size_t digits = 0;
        // Stops at maxDigits even when more hex digits follow, and leaves those for the caller's
        // next check. Eight digits just fill the 32 bits; a larger maxDigits would lose the high
        // ones.
        while (digits < maxDigits && digits < rest_.size() && HexValue(rest_[digits]) >= 0)
            number = number * 16 + static_cast<std::uint32_t>(HexValue(rest_[digits++]));
        if (digits == 0 || (exact && digits != maxDigits)) return std::nullopt;
        rest_.remove_prefix(digits);
        return number;
    }

    // "01,ff": two hex digits a byte, separated by commas; nothing at all is no bytes.
    std::optional<std::string> Bytes() {
        std::string bytes;
        while (!rest_.empty()) {
            // A comma is wanted only between bytes, so a leading one fails as a bad digit, and in
            // "01," the comma is taken but the two digits after it are missing. The loop ends only
            // with the line used up or with a failure.
            if (!bytes.empty() && !Take(",")) return std::nullopt;
            if (rest_.size() < 2 || HexValue(rest_[0]) < 0 || HexValue(rest_[1]) < 0) return std::nullopt;
            bytes += static_cast<char>(HexValue(rest_[0]) * 16 + HexValue(rest_[1]));
            rest_.remove_prefix(2);
        }
        return bytes;
    }

private:
    std::string_view rest_;
};

std::string Fault(const char* what) { return what; }

// One value line: "Name"= and one of the typed forms.
std::variant<SettingsEntry, std::string> ParseValueLine(std::string_view line) {
    LineReader reader(line);
    std::string fault;
    if (!reader.Take("\"")) return Fault("expected a value line starting with a quoted name");
    auto name = reader.Quoted(fault);
    if (!name) return fault;
    if (!reader.Take("=")) return Fault("missing = after the name");

    RawValue value;
    const bool expand = reader.Take(kExpandPrefix);
    // Peek leaves the quote in place, so the plain and the str(2): form share the Take below.
    if (expand || reader.Peek('"')) {
        if (!reader.Take("\"")) return Fault("str(2): must be followed by a quoted text");
        value.Type = expand ? ValueType::ExpandString : ValueType::String;
        auto text = reader.Quoted(fault);
        if (!text) return fault;
        value.Data = std::move(*text);
    } else if (reader.Take(kDwordPrefix)) {
        const auto number = reader.Number(8, true);
        if (!number) return Fault("dword: must be followed by eight hex digits");
        value.Type = ValueType::Dword;
        // Stored lowest byte first whatever the machine's own order: dword:00000102 becomes the
        // bytes 02 01 00 00. ValueForm reads them back in the same order.
        for (int shift = 0; shift < 32; shift += 8) value.Data += static_cast<char>((*number >> shift) & 0xff);
    } else if (const bool binary = reader.Take(kBinaryPrefix); binary || reader.Take(kTypedPrefix)) {
        value.Type = ValueType::Binary;
        if (!binary) {
            const auto type = reader.Number(8, false);
            // With nine digits in the brackets, Number takes eight and the ninth stands where "):"
            // should be, so an oversized type is refused and not cut short.
            if (!type || !reader.Take("):")) return Fault("hex( must be followed by a hex type number and ):");
            value.Type = *type;
        }
        auto bytes = reader.Bytes();
        if (!bytes) return Fault("bad byte list: two hex digits a byte, separated by commas");
        value.Data = std::move(*bytes);
    } else {
        return Fault("unknown value form after =");
    }
    // Catches what a form left over, such as a ninth digit after dword: or anything behind a
    // closing quote, trailing blanks included.
    if (!reader.AtEnd()) return Fault("unexpected text after the value");
    return SettingsEntry{std::move(*name), std::move(value)};
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool SameKeyLine(std::string_view line, const std::string& keyLine) {
    return SameValueName(std::string(line), keyLine);
}

std::string ValueForm(const RawValue& value) {
    // The type number alone picks the form, so a value read from hex(...) whose number has a form
    // of its own is written in that form from then on.
    switch (value.Type) {
    case ValueType::String: return QuoteSettingsText(value.Data);
    case ValueType::ExpandString: return std::string(kExpandPrefix) + QuoteSettingsText(value.Data);
    case ValueType::Binary: return std::string(kBinaryPrefix) + HexList(value.Data);
    case ValueType::Dword:
        if (value.Data.size() == 4) {
            std::uint32_t number = 0;
            // Starts at the highest byte, which is stored last: 02 01 00 00 gives 0x00000102 and
            // the text dword:00000102.
            for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.Data[i]);
            return std::string(kDwordPrefix) + HexNumber(number, 8);
        }
        break;  // a dword of another size keeps its bytes in the general form
    default: break;
    }
    return std::string(kTypedPrefix) + HexNumber(value.Type, 1) + "):" + HexList(value.Data);
}

}  // namespace

std::string SettingsKeyLine(const std::string& keyPath) { return "[HKEY_CURRENT_USER\\" + keyPath + "]"; }

// A line feed must never appear raw here, because the parser splits the file into lines before it
// looks at quotes. Bytes from 0x80 up pass unchanged, so text in an encoding such as UTF-8 stays
// readable in the file.
std::string QuoteSettingsText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the "below 0x20"
        // test without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (const char* letter = EscapeLetter(c))
            quoted += std::string("\\") + *letter;
        else if (byte < 0x20 || byte == 0x7f)
            quoted += "\\x" + HexByte(byte);
        else
            quoted += c;
    }
    return quoted + '"';
}

std::variant<SettingsContent, SettingsFileError> ParseSettingsFile(std::string_view bytes,
                                                                    const std::string& keyPath) {
    SettingsContent content;
    // An empty file counts as one without entries and not as a fault; a file with even a single
    // line must start with the header.
    if (bytes.empty()) return content;

    const std::string keyLine = SettingsKeyLine(keyPath);
    std::unordered_set<std::string> names;
    bool keySeen = false;
    int number = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // A last line without a line feed runs to the end of the bytes. After a final line feed
        // the loop stops, so no extra blank line is counted or kept.
        const auto end = std::min(bytes.find('\n', at), bytes.size());
        auto line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        // Taken before the carriage return is cut off, so a kept line goes back with its own
        // ending, while header, key line and entries are written with a bare line feed.
        const auto raw = line;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (number == 1) {
            if (line != kSettingsFileHeader)
                return SettingsFileError{number, std::string("the first line must be \"") + kSettingsFileHeader + "\""};
            continue;
        }
        // Must come before the tests below, since front() needs a line that is not empty. The
        // place is the number of entries read so far: a comment between the first and second entry
        // gets 1.
        if (IsBlank(line) || line.front() == ';') {
            content.Kept.push_back({!keySeen, content.Entries.size(), std::string(raw)});
            continue;
        }
        if (!keySeen && line.front() != '[') return SettingsFileError{number, "expected the key line " + keyLine};
        if (line.front() == '[') {
            if (keySeen) return SettingsFileError{number, "a second key line"};
            if (!SameKeyLine(line, keyLine)) return SettingsFileError{number, "the key line must be " + keyLine};
            keySeen = true;
            continue;
        }
        auto parsed = ParseValueLine(line);
        if (auto* fault = std::get_if<std::string>(&parsed)) return SettingsFileError{number, std::move(*fault)};
        auto& entry = std::get<SettingsEntry>(parsed);
        // The set holds folded names, so "Width" and "WIDTH" clash, while the entry keeps its
        // spelling from the file.
        if (!names.insert(FoldName(entry.Name)).second)
            return SettingsFileError{number, "the name " + QuoteSettingsText(entry.Name) + " occurs twice"};
        content.Entries.push_back(std::move(entry));
    }
    // The fault is put on the line after the last one, where the key line could have followed.
    if (!keySeen) return SettingsFileError{number + 1, "missing the key line " + keyLine};
    return content;
}

std::string SerialiseSettingsFile(const SettingsContent& content, const std::string& keyPath) {
    std::string bytes = std::string(kSettingsFileHeader) + '\n';
    auto kept = content.Kept.begin();
    // One iterator moves through the kept lines and never goes back, so they have to be in file
    // order. With beforeKeyLine set, it stops at the first line from below the key line; otherwise
    // it writes each line whose place is not past the given one.
    const auto keepUpTo = [&](bool beforeKeyLine, std::size_t place) {
        for (; kept != content.Kept.end() && (kept->BeforeKeyLine || !beforeKeyLine) &&
               (beforeKeyLine || kept->BeforeKeyLine || kept->Place <= place);
             ++kept) {
            bytes += kept->Text + '\n';
        }
    };
    keepUpTo(true, 0);
    bytes += SettingsKeyLine(keyPath) + '\n';
    for (std::size_t i = 0; i < content.Entries.size(); ++i) {
        // A line with place 1 is written just before the entry with index 1. An entry appended
        // after parsing therefore lands below comments that stood at the end of the file.
        keepUpTo(false, i);
        bytes += QuoteSettingsText(content.Entries[i].Name) + '=' + ValueForm(content.Entries[i].Value) + '\n';
    }
    // Lines behind the last entry have a place equal to the entry count, which the loop never
    // reaches; the largest size_t lets them all through.
    keepUpTo(false, std::size_t(-1));
    return bytes;
}

}  // namespace os
