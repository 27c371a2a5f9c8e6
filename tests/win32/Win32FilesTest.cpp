// Folders and files on Win32: folder-change errors, the custom map listing, whole-file reads, writes and replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os/Failure.h"
#include "os/Files.h"
#include "tests/core/FilesContract.h"
#include "tests/core/WholeFiles.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using kestrix::test::ReadAsMemo;
using kestrix::test::ReplaceAs;
using win32test::EntriesOf;
using win32test::FailureOf;
using win32test::ReadFileBytes;
using win32test::WriteFileBytes;

class Win32FilesTest : public win32test::TempFolderTest {
protected:
    // Folders that the cases name: a game whose baseq2 has no maps, and a plain file.
    void SetUp() override {
        TempFolderTest::SetUp();
        MakeFolder("game");
        MakeFolder("game\\baseq2");
        WriteFileBytes(PathOf("file.txt"), "x");
    }
};

TEST_F(Win32FilesTest, FolderChangeErrorsAreTheSystemsCodesWithTheirMessages) {
    struct Case {
        std::string Path;  // below the test folder; a leading "=" takes it as it stands
        int Code;
        const char* Message;
    };
    const Case cases[] = {
        {"game\\baseq2", 0, ""},
        {"game\\baseq2\\", 0, ""},
        {"game\\baseq2\\maps", 2, "File not found"},
        {"missing\\baseq2\\maps", 3, "Invalid filename"},
        {"file.txt\\sub", 3, "Invalid filename"},
        {"file.txt", 267, "I/O error 267"},
        // The location sentinel's maps folder.
        {"= \\baseq2\\maps", 3, "Invalid filename"},
    };
    for (const auto& c : cases) {
        const std::string path = c.Path[0] == '=' ? c.Path.substr(1) : PathOf(c.Path);
        SCOPED_TRACE(path);
        ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
        const std::string before = os::CurrentFolder();
        EXPECT_EQ(os::TrySetCurrentFolder(path), c.Code);
        if (c.Code == 0) {
            EXPECT_EQ(os::CurrentFolder(), win32test::FullPathOf(PathOf("game\\baseq2")));
            continue;
        }
        EXPECT_EQ(FailureOf([&] { os::SetCurrentFolder(path); }), c.Message);
        EXPECT_EQ(os::CurrentFolder(), before);
    }
}

TEST_F(Win32FilesTest, MapListingKeepsPlainBspFilesOfAnyCaseSortedWithoutRegardToCase) {
    const std::string maps = MakeFolder("game\\baseq2\\maps");
    const std::pair<const char*, DWORD> files[] = {
        {"q2dm1.bsp", 0},
        {"Base1.BSP", 0},
        {"arena.Bsp", 0},
        {"ReadOnly.bsp", FILE_ATTRIBUTE_READONLY},
        {"zz-archived.bsp", FILE_ATTRIBUTE_ARCHIVE},
        {"hidden.bsp", FILE_ATTRIBUTE_HIDDEN},
        {"system.bsp", FILE_ATTRIBUTE_SYSTEM},
        {"x.bspx", 0},  // matched by "*.bsp" through its short name on Windows
        {"notes.txt", 0},
        {"bsp", 0},
    };
    for (const auto& [name, attributes] : files) WriteFileBytes(maps + "\\" + name, "map", attributes);
    MakeFolder("game\\baseq2\\maps\\folder.bsp");
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));

    EXPECT_EQ(os::ListPlainFiles(maps, ".bsp"),
              (std::vector<std::string>{"arena.Bsp", "Base1.BSP", "q2dm1.bsp", "ReadOnly.bsp", "zz-archived.bsp"}));
    EXPECT_EQ(os::CurrentFolder(), win32test::FullPathOf(maps));
}

TEST_F(Win32FilesTest, MapListingOfAnEmptyFolderIsEmptyAndOfAMissingOneFailsWhereItWas) {
    const std::string maps = MakeFolder("game\\baseq2\\maps");
    WriteFileBytes(maps + "\\readme.txt", "no maps here");
    EXPECT_EQ(os::ListPlainFiles(maps, ".bsp"), std::vector<std::string>{});

    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    const std::string before = os::CurrentFolder();
    EXPECT_EQ(FailureOf([&] { os::ListPlainFiles(PathOf("game\\maps"), ".bsp"); }), "File not found");
    EXPECT_EQ(FailureOf([&] { os::ListPlainFiles(PathOf("nogame\\baseq2\\maps"), ".bsp"); }),
              "Invalid filename");
    EXPECT_EQ(os::CurrentFolder(), before);
}

TEST_F(Win32FilesTest, WholeFilesByBareNameKeepEveryByte) {
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    // Line ends of every kind, zero bytes and bytes above 127, across the read chunks.
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes += std::string("line\r\n\n\r\0\xff\x80", 11) + std::to_string(i);

    WriteFileBytes(PathOf("bot.cfg"), std::string(300000, 'o'));
    ReplaceAs("bot.cfg", bytes, os::AtLink::Replace);  // truncates the longer old file
    EXPECT_EQ(ReadAsMemo("bot.cfg"), bytes);
    ReplaceAs("empty.cfg", "", os::AtLink::Replace);
    EXPECT_EQ(ReadAsMemo("empty.cfg"), "");

    EXPECT_EQ(FailureOf([] { ReadAsMemo("readme.txt"); }), "Cannot open file readme.txt");
    EXPECT_EQ(FailureOf([] { ReadAsMemo("game"); }), "Cannot open file game");
}

TEST_F(Win32FilesTest, ReplaceLeavesNoTemporaryFileBehindAndTheOldFileWholeOnFailure) {
    struct Case {
        const char* Label;
        const char* Old;  // nullptr: no file yet
        DWORD Attributes;
        const char* Failure;  // nullptr: replaced
        DWORD AttributesAfter;  // of read-only and hidden
    };
    const Case cases[] = {
        {"no file yet", nullptr, 0, nullptr, 0},
        {"an old file", "old roster", 0, nullptr, 0},
        {"a hidden old file stays hidden", "old roster", FILE_ATTRIBUTE_HIDDEN, nullptr, FILE_ATTRIBUTE_HIDDEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string folder = MakeFolder(std::string("tavrin-") + std::to_string(&c - cases));
        ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
        if (c.Old) WriteFileBytes(folder + "\\bot.cfg", c.Old, c.Attributes);

        const std::string failure = FailureOf([] { ReplaceAs("bot.cfg", "new\r\nroster"); });
        EXPECT_EQ(failure, c.Failure ? c.Failure : "(no failure)");
        EXPECT_EQ(ReadFileBytes(folder + "\\bot.cfg"), c.Failure ? c.Old : "new\r\nroster");
        EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"bot.cfg"});
        const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
        EXPECT_EQ(::GetFileAttributesA((folder + "\\bot.cfg").c_str()) & kept, c.AttributesAfter);
    }
    EXPECT_EQ(FailureOf([] { ReplaceAs("nofolder\\bot.cfg", "x"); }),
              "Cannot create file nofolder\\bot.cfg");
}

// The kinds that the shared files table cannot make on Windows: POSIX links and FIFOs, which
// wine shows to a Windows program as what they lead to (a dangling link not at all).
enum class HostKind { Fifo, LinkToFile, LinkToReadOnly, LinkToFifo, LinkToFolder, LinkToDevice, DanglingLink };

constexpr char kOld[] = "old";

// Plants the kind at folder\name; a link leads to folder\other.
void Plant(HostKind kind, const std::string& folder, const std::string& name) {
    const std::string path = folder + "\\" + name;
    const std::string other = folder + "\\other";
    switch (kind) {
    case HostKind::Fifo: win32test::MakeHostFifo(path); return;
    case HostKind::LinkToFile: WriteFileBytes(other, kOld); break;
    case HostKind::LinkToReadOnly: WriteFileBytes(other, kOld, FILE_ATTRIBUTE_READONLY); break;
    case HostKind::LinkToFifo: win32test::MakeHostFifo(other); break;
    case HostKind::LinkToFolder:
        ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
        WriteFileBytes(other + "\\inside", kOld);
        break;
    case HostKind::LinkToDevice: return win32test::MakeHostLink("/dev/zero", path);
    case HostKind::DanglingLink: break;
    }
    win32test::MakeHostLink("other", path);
}

// The folder's entries that look like a replace's temporary file.
std::vector<std::string> TemporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& name : EntriesOf(folder)) {
        if (name.find(".kestrix-tmp.") != std::string::npos) found.push_back(name);
    }
    return found;
}

// The roster is written through a link, the launch script replaces one; reads never wait on a
// FIFO or a device. Where wine differs from Windows the row says so.
TEST_F(Win32FilesTest, HostLinksAndFifosMeetEachUseAsItsRuleSays) {
    if (!win32test::InThrowawayPrefix()) GTEST_SKIP() << "POSIX links and FIFOs exist under wine only";
    using os::AtLink;
    using os::ReadStatus;
    struct Case {
        HostKind At;
        ReadStatus Read;
        bool ThroughRefused;
        const char* AfterThrough;  // the bytes at the name and at other, "" where neither can be read
        bool ReplaceRefused;
        const char* AfterReplace;
    };
    const Case cases[] = {
        {HostKind::Fifo, ReadStatus::NotAFile, true, "", true, ""},
        {HostKind::LinkToFile, ReadStatus::Read, false, "new new", false, "new old"},
        {HostKind::LinkToReadOnly, ReadStatus::Read, true, "old old", false, "new old"},
        // Wine renames no file over a link to a FIFO, folder or device; Windows replaces the link.
        {HostKind::LinkToFifo, ReadStatus::NotAFile, true, "", true, ""},
        {HostKind::LinkToFolder, ReadStatus::NotAFile, true, "", true, ""},
        {HostKind::LinkToDevice, ReadStatus::NotAFile, true, "", true, ""},
        // Unseen, the dangling link is replaced also when it should be written through.
        {HostKind::DanglingLink, ReadStatus::Missing, false, "new (missing)", false, "new (missing)"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        const std::pair<AtLink, std::pair<bool, const char*>> uses[] = {
            {AtLink::WriteThrough, {c.ThroughRefused, c.AfterThrough}},
            {AtLink::Replace, {c.ReplaceRefused, c.AfterReplace}},
        };
        for (const auto& [links, expected] : uses) {
            const std::string folder = MakeFolder("case-" + std::to_string(row) + (links == AtLink::Replace ? "r" : "t"));
            SCOPED_TRACE(folder);
            Plant(c.At, folder, "x.cfg");
            if (HasFatalFailure()) return;
            ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));

            const os::FileContents contents = os::TryReadWholeFile("x.cfg", 1024);
            EXPECT_EQ(contents.Status, c.Read);
            EXPECT_EQ(contents.Bytes, c.Read == ReadStatus::Read ? kOld : "");
            EXPECT_EQ(FailureOf([&, links = links] { ReplaceAs("x.cfg", "new", links); }),
                      expected.first ? "Cannot create file x.cfg" : "(no failure)");
            const std::string after = *expected.second ? ReadFileBytes("x.cfg") + " " + ReadFileBytes("other") : "";
            EXPECT_EQ(after, expected.second);
            EXPECT_TRUE(win32test::Listed(folder, "x.cfg"));
            if (c.At == HostKind::LinkToFolder) {
                EXPECT_EQ(ReadFileBytes("other\\inside"), kOld);
            }
            EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
            // The links go by the host's hand: a Windows delete may take what they lead to.
            ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
            EXPECT_TRUE(win32test::RunHostCommand("rm -rf '" + win32test::HostPathOf(folder) + "'"));
        }
    }
}

TEST_F(Win32FilesTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    const std::string drive = win32test::SmallDrive();
    if (drive.empty()) GTEST_SKIP() << "no small drive (the test stage maps a tmpfs as K: where root may mount one)";
    const win32test::SmallDriveTurn turn;
    const std::string folder = drive + "\\kestrix-full-" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    WriteFileBytes(folder + "\\bot.cfg", "old roster");
    WriteFileBytes(folder + "\\kestrix.tmp", "old script");
    win32test::FillDrive(folder + "\\filler");
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));

    const std::string bytes(64 * 1024, 'n');
    EXPECT_EQ(FailureOf([&] { ReplaceAs("bot.cfg", bytes); }), "Stream write error");
    EXPECT_EQ(FailureOf([&] { ReplaceAs("kestrix.tmp", bytes, os::AtLink::Replace); }), "Stream write error");
    EXPECT_EQ(ReadFileBytes("bot.cfg"), "old roster");
    EXPECT_EQ(ReadFileBytes("kestrix.tmp"), "old script");
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"bot.cfg", "filler", "kestrix.tmp"}));
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    win32test::RemoveTree(folder);
}

TEST_F(Win32FilesTest, ReplaceRemovesWhatAKilledWriterLeftButNotWhatALiveOneWrites) {
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    // Names are compared as Windows compares them; the rest of the pattern is exact.
    const char* left[] = {"bot.cfg.kestrix-tmp.a1b2c3d4", "BOT.CFG.kestrix-tmp.0000ffff"};
    const char* kept[] = {"bot.cfg.tmp.a1b2c3",          "bot.cfg.tmp.backup",           "bot.cfg.kestrix-tmp.abc",
                          "bot.cfg.kestrix-tmp.ABCDEF01", "other.cfg.kestrix-tmp.a1b2c3d4", "bot.cfg.bak",
                          "kestrix.tmp"};
    for (const char* name : left) WriteFileBytes(name, "killed");
    for (const char* name : kept) WriteFileBytes(name, "bystander");
    // A writer still at work holds its file open, sharing it with no deleter.
    WriteFileBytes("bot.cfg.kestrix-tmp.11111111", "writing");
    const HANDLE live = ::CreateFileA("bot.cfg.kestrix-tmp.11111111", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(live, INVALID_HANDLE_VALUE);

    ReplaceAs("bot.cfg", "new");
    ::CloseHandle(live);
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert(expected.end(), {"bot.cfg", "bot.cfg.kestrix-tmp.11111111", "file.txt", "game"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(Dir()), expected);
    EXPECT_EQ(ReadFileBytes("bot.cfg"), "new");
}

// The roster linked into another folder: the edit lands in the linked file while the link is
// as it was at the read, and nothing is written once the link was turned to another file.
TEST_F(Win32FilesTest, ARosterLinkedIntoAnotherFolderIsWrittenThereUnlessTurnedSinceTheRead) {
    if (!win32test::InThrowawayPrefix()) GTEST_SKIP() << "POSIX links exist under wine only";
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "unchanged");
        const std::string place = turned ? "turned" : "kept";
        MakeFolder(place);
        MakeFolder(place + "\\tavrin");
        MakeFolder(place + "\\shared");
        const std::string linked = PathOf(place + "\\shared\\roster.cfg");
        const std::string victim = PathOf(place + "\\shared\\victim.txt");
        const std::string link = PathOf(place + "\\tavrin\\bot.cfg");
        WriteFileBytes(linked, "linked roster\r\n");
        WriteFileBytes(victim, "the user's file\r\n");
        win32test::MakeHostLink("../shared/roster.cfg", link);
        ASSERT_TRUE(::SetCurrentDirectoryA(PathOf(place + "\\tavrin").c_str()));
        os::FileIdentity read;
        EXPECT_EQ(os::ReadWholeFile("bot.cfg", 1 << 20, "cannot open", "too large", &read), "linked roster\r\n");
        if (turned) {
            ASSERT_TRUE(win32test::RunHostCommand("/bin/ln -sfn ../shared/victim.txt '" + win32test::HostPathOf(link) + "'"));
        }
        os::ReplaceRule rule{"Cannot create file bot.cfg", "Stream write error"};
        rule.Expect = os::Expected::SameFile;
        rule.Identity = read;
        rule.Changed = "replaced since it was loaded";
        EXPECT_EQ(FailureOf([&] { os::ReplaceWholeFile("bot.cfg", "edited\r\n", rule); }),
                  turned ? "replaced since it was loaded" : "(no failure)");
        ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
        EXPECT_EQ(ReadFileBytes(linked), turned ? "linked roster\r\n" : "edited\r\n");
        EXPECT_EQ(ReadFileBytes(victim), "the user's file\r\n");
        EXPECT_EQ(EntriesOf(PathOf(place + "\\tavrin")), std::vector<std::string>{"bot.cfg"});
        EXPECT_EQ(EntriesOf(PathOf(place + "\\shared")), (std::vector<std::string>{"roster.cfg", "victim.txt"}));
    }
}

TEST_F(Win32FilesTest, ConcurrentReplacesNeverTakeEachOthersTemporaryFile) {
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    const std::string texts[] = {std::string(70000, 'a'), std::string(50000, 'b')};
    std::vector<std::string> failures[2];
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                const std::string failure = FailureOf([&] { ReplaceAs("bot.cfg", texts[w]); });
                if (failure != "(no failure)") failures[w].push_back(failure);
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures[0], std::vector<std::string>{});
    EXPECT_EQ(failures[1], std::vector<std::string>{});
    const std::string now = ReadFileBytes("bot.cfg");
    EXPECT_TRUE(now == texts[0] || now == texts[1]) << now.size() << " bytes";
    EXPECT_EQ(TemporariesIn(Dir()), std::vector<std::string>{});
}

TEST_F(Win32FilesTest, MapNamesSortAsTheUsersLocaleOrdersThemIgnoringCase) {
    // Word order passes over hyphens, an accented letter sorts with its base letter, and names
    // equal but for case stay in byte order.
    std::vector<std::string> names = {"zed", "\xe9" "chec", "map", "eagle", "Fort", "a-c", "ab", "Map"};
    os::SortWithoutRegardToCase(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ab", "a-c", "eagle", "\xe9" "chec", "Fort", "Map", "map", "zed"}));
}

TEST_F(Win32FilesTest, MapNamesSortInCompareStringsOrderWhateverTheirCharacters) {
    // Every pair of the sorted list as CompareStringA orders it ignoring case, ties by bytes:
    // case-only differences, digits, word-sort punctuation, Windows-1252 letters, ligatures,
    // ignorable and undefined bytes, UTF-8 read as 8-bit text, names that compare equal.
    const std::vector<std::string> table = {
        "MAP.bsp", "map.bsp", "Map.bsp", "mAp.bsp", "map", "map.BSP", "q2dm1", "q2dm10", "q2dm2", "q2dm02",
        "Q2DM1", "1", "01", "10", "9", "a-c", "ac", "a_c", "a'c", "a c", "a.c", "-ac", "'ac", "~t", "!x", "#1",
        "$a", "[a]", "{a}", "a+b", "a=b", "co-op", "coop", "co--op", "\xe9" "chec", "\xc9" "cran", "echec",
        "Echec", "\xe6" "on", "aeon", "AEon", "\xdf", "ss", "SS", "\x9c" "uvre", "oeuvre", "\xff", "y", "\x80",
        "\xa0" "a", "a\xad" "b", "ab", "\x81" "x", "\x8d" "x", "x", "\xb2", "2", "\xbd", "\xc3\xa9" "cho", "\xc3\x89" "cho",
        "\xe0" "a", "a\xe0", "\xf1", "n", "\xd1", "\x8a" "a", "sa", "\xfe", "th", "\xf0", "d", "z", "Z"};
    auto order = [](const std::string& a, const std::string& b) {
        return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                b.c_str(), static_cast<int>(b.size()));
    };
    int ties = 0;
    for (int start = 0; start < 2; ++start) {
        std::vector<std::string> names = table;
        if (start == 1) std::reverse(names.begin(), names.end());
        os::SortWithoutRegardToCase(names);
        auto expected = table;
        std::sort(expected.begin(), expected.end());
        auto got = names;
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "the sort lost or made names";
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                const int o = order(names[i], names[j]);
                if (o == CSTR_EQUAL) ++ties;
                EXPECT_TRUE(o == CSTR_LESS_THAN || (o == CSTR_EQUAL && names[i] < names[j]))
                    << "\"" << names[i] << "\" before \"" << names[j] << "\": CompareStringA says " << o;
            }
        }
    }
    EXPECT_GT(ties, 0) << "no names in the table compare equal";
}

}  // namespace

namespace kestrix::test {
namespace {

// No FIFOs or devices among a wine prefix's files, and a folder's read-only attribute keeps nothing out.
// Under wine the file index is the host's inode number, which ext4 gives again, and the
// creation time the host's change time: a later file under the same number is told by its size
// and write time; Windows' own index carries a sequence number.
const FilesBackend kWin32Files{"Win32", nullptr, "", false, nullptr};

INSTANTIATE_TEST_SUITE_P(Win32, FilesContractTest, testing::Combine(testing::Values(kWin32Files),
                                                                    testing::ValuesIn(FilesRows())),
                         FilesContractName);
INSTANTIATE_TEST_SUITE_P(Win32, FilesMomentsTest, testing::Values(kWin32Files),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace kestrix::test
