// The whole-file rules as one table that every OS backend's suite runs: a kind of file planted at the name, met by each use.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace kestrix::test {

// What only some systems can make; the rows that need what a system lacks are skipped there.
struct FilesBackend {
    std::string Name;
    std::function<bool(const std::string& name)> MakeFifo;  // null: no FIFOs
    std::string Device;                                     // a device to link to; empty: none
    bool ReadOnlyFolders = false;                           // whether a folder's mode keeps files out
    // Makes a symbolic link (a reparse point) at name to target; null: std::filesystem's.
    std::function<bool(const std::string& target, const std::string& name, bool toFolder)> MakeLink;
};

// What is planted at "x.cfg" (beside it, "t.cfg" is a link's or hard link's other end).
enum class Planted {
    Missing, Regular, ReadOnly, InReadOnlyFolder, LinkToRegular, LinkToReadOnly, DanglingLink, LinkToFolder,
    LinkToFifo, LinkToDevice, LinkLoop, HardLink, Fifo, Folder, HugeSparse,
};

// A row: what reading "x.cfg" as the memo does ("'bytes'" or the failure), and for each way of
// replacing it the failure ("" for none) and how "x.cfg" and "t.cfg" look afterwards.
struct FilesRow {
    const char* Label;
    Planted What;
    const char* Read;
    const char* Through;  // a link written through, as the roster and the store are
    const char* AfterThrough;
    const char* Replaced;  // a link replaced, as the launch script is
    const char* AfterReplaced;
};

inline std::ostream& operator<<(std::ostream& out, const FilesBackend& b) { return out << b.Name; }
inline std::ostream& operator<<(std::ostream& out, const FilesRow& r) { return out << r.Label; }

class FilesContractTest : public testing::TestWithParam<std::tuple<FilesBackend, FilesRow>> {};

inline std::string FilesContractName(const testing::TestParamInfo<std::tuple<FilesBackend, FilesRow>>& info) {
    return std::get<0>(info.param).Name + "_" + std::get<1>(info.param).Label;
}

// Every row, for a backend's INSTANTIATE_TEST_SUITE_P.
const std::vector<FilesRow>& FilesRows();

// The rules that hold between two moments: what a replace expects to find, and which names
// beside the target are the program's own leftovers. Instantiated with the backend alone.
class FilesMomentsTest : public testing::TestWithParam<FilesBackend> {};

}  // namespace kestrix::test
