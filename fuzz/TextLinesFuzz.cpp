// Fuzz target: any bytes through the text line loader's rules, checked against simple models of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/TextLines.h"

namespace {

// Aborting rather than returning an error is what makes the fuzzer count the input as a crash and
// keep it.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "text lines: %s\n", what);
    std::abort();
}

// The text up to its first zero byte, each break (CR LF, lone CR, lone LF) written as CR LF.
std::string ModelLines(const std::string& bytes) {
    // Without a zero byte, find gives npos and substr keeps the whole input.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t brk = text.find_first_of("\r\n", at);
        if (brk == std::string::npos) break;
        out.append(text, at, brk - at);
        out += "\r\n";
        // A CR LF pair is stepped over as one break, otherwise its LF would count as a second. For
        // "a\r\r\nb" the CR at 1 steps by 1 and the pair at 2 by 2, giving "a\r\n\r\nb". A CR at
        // the very end compares as one character, so it counts as lone.
        at = brk + (text.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
    }
    out.append(text, at, std::string::npos);
    return out;
}

// Well-formed UTF-8 as the Unicode standard tabulates it: each lead byte with the ranges its
// continuation bytes may take.
bool ModelUtf8(const std::string& bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // A position past the end counts as out of range, so a sequence cut short by the end of the
    // input is ill-formed.
    auto in = [&](std::size_t at, unsigned lo, unsigned hi) {
        if (at >= n) return false;
        const auto b = static_cast<unsigned char>(bytes[at]);
        return b >= lo && b <= hi;
    };
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only the second byte's range ever narrows: E0 and F0 raise lo to shut out overlong
        // forms, ED lowers hi to shut out surrogates, and F4 lowers it to stop at U+10FFFF. So ED
        // A0 80 fails, since A0 is above 9F.
        unsigned lo = 0x80, hi = 0xBF;
        std::size_t length = 0;
        if (b <= 0x7F) length = 1;
        else if (b >= 0xC2 && b <= 0xDF) length = 2;
        else if (b == 0xE0) length = 3, lo = 0xA0;
        else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) length = 3;
        else if (b == 0xED) length = 3, hi = 0x9F;
        else if (b == 0xF0) length = 4, lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3) length = 4;
        else if (b == 0xF4) length = 4, hi = 0x8F;
        else return false;
        if (length > 1 && !in(i + 1, lo, hi)) return false;
        for (std::size_t k = 2; k < length; ++k)
            if (!in(i + k, 0x80, 0xBF)) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const text::TextLines lines = text::NormaliseLineEnds(bytes);
    const std::string& text = lines.Text;

    if (lines.CutAtZeroByte != (bytes.find('\0') != std::string::npos)) Fail("CutAtZeroByte is wrong");
    if (text.find('\0') != std::string::npos) Fail("a zero byte in the text");
    // These two checks rest on the output alone, so they would still catch a lone break if the
    // model made the same mistake.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) Fail("a lone CR in the text");
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) Fail("a lone LF in the text");
    }
    if (text != ModelLines(bytes)) Fail("the text differs from the model");

    // The first result has no zero byte and only CR LF breaks, so a second pass has nothing to cut
    // or change.
    const text::TextLines again = text::NormaliseLineEnds(text);
    if (again.Text != text || again.CutAtZeroByte) Fail("normalising twice changed the text");

    // Both sides get the raw input, so bytes after a zero byte are judged too; a zero byte itself
    // is valid UTF-8.
    if (text::IsValidUtf8(bytes) != ModelUtf8(bytes)) Fail("IsValidUtf8 differs from the table of well-formed UTF-8");
    return 0;
}
