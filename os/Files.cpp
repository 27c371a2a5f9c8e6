// What every backend's folders and files share: the folder-change messages, the read with messages, the extension test.
#include "os/Files.h"

#include <cstring>
#include <utility>

#include "text/Ascii.h"
#include "os/Failure.h"

namespace os {

// Turns the status codes of the system calls' wrappers into Failure messages and holds the folder,
// reading and naming rules that need no system call of their own. TrySetCurrentFolder and
// ListCurrentFolder share one numbering, so ListPlainFiles words both failures through
// FolderChangeMessage. A successful listing leaves the new folder current; only a failed one tries
// to go back.
void SetCurrentFolder(const std::string& path) {
    const int code = TrySetCurrentFolder(path);
    if (code != 0) throw Failure(FolderChangeMessage(code));
}

std::string FolderChangeMessage(int code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& extension) {
    std::string before;
    try {
        before = CurrentFolder();
    } catch (const Failure&) {
        // Without a way back, a failed reading below simply leaves the new folder current.
    }
    SetCurrentFolder(folder);

    std::vector<std::string> names;
    if (const int code = ListCurrentFolder(folder, extension, names); code != 0) {
        // When the folder we came from is gone, staying in the new one is all that is left.
        if (!before.empty()) TrySetCurrentFolder(before);
        throw Failure(FolderChangeMessage(code));
    }
    SortWithoutRegardToCase(names);
    return names;
}

bool EndsWithAnyCase(const std::string& name, const std::string& ending) {
    // Tested first because the unsigned subtraction below would wrap; "q2dm1.BSP" with ".bsp"
    // compares from 9 - 4 = 5. An empty ending matches any name.
    if (name.size() < ending.size()) return false;
    const std::size_t start = name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (text::LowerAscii(name[start + i]) != text::LowerAscii(ending[i])) return false;
    }
    return true;
}

std::string ReadWholeFile(const std::string& name, std::uint64_t limit, const std::string& cannotOpen,
                          const std::string& tooLarge, FileIdentity* identity) {
    FileContents contents = TryReadWholeFile(name, limit);
    switch (contents.Status) {
    case ReadStatus::Read:
        // Written only on success, so a caller's identity keeps its old value when this throws.
        if (identity != nullptr) *identity = contents.Identity;
        // A plain return would copy a member, here the whole file.
        return std::move(contents.Bytes);
    case ReadStatus::TooLarge: throw Failure(tooLarge);
    case ReadStatus::ReadFailed: throw Failure("Stream read error");
    default: break;
    }
    throw Failure(cannotOpen);
}

namespace {
constexpr char kTemporaryInfix[] = ".kestrix-tmp.";
constexpr std::size_t kTemporaryDigits = 8;
constexpr char kHexDigits[] = "0123456789abcdef";
}  // namespace

std::string TemporaryNameOf(const std::string& base, std::uint32_t tag) {
    std::string name = base + kTemporaryInfix;
    // Highest four bits first, with leading zeros kept: tag 0x2a gives "0000002a".
    for (std::size_t i = 0; i < kTemporaryDigits; ++i) name += kHexDigits[(tag >> (28 - 4 * i)) & 0xf];
    return name;
}

bool IsTemporaryOf(const std::string& name, const std::string& base) {
    // The sizeof counts the terminating zero, hence the - 1: for "bot.cfg" the prefix is 7 + 13 =
    // 20 and the full name 28 characters.
    const std::size_t prefix = base.size() + sizeof kTemporaryInfix - 1;
    if (name.size() != prefix + kTemporaryDigits) return false;
    if (!SameFolderName(name.substr(0, base.size()), base) ||
        name.compare(base.size(), prefix - base.size(), kTemporaryInfix) != 0) {
        return false;
    }
    for (std::size_t i = prefix; i < name.size(); ++i) {
        // The strchr call also finds the table's terminating zero, so a zero character needs its
        // own test.
        if (std::strchr(kHexDigits, name[i]) == nullptr || name[i] == '\0') return false;
    }
    return true;
}

}  // namespace os
