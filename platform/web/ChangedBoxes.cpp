#include "platform/web/ChangedBoxes.h"

#include <algorithm>
#include <cstring>

namespace yr::web {
namespace {

// Frames are compared four pixels at a time, as one 64-bit word: the rows that did not change,
// nearly all of them, cost a quarter of the steps, and the loop that finds a changed row has no
// branch in it, so the compiler takes two words a step with the WebAssembly build's vectors.
constexpr std::int32_t kWordPixels = sizeof(std::uint64_t) / sizeof(std::uint16_t);

std::uint64_t Word(const std::uint16_t* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

bool RowsDiffer(const std::uint16_t* now, const std::uint16_t* was, std::int32_t width) {
    std::uint64_t differ = 0;
    std::int32_t x = 0;
    for (; x + kWordPixels <= width; x += kWordPixels) differ |= Word(now + x) ^ Word(was + x);
    for (; x < width; ++x) differ |= static_cast<std::uint64_t>(now[x] ^ was[x]);
    return differ != 0;
}

// The first column that differs, in rows that differ somewhere.
std::int32_t FirstDiffering(const std::uint16_t* now, const std::uint16_t* was, std::int32_t width) {
    std::int32_t x = 0;
    while (x + kWordPixels <= width && Word(now + x) == Word(was + x)) x += kWordPixels;
    while (now[x] == was[x]) ++x;
    return x;
}

// One past the last column that differs, in rows that differ somewhere.
std::int32_t EndOfDiffering(const std::uint16_t* now, const std::uint16_t* was, std::int32_t width) {
    std::int32_t x = width;
    while (x >= kWordPixels && Word(now + x - kWordPixels) == Word(was + x - kWordPixels)) x -= kWordPixels;
    while (now[x - 1] == was[x - 1]) --x;
    return x;
}

} // namespace

const std::vector<TBox>& TChangedBoxes::Take(const TSurface& frame) {
    boxes_.clear();
    if (frame.Width() != width_ || frame.Height() != height_) {
        width_ = frame.Width();
        height_ = frame.Height();
        last_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        valid_ = false;
    }
    std::int32_t right = 0; // of the box being built, outside it
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint16_t* now = frame.Row(y);
        std::uint16_t* was = last_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::int32_t first = 0;
        std::int32_t last = width_;
        if (valid_) {
            if (!RowsDiffer(now, was, width_)) continue;
            first = FirstDiffering(now, was, width_);
            last = EndOfDiffering(now, was, width_);
        }
        // Only what differs is kept: the rest of the row is the same already. (A long copy would
        // also leave WebAssembly for the page's script, once a row.)
        std::copy(now + first, now + last, was + first);
        if (!boxes_.empty() && y - (boxes_.back().Top + boxes_.back().Height) < kJoinGap) {
            TBox& box = boxes_.back();
            box.Height = y + 1 - box.Top;
            right = std::max(right, last);
            box.Left = std::min(box.Left, first);
            box.Width = right - box.Left;
        } else {
            right = last;
            boxes_.push_back(TBox{first, y, last - first, 1});
        }
    }
    valid_ = true;
    return boxes_;
}

} // namespace yr::web
