#pragma once
// The page's canvas keeps the last picture put on it, so a frame needs to put only what changed:
// a few ghosts, the runner, the crosshair and now and then the score move in a tick, the maze
// does not. The frame is compared with the one before, row by row, and what differs is handed
// over as boxes: bands of changed rows (those closer than a few rows joined), each as wide as
// the changed columns in it. The browser then copies, and composites, a fraction of the picture.
#include "platform/Surface.h"

#include <cstdint>
#include <vector>

namespace yr::web {

struct TBox {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TBox&, const TBox&) = default;
};

class TChangedBoxes {
public:
    // Rows closer than this are put as one box: each box is a call into the browser of its own.
    static constexpr std::int32_t kJoinGap = 8;

    // The next frame is taken as wholly new (the canvas was resized or lost what it showed).
    void Forget() { valid_ = false; }

    // Compares `frame` with the frame last taken, keeps it, and gives the boxes that differ,
    // top to bottom: the whole picture after Forget or a change of size, none for the same frame.
    const std::vector<TBox>& Take(const TSurface& frame);

private:
    std::vector<std::uint16_t> last_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool valid_ = false;
    std::vector<TBox> boxes_;
};

} // namespace yr::web
