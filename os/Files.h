// Folders and whole files by bare name: the current folder, reading, writing, listing.
#pragma once

#include <string>
#include <vector>

namespace platform {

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

// The whole file by bare name from the current folder; Failure("Cannot open file %s").
std::string ReadWholeFile(const std::string& name);
// Creates or truncates the file and writes the bytes; Failure("Cannot create file %s")
// when it cannot be created, Failure("Stream write error") when the write fails part-way.
void WriteWholeFile(const std::string& name, const std::string& bytes);
// Replaces the file so that a failure at any step leaves the old one whole: checks that
// the file (or, when missing, its folder) can be written ("Cannot create file %s"), writes
// a temporary file beside it (beside a symbolic link's target) with the old file's
// permissions, flushes it and moves it into place ("Stream write error" on failure, the
// temporary file removed).
void ReplaceWholeFile(const std::string& name, const std::string& bytes);

// Makes the folder current (throwing Failure with the folder-change message) and lists its
// plain, non-hidden, non-system files whose names end in the extension (".bsp") in any
// letter case, sorted without regard to case, names as stored on disk.
std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& extension);

// The listing's name rules, one for every backend: whether a name ends in the extension in
// any letter case, and the listing's order (without regard to case; names that differ only in
// case in byte order).
bool EndsWithAnyCase(const std::string& name, const std::string& ending);
void SortWithoutRegardToCase(std::vector<std::string>& names);

}  // namespace platform
