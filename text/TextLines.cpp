// Line-end normalisation of loaded texts and the UTF-8 check used to choose how a text is shown.
#include "text/TextLines.h"

#include <cstdint>
#include <cstring>

namespace text {

TextLines NormaliseLineEnds(const std::string& bytes) {
    TextLines out;
    std::string::size_type end = bytes.find('\0');
    if (end != std::string::npos) {
        out.CutAtZeroByte = true;
    } else {
        end = bytes.size();
    }
    out.Text.reserve(end + end / 32);
    // Copy the runs between line ends whole; only the breaks themselves are rewritten.
    const char* at = bytes.data();
    const char* const stop = at + end;
    while (at < stop) {
        const char* brk = at;
        while (brk < stop && *brk != '\r' && *brk != '\n') ++brk;
        out.Text.append(at, brk);
        if (brk == stop) break;
        out.Text += "\r\n";
        at = brk + 1;
        if (*brk == '\r' && at < stop && *at == '\n') ++at;
    }
    return out;
}

bool IsValidUtf8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Rosters and readmes are mostly ASCII: step over it eight bytes at a time.
        std::uint64_t word = 0;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned long min = 0, value = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (p[k] & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace text
