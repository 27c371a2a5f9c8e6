// The whole-file calls as the program's callers make them, for tests that need a plain read or replace.
#pragma once

#include <cstdint>
#include <string>

#include "os/Failure.h"
#include "os/Files.h"

namespace kestrix::test {

// As the memo reads: "Cannot open file %s", with no limit of its own.
inline std::string ReadAsMemo(const std::string& name, std::uint64_t limit = UINT64_MAX) {
    return os::ReadWholeFile(name, limit, os::FormatMessage("Cannot open file %s", name),
                                   "Text exceeds memo capacity");
}

// As the roster (links written through) or the launch script (links replaced) is written.
inline void ReplaceAs(const std::string& name, const std::string& bytes,
                      os::AtLink links = os::AtLink::WriteThrough) {
    os::ReplaceWholeFile(name, bytes,
                               os::ReplaceRule{os::FormatMessage("Cannot create file %s", name),
                                                     "Stream write error", links});
}

}  // namespace kestrix::test
