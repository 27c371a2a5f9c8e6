// Folders and files on Win32: folder-change errors, the custom map listing, whole-file reads, writes and replaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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
        const std::string before = platform::CurrentFolder();
        EXPECT_EQ(platform::TrySetCurrentFolder(path), c.Code);
        if (c.Code == 0) {
            EXPECT_EQ(platform::CurrentFolder(), win32test::FullPathOf(PathOf("game\\baseq2")));
            continue;
        }
        EXPECT_EQ(FailureOf([&] { platform::SetCurrentFolder(path); }), c.Message);
        EXPECT_EQ(platform::CurrentFolder(), before);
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

    EXPECT_EQ(platform::ListPlainFiles(maps, ".bsp"),
              (std::vector<std::string>{"arena.Bsp", "Base1.BSP", "q2dm1.bsp", "ReadOnly.bsp", "zz-archived.bsp"}));
    EXPECT_EQ(platform::CurrentFolder(), win32test::FullPathOf(maps));
}

TEST_F(Win32FilesTest, MapListingOfAnEmptyFolderIsEmptyAndOfAMissingOneFailsWhereItWas) {
    const std::string maps = MakeFolder("game\\baseq2\\maps");
    WriteFileBytes(maps + "\\readme.txt", "no maps here");
    EXPECT_EQ(platform::ListPlainFiles(maps, ".bsp"), std::vector<std::string>{});

    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    const std::string before = platform::CurrentFolder();
    EXPECT_EQ(FailureOf([&] { platform::ListPlainFiles(PathOf("game\\maps"), ".bsp"); }), "File not found");
    EXPECT_EQ(FailureOf([&] { platform::ListPlainFiles(PathOf("nogame\\baseq2\\maps"), ".bsp"); }),
              "Invalid filename");
    EXPECT_EQ(platform::CurrentFolder(), before);
}

TEST_F(Win32FilesTest, WholeFilesByBareNameKeepEveryByte) {
    ASSERT_TRUE(::SetCurrentDirectoryA(Dir().c_str()));
    // Line ends of every kind, zero bytes and bytes above 127, across the read chunks.
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes += std::string("line\r\n\n\r\0\xff\x80", 11) + std::to_string(i);

    WriteFileBytes(PathOf("bot.cfg"), std::string(300000, 'o'));
    ReplaceAs("bot.cfg", bytes, platform::AtLink::Replace);  // truncates the longer old file
    EXPECT_EQ(ReadAsMemo("bot.cfg"), bytes);
    ReplaceAs("empty.cfg", "", platform::AtLink::Replace);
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

// Root writes through a read-only mode, and wine maps the attribute to that mode: the test
// stage runs wine without that privilege (KESTRIX_REQUIRE_READ_ONLY tells this test so).
bool ReadOnlyIsEnforced(const std::string& probe) {
    WriteFileBytes(probe, "probe", FILE_ATTRIBUTE_READONLY);
    const HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return file == INVALID_HANDLE_VALUE;
}

TEST_F(Win32FilesTest, ReadOnlyFilesAreNeitherRewrittenNorReplaced) {
    if (!ReadOnlyIsEnforced(PathOf("probe.txt"))) {
        if (std::getenv("KESTRIX_REQUIRE_READ_ONLY")) FAIL() << "read-only files are writable here";
        GTEST_SKIP() << "read-only files are writable here (running as root?)";
    }
    ASSERT_TRUE(::SetCurrentDirectoryA(MakeFolder("baseq2").c_str()));
    WriteFileBytes("kestrix.tmp", "old script", FILE_ATTRIBUTE_READONLY);
    WriteFileBytes("bot.cfg", "old roster", FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(FailureOf([] { ReplaceAs("kestrix.tmp", "new", platform::AtLink::Replace); }),
              "Cannot create file kestrix.tmp");
    EXPECT_EQ(FailureOf([] { ReplaceAs("bot.cfg", "new"); }), "Cannot create file bot.cfg");
    EXPECT_EQ(ReadFileBytes("kestrix.tmp"), "old script");
    EXPECT_EQ(ReadFileBytes("bot.cfg"), "old roster");
    EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"bot.cfg", "kestrix.tmp"}));
}

}  // namespace

namespace kestrix::test {
namespace {

// No FIFOs or devices among a wine prefix's files, and a folder's read-only attribute keeps nothing out.
const FilesBackend kWin32Files{"Win32", nullptr, "", false, nullptr};

INSTANTIATE_TEST_SUITE_P(Win32, FilesContractTest, testing::Combine(testing::Values(kWin32Files),
                                                                    testing::ValuesIn(FilesRows())),
                         FilesContractName);

}  // namespace
}  // namespace kestrix::test
