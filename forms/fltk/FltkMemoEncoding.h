// How a memo's bytes are shown in FLTK's UTF-8 text widget, and how an edit is turned back into bytes.
#pragma once

#include <string>

namespace forms::fltk {

// The text the widget shows for a memo's bytes: each CR LF is one line break; with utf8 the
// bytes are shown as they are, otherwise each byte 0x80..0xFF is one Windows-1252 character
// (its five unassigned bytes as the C1 control characters of the same number).
std::string ShownText(const std::string& bytes, bool utf8);

struct MemoBytes {
    std::string Bytes;
    // The first character (as UTF-8) that the 8-bit encoding cannot hold, or empty; such a
    // character is kept as "?" in Bytes.
    std::string Unencodable;
};

// The bytes of what the widget shows, the inverse of ShownText: each line break becomes CR LF.
MemoBytes BytesOfShown(const std::string& shown, bool utf8);

// Whether BytesOfShown(ShownText(bytes)) gives the bytes back: unless they hold a zero byte
// (the widget's text ends there) or a line feed with no CR before it (it comes back as CR LF).
bool ComesBackExactly(const std::string& bytes);

}  // namespace forms::fltk
