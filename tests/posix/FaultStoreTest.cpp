// Settings store faults met by the program: a rival's lock, read-only modes, damaged files, long lines, full disks.
#include "tests/posix/FaultFixture.h"

namespace kestrix::fault {
namespace {

// Splits at LF and drops it, while a CR stays in its line. A final LF adds no empty line, and a
// last line without one still counts: "a\nb" and "a\nb\n" both give two lines, and an empty text
// gives none.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto end = bytes.find('\n', at);
        // With no LF left, end is npos and the count is huge, but substr stops at the end of the
        // text.
        lines.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return lines;
}
// Undoes LinesOf for a text that ends with LF. A last line that had no LF gains one, so a file cut
// in mid-line needs that byte taken off again.
std::string Joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\n";
    return bytes;
}
// The 1-based number of the line that starts with the quoted value name.
int LineOfValue(const std::vector<std::string>& lines, const std::string& name) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The name must match in case. The result is 0 when no line fits, so a caller that subtracts 1
    // to get an index needs the value to be in the file.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("\"" + name + "\"=", 0) == 0) return static_cast<int>(i) + 1;
    return 0;
}

class FaultStoreTest : public FaultTest {
protected:
    void SetUp() override {
        FaultTest::SetUp();
        game_ = MakeFolder("game");
        // Leaves a settings file written by the program itself, which the tests then damage,
        // replace or lock.
        StoreLocationByProgram(game_);
    }

    // The whole text of the box for a damaged file. The line counts from 1, as LineOfValue does.
    std::string Corrupt(int line, const std::string& what) const {
        return ErrorBox("Settings file " + SettingsFile() + ", line " + std::to_string(line) + ": " + what);
    }
    // A run whose last action was a gameplay OK, so that the next start-up's reset must write.
    void LeaveGameplayChanged() {
        const Outcome outcome = Run([](Findings& findings) {
            PressGameplayOk();
            ExitProgram(findings);
        });
        // A failed ASSERT here leaves only this helper, not the test that called it, and is still
        // reported as a failure.
        ASSERT_EQ(outcome.Findings, "");
        ASSERT_EQ(Stored(Value::Nohealth), "1");
    }
    // The program started on the store as it is: it must show the one box before any window,
    // end with status 0 and change no file.
    void ExpectStartupEndsWith(const std::string& box, RunAs how = RunAs::ThisProcess) {
        const Snapshot before = TakeSnapshot();
        // The session body is empty because it must not be reached; SessionRan below confirms that
        // the start-up ended before it.
        const Outcome outcome = Run([](Findings&) {}, how);
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Status, 0);
        EXPECT_FALSE(outcome.SessionRan);
        EXPECT_EQ(outcome.Shown, Boxes{box});
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    }

    std::string game_;
};

struct DamageCase {
    std::string Label;
    // Edits the program's own file, line by line, and gives the number of the damaged line.
    std::function<int(std::vector<std::string>&)> Damage;
    // The reader's complaint as it follows the line number in the box.
    std::string What;
    bool CutShort = false;  // the file ends in the middle of the damaged line, without a line end
};

TEST_F(FaultStoreTest, ADamagedFileEndsTheStartUpWithItsLineAndIsKeptAsItIs) {
    const std::string made = SettingsBytes();
    const auto lines = LinesOf(made);
    ASSERT_EQ(lines.size(), 27u);
    const std::string keyLine = "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]";
    std::vector<DamageCase> cases = {
        {"stray letter before a value line",
         [](auto& l) {
             l[2].insert(0, "x");
             return 3;
         },
         "expected a value line starting with a quoted name"},
        {"stray byte after a value",
         [](auto& l) {
             l[4] += "0";
             return 5;
         },
         "unexpected text after the value"},
        {"stray 8-bit line",
         [](auto& l) {
             l.insert(l.begin() + 2, "\xff");
             return 3;
         },
         "expected a value line starting with a quoted name"},
        {"stray zero byte in the first line",
         [](auto& l) {
             // Overwrites the space after "Kestrix" and keeps the length, so a comparison that
             // stopped at the zero byte would see just the first word.
             l[0][7] = '\0';
             return 1;
         },
         "the first line must be \"Kestrix settings 1\""},
        {"byte-order mark before the first line",
         [](auto& l) {
             l[0].insert(0, "\xef\xbb\xbf");
             return 1;
         },
         "the first line must be \"Kestrix settings 1\""},
        {"stray CR inside a line",
         [](auto& l) {
             // Puts the CR directly after the equals sign, where the value should begin.
             l[5].insert(l[5].find('=') + 1, "\r");
             return 6;
         },
         "unknown value form after ="},
        {"stray line break inside the location",
         [](auto& l) {
             // The break goes in before the last three characters, so the closing quote moves to
             // the next line. The reader names the line where the text began, not the one it runs
             // into.
             const int line = LineOfValue(l, Value::Quakelocation);
             auto& text = l[static_cast<std::size_t>(line - 1)];
             text.insert(text.size() - 3, "\n");
             return line;
         },
         "missing closing quote"},
        {"duplicate value in another case",
         [](auto& l) {
             // Names are compared without regard to case, and the message quotes the spelling of
             // the later line.
             l.push_back("\"quakelocation\"=\"/elsewhere\"");
             return static_cast<int>(l.size());
         },
         "the name \"quakelocation\" occurs twice"},
        {"duplicate reset value",
         [](auto& l) {
             const int original = LineOfValue(l, Value::Total);
             l.insert(l.begin() + 2, l[static_cast<std::size_t>(original - 1)]);
             return original + 1;  // the second of the two
         },
         "the name \"Total\" occurs twice"},
        {"value line over 1 MB without its closing quote",
         [](auto& l) {
             l.push_back("\"Notes\"=\"" + std::string(1536 * 1024, 'n'));
             return static_cast<int>(l.size());
         },
         "missing closing quote"},
    };
    // A file cut short in the middle of any of its lines.
    for (std::size_t cut = 0; cut < lines.size(); ++cut) {
        // The message depends on where the cut falls: the header and the key line must match in
        // full, while half a value line has lost a closing quote.
        const std::string what = cut == 0   ? "the first line must be \"Kestrix settings 1\""
                                 : cut == 1 ? "the key line must be " + keyLine
                                            : "missing closing quote";
        cases.push_back({"cut in the middle of line " + std::to_string(cut + 1),
                         [cut](auto& l) {
                             l.resize(cut + 1);
                             // Keeps the first half of the last line left. The header's 18
                             // characters become the 9 of "Kestrix s".
                             l.back().resize(l.back().size() / 2);
                             return static_cast<int>(cut) + 1;
                         },
                         what, true});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        auto damaged = lines;
        const int line = c.Damage(damaged);
        std::string bytes = Joined(damaged);
        // Takes off the LF that Joined put after the last line, so that the file really ends
        // inside it.
        if (c.CutShort) bytes.pop_back();
        WriteFileBytes(SettingsFile(), bytes, 0600);
        ExpectStartupEndsWith(Corrupt(line, c.What));
        EXPECT_EQ(SettingsBytes(), bytes);
    }
}

TEST_F(FaultStoreTest, AFolderInPlaceOfTheFileEndsTheStartUp) {
    ASSERT_EQ(::unlink(SettingsFile().c_str()), 0);
    ASSERT_EQ(::mkdir(SettingsFile().c_str(), 0700), 0);
    // The file inside would show in the snapshot if the program emptied or replaced the folder to
    // make room for its settings.
    WriteFileBytes(SettingsFile() + "/mine", "the user's own file");
    ExpectStartupEndsWith(Corrupt(1, "cannot be read: not a regular file"));
}

TEST_F(FaultStoreTest, ASettingsFileLinkedToAFileNotMadeYetStaysALink) {
    MakeFolder("dotfiles");
    ASSERT_EQ(::unlink(SettingsFile().c_str()), 0);
    // A relative link is resolved from the folder that holds it, so this path leads from the
    // settings folder two levels up to the test's root.
    ASSERT_EQ(::symlink("../../dotfiles/settings.reg", SettingsFile().c_str()), 0);
    const Snapshot before = TakeSnapshot();
    const Outcome outcome = Run([&](Findings& findings) {
        StorePath(game_);
        ExitProgram(findings);
    });
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{FirstRunBox()});  // a store not made yet is a first run
    // The new file appears at the link's target and the link itself is not listed, so the save
    // went through it.
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{"dotfiles/settings.reg"});
    EXPECT_EQ(Stored(Value::Quakelocation), game_);
}

TEST_F(FaultStoreTest, AValueLineLongerThanAMegabyteIsKeptWhole) {
    const std::string location = game_ + "/" + std::string(1200 * 1024, 'L');
    auto lines = LinesOf(SettingsBytes());
    // The location is put between quotes as it is, which holds as long as the path has no
    // character that the format escapes. The index needs the line to exist, as LineOfValue returns
    // 0 otherwise.
    lines[static_cast<std::size_t>(LineOfValue(lines, Value::Quakelocation) - 1)] =
        "\"Quakelocation\"=\"" + location + "\"";
    // Ends with an 8-bit byte, a backslash and a quote, so both the length and the escaping must
    // survive the rewrite. The two long texts add up to some 2.8 million bytes, which stays below
    // the reader's limit of 4,194,304.
    const std::string notes = std::string(1536 * 1024, 'n') + "\xe9\\\"";
    lines.push_back("\"Notes\"=" + os::QuoteSettingsText(notes));
    WriteFileBytes(SettingsFile(), Joined(lines), 0600);

    const Outcome outcome = Run([&](Findings& findings) {
        // Compared to a bool first, so that a failure does not print more than a megabyte.
        findings.Check("location field holds the long location", Settings->Quake2location->Text() == location, true);
        // Makes the program write the file, so the checks after the run see the long lines as
        // saved and not merely as left alone.
        PressGameplayOk();
        ExitProgram(findings);
    });
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{});
    EXPECT_EQ(Stored(Value::Quakelocation), location);
    EXPECT_EQ(Stored("Notes"), notes);
    EXPECT_EQ(Stored(Value::Nohealth), "1");
}

TEST_F(FaultStoreTest, ALockHeldByAnotherCopyEndsTheStartUpOrFailsTheHandlerThatWrites) {
    UseConfigFolder(Dir() + "/config", std::chrono::milliseconds(300));
    {
        LockHolder other(SettingsFile() + ".lock");
        // Without the lock in other hands the start-up would go through, and the check below would
        // fail for the wrong reason.
        ASSERT_TRUE(other.Held());
        ExpectStartupEndsWith(ErrorBox("Settings file " + SettingsFile() + " is in use by another program"));
    }

    // Held while the user presses OK: the dialog stays open, and OK works once it is let go.
    const Snapshot before = TakeSnapshot();
    const Outcome outcome = Run([&](Findings& findings) {
        {
            LockHolder other(SettingsFile() + ".lock");
            findings.Check("lock held", other.Held(), true);
            PressGameplayOk();
            findings.Check("dialog open after the failed OK", Gameplaysettings->Visible(), true);
            // The snapshot dates from before the start, so this also shows that the start-up's
            // reset changed nothing.
            findings.Check("changed", Printed(ChangedSince(before)), Printed({}));
        }
        // The lock was let go at the end of the block above, and the dialog is still open, so its
        // button is clicked again directly.
        Gameplaysettings->OKbutton->UserClick();
        findings.Check("dialog closed by OK", Gameplaysettings->Visible(), false);
        ExitProgram(findings);
    });
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{ErrorBox("Settings file " + SettingsFile() + " is in use by another program")});
    EXPECT_EQ(Stored(Value::Nohealth), "1");
}

TEST_F(FaultStoreTest, AFileDamagedWhileTheProgramRunsFailsTheWriteUntilItIsMended) {
    const std::string good = SettingsBytes();
    const std::string damaged = good + "garbage\n";
    const Outcome outcome = Run([&](Findings& findings) {
        // The damage waits until the program is up, since a start on this file would end at once.
        WriteFileBytes(SettingsFile(), damaged, 0600);
        PressGameplayOk();
        findings.Check("dialog open", Gameplaysettings->Visible(), true);
        findings.Check("damaged file kept", SettingsBytes() == damaged, true);
        // OK works again without a restart, so the program has to look at the file anew for each
        // write.
        WriteFileBytes(SettingsFile(), good, 0600);
        Gameplaysettings->OKbutton->UserClick();
        findings.Check("dialog closed", Gameplaysettings->Visible(), false);
        ExitProgram(findings);
    });
    EXPECT_EQ(outcome.Findings, "");
    EXPECT_EQ(outcome.Shown, Boxes{Corrupt(28, "expected a value line starting with a quoted name")});
    EXPECT_EQ(Stored(Value::Nohealth), "1");
    EXPECT_EQ(Stored(Value::Quakelocation), game_);
}

struct ReadOnlyCase {
    const char* Label;
    mode_t FileMode;
    mode_t FolderMode;
    bool ResetMustWrite;  // the last run changed the gameplay values
    Boxes Shown;
};

TEST_F(FaultStoreTest, AReadOnlyFolderOrFileIsNeverWrittenAndEachRefusedWriteIsShown) {
    const std::string storeFolder = SettingsFolder();
    // Where the reset finds its values the program starts, and the location typed later is
    // refused; where it must write, the start-up ends at Nohealth. The read-only file lies in a
    // writable folder, where renaming a new file over it would be allowed, and yet the refusal is
    // expected.
    const ReadOnlyCase cases[] = {
        {"read-only folder, the reset finds its values",
         0600,
         0500,
         false,
         {ErrorBox("Failed to set data for 'Quakelocation'")}},
        {"read-only folder, the reset must write", 0600, 0500, true, {ErrorBox("Failed to set data for 'Nohealth'")}},
        {"read-only file, the reset finds its values",
         0400,
         0700,
         false,
         {ErrorBox("Failed to set data for 'Quakelocation'")}},
        {"read-only file, the reset must write", 0400, 0700, true, {ErrorBox("Failed to set data for 'Nohealth'")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        ::chmod(storeFolder.c_str(), 0700);
        ::chmod(SettingsFile().c_str(), 0600);
        // Needs the modes just restored, because the row before left the file or its folder
        // read-only.
        StoreLocationByProgram(game_);
        if (c.ResetMustWrite) LeaveGameplayChanged();
        // Comes after the writes above, which this process makes itself, and before the modes are
        // narrowed for the run.
        GiveToUnprivileged(Dir() + "/config");
        ::chmod(SettingsFile().c_str(), c.FileMode);
        ::chmod(storeFolder.c_str(), c.FolderMode);

        const Snapshot before = TakeSnapshot();
        const Outcome outcome = Run(
            [](Findings& findings) {
                StorePath("/somewhere/else");
                ExitProgram(findings);
            },
            RunAs::Unprivileged);
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Status, 0);
        // A refused reset ends the start-up before the session, so the StorePath above is then not
        // reached and its box is missing from Shown.
        EXPECT_EQ(outcome.SessionRan, !c.ResetMustWrite);
        EXPECT_EQ(outcome.Findings, "");
        EXPECT_EQ(outcome.Shown, c.Shown);
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    }
}

TEST_F(FaultStoreTest, AFullDiskFailsTheResetOrTheGameplayOkAndKeepsTheFile) {
    FullDisk disk(PathOf("disk"));
    // Moves the settings to the small disk. The location from SetUp lies in the former folder, so
    // it is stored once more.
    UseConfigFolder(MakeFolder("disk/config"));
    StoreLocationByProgram(game_);
    IgnoreInSnapshots(std::string("disk/") + FullDisk::kFiller);

    // At the start-up reset: the program ends after the box.
    LeaveGameplayChanged();
    Snapshot before = TakeSnapshot();
    // The disk has to be full before the start-up reset, which runs ahead of the session, so it is
    // filled by the third argument and not in the body.
    Outcome outcome = Run([](Findings&) {}, RunAs::Child, [&] { disk.Fill(); });
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_FALSE(outcome.SessionRan);
    EXPECT_EQ(outcome.Shown, Boxes{ErrorBox("Failed to set data for 'Nohealth'")});
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{}) << disk.How();
    ::unlink(PathOf(std::string("disk/") + FullDisk::kFiller).c_str());

    // At the gameplay OK: the dialog stays open and the program carries on. The reset of
    // this start-up writes, so the files are compared from the moment the disk is full.
    outcome = Run(
        [&](Findings& findings) {
            disk.Fill();
            const Snapshot full = TakeSnapshot();
            PressGameplayOk();
            findings.Check("dialog open", Gameplaysettings->Visible(), true);
            findings.Check("changed", Printed(ChangedSince(full)), Printed({}));
            ExitProgram(findings);
        },
        RunAs::Child);
    ASSERT_TRUE(outcome.Ran) << outcome.Why;
    EXPECT_EQ(outcome.Findings, "") << disk.How();
    EXPECT_EQ(outcome.Shown, Boxes{ErrorBox("Failed to set data for 'Nohealth'")});
    EXPECT_EQ(Stored(Value::Quakelocation), game_);
}

// A file mended by hand up to the reader's limit, its gameplay values gone: the reset would
// write a file larger than the next start could read, so it writes nothing, at every start.
TEST_F(FaultStoreTest, AHandMendedFileAtTheLimitIsNeverGrownPastIt) {
    auto lines = LinesOf(SettingsBytes());
    // With the Nohealth line gone the reset has something to write, and any such line is longer
    // than the one byte left below the limit.
    lines.erase(lines.begin() + (LineOfValue(lines, Value::Nohealth) - 1));
    const std::string rest = Joined(lines);
    constexpr std::size_t kLimit = std::size_t{4} << 20;
    // The 2 stands for the semicolon and the LF. If rest had 1,000 bytes, 4,193,301 letters would
    // follow, and 1,000 + 1 + 4,193,301 + 1 makes 4,194,303, one below the limit.
    lines.push_back(";" + std::string(kLimit - 1 - rest.size() - 2, 'c'));  // ";", the text, its LF
    const std::string mended = Joined(lines);
    ASSERT_EQ(mended.size(), kLimit - 1);
    WriteFileBytes(SettingsFile(), mended, 0600);
    // The second start shows that the first left the file readable and did not fill in the value
    // after all.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ExpectStartupEndsWith(ErrorBox("Failed to set data for 'Nohealth'"));
        EXPECT_EQ(SettingsBytes(), mended);
    }
}

// A lock that is a link, dangling or to another file: nothing is made or changed there, and
// without the lock nothing is written.
TEST_F(FaultStoreTest, ALockThatIsALinkIsNeverFollowed) {
    MakeFolder("other");
    WriteFileBytes(PathOf("other/file"), "another file\n", 0600);
    // The first target does not exist and the second does, so both making a file through the link
    // and changing one would be noticed.
    for (const char* target : {"other/newfile", "other/file"}) {
        SCOPED_TRACE(target);
        ::unlink((SettingsFile() + ".lock").c_str());
        ASSERT_EQ(::symlink(PathOf(target).c_str(), (SettingsFile() + ".lock").c_str()), 0);
        const Snapshot before = TakeSnapshot();
        const Outcome outcome = Run([](Findings& findings) {
            StorePath("/somewhere/else");
            ExitProgram(findings);
        });
        ASSERT_TRUE(outcome.Ran) << outcome.Why;
        EXPECT_EQ(outcome.Findings, "");
        // The one box comes from StorePath. The start-up shows none, as its reset finds its values
        // and has nothing to write.
        EXPECT_EQ(outcome.Shown, Boxes{ErrorBox("Failed to set data for 'Quakelocation'")});
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(PathOf("other/newfile")));
    }
}

}  // namespace
}  // namespace kestrix::fault
