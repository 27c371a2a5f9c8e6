// The POSIX folders-and-files layer: folder-change codes, whole files, atomic replace, map listings.
#include <sys/resource.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "os/Failure.h"
#include "os/Files.h"
#include "tests/core/FilesContract.h"
#include "tests/core/WholeFiles.h"
#include "tests/posix/TestSupport.h"

namespace {

using kestrix::test::NamesIn;
using kestrix::test::ReadAsMemo;
using kestrix::test::ReplaceAs;
using testsupport::Exists;
using testsupport::FailureOf;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Exercises the file layer on real folders, links, modes and locks below a temporary folder. Most
// tests change into a folder, call the layer with a relative name and then compare the failure
// text, the bytes on disk and the names left in the folder, so that a forgotten temporary file
// shows up. Checks that depend on permissions run without root's powers, and those that alter
// process limits run in a child. The last lines of the file hook this layer into the shared
// contract tests.
class PosixFilesTest : public testsupport::TempDirTest {};

TEST_F(PosixFilesTest, FolderChangeCodesFollowTheWindowsNumbering) {
    MakeFolder("game/baseq2");
    WriteFileBytes(PathOf("plain"), "x");
    // The two links point at each other, so resolving either one never ends and the system gives
    // ELOOP.
    std::filesystem::create_symlink("loop2", PathOf("loop1"));
    std::filesystem::create_symlink("loop1", PathOf("loop2"));
    ASSERT_EQ(::chdir(Dir().c_str()), 0);

    struct Case {
        std::string Path;
        int Code;
    };
    // A missing path is split by its parent: "game/maps" gives 2 because game exists,
    // "game/none/maps" gives 3 because none does not. A trailing slash does not count as a
    // component, so "game/baseq2/maps/" is still 2. The 300-letter name is over the usual limit of
    // 255 bytes for one component.
    const Case cases[] = {
        {PathOf("game/baseq2"), 0},
        {PathOf("game/baseq2/"), 0},
        {PathOf("game/maps"), 2},              // last component missing, parent there
        {PathOf("game/baseq2/maps/"), 2},
        {" ", 2},                              // the location sentinel, relative to here
        {PathOf("game/none/maps"), 3},         // parent missing
        {" /baseq2/maps", 3},
        {PathOf("plain"), 3},                  // a file where a folder should be
        {PathOf("plain/maps"), 3},
        {PathOf("loop1"), ELOOP},              // any other errno is passed on as it is
        {PathOf(std::string(300, 'n')), ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        // A case that succeeds moves the process, and the paths beginning with a blank are
        // relative, so each case starts from the same folder.
        ASSERT_EQ(::chdir(Dir().c_str()), 0);
        EXPECT_EQ(os::TrySetCurrentFolder(c.Path), c.Code) << "[" << c.Path << "]";
    }
    ASSERT_EQ(os::TrySetCurrentFolder(PathOf("game/baseq2")), 0);
    EXPECT_EQ(os::CurrentFolder(), std::filesystem::canonical(PathOf("game/baseq2")).string());
    // The throwing form turns code 2 into its message, and the process stays in the folder it was
    // in.
    EXPECT_EQ(FailureOf([&] { os::SetCurrentFolder(PathOf("game/maps")); }), "File not found");
    EXPECT_EQ(os::CurrentFolder(), std::filesystem::canonical(PathOf("game/baseq2")).string());
}

TEST_F(PosixFilesTest, FolderWithoutSearchPermissionIsAccessDenied) {
    MakeFolder("closed/inner", 0755);
    ::chmod(PathOf("closed").c_str(), 0600);
    const std::string inner = PathOf("closed/inner");
    const std::string closed = PathOf("closed");
    // Mode 0600 lacks the search bit, which is needed both to enter the folder and to pass through
    // it; root would get through regardless.
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        testsupport::Findings findings;
        findings.Check("closed", os::TrySetCurrentFolder(closed), 5);
        findings.Check("below closed", os::TrySetCurrentFolder(inner), 5);
        return findings.Text();
    });
}

TEST(FolderChangeMessageTest, MessagesByCode) {
    // Codes without a text of their own fall back to "I/O error" and the number. On Linux 40 is
    // ELOOP, the code that the link loop above passes on.
    const std::pair<int, const char*> table[] = {
        {2, "File not found"},       {3, "Invalid filename"},     {4, "Too many open files"},
        {5, "File access denied"},   {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {40, "I/O error 40"},     {6, "I/O error 6"},
    };
    for (const auto& [code, message] : table) EXPECT_EQ(os::FolderChangeMessage(code), message) << code;
}

TEST_F(PosixFilesTest, WholeFilesKeepEveryByte) {
    ASSERT_EQ(::chdir(Dir().c_str()), 0);
    // The length is given because the text contains a NUL, at which a plain literal would end
    // after 8 bytes. The mixed line ends and the bytes above 0x7f would show any translation.
    const std::string bytes("a\r\nb\rc\nd\0e\xff\x80;\"", 14);
    WriteFileBytes(PathOf("bot.cfg"), std::string(5000, 'o'));  // longer than what replaces it
    ReplaceAs("bot.cfg", bytes, os::AtLink::Replace);
    EXPECT_EQ(ReadFileBytes(PathOf("bot.cfg")), bytes);
    EXPECT_EQ(ReadAsMemo("bot.cfg"), bytes);
    // An empty text gives an empty file and is no error.
    ReplaceAs("empty", "", os::AtLink::Replace);
    EXPECT_EQ(ReadAsMemo("empty"), "");
}

TEST_F(PosixFilesTest, FileErrors) {
    MakeFolder("folder");
    ASSERT_EQ(::chdir(Dir().c_str()), 0);
    EXPECT_EQ(FailureOf([] { ReadAsMemo("readme.txt"); }), "Cannot open file readme.txt");
    // POSIX lets a folder be opened for reading and fails only at the read, yet the message has to
    // be the one for a file that cannot be opened.
    EXPECT_EQ(FailureOf([] { ReadAsMemo("folder"); }), "Cannot open file folder");
    EXPECT_EQ(FailureOf([] { ReplaceAs("folder", "x", os::AtLink::Replace); }), "Cannot create file folder");
    // A device is never written to: only a plain file is replaced.
    EXPECT_EQ(FailureOf([] { ReplaceAs("/dev/full", "x", os::AtLink::Replace); }), "Cannot create file /dev/full");
}

TEST_F(PosixFilesTest, WriteIntoReadOnlyFolderCannotCreate) {
    const std::string folder = MakeFolder("baseq2", 0555);
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        testsupport::Findings findings;
        findings.Check("chdir", ::chdir(folder.c_str()), 0);
        findings.Check("write", FailureOf([] { ReplaceAs("kestrix.tmp", "x", os::AtLink::Replace); }),
                       "Cannot create file kestrix.tmp");
        findings.Check("left nothing", Exists(folder + "/kestrix.tmp"), false);
        return findings.Text();
    });
}

TEST_F(PosixFilesTest, ReplaceKeepsModeAndLeavesNoTemporaryFile) {
    const std::string folder = MakeFolder("tavrin");
    WriteFileBytes(folder + "/bot.cfg", "old bots\r\n", 0640);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    ReplaceAs("bot.cfg", "new bots\r\n");
    EXPECT_EQ(ReadFileBytes(folder + "/bot.cfg"), "new bots\r\n");
    struct stat info;
    ASSERT_EQ(::stat("bot.cfg", &info), 0);
    // A replacement is a new file renamed over the old one, so the mode has to be carried over on
    // purpose: 0640 must survive.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"bot.cfg"});

    // With no old file there is no mode to keep, and the replace simply creates the file.
    ReplaceAs("fresh.cfg", "made");
    EXPECT_EQ(ReadFileBytes(folder + "/fresh.cfg"), "made");
}

TEST_F(PosixFilesTest, ReplaceWritesThroughASymbolicLink) {
    const std::string real = MakeFolder("real");
    const std::string folder = MakeFolder("tavrin");
    WriteFileBytes(real + "/bot.cfg", "old", 0600);
    // The target is resolved from the folder that holds the link, so "../real" leads from tavrin
    // to its neighbour.
    std::filesystem::create_symlink("../real/bot.cfg", folder + "/bot.cfg");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    ReplaceAs("bot.cfg", "new");
    // A rename onto the link's own name would put a plain file in its place and leave the real one
    // old. Both folders are listed below, since a temporary file could be left in either.
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/bot.cfg"));
    EXPECT_EQ(ReadFileBytes(real + "/bot.cfg"), "new");
    EXPECT_EQ(NamesIn(real), std::vector<std::string>{"bot.cfg"});
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"bot.cfg"});
}

TEST_F(PosixFilesTest, ReplaceRefusesWhatCannotBeWrittenAndKeepsTheOldFile) {
    const std::string lockedFile = MakeFolder("lockedfile", 0777);
    // Renaming over a file needs write permission on the folder alone, so the system itself would
    // let this read-only file be replaced. The refusal has to come from a check of the file's own
    // mode.
    WriteFileBytes(lockedFile + "/bot.cfg", "old", 0444);
    const std::string lockedFolder = MakeFolder("lockedfolder", 0777);
    // The opposite case: the file may be written, but its folder takes no new entry and so no
    // temporary file.
    WriteFileBytes(lockedFolder + "/bot.cfg", "old", 0666);
    ::chmod(lockedFolder.c_str(), 0555);
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        testsupport::Findings findings;
        for (const auto& folder : {lockedFile, lockedFolder}) {
            findings.Check("chdir", ::chdir(folder.c_str()), 0);
            findings.Check(folder, FailureOf([] { ReplaceAs("bot.cfg", "new"); }),
                           "Cannot create file bot.cfg");
            findings.Check(folder + " kept", ReadFileBytes(folder + "/bot.cfg"), "old");
        }
        return findings.Text();
    });
}

TEST_F(PosixFilesTest, ReplaceThatFailsPartWayRemovesItsTemporaryFile) {
    const std::string folder = MakeFolder("tavrin");
    WriteFileBytes(folder + "/bot.cfg", "old", 0644);
    const auto outcome = testsupport::RunInChild([&] {
        // A file size limit makes the write fail after the temporary file exists.
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit stops the 4096-byte write at 16 bytes. SIGXFSZ would kill the process by
        // default; ignored, it lets the write return an error instead. The child keeps the limit
        // away from the other tests.
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
        testsupport::Findings findings;
        findings.Check("chdir", ::chdir(folder.c_str()), 0);
        findings.Check("replace", FailureOf([] { ReplaceAs("bot.cfg", std::string(4096, 'b')); }),
                       "Stream write error");
        return findings.Text();
    });
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Report, "");
    // The rename is the last step, so a failure before it leaves the old content as it was.
    EXPECT_EQ(ReadFileBytes(folder + "/bot.cfg"), "old");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"bot.cfg"});
}

TEST_F(PosixFilesTest, ReplaceRemovesADeadWritersTemporaryButNotALiveOnesNorAUsersFile) {
    const std::string folder = MakeFolder("tavrin");
    WriteFileBytes(folder + "/bot.cfg", "old", 0644);
    WriteFileBytes(folder + "/bot.cfg.kestrix-tmp.dead0001", "half a roster", 0600);
    WriteFileBytes(folder + "/bot.cfg.kestrix-tmp.0000beef", "being written", 0600);
    // These must survive: a temporary file whose writer is alive, two names that lack the
    // kestrix-tmp mark, and a temporary file that belongs to another target. Only
    // bot.cfg.kestrix-tmp.dead0001, which nobody holds locked, may go.
    const std::vector<std::string> kept = {"bot.cfg.kestrix-tmp.0000beef", "bot.cfg.tmp.backup", "bot.cfg.tmp.my-notes.txt",
                                           "other.cfg.kestrix-tmp.dead0002"};
    for (const auto& name : kept) {
        // The first name is the live writer's file, written above with its own content.
        if (name != kept[0]) WriteFileBytes(folder + "/" + name, "the user's " + name, 0600);
    }
    const int live = ::open((folder + "/bot.cfg.kestrix-tmp.0000beef").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // flock belongs to the open file and not to the process, so a lock taken here also blocks a
    // second open of the same file within this process.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);  // as a writer holds it until its rename
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    ReplaceAs("bot.cfg", "new");
    ::close(live);
    std::vector<std::string> expected = kept;
    // bot.cfg is a prefix of the names that follow it and so sorts before them.
    expected.insert(expected.begin(), "bot.cfg");
    EXPECT_EQ(NamesIn(folder), expected);
    EXPECT_EQ(ReadFileBytes(folder + "/bot.cfg"), "new");
    EXPECT_EQ(ReadFileBytes(folder + "/bot.cfg.tmp.backup"), "the user's bot.cfg.tmp.backup");
}

// Four copies of the program replacing one file at once (the launch script of a shared game
// folder, a roster): none fails another, and every read in between finds one whole text.
TEST_F(PosixFilesTest, FourWritersOnOneFileNeverFailEachOther) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 10000;
    const std::string folder = MakeFolder("baseq2");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    // The starting text keeps the writers' rule, 3000 + 1000 * 0 times the digit 0, so a read
    // before the first replace counts as whole.
    WriteFileBytes(folder + "/kestrix.tmp", std::string(3000, '0'), 0644);
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> writers;
    for (int w = 1; w <= kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(results[0]);
            int failures = 0;
            // Digit and length belong together: writer 2 writes 5000 times the character 2. A
            // reader can thus tell from the first byte how long the text must be.
            const std::string text(3000 + 1000 * w, static_cast<char>('0' + w));
            for (int i = 0; i < kRounds; ++i) {
                // Failures are counted and sent through the pipe, because a check that fails in a
                // forked child is not seen by the parent's test run.
                if (FailureOf([&] { ReplaceAs("kestrix.tmp", text, os::AtLink::Replace); }) != "(no failure)") ++failures;
            }
            (void)!::write(results[1], &failures, sizeof failures);
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    ::close(results[1]);
    int torn = 0;
    int reads = 0;
    for (int done = 0; done < kWriters;) {
        const std::string now = ReadFileBytes(folder + "/kestrix.tmp");
        ++reads;
        // A first byte of 2 demands exactly 5000 bytes, all of them 2. An empty, cut or mixed text
        // fails one of the three conditions.
        const bool whole = !now.empty() && now.size() == 3000 + 1000 * static_cast<std::size_t>(now[0] - '0') &&
                           now.find_first_not_of(now[0]) == std::string::npos;
        if (!whole) ++torn;
        // Counted afresh on each pass. waitpid reports an ended writer just once; after that the
        // process is gone and kill with signal 0 fails, which keeps it counted as done.
        done = 0;
        for (const pid_t pid : writers) done += ::waitpid(pid, nullptr, WNOHANG) == pid || ::kill(pid, 0) != 0;
    }
    int failures = 0;
    for (int w = 0; w < kWriters; ++w) {
        // The writers have ended, so their four counts already lie in the pipe. A count that never
        // arrived fails the size check and does not pass as zero failures.
        int some = -1;
        ASSERT_EQ(::read(results[0], &some, sizeof some), static_cast<ssize_t>(sizeof some));
        failures += some;
    }
    ::close(results[0]);
    for (const pid_t pid : writers) ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(failures, 0) << "of " << kWriters * kRounds << " replaces";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kestrix.tmp"});
    std::printf("%d replaces by %d writers, none failed; %d reads, none torn\n", kWriters * kRounds, kWriters, reads);
}

TEST_F(PosixFilesTest, ListPlainFilesTakesPlainVisibleMatchesSortedWithoutCase) {
    const std::string maps = MakeFolder("game/baseq2/maps");
    // The ending is compared without regard to case and must close the name, which rules out
    // "x.bspx", "bsp" and "q2dm1.bsp.txt".
    for (const char* name : {"b.bsp", "Zed.bsp", "A.BSP", "alpha.bsp", "c.Bsp", ".hidden.bsp", "x.bspx",
                             "bsp", "notes.txt", "q2dm1.bsp.txt"}) {
        WriteFileBytes(maps + "/" + name, "map");
    }
    WriteFileBytes(maps + "/readonly.bsp", "map", 0444);
    MakeFolder("game/baseq2/maps/folder.bsp");
    // Links are judged by their target: the one to a plain file is listed, the one to nothing and
    // the one to a folder are not.
    std::filesystem::create_symlink("b.bsp", maps + "/linked.bsp");
    std::filesystem::create_symlink("missing.bsp", maps + "/dangling.bsp");
    std::filesystem::create_symlink("folder.bsp", maps + "/tofolder.bsp");

    const auto names = os::ListPlainFiles(maps, ".bsp");
    const std::vector<std::string> expected = {"A.BSP",  "alpha.bsp",    "b.bsp",  "c.Bsp",
                                               "linked.bsp", "readonly.bsp", "Zed.bsp"};
    EXPECT_EQ(names, expected);
    // A listing that succeeds leaves the process in the listed folder; one that fails leaves it
    // where it was, as the tests further down check.
    EXPECT_EQ(os::CurrentFolder(), std::filesystem::canonical(maps).string());

    MakeFolder("empty");
    EXPECT_TRUE(os::ListPlainFiles(PathOf("empty"), ".bsp").empty());
}

TEST(MapOrderTest, FollowsTheLocaleIgnoringCaseAndPutsEqualNamesInByteOrder) {
    struct Case {
        const char* Locale;
        std::vector<std::string> Sorted;
    };
    const Case cases[] = {
        // Case folded by the locale's own rules, é among the letters past z by its code point.
        {"C.UTF-8", {"Alpha.bsp", "alpha.bsp", "beta.bsp", "zeta.bsp", "\xc3\xa9" "cho.bsp", "\xc3\x89" "cran.bsp"}},
        // A language's collation: letters with marks among their base letters, punctuation
        // weighed after the letters (scripts/install-deps.sh makes this locale).
        {"en_US.UTF-8", {"Alpha.bsp", "alpha.bsp", "\xc3\x84" "rger.bsp", "beta.bsp", "q2dm1.bsp", "~t.bsp", "Zed.bsp", "zz.Bsp"}},
        // Bytes that are no character of the locale stand for themselves.
        {"C", {"Alpha.bsp", "alpha.bsp", "beta.bsp", "zeta.bsp", "\xc3\x89" "cran.bsp", "\xc3\xa9" "cho.bsp"}},
    };
    // Copied because later setlocale calls may overwrite the returned text.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const auto& c : cases) {
        if (std::setlocale(LC_ALL, c.Locale) == nullptr) {
            // A missing locale fails the test, so that an incomplete set-up does not pass
            // unnoticed.
            ADD_FAILURE() << "no locale " << c.Locale;
            continue;
        }
        auto names = c.Sorted;
        // In reverse order "alpha.bsp" stands before "Alpha.bsp", so a sort that merely left equal
        // names in place would be caught.
        std::reverse(names.begin(), names.end());
        // In C.UTF-8 é and É count as the same letter, so h before r puts "écho" ahead of "Écran".
        // In C the bytes are not folded, and 0x89 before 0xa9 puts "Écran" first.
        os::SortWithoutRegardToCase(names);
        EXPECT_EQ(names, c.Sorted) << c.Locale;
    }
    // The locale belongs to the whole process, so later tests would otherwise sort and format by
    // the last case's rules.
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(PosixFilesTest, ListPlainFilesFailureLeavesTheCurrentFolder) {
    MakeFolder("game/baseq2");
    ASSERT_EQ(::chdir(Dir().c_str()), 0);
    const std::string here = os::CurrentFolder();
    // Below an existing baseq2 only maps is missing, which is code 2; below nogame the parent is
    // missing too, which is code 3.
    EXPECT_EQ(FailureOf([&] { os::ListPlainFiles(PathOf("game/baseq2/maps"), ".bsp"); }), "File not found");
    EXPECT_EQ(FailureOf([&] { os::ListPlainFiles(PathOf("nogame/baseq2/maps"), ".bsp"); }), "Invalid filename");
    EXPECT_EQ(os::CurrentFolder(), here);
}

TEST_F(PosixFilesTest, UnreadableMapsFolderFailsAndLeavesTheCurrentFolder) {
    const std::string maps = MakeFolder("game/baseq2/maps");
    WriteFileBytes(maps + "/q2dm1.bsp", "map");
    ::chmod(maps.c_str(), 0311);  // can be entered, not read
    const std::string start = Dir();
    KESTRIX_EXPECT_UNPRIVILEGED([&] {
        testsupport::Findings findings;
        findings.Check("chdir", ::chdir(start.c_str()), 0);
        // Entering the folder works and reading it does not, so the failure comes after the folder
        // change, which then has to be undone.
        findings.Check("listing", FailureOf([&] { os::ListPlainFiles(maps, ".bsp"); }), "File access denied");
        findings.Check("current folder", os::CurrentFolder(), std::filesystem::canonical(start).string());
        return findings.Text();
    });
}

}  // namespace

namespace kestrix::test {
namespace {

// Supplies what portable test code cannot make by itself: a FIFO under a given name, and the path
// of a device.
const FilesBackend kPosixFiles{"Posix", [](const std::string& name) { return ::mkfifo(name.c_str(), 0644) == 0; },
                               "/dev/null", true, nullptr};

// Pairs this one backend with each row of FilesRows(), so a row added there is run here as well.
INSTANTIATE_TEST_SUITE_P(Posix, FilesContractTest, testing::Combine(testing::Values(kPosixFiles),
                                                                    testing::ValuesIn(FilesRows())),
                         FilesContractName);
// Names the instance after the backend, "Posix", in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Posix, FilesMomentsTest, testing::Values(kPosixFiles),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace kestrix::test
