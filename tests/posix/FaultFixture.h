// Fault tests' fixture: the program headless on the real file store, file snapshots, fake game, full disk, rival copy.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/Kestrix.h"
#include "windows/LocationDialog.h"
#include "windows/RosterEditor.h"
#include "windows/ReadmeViewer.h"
#include "windows/GameplayDialog.h"
#include "windows/LauncherWindow.h"
#include "forms/Forms.h"
#include "os/KeyStore.h"
#include "forms/memory/MemoryForms.h"
#include "os/posix/FileKeyStore.h"
#include "os/posix/SettingsFile.h"
#include "game/SettingsStore.h"
#include "tests/core/ProgramFixture.h"
#include "tests/posix/TestSupport.h"

namespace kestrix::fault {

using namespace game;

using test::Describe;
using test::ErrorBox;
using test::OwnBox;
using testsupport::Findings;
using testsupport::FullDisk;
using testsupport::WriteFileBytes;
using Boxes = std::vector<std::string>;

// A whole file in one read: the snapshots take 16 MB files many times over.
inline std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not hang it
    if (fd < 0) return bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto got = ::read(fd, &bytes[done], bytes.size() - done);
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return bytes;
}

inline constexpr char kFirstRunWarning[] = "Please input the location of the Quake2 directory in Settings-Options";
inline std::string FirstRunBox() { return Describe("Quake2 directory message", kFirstRunWarning, forms::MB_OK); }
inline std::string CantFindBox() {
    return OwnBox("Can't find Quake 2. Make sure you have entered the location in Settings/Quake 2 location");
}

// What one entry of the temporary folder is: enough to tell that nothing about it changed.
struct FileState {
    char Kind = '?';  // f file, d folder, l link, o other
    mode_t Mode = 0;
    std::string Bytes;  // a file's bytes, a link's target
    bool operator==(const FileState& other) const {
        return Kind == other.Kind && Mode == other.Mode && Bytes == other.Bytes;
    }
};
using Snapshot = std::map<std::string, FileState>;

// How the program ran and what it showed; a run in a child comes back the same way.
struct Outcome {
    bool Ran = false;  // false: the child could not run as asked (Why says why)
    std::string Why;
    int Status = -1;          // what RunKestrix returned
    bool SessionRan = false;  // false: the program ended before its main loop
    Boxes Shown;              // every message and error box, as test::Describe gives them
    std::string Findings;     // what the session found wrong; empty when nothing
    bool Vanished = false;    // a child's process ended with status 0 inside the session (start-and-exit)
};

enum class RunAs { ThisProcess, Child, Unprivileged };

// The user's actions while the program runs; they note what they find wrong in the findings.
using Session = std::function<void(Findings&)>;

// Session steps, as the user does them.
inline bool ClickMenu(const std::string& item) {
    forms::TMenuItem* found = MapBox->Menu->Find(item);
    return found != nullptr && found->UserClick();
}
inline void StorePath(const std::string& location) {
    ClickMenu("Options1");
    Settings->Quake2location->UserType(location);
    Settings->Button1->UserClick();
}
// Opens the gameplay dialog, ticks "No Health" over and presses OK: a handler that writes.
inline void PressGameplayOk() {
    ClickMenu("GameplaySettings1");
    Gameplaysettings->Nohealth->UserToggle();
    Gameplaysettings->OKbutton->UserClick();
}
// Closes whatever dialog is still open and ends the program by "File" > "Exit", noting when
// the launcher no longer answers.
inline void ExitProgram(Findings& findings) {
    for (forms::TForm* open = forms::Application->ActiveModal(); open && open != MapBox;
         open = forms::Application->ActiveModal()) {
        open->UserClose();
        if (open->Visible()) break;
    }
    findings.Check("the launcher takes input", MapBox->AcceptsInput(), true);
    findings.Check("File > Exit", ClickMenu("Exit1") && forms::Application->Terminated(), true);
}
inline std::string Printed(const Boxes& boxes) { return ::testing::PrintToString(boxes); }

class FaultTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) previousXdg_ = xdg;
        records_ = MakeFolder("records", 0777);
        // The program starts in a folder of its own, so that a file written where it should
        // not be shows up in the snapshots.
        ASSERT_EQ(::chdir(MakeFolder("start").c_str()), 0);
        UseConfigFolder(MakeFolder("config"));
        forms::memory::Memory().Reset();
    }
    void TearDown() override {
        os::InstallUserKeyStore(nullptr);
        forms::memory::Memory().Reset();
        if (previousXdg_) {
            ::setenv("XDG_CONFIG_HOME", previousXdg_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        TempDirTest::TearDown();
    }

    // Points XDG_CONFIG_HOME at the folder and the program at the file store found from it.
    // The lock timeout is the store's own unless a test shortens it (its length is the
    // store tests' business; here only its message matters).
    void UseConfigFolder(const std::string& folder,
                         std::chrono::milliseconds lockTimeout = os::FileKeyStore::kDefaultLockTimeout) {
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        store_ = std::make_unique<os::FileKeyStore>(os::SettingsFilePathFromEnvironment(), lockTimeout);
        os::InstallUserKeyStore(store_.get());
    }
    const std::string& SettingsFile() const { return store_->FilePath(); }
    std::string SettingsFolder() const { return SettingsFile().substr(0, SettingsFile().rfind('/')); }
    std::string SettingsBytes() const { return ReadFileBytes(SettingsFile()); }
    // The settings file's path as the snapshot names it.
    std::string SettingsEntry() const { return SettingsFile().substr(Dir().size() + 1); }

    // A stored text as the file holds it; nullopt when absent, "(corrupt)" when it does not parse.
    std::optional<std::string> Stored(const std::string& name) const {
        const auto parsed = os::ParseSettingsFile(SettingsBytes(), kSettingsKeyPath);
        if (std::holds_alternative<os::SettingsFileError>(parsed)) return std::string("(corrupt)");
        for (const auto& entry : std::get<os::SettingsContent>(parsed).Entries)
            if (os::SameValueName(entry.Name, name)) return entry.Value.Data;
        return std::nullopt;
    }

    // Runs the program from start-up to its end, as RunAs says; the session is what the user
    // does while the main loop runs. beforeStart runs just before, where the program runs
    // (a child's limits are set there).
    Outcome Run(
        const Session& session, RunAs how = RunAs::ThisProcess, const std::function<void()>& beforeStart = [] {}) {
        if (how == RunAs::ThisProcess) return RunHere(session, beforeStart);
        return FinishRun(StartRun(session, how, beforeStart));
    }
    // Run in a child, in two halves, so that several children can run at once: start them all
    // before any thread of this process does (see testsupport::StartChild), then finish each.
    testsupport::StartedChild StartRun(
        const Session& session, RunAs how, const std::function<void()>& beforeStart = [] {}) {
        return testsupport::StartChild([&] { return Encode(RunHere(session, beforeStart)); },
                                       how == RunAs::Unprivileged, childTimeout_);
    }
    Outcome FinishRun(const testsupport::StartedChild& started) const {
        const auto child = testsupport::FinishChild(started);
        Outcome outcome;
        if (child.Ran && child.ExitStatus == 0 && child.Report.empty()) {
            outcome.Ran = outcome.Vanished = outcome.SessionRan = true;
            outcome.Status = 0;
            return outcome;
        }
        if (!child.Ran || child.ExitStatus != 0) {
            outcome.Why = child.Ran
                              ? "the child ended with status " + std::to_string(child.ExitStatus) + ": " + child.Report
                              : child.Why;
            return outcome;
        }
        return Decode(child.Report);
    }

    // A run as a user would have made it before: the location typed and stored, then "Exit".
    void StoreLocationByProgram(const std::string& location) {
        const Outcome outcome = Run([&](Findings& findings) {
            StorePath(location);
            ExitProgram(findings);
        });
        ASSERT_TRUE(outcome.SessionRan) << Printed(outcome.Shown);
        ASSERT_EQ(outcome.Findings, "");
        ASSERT_EQ(Stored(Value::Quakelocation), location);
    }

    // Every entry below the temporary folder, links not followed, the fake game's records left out.
    Snapshot TakeSnapshot() const {
        Snapshot snapshot;
        Walk(Dir(), "", snapshot);
        return snapshot;
    }
    // The entries that differ between two snapshots, appeared or vanished, sorted.
    static std::vector<std::string> Changed(const Snapshot& before, const Snapshot& after) {
        std::vector<std::string> changed;
        for (const auto& [path, state] : before) {
            const auto now = after.find(path);
            if (now == after.end() || !(now->second == state)) changed.push_back(path);
        }
        for (const auto& entry : after)
            if (!before.count(entry.first)) changed.push_back(entry.first);
        std::sort(changed.begin(), changed.end());
        return changed;
    }
    std::vector<std::string> ChangedSince(const Snapshot& before) const { return Changed(before, TakeSnapshot()); }
    // A child run that takes longer than this is ended and reported as hung (0: no limit).
    void LimitChildRuns(unsigned seconds) { childTimeout_ = seconds; }
    // Leaves an entry (a full disk's filler) out of every later snapshot.
    void IgnoreInSnapshots(const std::string& relative) { ignored_.push_back(Dir() + "/" + relative); }

    // A stand-in for the game: records its arguments and its folder in records/<record>,
    // runs the extra shell lines, and exits with the status. Each game writes its own part
    // file, so games started at once by two copies do not take each other's.
    void WriteFakeGame(const std::string& gameFolder, const std::string& record = "game", int status = 0,
                       const std::string& extra = "", mode_t mode = 0755) const {
        const std::string path = records_ + "/" + record;
        const std::string part = path + ".part.$$";
        WriteFileBytes(gameFolder + "/quake2",
                       "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$@\"; pwd -P; } > \"" + part + "\" && mv \"" + part +
                           "\" '" + path + "'\n" + extra + "exit " + std::to_string(status) + "\n",
                       mode);
    }
    std::string RecordsFolder() const { return records_; }
    bool Started(const std::string& record = "game") const { return testsupport::Exists(records_ + "/" + record); }

    // Hands a folder and everything in it to uid 65534, so that the unprivileged program may
    // use it as its owner would.
    static void GiveToUnprivileged(const std::string& path) {
        if (::geteuid() != 0) return;
        ::lchown(path.c_str(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId);
        if (DIR* dir = ::opendir(path.c_str())) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
            for (const auto& name : names) GiveToUnprivileged(path + "/" + name);
        }
    }

private:
    Outcome RunHere(const Session& session, const std::function<void()>& beforeStart) {
        forms::memory::Memory().Reset();
        Outcome outcome;
        outcome.Ran = true;
        Findings findings;
        forms::memory::Memory().Session = [&] {
            outcome.SessionRan = true;
            session(findings);
        };
        beforeStart();
        outcome.Status = RunKestrix();
        for (const auto& box : forms::memory::Memory().Boxes)
            outcome.Shown.push_back(Describe(box.Caption, box.Text, box.Flags));
        outcome.Findings = findings.Text();
        return outcome;
    }

    // A child's outcome as text: status, session flag, the boxes, then the findings.
    static constexpr char kPart = '\x1f';
    static constexpr char kBox = '\x1e';
    static std::string Encode(const Outcome& outcome) {
        std::string text = std::to_string(outcome.Status) + kPart + (outcome.SessionRan ? "1" : "0") + kPart;
        for (const auto& box : outcome.Shown) text += box + kBox;
        return text + kPart + outcome.Findings;
    }
    static Outcome Decode(const std::string& text) {
        Outcome outcome;
        const auto first = text.find(kPart);
        const auto second = text.find(kPart, first + 1);
        const auto third = text.find(kPart, second + 1);
        if (third == std::string::npos) {
            outcome.Why = "the child's report is cut short: " + text;
            return outcome;
        }
        outcome.Ran = true;
        outcome.Status = std::stoi(text.substr(0, first));
        outcome.SessionRan = text.substr(first + 1, second - first - 1) == "1";
        for (auto at = second + 1; at < third;) {
            const auto end = text.find(kBox, at);
            outcome.Shown.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        outcome.Findings = text.substr(third + 1);
        return outcome;
    }

    void Walk(const std::string& folder, const std::string& relative, Snapshot& snapshot) const {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        for (const auto& name : names) {
            const std::string path = folder + "/" + name;
            const std::string key = relative.empty() ? name : relative + "/" + name;
            if (path == records_ || std::find(ignored_.begin(), ignored_.end(), path) != ignored_.end()) continue;
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) continue;
            FileState state;
            state.Mode = info.st_mode & 07777;
            if (S_ISREG(info.st_mode)) {
                state.Kind = 'f';
                // A huge (sparse) file is told by its identity: reading it would take seconds.
                state.Bytes = info.st_size > (std::int64_t{64} << 20)
                                  ? "inode " + std::to_string(info.st_ino) + " size " + std::to_string(info.st_size) +
                                        " changed " + std::to_string(info.st_mtim.tv_sec) + "." +
                                        std::to_string(info.st_mtim.tv_nsec)
                                  : ReadFileBytes(path);
            } else if (S_ISLNK(info.st_mode)) {
                state.Kind = 'l';
                std::vector<char> target(static_cast<std::size_t>(info.st_size) + 1);
                const auto length = ::readlink(path.c_str(), target.data(), target.size());
                if (length > 0) state.Bytes.assign(target.data(), static_cast<std::size_t>(length));
            } else if (S_ISDIR(info.st_mode)) {
                state.Kind = 'd';
            } else {
                state.Kind = 'o';
            }
            snapshot[key] = state;
            if (state.Kind == 'd') Walk(path, key, snapshot);
        }
    }

    std::optional<std::string> previousXdg_;
    std::string records_;
    std::vector<std::string> ignored_;
    std::unique_ptr<os::FileKeyStore> store_;
    unsigned childTimeout_ = 0;
};

// Another copy of the program holding the settings store's lock: a child that takes the
// lock file with flock and keeps it until this object ends.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockFile) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!::write(ready[1], &held, 1);
            char byte;
            (void)!::read(release_[0], &byte, 1);  // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char held = '0';
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::close(release_[1]);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

}  // namespace kestrix::fault
