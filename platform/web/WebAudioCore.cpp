/*
 * Drives the page's audio through a small state machine. Settings and tab visibility that arrive
 * before the first gesture are only stored, and Gesture then hands them over together with the
 * samples. Afterwards Apply and SamplesReady reach the page even while the tab is hidden.
 * uploaded_ and tunePlaying_ record what the page already has, so no slot is sent twice.
 */
#include "platform/web/WebAudioCore.h"

#include "platform/Mixer.h"

namespace yr::web {

namespace {

// The gain is in 65536ths: 32768 gives 0.5. The floating divisor keeps the fraction.
[[nodiscard]] double Fraction(std::int32_t percent) { return VolumeGain(percent) / 65536.0; }

} // namespace

TWebAudioCore::TWebAudioCore(IAudioPage& page, const TSoundBank& bank) : page_(page), bank_(bank) {}

void TWebAudioCore::Gesture() {
    if (state_ != TState::Waiting) {
        return;
    }
    if (!page_.Start()) {
        state_ = TState::Absent;
        return;
    }
    state_ = TState::Running;
    page_.SetGains(settings_.Muted ? 0.0 : Fraction(settings_.Volume), Fraction(settings_.TuneVolume));
    // Must precede ApplyTune, which starts the tune only once its slot is uploaded.
    UploadReady();
    ApplyTune();
    // A hide reported while Waiting only set hidden_; repeating it now, in Running, really
    // suspends the page.
    if (hidden_) {
        Visibility(true);
    }
}

void TWebAudioCore::Visibility(bool hidden) {
    hidden_ = hidden;
    if (hidden && state_ == TState::Running) {
        page_.Suspend();
        state_ = TState::Hidden;
    } else if (!hidden && state_ == TState::Hidden) {
        page_.Resume();
        state_ = TState::Running;
    }
}

void TWebAudioCore::Play(TSound sound) {
    const auto slot = static_cast<std::size_t>(sound);
    // The bound also shuts out kTuneSlot, which equals kSoundCount.
    if (state_ == TState::Running && slot < kSoundCount && uploaded_[slot]) {
        page_.PlaySlot(slot, SoundStem(sound));
    }
}

void TWebAudioCore::Apply(const TSoundSettings& settings) {
    settings_ = settings;
    if (state_ == TState::Running || state_ == TState::Hidden) {
        page_.SetGains(settings_.Muted ? 0.0 : Fraction(settings_.Volume), Fraction(settings_.TuneVolume));
        ApplyTune();
    }
}

void TWebAudioCore::SamplesReady() {
    if (state_ == TState::Running || state_ == TState::Hidden) {
        UploadReady();
        ApplyTune();
    }
}

void TWebAudioCore::UploadReady() {
    for (std::size_t slot = 0; slot < kAudioSlots; ++slot) {
        const TSamples& samples = slot == kTuneSlot ? bank_.Tune : bank_.Effects[slot];
        // An empty slot stays unmarked, so a later SamplesReady tries it again.
        if (!uploaded_[slot] && !samples.empty()) {
            page_.Upload(slot, samples);
            uploaded_[slot] = true;
        }
    }
}

// The tune starts from its beginning when it is switched on (or when its samples arrive while it
// is on), and stops when it is switched off; a change of its volume alone leaves it playing.
void TWebAudioCore::ApplyTune() {
    if (settings_.Tune && !tunePlaying_ && uploaded_[kTuneSlot]) {
        page_.StartTune();
        tunePlaying_ = true;
    } else if (!settings_.Tune && tunePlaying_) {
        page_.StopTune();
        tunePlaying_ = false;
    }
}

} // namespace yr::web
