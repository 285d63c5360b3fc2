/*
 * Grows the recording by one tick first, then mixes into the new tail.
 */
#include "platform/SoundRecording.h"

#include <span>

namespace yr {

void TSoundRecording::TickPassed() {
    const std::size_t start = samples_.size();
    samples_.resize(start + kSamplesPerTick);
    mixer_.Mix(std::span<std::int16_t>(samples_).subspan(start));
}

} // namespace yr
