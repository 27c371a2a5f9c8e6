// Folders and whole files by bare name: the current folder, reading, writing, listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/Failure.h"

namespace os {

// "\" on Windows, "/" on POSIX: what the program appends to form "<dir>\baseq2" and the like.
const char* SubPathSeparator();

// Makes the folder the process's current folder. Returns 0, or the system error of the
// change in the Windows numbering (2 file not found, 3 path not found, 4 too many open
// files, 5 access denied, or another number).
int TrySetCurrentFolder(const std::string& path);
// The same, throwing Failure(FolderChangeMessage(code)) when the change fails.
void SetCurrentFolder(const std::string& path);
// "File not found", "Invalid filename", ..., "I/O error %d".
std::string FolderChangeMessage(int code);
// The current folder's full path.
std::string CurrentFolder();
// Whether two paths name the same folder as the system compares names, as texts: byte for
// byte on POSIX, without regard to letter case on Windows. Nothing is looked up on disk.
bool SameFolderName(const std::string& a, const std::string& b);

// ---- Whole files: the one guarded way every caller reads and writes a file ----
// Names are bare names from the current folder or paths; the caller says what it needs (its
// size limit, its messages, what a link means) and the backend applies the same rules for all.

// What a read found.
enum class ReadStatus {
    Read,        // Bytes hold the whole file
    Missing,     // nothing of that name, or a dangling link
    NotAFile,    // a FIFO, device, socket or folder, directly or through a link: never read from
    TooLarge,    // the file's size is over the limit: nothing was read
    OpenFailed,  // the open failed otherwise (no permission, a loop of links ...; Error says why)
    ReadFailed,  // a read failed after a good open (Error says why)
};

// Which file a name led to, and as it was then, taken from the open file: POSIX the device and
// inode, Windows the volume serial number and file index; Birth, where the system keeps it,
// tells a file from a later one given the same number (0: not kept). Written (the last write's
// time, in the system's own units) and Size tell the same file rewritten in place by another
// program. Two readings match only when both name one file that nobody wrote in between.
struct FileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    std::uint64_t Birth = 0;
    std::uint64_t Written = 0;
    std::uint64_t Size = 0;
    bool operator==(const FileIdentity& other) const {
        return Volume == other.Volume && Index == other.Index && Birth == other.Birth && Written == other.Written &&
               Size == other.Size;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

struct FileContents {
    ReadStatus Status = ReadStatus::OpenFailed;
    std::string Bytes;  // the whole file when Read, else empty
    int Error = 0;      // the system's error number (errno, GetLastError) for OpenFailed and ReadFailed, else 0
    FileIdentity Identity;  // the file that was read, when Read
};

// Reads the whole file. The open never blocks (a FIFO with no writer does not hang it; POSIX
// opens with O_NONBLOCK, Windows asks GetFileType for FILE_TYPE_DISK) and only a regular file
// is read. The size is taken from the open file and compared with the limit before any byte
// is read, so memory stays bounded by the limit, not by the file; a file that grows while it
// is read is cut at limit + 1 bytes and is TooLarge as well.
FileContents TryReadWholeFile(const std::string& name, std::uint64_t limit);
// The same for a caller with one message per way out: Failure(tooLarge) when TooLarge,
// Failure("Stream read error") for ReadFailed, Failure(cannotOpen) for the rest (Missing,
// NotAFile, OpenFailed).
// When identity is given it receives the file's identity.
std::string ReadWholeFile(const std::string& name, std::uint64_t limit, const std::string& cannotOpen,
                          const std::string& tooLarge, FileIdentity* identity = nullptr);

// What a replace does with a symbolic link (Windows: a reparse point) at the name.
enum class AtLink {
    WriteThrough,  // the link stays; its final target is replaced (made there when missing)
    Replace,       // the link itself is replaced by a file; its target is never touched
};

// What the name must still lead to when the replace begins; otherwise nothing is written.
enum class Expected {
    Anything,
    Absent,    // no file (nor a link) at the name: the new file never takes another's place
    SameFile,  // the file of ReplaceRule::Identity, the one read earlier, as a regular file
};

struct ReplaceRule {
    // Refused before anything is written; nothing changes. The target is not absent, a
    // regular file or (WriteThrough) a link to one or to nothing; it is read-only; or its
    // folder cannot take a new file.
    std::string CannotCreate;
    // A write, flush or the final rename failed (full disk, size limit): the old file stays
    // whole and the temporary file is removed.
    std::string WriteFailed;
    AtLink Links = AtLink::WriteThrough;
    // A file that did not exist is made private to the user (0600) rather than 0666 less the
    // umask. POSIX only; on Windows a new file takes its folder's security either way.
    bool PrivateWhenNew = false;
    Expected Expect = Expected::Anything;
    FileIdentity Identity{};  // for Expected::SameFile
    // The message of FileChanged, thrown when the name leads elsewhere than expected.
    std::string Changed{};
};

// The replace found another file (or none) where the rule expected the one read earlier;
// nothing was written. A Failure, so that a caller that does not look for it shows it.
class FileChanged : public Failure {
public:
    using Failure::Failure;
};

// ---- The program's own temporaries: one rule for every backend ----
// A replace writes "<name>.kestrix-tmp." and eight lowercase hexadecimal digits beside the
// target. Only names of exactly that form, the name compared as the system compares names,
// are ever taken for a temporary: a user's "bot.cfg.tmp.backup" is never one.
std::string TemporaryNameOf(const std::string& base, std::uint32_t tag);
bool IsTemporaryOf(const std::string& name, const std::string& base);
// A clean-up looks at this many entries of a folder at most and removes at most
// kLeftoversRemovedAtMost of them, so a folder filled with look-alikes costs a write little.
inline constexpr int kFolderEntriesLookedAtMost = 4096;
inline constexpr int kLeftoversRemovedAtMost = 16;

// Replaces the file's bytes so that a failure or a crash at any moment leaves the old file
// or the new one, never a mix:
// - Read-only means read-only for everyone: a target that is read-only is refused with
//   CannotCreate even when this process could write it (root, wine as root). POSIX: a mode
//   with no write bit at all, or one the effective user may not write (faccessat with
//   AT_EACCESS); the folder the same way. Windows: FILE_ATTRIBUTE_READONLY.
// - The target's folder is found once: POSIX opens it and does the check, the clean-up and
//   the rename relative to that descriptor, never following a link inside it again; Windows
//   renames to the target's full final path, never to a bare name against the current folder.
//   With Expect set, the name must still lead to the expected file (or to nothing), else
//   FileChanged(Changed).
// - Temporaries that a killed writer left beside the target (IsTemporaryOf) are removed
//   first, within the bounds above; one still being written by a live writer is left alone
//   (POSIX: the writer holds an flock on it from before it has a name; Windows: it is open
//   without FILE_SHARE_DELETE from its creation). Only regular files are looked at.
// - The bytes go into a new temporary file in the target's own folder (so the move stays on
//   one volume), which is flushed (fsync, FlushFileBuffers) and moved over the target
//   (Linux: made nameless with O_TMPFILE and named only when complete; rename; on Windows by
//   the temporary's own handle, as MoveFileExA with MOVEFILE_REPLACE_EXISTING does, tried
//   again for a moment while another handle holds the target open); on POSIX the folder is
//   flushed too. A hard link to the old file keeps the old bytes.
// - The new file keeps the old one's permission bits (POSIX; and its owner when root) and its
//   hidden and system attributes (Windows).
// - POSIX: SIGXFSZ is ignored from the first call on, so a file size limit fails the write
//   with WriteFailed instead of killing the process.
// Returns the new file's identity.
FileIdentity ReplaceWholeFile(const std::string& name, const std::string& bytes, const ReplaceRule& rule);

// Makes the folder current (throwing Failure with the folder-change message) and lists its
// plain, non-hidden, non-system files whose names end in the extension (".bsp") in any
// letter case, in SortWithoutRegardToCase's order, names as stored on disk.
std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& extension);
// The backend's half of it, on the folder just made current (named `folder` in messages): its
// plain, non-hidden, non-system files ending in the extension, unsorted, into names. Returns 0,
// or the folder-change code of a reading that failed.
int ListCurrentFolder(const std::string& folder, const std::string& extension, std::vector<std::string>& names);

// Whether a name ends in the extension in any ASCII letter case; one rule for every backend.
bool EndsWithAnyCase(const std::string& name, const std::string& ending);
// The listing's order, as the system's sorted list control sorts for the user's locale,
// ignoring case: POSIX by the locale's collation (wcscoll/strcoll of the case-folded names),
// Windows by CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE). Names that still compare
// equal are put in byte order, so the order never depends on the input's.
void SortWithoutRegardToCase(std::vector<std::string>& names);

}  // namespace os
