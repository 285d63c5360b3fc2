#pragma once
// A sound output that keeps the game's time instead of a device's: every tick it mixes exactly
// kSamplesPerTick samples and keeps them, so a headless run's audio is the same, sample for
// sample, whenever and wherever the run is made. The sounds a tick starts begin at the first
// sample of that tick's share.
#include "platform/Mixer.h"
#include "platform/Sound.h"

namespace yr {

class TSoundRecording final : public ISoundOutput {
public:
    // The bank must outlive the recording.
    explicit TSoundRecording(const TSoundBank& bank) : mixer_(bank) {}

    void Play(TSound sound) override { mixer_.Start(sound); }
    void Apply(const TSoundSettings& settings) override { mixer_.Apply(settings); }
    void TickPassed() override;

    // Every sample mixed so far: kSamplesPerTick for each tick passed.
    [[nodiscard]] const TSamples& Samples() const { return samples_; }

private:
    TMixer mixer_;
    TSamples samples_;
};

} // namespace yr
