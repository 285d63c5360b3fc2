/*
 * Pastes eight checked frames into a 320 x 40 picture that starts as key colour, frame i at x = 40
 * * i, so frame 3 begins at 120. A wrong count or size throws and no strip is returned.
 */
#include "tools/artgen/Strip.h"

#include <stdexcept>

namespace artgen {

Image BlankFrame() {
    return Image(kFrameSize, kFrameSize, kKeyColour);
}

Image JoinStrip(std::span<const Image> frames) {
    if (frames.size() != kFramesPerStrip) {
        throw std::invalid_argument("a strip needs exactly eight frames");
    }
    Image strip(kFrameSize * kFramesPerStrip, kFrameSize, kKeyColour);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].Width() != kFrameSize || frames[i].Height() != kFrameSize) {
            throw std::invalid_argument("strip frames must be 40 x 40");
        }
        strip.Paste(frames[i], static_cast<int>(i) * kFrameSize, 0);
    }
    return strip;
}

} // namespace artgen
