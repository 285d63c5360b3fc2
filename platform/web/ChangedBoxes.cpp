#include "platform/web/ChangedBoxes.h"

#include <algorithm>
#include <cstring>

namespace yr::web {

const std::vector<TBox>& TChangedBoxes::Take(const TSurface& frame) {
    boxes_.clear();
    if (frame.Width() != width_ || frame.Height() != height_) {
        width_ = frame.Width();
        height_ = frame.Height();
        last_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        valid_ = false;
    }
    const auto rowBytes = static_cast<std::size_t>(width_) * sizeof(std::uint16_t);
    std::int32_t right = 0; // of the box being built, outside it
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint16_t* now = frame.Row(y);
        std::uint16_t* was = last_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::int32_t first = 0;
        std::int32_t last = width_;
        if (valid_) {
            if (std::memcmp(now, was, rowBytes) == 0) continue;
            while (now[first] == was[first]) ++first;
            while (now[last - 1] == was[last - 1]) --last;
        }
        std::memcpy(was, now, rowBytes);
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
