/*
 * Compares each row with a kept copy, refreshes the copy where they differ, and gathers changed
 * rows, given in ascending order, into bands.
 */
#include "platform/sdl/ChangedRows.h"

#include <cstddef>
#include <cstring>

namespace yr::sdl {

void ChangedRows::Resize(std::int32_t width, std::int32_t height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    rows_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // The zeroed rows were not a frame, so a black row must still count as changed.
    valid_ = false;
}

bool ChangedRows::TakeRow(const TSurface& frame, std::int32_t y) {
    const std::size_t bytes = static_cast<std::size_t>(width_) * sizeof(std::uint16_t);
    std::uint16_t* kept = rows_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    if (valid_ && std::memcmp(kept, frame.Row(y), bytes) == 0) return false;
    std::memcpy(kept, frame.Row(y), bytes);
    return true;
}

void ChangedRows::AddRow(std::int32_t y) {
    if (!bands_.empty()) {
        TRowBand& last = bands_.back();
        // With rows 10 to 12 in the band, row 21 joins and makes Height 12; row 22 starts another.
        if (y - (last.Top + last.Height) <= kJoinGap) {
            last.Height = y - last.Top + 1;
            return;
        }
    }
    bands_.push_back({y, 1});
}

} // namespace yr::sdl
