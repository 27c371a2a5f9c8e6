// The memo's bytes and its shown lines, each kept with a gap where the last edit was.
#include "forms/MemoStore.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace forms {

namespace {

// The room a store keeps free after it grows: a sixteenth of what it holds, so that growing
// costs a copy of the whole only after that much more has come in.
std::size_t Spare(std::size_t held) { return std::max<std::size_t>(256, held / 16); }

// Makes the gap from start to end of a store at least room items wide.
template <class T>
void Reserve(std::vector<T>& store, std::size_t start, std::size_t& end, std::size_t room) {
    if (end - start >= room) return;
    const std::size_t held = store.size() - (end - start), gap = room + Spare(held + room);
    std::vector<T> grown(held + gap);
    std::copy(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(start), grown.begin());
    std::copy(store.begin() + static_cast<std::ptrdiff_t>(end), store.end(),
              grown.begin() + static_cast<std::ptrdiff_t>(start + gap));
    store = std::move(grown);
    end = start + gap;
}

}  // namespace

void GapBuffer::Assign(std::string_view text) {
    bytes_ = std::vector<char>(text.size() + Spare(text.size()));
    std::copy(text.begin(), text.end(), bytes_.begin());
    gapStart_ = text.size();
    gapEnd_ = bytes_.size();
}

void GapBuffer::CopyTo(std::size_t from, std::size_t to, char* out) const {
    const char* bytes = bytes_.data();
    if (from < gapStart_) {
        const std::size_t before = std::min(to, gapStart_);
        out = std::copy(bytes + from, bytes + before, out);
        from = before;
    }
    if (from < to) std::copy(bytes + from + Gap(), bytes + to + Gap(), out);
}

std::string GapBuffer::Copy(std::size_t from, std::size_t to) const {
    std::string out(to - from, '\0');
    CopyTo(from, to, out.data());
    return out;
}

bool GapBuffer::Equals(std::string_view text) const {
    if (text.size() != Size()) return false;
    const std::size_t before = std::min(gapStart_, text.size());
    return text.compare(0, before, bytes_.data(), before) == 0 &&
           text.compare(before, text.size() - before, bytes_.data() + gapEnd_, text.size() - before) == 0;
}

std::size_t GapBuffer::FindBreak(std::size_t from) const {
    const std::size_t size = Size();
    while (from + 1 < size) {
        // The bytes from there that lie together, searched at once.
        const bool before = from < gapStart_;
        const char* piece = bytes_.data() + from + (before ? 0 : Gap());
        const std::size_t length = (before ? gapStart_ : size) - from;
        const void* cr = std::memchr(piece, '\r', length);
        if (cr == nullptr) {
            from += length;
            continue;
        }
        const std::size_t at = from + static_cast<std::size_t>(static_cast<const char*>(cr) - piece);
        if (at + 1 < size && (*this)[at + 1] == '\n') return at;
        from = at + 1;
    }
    return npos;
}

void GapBuffer::MoveGap(std::size_t pos) {
    char* bytes = bytes_.data();
    if (pos < gapStart_) {
        std::memmove(bytes + pos + Gap(), bytes + pos, gapStart_ - pos);
    } else if (pos > gapStart_) {
        std::memmove(bytes + gapStart_, bytes + gapEnd_, pos - gapStart_);
    }
    gapEnd_ = pos + Gap();
    gapStart_ = pos;
}

void GapBuffer::Replace(std::size_t from, std::size_t to, std::string_view with) {
    // The gap goes to the nearest point of the replaced bytes, then takes them in.
    const std::size_t at = std::clamp(gapStart_, from, to);
    MoveGap(at);
    gapStart_ = from;
    gapEnd_ += to - at;
    Reserve(bytes_, gapStart_, gapEnd_, with.size());
    std::copy(with.begin(), with.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += with.size();
}

void LineTable::Assign(std::vector<MemoLine> lines, std::size_t textSize) {
    lines_ = std::move(lines);
    gapStart_ = lines_.size();
    lines_.resize(lines_.size() + Spare(lines_.size()));
    gapEnd_ = lines_.size();
    textSize_ = textSize;
}

std::size_t LineTable::LineOf(std::size_t offset) const {
    offset = std::min(offset, textSize_);
    if (gapEnd_ < lines_.size() && textSize_ - lines_[gapEnd_].Start <= offset) {
        // After the gap the distances from the end fall as the offsets rise.
        const auto after = std::partition_point(lines_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), lines_.end(),
                                                [&](const MemoLine& line) { return textSize_ - line.Start <= offset; });
        return static_cast<std::size_t>(after - lines_.begin()) - (gapEnd_ - gapStart_) - 1;
    }
    const auto after = std::partition_point(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
                                            [&](const MemoLine& line) { return line.Start <= offset; });
    return static_cast<std::size_t>(after - lines_.begin()) - 1;
}

// A line that crosses the gap turns from an offset into a distance from the end, or back.
void LineTable::MoveGap(std::size_t k) {
    const auto flip = [this](const MemoLine& line) { return MemoLine{textSize_ - line.Start, textSize_ - line.End}; };
    const std::size_t gap = gapEnd_ - gapStart_;
    if (k < gapStart_) {
        for (std::size_t at = gapStart_; at-- > k;) lines_[at + gap] = flip(lines_[at]);
    } else {
        for (std::size_t at = gapStart_; at < k; ++at) lines_[at] = flip(lines_[at + gap]);
    }
    gapStart_ = k;
    gapEnd_ = k + gap;
}

void LineTable::Replace(std::size_t first, std::size_t last, const std::vector<MemoLine>& lines, std::size_t textSize) {
    MoveGap(first);
    gapEnd_ += last - first;
    Reserve(lines_, gapStart_, gapEnd_, lines.size());
    std::copy(lines.begin(), lines.end(), lines_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += lines.size();
    textSize_ = textSize;
}

}  // namespace forms
