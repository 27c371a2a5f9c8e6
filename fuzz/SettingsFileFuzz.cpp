// Fuzz target: any bytes as a settings file; what the parser accepts writes back to the same values and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "os/posix/SettingsFile.h"
#include "game/SettingsStore.h"

namespace {

using os::SettingsContent;
using os::SettingsFileError;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "settings file: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The values as one printable text, for a report that shows what differed.
std::string Describe(const SettingsContent& content) {
    std::string text;
    for (const auto& entry : content.Entries) {
        text += os::QuoteSettingsText(entry.Name) + " type " + std::to_string(entry.Value.Type) + " " +
                os::QuoteSettingsText(entry.Value.Data) + "\n";
    }
    return text;
}

bool SameValues(const SettingsContent& a, const SettingsContent& b) {
    if (a.Entries.size() != b.Entries.size()) return false;
    for (std::size_t i = 0; i < a.Entries.size(); ++i) {
        const auto& x = a.Entries[i];
        const auto& y = b.Entries[i];
        if (x.Name != y.Name || x.Value.Type != y.Value.Type || x.Value.Data != y.Value.Data) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string keyPath = game::kSettingsKeyPath;

    const auto parsed = os::ParseSettingsFile(bytes, keyPath);
    if (const auto* error = std::get_if<SettingsFileError>(&parsed)) {
        // A fault names a line of the file, or the one after its last when the key line is missing.
        std::size_t lines = 1;
        for (const char c : bytes) lines += c == '\n';
        if (error->Line < 1 || static_cast<std::size_t>(error->Line) > lines + 1 || error->What.empty())
            Fail("a fault with no usable line or text", std::to_string(error->Line) + ": " + error->What);
        return 0;
    }
    const auto& content = std::get<SettingsContent>(parsed);

    // The store relies on there being no two values of the same name.
    for (std::size_t i = 0; i < content.Entries.size(); ++i)
        for (std::size_t j = i + 1; j < content.Entries.size(); ++j)
            if (os::SameValueName(content.Entries[i].Name, content.Entries[j].Name))
                Fail("accepted a name twice", Describe(content));

    const std::string written = os::SerialiseSettingsFile(content, keyPath);
    const auto reread = os::ParseSettingsFile(written, keyPath);
    if (const auto* error = std::get_if<SettingsFileError>(&reread))
        Fail("its own output is corrupt", "line " + std::to_string(error->Line) + ": " + error->What + "\n" + written);
    const auto& again = std::get<SettingsContent>(reread);
    if (!SameValues(content, again)) Fail("the values changed on the way back", Describe(content) + "---\n" + Describe(again));
    if (os::SerialiseSettingsFile(again, keyPath) != written) Fail("writing again gave other bytes", written);
    return 0;
}
