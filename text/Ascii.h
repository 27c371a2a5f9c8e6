// ASCII letter case: value names, file name endings and accelerator letters compare without it.
#pragma once

#include <string>

namespace text {

// Other bytes, those of UTF-8 and 8-bit texts included, stay as they are.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

}  // namespace text
