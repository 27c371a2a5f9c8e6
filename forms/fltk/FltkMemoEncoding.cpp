// Windows-1252 to UTF-8 and back, with the memo's CR LF line breaks shown as single breaks.
#include "forms/fltk/FltkMemoEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace forms::fltk {

namespace {
// Code points of the bytes 0x80..0x9F; 0xA0..0xFF are the same numbers as code points.
constexpr std::uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes a code point of the Basic Multilingual Plane as UTF-8; returns the byte after it.
char* PutUtf8(char* out, std::uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::uint32_t CodePointOfByte(unsigned char c) { return c < 0x80 || c >= 0xA0 ? c : kHigh[c - 0x80]; }

std::size_t Utf8Length(std::uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3; }

// The bytes up to the first zero byte: the widget's text ends there.
std::size_t ShownEnd(const std::string& bytes) { return std::min(bytes.find('\0'), bytes.size()); }

// The byte that holds the code point, or -1.
int ByteOf(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) return 0x80 + i;
    }
    return -1;
}

// Length of the well-formed UTF-8 sequence at p (1 for a stray byte), and its code point.
std::size_t Decode(const std::string& s, std::size_t i, std::uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) {
        cp = c;
        return 1;
    }
    cp = c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            cp = c;
            return 1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    return n;
}
}  // namespace

ShownSize MeasureShown(const std::string& bytes, bool utf8) {
    const char* const data = bytes.data();
    const std::size_t end = ShownEnd(bytes);
    ShownSize size{end, end == bytes.size()};
    for (const char* lf = data; (lf = static_cast<const char*>(std::memchr(lf, '\n', end - (lf - data)))); ++lf) {
        if (lf > data && lf[-1] == '\r') {
            --size.Length;  // CR LF is one line break
        } else {
            size.ComesBack = false;
        }
    }
    if (!utf8) {
        for (std::size_t i = 0; i < end; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (c >= 0x80) size.Length += Utf8Length(CodePointOfByte(c)) - 1;
        }
    }
    return size;
}

void WriteShown(const std::string& bytes, bool utf8, char* shown) {
    const char* at = bytes.data();
    const char* const stop = at + ShownEnd(bytes);
    while (at < stop) {
        // UTF-8 goes as it is: the runs between CRs are copied whole.
        const char* cr = utf8 ? static_cast<const char*>(std::memchr(at, '\r', stop - at)) : nullptr;
        if (utf8) {
            const char* const runEnd = cr ? cr : stop;
            shown = std::copy(at, runEnd, shown);
            at = runEnd;
            if (!cr) break;
        }
        const auto c = static_cast<unsigned char>(*at++);
        if (c == '\r' && at < stop && *at == '\n') {
            *shown++ = '\n';
            ++at;
        } else {
            shown = PutUtf8(shown, utf8 ? c : CodePointOfByte(c));
        }
    }
}

std::string ShownText(const std::string& bytes, bool utf8) {
    std::string shown(MeasureShown(bytes, utf8).Length, '\0');
    WriteShown(bytes, utf8, shown.data());
    return shown;
}

MemoBytes BytesOfShown(const std::string& shown, bool utf8) {
    MemoBytes out;
    out.Bytes.reserve(shown.size() + shown.size() / 16);
    for (std::size_t i = 0; i < shown.size();) {
        if (shown[i] == '\n') {
            out.Bytes += "\r\n";
            ++i;
            continue;
        }
        if (utf8 || static_cast<unsigned char>(shown[i]) < 0x80) {
            out.Bytes += shown[i++];
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t n = Decode(shown, i, cp);
        const int byte = n == 1 ? static_cast<unsigned char>(shown[i]) : ByteOf(cp);
        if (byte >= 0) {
            out.Bytes += static_cast<char>(byte);
        } else {
            if (out.Unencodable.empty()) out.Unencodable = shown.substr(i, n);
            out.Bytes += '?';
        }
        i += n;
    }
    return out;
}

}  // namespace forms::fltk
