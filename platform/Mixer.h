#pragma once
// The game's own mixer: a handful of voices playing the sounds of a bank over the looping tune,
// summed in integers, so the same starts at the same samples give the same output on every
// machine and every run. The outputs drive it: a file mixes one tick at a time, an audio device
// pulls from it on its own thread under the device's lock. It never allocates while mixing.
#include "platform/Sound.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace yr {

inline constexpr std::size_t kMixerVoices = 8;
// Below this level the sum passes untouched; above it the limiter bends it smoothly towards
// full scale, so no number of loud voices can wrap around or clip hard.
inline constexpr std::int32_t kLimiterKnee = 24576;

// The gain of a volume percentage as a fraction of 65536. The square follows loudness better
// than a straight line: half way on the slider sounds about half as loud.
[[nodiscard]] constexpr std::int32_t VolumeGain(std::int32_t percent) {
    const std::int32_t p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    return p * p * 65536 / 10000;
}

// The limiter's curve for one summed sample: the identity up to kLimiterKnee, then a bend that
// approaches but never reaches full scale. Odd, so both halves of a wave bend alike.
[[nodiscard]] std::int16_t Limit(std::int64_t sum);

class TMixer {
public:
    // The bank must outlive the mixer; it is only read.
    explicit TMixer(const TSoundBank& bank) : bank_(bank) {}

    // Starts `sound` at the next sample mixed. With every voice busy the voice started longest
    // ago gives way. A sound with no samples starts nothing.
    void Start(TSound sound);
    // Volumes and mute take effect from the next sample, for voices already playing too. The
    // tune starts from its beginning when it is switched on.
    void Apply(const TSoundSettings& settings);
    // Writes the next out.size() samples. Muted, the voices run on in silence, so unmuting
    // does not bring back a sound that should be over.
    void Mix(std::span<std::int16_t> out);

    // The voices playing now.
    [[nodiscard]] std::size_t Playing() const;

private:
    struct TVoice {
        const TSamples* Samples = nullptr; // none: the voice is free
        std::size_t Position = 0;
        std::uint64_t Order = 0; // when it started, counted in starts
    };

    const TSoundBank& bank_;
    std::array<TVoice, kMixerVoices> voices_{};
    std::uint64_t starts_ = 0;
    std::int32_t effectGain_ = VolumeGain(100);
    std::int32_t tuneGain_ = 0; // the tune's own volume times the master volume; 0: off
    bool muted_ = false;
    bool tuneOn_ = false;
    std::size_t tunePosition_ = 0;
};

} // namespace yr
