// The whole-file rules on this system's files: every hostile kind of file met by the memo's read and by both kinds of replace.
#include "core/FilesContract.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/TempFolder.h"
#include "core/WholeFiles.h"
#include "os/Failure.h"
#include "os/Files.h"

namespace kestrix::test {

namespace fs = std::filesystem;

namespace {

// Plants one kind of file at x.cfg, lets a read or a replace loose on it, and compares the result
// with a table. Outcomes and the folder's state are both turned into short strings, so a row is
// plain text such as "x.cfg=link t.cfg='new'". Plant, the outcome helpers and LookAround all work
// on relative names, so a test must set the current folder before it calls them. The second half
// calls os::ReplaceWholeFile itself, with the identity of a file read earlier, and changes the
// name between the read and the replace.
constexpr char kName[] = "x.cfg";
constexpr char kOther[] = "t.cfg";
constexpr char kCannotOpen[] = "Cannot open file x.cfg";
constexpr char kCannotCreate[] = "Cannot create file x.cfg";
constexpr char kTooLarge[] = "Text exceeds memo capacity";
// 1,048,576 bytes. The reads take it as their limit, and Look uses it as the size above which a
// file is reported as huge instead of being loaded.
constexpr std::uint64_t kMemoLimit = 1 << 20;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next step. An existing file is truncated and keeps its place on the disk, which is
// what the "rewritten in place" row needs.
void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// A backend's own maker goes first when it has one. A failure comes back as false instead of
// throwing, so that the caller can skip the kind on a system or account that may not make links.
bool Link(const FilesBackend& backend, const std::string& target, const std::string& name, bool toFolder = false) {
    if (backend.MakeLink) return backend.MakeLink(target, name, toFolder);
    std::error_code error;
    if (toFolder) {
        fs::create_directory_symlink(target, name, error);
    } else {
        fs::create_symlink(target, name, error);
    }
    return !error;
}

// Plants the kind at x.cfg in the current folder; false when this system cannot make it.
bool Plant(Planted what, const FilesBackend& backend) {
    std::error_code error;
    switch (what) {
    case Planted::Missing: return true;
    case Planted::Regular: Put(kName, "old"); return true;
    case Planted::ReadOnly:
        Put(kName, "old");
        MakeReadOnly(kName);
        return true;
    case Planted::InReadOnlyFolder:
        if (!backend.ReadOnlyFolders) return false;
        // The file has to be there before the folder loses its write bits; afterwards nothing
        // could be created in it.
        Put(kName, "old");
        MakeReadOnly(".");
        return true;
    case Planted::LinkToRegular:
    case Planted::LinkToReadOnly:
        Put(kOther, "old");
        if (what == Planted::LinkToReadOnly) MakeReadOnly(kOther);
        return Link(backend, kOther, kName);
    case Planted::DanglingLink: return Link(backend, kOther, kName);
    case Planted::LinkToFolder:
        fs::create_directory("dir");
        return Link(backend, "dir", kName, true);
    case Planted::LinkToFifo:
        // The order matters: an empty std::function would throw when called, so it is tested
        // first, and the link is made only once the pipe exists.
        return backend.MakeFifo && backend.MakeFifo("pipe") && Link(backend, "pipe", kName);
    case Planted::LinkToDevice: return !backend.Device.empty() && Link(backend, backend.Device, kName);
    // The link names itself, so following it never arrives at a file.
    case Planted::LinkLoop: return Link(backend, kName, kName);
    case Planted::HardLink:
        Put(kOther, "old");
        fs::create_hard_link(kOther, kName, error);
        return !error;
    case Planted::Fifo: return backend.MakeFifo && backend.MakeFifo(kName);
    case Planted::Folder: fs::create_directory(kName); return true;
    case Planted::HugeSparse:
        // 2 GB that take no disk: the size alone must refuse it, before any byte is read.
        Put(kName, "");
        // 2 << 30 is 2,147,483,648, one more than a 32-bit int holds, hence the shift in
        // uintmax_t. Resizing the empty file sets its length without writing any bytes.
        fs::resize_file(kName, std::uintmax_t{2} << 30, error);
        return !error;
    }
    return false;
}

// Describes one name as text: "t.cfg=-" when absent, "x.cfg='old' ro" for a read-only file holding
// "old". symlink_status does not follow links, so a link shows as a link whatever it points at,
// and the link test has to come before the size and the bytes, which would be the target's.
std::string Look(const std::string& name) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(name, error);
    if (error || status.type() == fs::file_type::not_found) return name + "=-";
    if (status.type() == fs::file_type::symlink) return name + "=link";
    if (status.type() == fs::file_type::directory) return name + "=folder";
    if (status.type() != fs::file_type::regular) return name + "=special";
    // Asked before the bytes are loaded, so the 2 GB file of the HugeSparse row is not pulled into
    // memory.
    if (fs::file_size(name, error) > kMemoLimit) return name + "=huge";
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
    return name + "='" + bytes + "'" + (readOnly ? " ro" : "");
}

// x.cfg and t.cfg as they look now, and any name that was not planted (a temporary left behind).
std::string LookAround() {
    std::string look = Look(kName) + " " + Look(kOther);
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        // These four names are what Plant can make. Anything else is appended as a stray, and
        // since no row's expected text holds one, a temporary left behind fails the comparison.
        if (name != kName && name != kOther && name != "dir" && name != "pipe") strays.push_back(name);
    }
    // A directory iterator gives entries in no fixed order; sorting makes the text comparable.
    std::sort(strays.begin(), strays.end());
    for (const auto& stray : strays) look += " stray " + stray;
    return look;
}

// Reads x.cfg for its identity alone and drops the bytes. A failure passes to the caller.
void ReadWholeFileWithIdentity(os::FileIdentity& identity) {
    os::ReadWholeFile(kName, kMemoLimit, kCannotOpen, kTooLarge, &identity);
}

// The quotes keep file contents apart from a failure's message. Only os::Failure becomes an
// outcome; another exception escapes and fails the test.
std::string ReadOutcome() {
    try {
        return "'" + ReadAsMemo(kName, kMemoLimit) + "'";
    } catch (const os::Failure& failure) {
        return failure.what();
    }
}

std::string ReplaceOutcome(os::AtLink links) {
    try {
        ReplaceAs(kName, "new", links);
        return "";
    } catch (const os::Failure& failure) {
        return failure.what();
    }
}

}  // namespace

// The table is built once and handed out by reference to each suite that instantiates it. Reading
// a row: LinkToRegular written through leaves the link and puts 'new' in t.cfg, while replacing it
// turns x.cfg into a file and leaves t.cfg 'old'. HardLink gives t.cfg='old' both ways, because a
// replace puts a new file at the name and does not write into the bytes the two names share.
const std::vector<FilesRow>& FilesRows() {
    using P = Planted;
    static const std::vector<FilesRow> rows = {
        {"Missing", P::Missing, kCannotOpen, "", "x.cfg='new' t.cfg=-", "", "x.cfg='new' t.cfg=-"},
        {"Regular", P::Regular, "'old'", "", "x.cfg='new' t.cfg=-", "", "x.cfg='new' t.cfg=-"},
        {"ReadOnly", P::ReadOnly, "'old'", kCannotCreate, "x.cfg='old' ro t.cfg=-", kCannotCreate,
         "x.cfg='old' ro t.cfg=-"},
        {"InReadOnlyFolder", P::InReadOnlyFolder, "'old'", kCannotCreate, "x.cfg='old' t.cfg=-", kCannotCreate,
         "x.cfg='old' t.cfg=-"},
        {"LinkToRegular", P::LinkToRegular, "'old'", "", "x.cfg=link t.cfg='new'", "", "x.cfg='new' t.cfg='old'"},
        {"LinkToReadOnly", P::LinkToReadOnly, "'old'", kCannotCreate, "x.cfg=link t.cfg='old' ro", "",
         "x.cfg='new' t.cfg='old' ro"},
        {"DanglingLink", P::DanglingLink, kCannotOpen, "", "x.cfg=link t.cfg='new'", "", "x.cfg='new' t.cfg=-"},
        {"LinkToFolder", P::LinkToFolder, kCannotOpen, kCannotCreate, "x.cfg=link t.cfg=-", "",
         "x.cfg='new' t.cfg=-"},
        {"LinkToFifo", P::LinkToFifo, kCannotOpen, kCannotCreate, "x.cfg=link t.cfg=-", "", "x.cfg='new' t.cfg=-"},
        {"LinkToDevice", P::LinkToDevice, kCannotOpen, kCannotCreate, "x.cfg=link t.cfg=-", "",
         "x.cfg='new' t.cfg=-"},
        {"LinkLoop", P::LinkLoop, kCannotOpen, kCannotCreate, "x.cfg=link t.cfg=-", "", "x.cfg='new' t.cfg=-"},
        {"HardLink", P::HardLink, "'old'", "", "x.cfg='new' t.cfg='old'", "", "x.cfg='new' t.cfg='old'"},
        {"Fifo", P::Fifo, kCannotOpen, kCannotCreate, "x.cfg=special t.cfg=-", kCannotCreate,
         "x.cfg=special t.cfg=-"},
        {"Folder", P::Folder, kCannotOpen, kCannotCreate, "x.cfg=folder t.cfg=-", kCannotCreate,
         "x.cfg=folder t.cfg=-"},
        {"HugeSparse", P::HugeSparse, kTooLarge, "", "x.cfg='new' t.cfg=-", "", "x.cfg='new' t.cfg=-"},
    };
    return rows;
}

// Each use gets a folder of its own with the kind planted afresh, because a replace destroys what
// the next use would have to meet.
TEST_P(FilesContractTest, EachUseMeetsTheKindAsTheRulesSay) {
    const auto& [backend, row] = GetParam();
    TempFolder folder;
    struct Use {
        const char* Name;
        std::function<std::string()> Run;
        std::string Outcome;
        std::string After;  // empty: not looked at
    };
    const Use uses[] = {
        {"read", ReadOutcome, row.Read, ""},
        {"write through", [] { return ReplaceOutcome(os::AtLink::WriteThrough); }, row.Through,
         row.AfterThrough},
        {"replace link", [] { return ReplaceOutcome(os::AtLink::Replace); }, row.Replaced, row.AfterReplaced},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.Name);
        const std::string place = folder.PathOf(use.Name);
        fs::create_directory(place);
        fs::current_path(place);
        // GTEST_SKIP returns from the whole test, so the remaining uses are not tried either.
        if (!Plant(row.What, backend)) GTEST_SKIP() << "this system cannot make the kind";
        const std::string before = LookAround();
        EXPECT_EQ(use.Run(), use.Outcome);
        // An empty After, as the read has, means that the folder must look as it did just after
        // planting.
        EXPECT_EQ(LookAround(), use.After.empty() ? before : use.After);
    }
}

// Only the program's own pattern is a leftover; a user's file with a like name, and anything
// of the pattern that is no regular file, stays as it was.
TEST_P(FilesMomentsTest, OnlyTheProgramsOwnLeftoversGo) {
    const FilesBackend& backend = GetParam();
    TempFolder folder;
    fs::current_path(folder.Path());
    Put(kName, "old");
    const std::string killed = os::TemporaryNameOf(kName, 0x0a1b2c3d);
    Put(killed, "half a file");
    // Near misses of the killed copy's name: other endings, seven digits, nine digits, a g that is
    // no hexadecimal digit, and a temporary that belongs to another target.
    std::vector<std::string> kept = {"x.cfg.tmp.backup",           "x.cfg.tmp.my-notes.txt",
                                     "x.cfg.kestrix-tmp.0a1b2c3",  "x.cfg.kestrix-tmp.0a1b2c3d4",
                                     "x.cfg.kestrix-tmp.0a1b2c3g", "y.cfg.kestrix-tmp.0a1b2c3d"};
    for (const auto& name : kept) Put(name, "the user's " + name);
    const std::string folderLike = os::TemporaryNameOf(kName, 0xdeadbeef);
    fs::create_directory(folderLike);
    Put(folderLike + "/inside", "kept");
    std::string fifoLike;
    // Without FIFOs the name stays empty and just the check at the end is left out; the rest of
    // the test still runs.
    if (backend.MakeFifo && backend.MakeFifo(os::TemporaryNameOf(kName, 0x0000f1f0))) {
        fifoLike = os::TemporaryNameOf(kName, 0x0000f1f0);
    }

    ReplaceAs(kName, "new");
    EXPECT_EQ(Look(kName), "x.cfg='new'");
    EXPECT_EQ(Look(killed), killed + "=-");
    for (const auto& name : kept) EXPECT_EQ(Look(name), name + "='the user's " + name + "'");
    EXPECT_EQ(Look(folderLike + "/inside"), folderLike + "/inside='kept'");
    if (!fifoLike.empty()) {
        EXPECT_EQ(Look(fifoLike), fifoLike + "=special");
    }
}

// What a replace expects at the name, set up before it and changed in between (or not).
struct ExpectRow {
    const char* Label;
    bool ThroughLink;         // x.cfg a link to t.cfg when it is read
    os::Expected Expect;
    std::function<bool()> Between;  // what changes between the read and the replace; false: cannot here
    const char* Outcome;      // "" written, "changed" refused with FileChanged
    const char* After;        // x.cfg and t.cfg afterwards
};

TEST_P(FilesMomentsTest, AReplaceWritesOnlyIntoTheFileItExpects) {
    const FilesBackend& backend = GetParam();
    const auto replacedByAnother = [] {
        Put("other", "another's");
        fs::rename("other", kName);
        return true;
    };
    const auto linkSwitched = [&backend] {
        Put("victim", "the victim's");
        // The name has to be freed first, since a link cannot be made over an existing one. Where
        // x.cfg is itself a link, this removes the link and leaves t.cfg alone.
        fs::remove(kName);
        return Link(backend, "victim", kName);
    };
    // Replaced again and again, as a second copy saving twice does, until the file system gives
    // the name a file under the number of the one read (ext4 does at the second replace).
    const auto numberGivenAgain = [&backend] {
        os::FileIdentity read;
        ReadWholeFileWithIdentity(read);
        for (int replaces = 0; replaces < 64; ++replaces) {
            Put("other", "another's");
            fs::rename("other", kName);
            os::FileIdentity now;
            ReadWholeFileWithIdentity(now);
            // Only the volume and the number are compared here, not the whole identity: the row
            // expects "changed", so the replace must tell the two files apart by more than these.
            if (now.Volume == read.Volume && now.Index == read.Index) return true;
        }
        return false;  // this file system gives no number again so soon
    };
    const auto nothing = [] { return true; };
    // Serves two rows: under SameFile it takes away the expected file, and under Absent it makes
    // the expectation true, since x.cfg is planted at the start of each row.
    const auto removed = [] { return fs::remove(kName); };
    const ExpectRow rows[] = {
        {"unchanged", false, os::Expected::SameFile, nothing, "", "x.cfg='new' t.cfg=-"},
        {"rewritten in place", false, os::Expected::SameFile, [] { Put(kName, "edited"); return true; }, "changed",
         "x.cfg='edited' t.cfg=-"},
        {"replaced by another file", false, os::Expected::SameFile, replacedByAnother, "changed",
         "x.cfg='another's' t.cfg=-"},
        {"replaced by another file under the same number", false, os::Expected::SameFile, numberGivenAgain, "changed",
         "x.cfg='another's' t.cfg=-"},
        {"removed", false, os::Expected::SameFile, removed, "changed", "x.cfg=- t.cfg=-"},
        {"made a link to another file", false, os::Expected::SameFile, linkSwitched, "changed",
         "x.cfg=link t.cfg=-"},
        {"a link, unchanged", true, os::Expected::SameFile, nothing, "", "x.cfg=link t.cfg='new'"},
        {"a link, switched", true, os::Expected::SameFile, linkSwitched, "changed", "x.cfg=link t.cfg='old'"},
        {"expected absent, still absent", false, os::Expected::Absent, removed, "", "x.cfg='new' t.cfg=-"},
        {"expected absent, made meanwhile", false, os::Expected::Absent, nothing, "changed", "x.cfg='old' t.cfg=-"},
        // Another user who may write the folder aims the name at a file of this user's yet to be made.
        {"expected absent, a link to nowhere", true, os::Expected::Absent, [] { return fs::remove(kOther); },
         "changed", "x.cfg=link t.cfg=-"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Label);
        TempFolder folder;
        fs::current_path(folder.Path());
        if (row.ThroughLink) {
            Put(kOther, "old");
            if (!Link(backend, kOther, kName)) continue;  // this system cannot make links
        } else {
            Put(kName, "old");
        }
        os::FileIdentity read;
        // Taken before Between runs. With ThroughLink the read follows the link, so the identity
        // is that of t.cfg.
        ReadWholeFileWithIdentity(read);
        if (!row.Between()) continue;
        os::ReplaceRule rule{"Cannot create file x.cfg", "Stream write error"};
        rule.Expect = row.Expect;
        rule.Identity = read;
        rule.Changed = "changed";
        std::string outcome;
        try {
            // An empty outcome means that the replace returned. The identity it gives must equal
            // that of a fresh read, or a second save would take the program's own file for a
            // changed one.
            const os::FileIdentity made = os::ReplaceWholeFile(kName, "new", rule);
            os::FileIdentity now;
            ReadWholeFileWithIdentity(now);
            EXPECT_EQ(made, now) << "the identity returned is the new file's";
        } catch (const os::FileChanged& changed) {
            outcome = changed.what();
        }
        EXPECT_EQ(outcome, row.Outcome);
        std::string after = Look(kName) + " " + Look(kOther);
        EXPECT_EQ(after, row.After);
        // Only the rows that switch the link make this file; the refused replace must not have
        // reached it through the link.
        if (fs::exists("victim")) {
            EXPECT_EQ(Look("victim"), "victim='the victim's'");
        }
    }
}

}  // namespace kestrix::test
