// How a memo's bytes are shown in FLTK's UTF-8 text widget, and how an edit is turned back into bytes.
#pragma once

#include <cstddef>
#include <string>

namespace forms::fltk {

// The text the widget shows for a memo's bytes: each CR LF is one line break; with utf8 the
// bytes are shown as they are, otherwise each byte 0x80..0xFF is one Windows-1252 character
// (its five unassigned bytes as the C1 control characters of the same number). The widget's
// text ends at a zero byte.
std::string ShownText(const std::string& bytes, bool utf8);

// The same in two steps, so that a large text is written once, straight into the widget's
// storage: MeasureShown, then WriteShown into Length bytes.
struct ShownSize {
    std::size_t Length = 0;
    // Whether BytesOfShown gives the bytes back: unless they hold a zero byte (the widget's
    // text ends there) or a line feed with no CR before it (it comes back as CR LF).
    bool ComesBack = true;
};
ShownSize MeasureShown(const std::string& bytes, bool utf8);
void WriteShown(const std::string& bytes, bool utf8, char* shown);

struct MemoBytes {
    std::string Bytes;
    // The first character (as UTF-8) that the 8-bit encoding cannot hold, or empty; such a
    // character is kept as "?" in Bytes.
    std::string Unencodable;
};

// The bytes of what the widget shows, the inverse of ShownText: each line break becomes CR LF.
MemoBytes BytesOfShown(const std::string& shown, bool utf8);

}  // namespace forms::fltk
