#include "platform/Mixer.h"

#include <algorithm>

namespace yr {

std::int16_t Limit(std::int64_t sum) {
    constexpr std::int64_t knee = kLimiterKnee;
    constexpr std::int64_t room = 32767 - knee; // what is left above the knee
    const std::int64_t size = sum < 0 ? -sum : sum;
    if (size <= knee) return static_cast<std::int16_t>(sum);
    // knee + room * over / (over + room): rises with the slope of the identity at the knee and
    // stays below knee + room, however large `over` grows.
    const std::int64_t over = size - knee;
    const std::int64_t bent = knee + room * over / (over + room);
    return static_cast<std::int16_t>(sum < 0 ? -bent : bent);
}

void TMixer::Start(TSound sound) {
    const TSamples& samples = bank_.Of(sound);
    if (samples.empty()) return;
    auto voice = std::find_if(voices_.begin(), voices_.end(), [](const TVoice& v) { return v.Samples == nullptr; });
    if (voice == voices_.end())
        voice = std::min_element(voices_.begin(), voices_.end(),
                                 [](const TVoice& a, const TVoice& b) { return a.Order < b.Order; });
    *voice = TVoice{.Samples = &samples, .Position = 0, .Order = ++starts_};
}

void TMixer::Apply(const TSoundSettings& settings) {
    const std::int32_t master = VolumeGain(settings.Volume);
    effectGain_ = master;
    tuneGain_ = static_cast<std::int32_t>(static_cast<std::int64_t>(master) * VolumeGain(settings.TuneVolume) / 65536);
    if (settings.Tune && !tuneOn_) tunePosition_ = 0;
    tuneOn_ = settings.Tune;
    muted_ = settings.Muted;
}

void TMixer::Mix(std::span<std::int16_t> out) {
    const TSamples& tune = bank_.Tune;
    const bool tunePlays = tuneOn_ && !tune.empty();
    for (std::int16_t& sample : out) {
        std::int64_t effects = 0;
        for (TVoice& v : voices_) {
            if (v.Samples == nullptr) continue;
            effects += (*v.Samples)[v.Position];
            if (++v.Position == v.Samples->size()) v = TVoice{};
        }
        std::int64_t sum = effects * effectGain_;
        if (tunePlays) {
            sum += static_cast<std::int64_t>(tune[tunePosition_]) * tuneGain_;
            if (++tunePosition_ == tune.size()) tunePosition_ = 0;
        }
        // The gains are fractions of 65536; shifting a negative sum rounds towards minus
        // infinity, the same on every machine the game builds for.
        sample = muted_ ? std::int16_t{0} : Limit(sum >> 16);
    }
}

std::size_t TMixer::Playing() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const TVoice& v) { return v.Samples != nullptr; }));
}

} // namespace yr
