// The memo's bytes and its shown lines, each kept with a gap where the last edit was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// The bytes shown on one line; a CR LF may follow End.
struct MemoLine {
    std::size_t Start = 0, End = 0;
};

// Bytes with a gap at the last edit: an edit costs the bytes it changes and the distance from
// the edit before, never the bytes after it, so typing in the middle of a long text costs what
// typing at its end does.
class GapBuffer {
public:
    static constexpr std::size_t npos = std::string::npos;

    void Assign(std::string_view text);
    std::size_t Size() const { return bytes_.size() - (gapEnd_ - gapStart_); }
    char operator[](std::size_t pos) const { return bytes_[pos < gapStart_ ? pos : pos + (gapEnd_ - gapStart_)]; }
    // The bytes from from to to, in one piece.
    std::string Copy(std::size_t from, std::size_t to) const;
    void CopyTo(std::size_t from, std::size_t to, char* out) const;
    bool Equals(std::string_view text) const;
    // Where the first CR LF at or after from starts, or npos.
    std::size_t FindBreak(std::size_t from) const;
    // Where the last CR LF that starts at or before at starts, or npos.
    std::size_t FindBreakBefore(std::size_t at) const;
    void Replace(std::size_t from, std::size_t to, std::string_view with);

private:
    std::size_t Gap() const { return gapEnd_ - gapStart_; }
    void MoveGap(std::size_t pos);

    std::vector<char> bytes_;
    std::size_t gapStart_ = 0, gapEnd_ = 0;
};

// The shown lines in text order, with a gap at the last edit. Lines before the gap hold their
// offsets, lines after it their distances from the text's end, so that an edit that changes the
// text's length moves none of the lines after it.
class LineTable {
public:
    // The lines of a text of textSize bytes.
    void Assign(std::vector<MemoLine> lines, std::size_t textSize);
    std::size_t Count() const { return lines_.size() - (gapEnd_ - gapStart_); }
    MemoLine operator[](std::size_t k) const {
        if (k < gapStart_) return lines_[k];
        const MemoLine& stored = lines_[k + (gapEnd_ - gapStart_)];
        return {textSize_ - stored.Start, textSize_ - stored.End};
    }
    // The last line that starts at or before offset.
    std::size_t LineOf(std::size_t offset) const;
    // Lines first to last (not included) give way to lines, after an edit that left the text
    // textSize bytes long and every line from last on unchanged but for its place.
    void Replace(std::size_t first, std::size_t last, const std::vector<MemoLine>& lines, std::size_t textSize);

private:
    void MoveGap(std::size_t k);

    std::vector<MemoLine> lines_;
    std::size_t gapStart_ = 0, gapEnd_ = 0;
    std::size_t textSize_ = 0;
};

}  // namespace forms
