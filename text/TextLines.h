// The text line file's reading rules, and the check that tells UTF-8 text from 8-bit text.
#pragma once

#include <string>

namespace text {

struct TextLines {
    std::string Text;           // line breaks as CR LF, ended at the first zero byte
    bool CutAtZeroByte = false;  // the file held a zero byte
};

// Every lone CR and every lone LF becomes CR LF (LF CR gives two breaks); CR LF stays.
TextLines NormaliseLineEnds(const std::string& bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

}  // namespace text
