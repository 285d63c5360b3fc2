#pragma once
// What the window shows is kept as the game's own 16-bit rows, so a frame can be handed to the
// display as only the bands of rows that differ from the one before: a few ghosts and a score
// move in a frame, the maze does not, and the display server then copies a fraction of the
// picture. Knows nothing of SDL; the display writes and hands over the rows it is told of.
#include "platform/Surface.h"

#include <cstdint>
#include <vector>

namespace yr::sdl {

struct TRowBand {
    std::int32_t Top = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TRowBand&, const TRowBand&) = default;
};

class ChangedRows {
public:
    // Bands closer than this many rows are handed over as one: each band is a request of its own.
    static constexpr std::int32_t kJoinGap = 8;

    // The next frame is taken as wholly new (the window lost its picture, or another path drew).
    void Forget() { valid_ = false; }

    // Compares `frame` with the frame last taken, keeps it, and gives the bands of rows that
    // differ, every row after Forget or a change of size. `rowChanged(y)` is called for each
    // changed row, top to bottom.
    template <typename RowChanged>
    const std::vector<TRowBand>& Take(const TSurface& frame, RowChanged rowChanged) {
        bands_.clear();
        Resize(frame.Width(), frame.Height());
        for (std::int32_t y = 0; y < height_; ++y) {
            if (!TakeRow(frame, y)) continue;
            rowChanged(y);
            AddRow(y);
        }
        valid_ = true;
        return bands_;
    }

private:
    void Resize(std::int32_t width, std::int32_t height);
    // True when row y of `frame` differs from the row kept (or nothing is kept); keeps it.
    bool TakeRow(const TSurface& frame, std::int32_t y);
    void AddRow(std::int32_t y);

    std::vector<std::uint16_t> rows_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool valid_ = false;
    std::vector<TRowBand> bands_;
};

} // namespace yr::sdl
