// The settings file's text form, read and written as pure functions (no file access), so it can be tested and fuzzed alone.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "os/KeyStore.h"

namespace os {

struct SettingsEntry {
    std::string Name;
    RawValue Value;
};

// A comment or blank line the user wrote by hand, kept where it was: before the key line, or
// before the value Entries[Place] (after the last value when Place is past the end). Text is
// the line as it was, without its LF.
struct SettingsKeptLine {
    bool BeforeKeyLine = false;
    std::size_t Place = 0;
    std::string Text;
};

// The one key's values, in the order of the file (new names go last), and the lines kept
// between them. No two names are the same name (SameValueName).
struct SettingsContent {
    std::vector<SettingsEntry> Entries;
    std::vector<SettingsKeptLine> Kept;  // in the file's order
};

// Why a file is corrupt: the line (counted from 1) and what is wrong there.
struct SettingsFileError {
    int Line = 0;
    std::string What;
};

inline constexpr char kSettingsFileHeader[] = "Kestrix settings 1";

// "[HKEY_CURRENT_USER\<key path>]".
std::string SettingsKeyLine(const std::string& keyPath);

// Reads the file's bytes; an empty file is an empty store. The key line must name the key
// path (letter case aside).
std::variant<SettingsContent, SettingsFileError> ParseSettingsFile(std::string_view bytes,
                                                                    const std::string& keyPath);

// The file's bytes for the content: header, key line, one value a line, each line ended by LF,
// the kept lines where they were. Reading them back gives the same content.
std::string SerialiseSettingsFile(const SettingsContent& content, const std::string& keyPath);

// A text between double quotes, with the escapes of the file ("\\", "\"", "\n", "\r", "\t",
// "\0", "\xHH"); bytes from 0x80 up stand for themselves.
std::string QuoteSettingsText(std::string_view text);

}  // namespace os
