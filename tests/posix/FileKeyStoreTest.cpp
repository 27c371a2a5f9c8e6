// The settings file store: its grammar, its failures, and what crashes, rivals and full disks leave of the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingsBackendFixture.h"
#include "os/Failure.h"
#include "os/posix/FileKeyStore.h"
#include "os/posix/SettingsFile.h"
#include "posix/FileStoreTestSupport.h"
#include "posix/TestSupport.h"
#include "game/SettingsStore.h"

namespace kestrix::test {

using namespace game;
namespace {

using os::FileKeyStore;
using testsupport::Exists;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
using os::RawValue;
namespace Type = os::ValueType;

constexpr char kHeader[] = "Kestrix settings 1\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]\n";

// Throws when the text does not parse, so a test that expects a well-formed file stops with the
// line number and the parser's words instead of going on with an empty content.
os::SettingsContent ContentOf(const std::string& bytes) {
    auto parsed = os::ParseSettingsFile(bytes, kSettingsKeyPath);
    if (const auto* error = std::get_if<os::SettingsFileError>(&parsed))
        throw std::runtime_error("line " + std::to_string(error->Line) + ": " + error->What);
    return std::get<os::SettingsContent>(parsed);
}

// Names are compared with SameValueName, not ==, so "total" finds an entry written as "Total". An
// absent name gives nullopt, which stays distinct from a stored empty value.
std::optional<RawValue> Find(const os::SettingsContent& content, const std::string& name) {
    for (const auto& entry : content.Entries)
        if (os::SameValueName(entry.Name, name)) return entry.Value;
    return std::nullopt;
}

std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    // rfind with start position 0 can match only at the front, which makes it a prefix test. The
    // settings file itself, its .lock and a .bak copy do not pass it.
    for (const auto& name : FileStoreList(folder))
        if (name.rfind("settings.reg.kestrix-tmp.", 0) == 0) found.push_back(name);
    return found;
}

// A settings file in a folder of its own, with the store on it.
class SettingsFileFixture {
public:
    SettingsFileFixture() : folder_(dir_ / "kestrix"), file_(folder_ + "/settings.reg"), store_(file_) {}

    const std::string& Folder() const { return folder_; }
    const std::string& File() const { return file_; }
    FileKeyStore& Store() { return store_; }
    const FileStoreTempDir& Dir() const { return dir_; }

    // Writes straight to the path, past the store and its lock. The result of mkdir is ignored
    // because the folder already exists from the second call on.
    void WriteFile(const std::string& bytes) {
        ::mkdir(folder_.c_str(), 0700);
        WriteFileBytes(file_, bytes);
    }

private:
    // The order of these members matters: each is initialised from the one before it, and they are
    // destroyed in reverse, so the store goes before the folder it works in.
    FileStoreTempDir dir_;
    std::string folder_;
    std::string file_;
    FileKeyStore store_;
};

// Runs the shared backend tests on a file. PutRaw and Peek go through the parser and serialiser
// directly, not through the store, so what the store reads or writes is checked against the file
// itself.
class FileSettingsBackend : public SettingsBackend {
public:
    os::KeyStore& Store() override { return fixture_.Store(); }
    // Reads the whole file, changes one entry and writes the whole file back, without taking the
    // store's lock.
    void PutRaw(const std::string& name, const RawValue& value) override {
        auto content = Exists(fixture_.File()) ? ContentOf(ReadFileBytes(fixture_.File())) : os::SettingsContent{};
        bool replaced = false;
        for (auto& entry : content.Entries) {
            // A match is replaced in place. Appending it instead would give the file the same name
            // twice, which the parser rejects.
            if (os::SameValueName(entry.Name, name)) {
                entry.Value = value;
                replaced = true;
            }
        }
        if (!replaced) content.Entries.push_back({name, value});
        fixture_.WriteFile(os::SerialiseSettingsFile(content, kSettingsKeyPath));
    }
    std::optional<RawValue> Peek(const std::string& name) override {
        if (!Exists(fixture_.File())) return std::nullopt;
        return Find(ContentOf(ReadFileBytes(fixture_.File())), name);
    }

private:
    SettingsFileFixture fixture_;
};

// The lambda builds a new backend at each call, and with it a folder and store of its own, so one
// test's values do not reach the next.
const BackendMaker kFileBackend{"File", [] { return std::make_unique<FileSettingsBackend>(); }};

// Whether ReadValue and WriteValue both fail with the message.
void ExpectReadAndWriteFail(const std::string& message) {
    SettingsStore store;
    // Open stands outside FailureOf on purpose: with a bad file it must still succeed, and the
    // failure has to come from the read and from the write. Close afterwards must not throw
    // either, having nothing to save.
    store.Open();
    EXPECT_EQ(FailureOf([&] { store.ReadValue(Value::Total, "dflt"); }), message);
    EXPECT_EQ(FailureOf([&] { store.WriteValue(Value::Total, "5"); }), message);
    EXPECT_NO_THROW(store.Close());
}

class FileKeyStoreTest : public testing::Test {
protected:
    // SettingsStore and ResetGameplayValues are given no store by the tests; they reach this
    // fixture's file through the installed pointer. It is a plain pointer into settings_, so
    // TearDown clears it before the fixture is destroyed.
    void SetUp() override { os::InstallUserKeyStore(&settings_.Store()); }
    void TearDown() override { os::InstallUserKeyStore(nullptr); }

    SettingsFileFixture settings_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(File, SettingsReadingTest,
                         testing::Combine(testing::Values(kFileBackend), testing::ValuesIn(ReadingCases())),
                         ReadingTestName);
INSTANTIATE_TEST_SUITE_P(File, SettingsBackendTest, testing::Values(kFileBackend), BackendTestName);

TEST(SettingsFileGrammar, EachStoredKindHasItsOwnLineAndReadsBackFromIt) {
    for (const auto& c : ReadingCases()) {
        // Cases with nothing stored describe an absent value, so they have no file line to parse.
        if (!c.Stored) continue;
        SCOPED_TRACE(c.Label);
        const std::string bytes = kHeader + c.FileLine + "\n";
        const auto content = ContentOf(bytes);
        ASSERT_EQ(content.Entries.size(), 1u);
        EXPECT_EQ(content.Entries[0].Name, Value::Quakelocation);
        EXPECT_EQ(content.Entries[0].Value, *c.Stored);
        // The line must also be the serialiser's own spelling of the value, so parsing and writing
        // back has to give the same bytes, not merely an equal value.
        EXPECT_EQ(os::SerialiseSettingsFile(content, kSettingsKeyPath), bytes);
    }
}

// Covers what an editor may leave behind: mixed line ends, comments and blank lines on both sides
// of the key line, a key in other letter case, hex digits in either case, and a last line without
// an end.
TEST(SettingsFileGrammar, HandEditedFormsAreRead) {
    const std::string bytes =
        "Kestrix settings 1\r\n"
        "; a comment, and blank lines, before the key line\r\n"
        "\r\n"
        "   \t\n"
        "[hkey_current_user\\software\\kestrix\\SETTINGS]\n"
        ";\"Total\"=\"commented out\"\n"
        "\"Total\"=\"\\x41\\x7a\"\r\n"
        "\"Fragbar\"=dword:0000FFFF\n"
        "\"Raw\"=hex:AB,cd\n"
        "\"Other\"=hex(B):\n"
        "\"Last\"=\"no line end\"";
    const auto content = ContentOf(bytes);
    ASSERT_EQ(content.Entries.size(), 5u);
    EXPECT_EQ(Find(content, "total"), (RawValue{Type::String, "Az"}));
    // The digits spell the number 0x0000ffff, and the data holds it with the lowest byte first: ff
    // ff 00 00. Bytes takes the length 4 because a plain C string would end at the first zero.
    EXPECT_EQ(Find(content, "Fragbar"), (RawValue{Type::Dword, Bytes("\xff\xff\0\0", 4)}));
    EXPECT_EQ(Find(content, "Raw"), (RawValue{Type::Binary, "\xab\xcd"}));
    // The type number in the brackets is hexadecimal, so B is 11, and an empty byte list is a
    // valid value of no bytes.
    EXPECT_EQ(Find(content, "Other"), (RawValue{11, ""}));
    EXPECT_EQ(Find(content, "Last"), (RawValue{Type::String, "no line end"}));
    // Empty text is an empty content, although any other text must begin with the version line.
    EXPECT_EQ(ContentOf("").Entries.size(), 0u);
}

// Random contents of every type read back as they were written; random damage to a file
// either reads or names a line of the file, and what reads writes back to the same content.
TEST(SettingsFileGrammar, RandomContentsRoundTripAndDamagedFilesFailCleanly) {
    // Each run draws a new seed. The trace prints it with a failure, and putting that number here
    // repeats the run.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto randomBytes = [&](std::size_t most) {
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, most)(random), '\0');
        for (auto& b : bytes) b = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        return bytes;
    };
    // The last three numbers have no named constant here. Data is drawn independently of the type,
    // so a Dword often has a length other than four bytes and must still survive the round trip.
    const std::uint32_t types[] = {Type::String, Type::ExpandString, Type::Binary, Type::Dword, 0, 7, 0xffffffff};
    for (int round = 0; round < 300; ++round) {
        os::SettingsContent content;
        const int count = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t type = types[std::uniform_int_distribution<std::size_t>(0, 6)(random)];
            // The leading index keeps the names apart whatever random bytes follow: count is at
            // most 6, so the first characters are the different digits 0 to 5. Without it two
            // names could be equal, and the parser refuses a repeated name.
            content.Entries.push_back({std::to_string(i) + randomBytes(8), {type, randomBytes(40)}});
        }
        const std::string bytes = os::SerialiseSettingsFile(content, kSettingsKeyPath);
        const auto back = ContentOf(bytes);
        ASSERT_EQ(back.Entries.size(), content.Entries.size());
        for (std::size_t i = 0; i < content.Entries.size(); ++i) {
            EXPECT_EQ(back.Entries[i].Name, content.Entries[i].Name);
            EXPECT_EQ(back.Entries[i].Value, content.Entries[i].Value);
        }

        std::string damaged = bytes;
        for (int hits = std::uniform_int_distribution<int>(1, 4)(random); hits > 0; --hits) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
            // The grammar's own bytes do the most harm, the zero byte included.
            static constexpr char kHarmful[] = "\"\\\n\r=,:[;x0";
            // The upper bound is inclusive, so the last index drawn is that of the literal's
            // terminating zero. A hit may also put back the byte that was already there, so a
            // damaged file can still be valid.
            damaged[at] = kHarmful[std::uniform_int_distribution<std::size_t>(0, sizeof kHarmful - 1)(random)];
        }
        const auto parsed = os::ParseSettingsFile(damaged, kSettingsKeyPath);
        if (const auto* error = std::get_if<os::SettingsFileError>(&parsed)) {
            EXPECT_GE(error->Line, 1);
            EXPECT_LE(error->Line, std::count(damaged.begin(), damaged.end(), '\n') + 2);
            EXPECT_FALSE(error->What.empty());
        } else {
            const auto& read = std::get<os::SettingsContent>(parsed);
            // Damaged text that still parses need not be in the serialiser's own form, so it is
            // not compared with the damaged bytes. Written once it must be stable: parsing and
            // writing it again gives the same text.
            const std::string again = os::SerialiseSettingsFile(read, kSettingsKeyPath);
            EXPECT_EQ(os::SerialiseSettingsFile(ContentOf(again), kSettingsKeyPath), again);
        }
    }
}

TEST(SettingsFilePath, FollowsXdgConfigHomeOnlyWhenItIsAnAbsolutePath) {
    struct Case {
        const char* Xdg;
        const char* Path;
    };
    // Unset, empty and relative settings all fall back to .config under the home folder. Only the
    // last case is absolute, and its space shows that the path is taken whole.
    for (const Case& c : {Case{nullptr, "/home/ann/.config/kestrix/settings.reg"},
                          Case{"", "/home/ann/.config/kestrix/settings.reg"},
                          Case{"cfg", "/home/ann/.config/kestrix/settings.reg"},
                          Case{"./cfg", "/home/ann/.config/kestrix/settings.reg"},
                          Case{"/etc/xdg user", "/etc/xdg user/kestrix/settings.reg"}}) {
        EXPECT_EQ(os::SettingsFilePath(c.Xdg, "/home/ann"), c.Path) << (c.Xdg ? c.Xdg : "(unset)");
    }
}

// The program changes its current folder (the maps folder, the game's): a relative home would
// move the settings file with it, into the game's folders.
TEST(SettingsFilePath, FromTheEnvironmentIsAbsoluteWhateverHomeHolds) {
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // The account's home folder is the fallback when HOME is unset, empty or relative. The path is
    // copied into a string at once because a later getpwuid call may overwrite the record.
    const std::string accountFile = std::string(account->pw_dir) + "/.config/kestrix/settings.reg";
    struct Case {
        const char* Home;  // nullptr: unset
        std::string Path;
    };
    const Case cases[] = {
        {"/home/ann", "/home/ann/.config/kestrix/settings.reg"},
        {"relhome", accountFile},
        {"./ann", accountFile},
        {"", accountFile},
        {nullptr, accountFile},
    };
    // Copies the value, since the pointer from getenv may stop being valid once the variable is
    // changed. Unset and empty are kept apart, because the cases treat them as different inputs.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    // The environment belongs to the whole process, so later tests would see what this one leaves.
    // An absolute XDG_CONFIG_HOME would win over HOME, hence it is unset during the loop.
    const auto home = saved("HOME"), xdg = saved("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        restore("HOME", c.Home ? std::optional<std::string>(c.Home) : std::nullopt);
        // EXPECT and not ASSERT: a failed case must not return from the test before both variables
        // are restored.
        EXPECT_EQ(os::SettingsFilePathFromEnvironment(), c.Path) << (c.Home ? c.Home : "(unset)");
    }
    restore("HOME", home);
    restore("XDG_CONFIG_HOME", xdg);
}

TEST_F(FileKeyStoreTest, AwkwardTextsAndNamesComeBackByteForByte) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Quotes", "say \"hi\" \"\""},
        {"Backslashes", "C:\\Quake2\\ \\\\server\\share\\"},
        {"Breaks", "one\rtwo\nthree\r\n"},
        {"Zeros", Bytes("\0a\0\0b\0", 6)},
        {"High", "\x80\xe9\xfe\xff caf\xc3\xa9"},
        {"EscapeLookalikes", "\\x41 \\n \\0 ; [HKEY_CURRENT_USER] \"Name\"=dword:00000001"},
        {"Every", everyByte},
        {"Name \"quoted\" \\ \n\x01\xff", "odd name"},
        {"Empty", ""},
    };
    // Nothing has created the folder or the file yet, so this also goes through a first write. The
    // texts reach the file at Close, and the check below opens the key afresh to read them from
    // there.
    auto key = settings_.Store().OpenOrCreate(kSettingsKeyPath);
    for (const auto& [name, text] : values) key->SetString(name, text);
    key->Close();

    // Each value on a line of its own, however many breaks its text holds.
    const std::string bytes = ReadFileBytes(settings_.File());
    // Two header lines and nine values make eleven line breaks. The breaks inside "Breaks",
    // "Every" and the odd name must be escaped, or the count would be higher.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(2 + values.size()));
    auto reopened = settings_.Store().OpenOrCreate(kSettingsKeyPath);
    for (const auto& [name, text] : values) EXPECT_EQ(reopened->Query(name), (RawValue{Type::String, text})) << name;
    reopened->Close();
    // Opening, querying and closing without a write must leave the bytes as they were.
    EXPECT_EQ(ReadFileBytes(settings_.File()), bytes);
}

// Line counts from 1. Line and What are put into the full message that the store is expected to
// give.
struct CorruptCase {
    const char* Label;
    std::string Bytes;
    int Line;
    std::string What;
};

TEST_F(FileKeyStoreTest, ACorruptFileFailsEveryReadAndWriteAndIsNeverRewritten) {
    const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]";
    // Some messages follow from where the parser stands. In "open name" the quote before 0 closes
    // the name Total=, so the equals sign is what is missing. In "long dword" eight digits are
    // read and the ninth is left over as text. "counted lines" shows that comments and blank lines
    // count: header 1, key 2, note 3, blank 4, value 5.
    const std::vector<CorruptCase> cases = {
        {"other version", "Kestrix settings 2\n" + key + "\n", 1, "the first line must be \"Kestrix settings 1\""},
        {"comment first", "; mine\nKestrix settings 1\n" + key + "\n", 1,
         "the first line must be \"Kestrix settings 1\""},
        {"no key line", "Kestrix settings 1\n\n", 3, "missing the key line " + key},
        {"value before key", "Kestrix settings 1\n\"Total\"=\"0\"\n" + key + "\n", 2, "expected the key line " + key},
        {"other key", "Kestrix settings 1\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n", 2, "the key line must be " + key},
        {"second key", kHeader + std::string("\"A\"=\"1\"\n") + key + "\n", 4, "a second key line"},
        {"open text", kHeader + std::string("\"Total\"=\"0\n"), 3, "missing closing quote"},
        {"open name", kHeader + std::string("\"Total=\"0\"\n"), 3, "missing = after the name"},
        {"unclosed name", kHeader + std::string("\"Total\n"), 3, "missing closing quote"},
        {"backslash at end", kHeader + std::string("\"Total\"=\"0\\\n"), 3, "missing closing quote"},
        {"unknown escape", kHeader + std::string("\"A\"=\"\\q\"\n"), 3, "unknown escape \\q"},
        {"short hex escape", kHeader + std::string("\"A\"=\"\\x4\"\n"), 3, "\\x must be followed by two hex digits"},
        {"bare word", kHeader + std::string("Total=0\n"), 3, "expected a value line starting with a quoted name"},
        {"no equals", kHeader + std::string("\"A\" \"1\"\n"), 3, "missing = after the name"},
        {"unquoted text", kHeader + std::string("\"A\"=1\n"), 3, "unknown value form after ="},
        {"short dword", kHeader + std::string("\"A\"=dword:2a\n"), 3, "dword: must be followed by eight hex digits"},
        {"long dword", kHeader + std::string("\"A\"=dword:0000002a0\n"), 3, "unexpected text after the value"},
        {"odd hex", kHeader + std::string("\"A\"=hex:1,ff\n"), 3,
         "bad byte list: two hex digits a byte, separated by commas"},
        {"trailing comma", kHeader + std::string("\"A\"=hex:01,\n"), 3,
         "bad byte list: two hex digits a byte, separated by commas"},
        {"bad type", kHeader + std::string("\"A\"=hex(x):01\n"), 3, "hex( must be followed by a hex type number and ):"},
        {"unquoted expandable", kHeader + std::string("\"A\"=str(2):x\n"), 3, "str(2): must be followed by a quoted text"},
        {"text after value", kHeader + std::string("\"A\"=\"1\" ; note\n"), 3, "unexpected text after the value"},
        {"name twice", kHeader + std::string("\"Total\"=\"0\"\n\"TOTAL\"=\"1\"\n"), 4, "the name \"TOTAL\" occurs twice"},
        {"counted lines", "Kestrix settings 1\r\n" + key + "\r\n; note\r\n\r\n\"A\"=\"1\r\n", 5,
         "missing closing quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        settings_.WriteFile(c.Bytes);
        const std::string message =
            "Settings file " + settings_.File() + ", line " + std::to_string(c.Line) + ": " + c.What;
        ExpectReadAndWriteFail(message);
        EXPECT_EQ(ReadFileBytes(settings_.File()), c.Bytes);
        // The failed write must not leave a half-made temporary beside the file.
        EXPECT_EQ(Temporaries(settings_.Folder()), std::vector<std::string>{});
        // Nor does the start-up reset mend it.
        EXPECT_EQ(FailureOf([] { ResetGameplayValues(); }), message);
        EXPECT_EQ(ReadFileBytes(settings_.File()), c.Bytes);
    }
}

// A folder in the file's place cannot be read as a file even by root, whereas permission bits
// would not stop root, so the case gives the same result for every user.
TEST_F(FileKeyStoreTest, AnUnreadableFileFailsLikeACorruptOne) {
    ::mkdir(settings_.Folder().c_str(), 0700);
    ::mkdir(settings_.File().c_str(), 0700);  // a folder where the file should be
    ExpectReadAndWriteFail("Settings file " + settings_.File() + ", line 1: cannot be read: not a regular file");
}

TEST_F(FileKeyStoreTest, AnEmptyFileIsAnEmptyStore) {
    settings_.WriteFile("");
    SettingsStore store;
    store.Open();
    EXPECT_EQ(store.ReadValue(Value::Quakelocation, "dflt"), "dflt");
    store.WriteValue(Value::Quakelocation, " ");
    store.Close();
    // The first write into an empty file supplies the two header lines. The value is a single
    // space, which the quotes keep from being lost.
    EXPECT_EQ(ReadFileBytes(settings_.File()), kHeader + std::string("\"Quakelocation\"=\" \"\n"));
}

TEST_F(FileKeyStoreTest, FirstWriteCreatesPrivateFoldersFileAndALockThatStays) {
    FileKeyStore nested(settings_.Dir() / "a/b/kestrix/settings.reg");
    auto key = nested.OpenOrCreate(kSettingsKeyPath);
    key->SetString(Value::Total, "0");
    key->Close();
    struct stat info {};
    for (const char* folder : {"a", "a/b", "a/b/kestrix"}) {
        ASSERT_EQ(::stat((settings_.Dir() / folder).c_str(), &info), 0) << folder;
        // The mask drops the file type from st_mode and keeps the permission, set-id and sticky
        // bits, so an extra bit would fail the comparison as well.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
    ASSERT_EQ(::stat((settings_.Dir() / "a/b/kestrix/settings.reg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The lock file has to outlive Close. If it were deleted, a program waiting on the old lock
    // file and another creating a new one could both believe they hold the lock.
    EXPECT_EQ(FileStoreList(settings_.Dir() / "a/b/kestrix"),
              (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

TEST_F(FileKeyStoreTest, ACloseThatChangesNoByteTouchesNothing) {
    ResetGameplayValues();
    struct stat first {};
    ASSERT_EQ(::stat(settings_.File().c_str(), &first), 0);
    // Every write is atomic by replacement, so an untouched file keeps its inode.
    ResetGameplayValues();
    {
        SettingsStore store;
        store.Open();
        EXPECT_EQ(store.ReadValue(Value::Weaponsstay, "Error"), "1");
        store.Close();
    }
    struct stat second {};
    ASSERT_EQ(::stat(settings_.File().c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);

    // The counterpart of the check above: a write that does change a byte must give a new inode.
    // Without it, equal inodes would prove nothing, as they would also come from a store that
    // writes in place.
    SettingsStore store;
    store.Open();
    store.WriteValue(Value::Total, "532");
    store.Close();
    ASSERT_EQ(::stat(settings_.File().c_str(), &second), 0);
    EXPECT_NE(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_mode & 07777, 0600u);
}

TEST_F(FileKeyStoreTest, ASettingsFileThatIsALinkStaysALink) {
    const std::string target = settings_.Dir() / "dotfiles.reg";
    WriteFileBytes(target, kHeader);
    ::mkdir(settings_.Folder().c_str(), 0700);
    ASSERT_EQ(::symlink(target.c_str(), settings_.File().c_str()), 0);
    ResetGameplayValues();
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it to the target. Renaming a new
    // file onto the link's path would replace the link, so the store has to replace the file it
    // points to.
    ASSERT_EQ(::lstat(settings_.File().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Find(ContentOf(ReadFileBytes(target)), Value::Weaponsstay), (RawValue{Type::String, "1"}));
}

TEST_F(FileKeyStoreTest, ReadingAHandEditedFileKeepsItsComments) {
    // The comment and the mixed line ends are not what the serialiser would write for this value
    // alone, so any rewrite on closing would show in the bytes.
    const std::string bytes = kHeader + std::string("; my own note\n\"Quakelocation\"=\"/games/q2\"\r\n");
    settings_.WriteFile(bytes);
    SettingsStore store;
    store.Open();
    EXPECT_EQ(store.ReadValue(Value::Quakelocation, ""), "/games/q2");
    store.Close();
    EXPECT_EQ(ReadFileBytes(settings_.File()), bytes);
}

TEST_F(FileKeyStoreTest, WritingKeepsTheHandWrittenCommentsAndBlankLinesWhereTheyWere) {
    settings_.WriteFile(
        "Kestrix settings 1\r\n"
        "; before the key line\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]\n"
        ";\"Total\"=\"commented out\"\n"
        "\"Total\"=\"1\"\r\n"
        "   \t\n"
        "\"Fragbar\"=\"20\"\n"
        "; the end");
    SettingsStore store;
    store.Open();
    store.WriteValue(Value::Total, "532");
    store.WriteValue(Value::Timebar, "15");
    store.Close();
    // Kept lines hold their own line ends, while the version line and the changed value come out
    // with a plain line feed. Total is changed where it stands, its commented-out twin is left
    // alone, and the new Timebar goes last, after "; the end" has been given the line break it
    // lacked.
    EXPECT_EQ(ReadFileBytes(settings_.File()),
              "Kestrix settings 1\n"
              "; before the key line\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]\n"
              ";\"Total\"=\"commented out\"\n"
              "\"Total\"=\"532\"\n"
              "   \t\n"
              "\"Fragbar\"=\"20\"\n"
              "; the end\n"
              "\"Timebar\"=\"15\"\n");
}

TEST_F(FileKeyStoreTest, TemporariesOfADeadWriterAreCleanedByTheNextWrite) {
    settings_.WriteFile(kHeader);
    WriteFileBytes(settings_.Folder() + "/settings.reg.kestrix-tmp.0a1b2c3d", "half a fi");
    WriteFileBytes(settings_.Folder() + "/settings.reg.bak", "the user's own copy");
    ResetGameplayValues();
    // The name with the temporary prefix is gone, while the .bak file stays because it lacks that
    // prefix. The lock file is new, left by this write.
    EXPECT_EQ(FileStoreList(settings_.Folder()),
              (std::vector<std::string>{"settings.reg", "settings.reg.bak", "settings.reg.lock"}));
}

TEST_F(FileKeyStoreTest, ALockHeldTooLongFailsInsteadOfHanging) {
    settings_.WriteFile(kHeader + std::string("\"Total\"=\"0\"\n"));
    // An flock lock belongs to the open file, not to the process, so this descriptor blocks the
    // store just as another program would. O_CREAT is needed because WriteFile made no lock file.
    const int rival = ::open((settings_.File() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(rival, 0);
    ASSERT_EQ(::flock(rival, LOCK_EX), 0);

    // The short limit of 200 milliseconds keeps the test quick, as each expected failure waits for
    // the lock first.
    FileKeyStore impatient(settings_.File(), std::chrono::milliseconds(200));
    os::InstallUserKeyStore(&impatient);
    ExpectReadAndWriteFail("Settings file " + settings_.File() + " is in use by another program");
    EXPECT_EQ(ReadFileBytes(settings_.File()), kHeader + std::string("\"Total\"=\"0\"\n"));

    ::close(rival);
    // Closing the descriptor released the lock. The same store must now read normally, so an
    // earlier timeout does not stick to it.
    SettingsStore store;
    store.Open();
    EXPECT_EQ(store.ReadValue(Value::Total, "dflt"), "0");
    store.Close();
}

TEST_F(FileKeyStoreTest, AnOpeningWaitsForAnotherProgramsCloseAndKeepsItsValues) {
    // The child sends a byte through this pipe once it has the key open, so the parent's own
    // opening is sure to begin after the child has the lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // No exception may leave the child, or it would go on running the test program as a second
        // copy. _exit also skips the destructors and output buffers it inherited from the parent.
        try {
            auto key = settings_.Store().OpenOrCreate(kSettingsKeyPath);
            key->SetString(Value::Fragbar, "20");
            (void)!::write(ready[1], "x", 1);
            // Keeps the key open long enough for the parent to run into the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            key->Close();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0 and
    // the test fails instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    {
        SettingsStore store;
        store.Open();  // waits for the child's Close
        // The child's value reaches the file only at its Close, so finding it here shows that the
        // opening waited and then read the new file, not the state from before.
        EXPECT_EQ(store.ReadValue(Value::Fragbar, "dflt"), "20");
        store.WriteValue(Value::Timebar, "15");
        store.Close();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(status, 0);
    const auto content = ContentOf(ReadFileBytes(settings_.File()));
    EXPECT_EQ(Find(content, Value::Fragbar), (RawValue{Type::String, "20"}));
    EXPECT_EQ(Find(content, Value::Timebar), (RawValue{Type::String, "15"}));
}

TEST_F(FileKeyStoreTest, EightProgramsWritingAtOnceLoseNoValue) {
    constexpr int kWriters = 8;
    constexpr int kRounds = 20;
    // A starting gate: nobody writes to this pipe, and each child's read returns when the last
    // write end is closed. Each child must therefore close its own copy first, or it would keep
    // itself waiting.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char byte;
            (void)!::read(start[0], &byte, 1);  // all start together when the pipe closes
            try {
                for (int r = 0; r < kRounds; ++r) {
                    auto key = settings_.Store().OpenOrCreate(kSettingsKeyPath);
                    // Names and values differ for each writer and round, so no write can hide
                    // another's loss. Writer 3 in round 7 stores 307.
                    key->SetString("Writer" + std::to_string(w) + "Round" + std::to_string(r), std::to_string(w * 100 + r));
                    key->Close();
                }
            } catch (const os::Failure& failure) {
                std::fprintf(stderr, "writer %d: %s\n", w, failure.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_EQ(status, 0);
    }
    const auto content = ContentOf(ReadFileBytes(settings_.File()));
    // 8 writers with 20 rounds make 160 entries. Each round reads the file, adds one value and
    // writes it all back, so two overlapping rounds would drop an entry and lower the count.
    EXPECT_EQ(content.Entries.size(), static_cast<std::size_t>(kWriters * kRounds));
    for (int w = 0; w < kWriters; ++w)
        for (int r = 0; r < kRounds; ++r)
            EXPECT_EQ(Find(content, "Writer" + std::to_string(w) + "Round" + std::to_string(r)),
                      (RawValue{Type::String, std::to_string(w * 100 + r)}));
}

// A large value, different for every generation, so that a torn file could not pass for whole.
std::string Payload(int generation) {
    // Neighbouring generations differ in every filler letter, so a mix of two cannot match either.
    // The letters repeat after 26, and then the number at the end tells them apart: 1 and 27 both
    // use 'b'.
    return std::string(200000, static_cast<char>('a' + generation % 26)) + std::to_string(generation);
}

TEST_F(FileKeyStoreTest, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
    // Reads the number and writes number and payload within one opening, so both belong to the
    // same generation in any complete file. Without a stored number it starts at 1.
    const auto writeNextGeneration = [this] {
        auto key = settings_.Store().OpenOrCreate(kSettingsKeyPath);
        const auto stored = key->Query("Generation");
        const int next = (stored ? std::stoi(stored->Data) : 0) + 1;
        key->SetString("Generation", std::to_string(next));
        key->SetString("Payload", Payload(next));
        key->Close();
    };
    // Kill moments spread over a few writes, however fast this build and this disk are.
    const auto started = std::chrono::steady_clock::now();
    // This first write runs in the parent and is never killed. It makes sure that a whole file of
    // generation 1 exists before the first round, and its duration sets the scale for the kill
    // moments.
    writeNextGeneration();
    const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    // Three times the measured write, but at least 1000 microseconds: a write of 4000 gives a
    // window of 12000, one of 200 gives 1000.
    const long long window = std::max<long long>(1000, 3 * oneWrite.count());
    const unsigned seed = std::random_device{}();
    std::printf("kill moments seeded with %u, within %lld us of the start\n", seed, window);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delayMicroseconds(0, window);
    int lastGeneration = 1;
    int leftovers = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                // The loop has no end of its own. The child leaves it only by the kill or by an
                // exception, and the WIFSIGNALED check below tells the two apart.
                for (;;) writeNextGeneration();
            } catch (...) {
                ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting comes before reading the file: only then is the writer surely gone, with its
        // descriptors closed and its lock released.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        ASSERT_TRUE(Exists(settings_.File())) << "the file went missing";
        const std::string bytes = ReadFileBytes(settings_.File());
        const auto content = ContentOf(bytes);
        const auto generation = Find(content, "Generation");
        ASSERT_TRUE(generation);
        const int now = std::stoi(generation->Data);
        // Equal is allowed, since a kill before the first replacement leaves the previous
        // generation. Going backwards would mean that a finished write was lost.
        EXPECT_GE(now, lastGeneration);
        EXPECT_EQ(Find(content, "Payload"), (RawValue{Type::String, Payload(now)}));
        lastGeneration = now;
        // Whether a kill lands while a temporary exists is a matter of timing, so the sum is only
        // printed and not checked.
        leftovers += static_cast<int>(Temporaries(settings_.Folder()).size());
    }
    std::printf("%d generations written, %d temporaries left behind by killed writers\n", lastGeneration, leftovers);
    // If no child had ever finished a write, the rounds would only have looked at the parent's
    // file again and shown nothing about replacing it.
    EXPECT_GT(lastGeneration, 1) << "no killed writer had finished a write";
    ResetGameplayValues();
    EXPECT_EQ(Temporaries(settings_.Folder()), std::vector<std::string>{});
}

// A Close that cannot write fails naming the first value of its writes and leaves the file as it was.
void ExpectCloseFailedAndFileKept(const std::string& output, const std::string& folder, const std::string& before) {
    // Quakelocation is named because WriteLargeValues sets it before Total.
    EXPECT_EQ(output, "Failed to set data for 'Quakelocation'");
    EXPECT_EQ(ReadFileBytes(folder + "/settings.reg"), before);
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
}

// A small settings file, and its bytes.
std::string WriteSmallFile(FileKeyStore& store) {
    auto key = store.OpenOrCreate(kSettingsKeyPath);
    key->SetString(Value::Quakelocation, "/games/q2");
    key->Close();
    return ReadFileBytes(store.FilePath());
}

// What closing after large writes gives: the failure's message, or "(no failure)".
std::string WriteLargeValues(FileKeyStore& store) {
    auto key = store.OpenOrCreate(kSettingsKeyPath);
    key->SetString(Value::Quakelocation, std::string(64 * 1024, 'q'));
    key->SetString(Value::Total, "7");
    // Only Close is expected to fail. The SetString calls stand outside FailureOf, so an exception
    // from one of them would not be mistaken for the expected message.
    return FailureOf([&] { key->Close(); });
}

TEST(FileKeyStoreFullDisk, AFullTmpfsLeavesTheFileUnchanged) {
    FileStoreTempDir dir;
    // Room for a 64 KiB value and its temporary once the filler is gone.
    const testsupport::FullDisk disk(dir / "disk", 128);
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs: " << disk.How();
    const std::string folder = dir / "disk/kestrix";
    FileKeyStore store(folder + "/settings.reg");
    // Written while there is still room, so that the failed write has an earlier file to preserve.
    const std::string before = WriteSmallFile(store);

    disk.Fill();
    ExpectCloseFailedAndFileKept(WriteLargeValues(store), folder, before);
    ::unlink((dir / "disk/" + std::string(testsupport::FullDisk::kFiller)).c_str());
    EXPECT_EQ(WriteLargeValues(store), "(no failure)");  // room again: the store is not stuck
}

TEST(FileKeyStoreFullDisk, AFileSizeLimitLeavesTheFileUnchanged) {
    FileStoreTempDir dir;
    const std::string folder = dir / "kestrix";
    FileKeyStore store(folder + "/settings.reg");
    const std::string before = WriteSmallFile(store);

    // The limit and the ignored signal hold for a whole process, and a lowered hard limit cannot
    // be raised again without privilege, so they are set in a child and end with it.
    const auto child = testsupport::RunInChild([&] {
        // 16 KiB lets the small file through and stops the 64 KiB value partway, so the write
        // fails after it has begun.
        const rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // so that the write fails instead of killing the writer
        return WriteLargeValues(store);
    });
    EXPECT_EQ(child.ExitStatus, 0);
    ExpectCloseFailedAndFileKept(child.Report, folder, before);
}

TEST(FileKeyStorePermissions, AReadOnlyFolderFailsTheCloseAndKeepsTheFile) {
    FileStoreTempDir dir;
    const std::string folder = dir / "kestrix";
    const std::string file = folder + "/settings.reg";
    {
        FileKeyStore store(file);
        auto key = store.OpenOrCreate(kSettingsKeyPath);
        key->SetString(Value::Total, "0");
        key->Close();
    }
    // Root is not held back by the folder's mode, so the check needs another user. The folder is
    // 0700 and the files 0600, which only their owner can use, hence the change of owner.
    if (FileStoreRunningAsRoot()) {
        for (const std::string& path : {folder, file, file + ".lock"}) ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    const std::string before = ReadFileBytes(file);
    // 0500 still allows listing and entering the folder but not creating or renaming files in it.
    // The lock file already exists from the write above, so the key can be opened and the failure
    // comes at Close.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);

    const auto run = testsupport::RunUnprivileged([&] {
        FileKeyStore store(file);
        auto key = store.OpenOrCreate(kSettingsKeyPath);
        // Asked before Total is set to 99, so the report shows the value stored in the file:
        // reading must still work where writing cannot.
        const auto total = key->Query(Value::Total);
        key->SetString(Value::Fragbar, "20");
        key->SetString(Value::Total, "99");
        return "read " + (total ? total->Data : std::string("(none)")) + "\n" + FailureOf([&] { key->Close(); });
    });
    if (!run.Ran) GTEST_SKIP() << "permission case skipped: " << run.Why;
    EXPECT_EQ(run.ExitStatus, 0);
    // Two values were set, and the message names Fragbar because it was the first of them.
    EXPECT_EQ(run.Report, "read 0\nFailed to set data for 'Fragbar'");
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
}

}  // namespace kestrix::test
