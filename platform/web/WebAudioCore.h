#pragma once
// The browser's sound, as rules a test can drive: when the page's audio may start, what it plays
// and how loud. Browsers keep a page silent until the player first clicks or presses a key, so
// nothing sounds before that; a hidden tab goes quiet and picks up again when shown. The page
// mixes the voices itself (Web Audio), from the same samples the desktop's mixer plays, with the
// same volume curve.
#include "platform/Sound.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace yr::web {

// The slots the page keeps samples in: one per effect, then the tune.
inline constexpr std::size_t kTuneSlot = kSoundCount;
inline constexpr std::size_t kAudioSlots = kSoundCount + 1;

// What the rules need of the page's Web Audio. The browser build talks to the real one; tests
// give a fake that records the calls.
class IAudioPage {
public:
    virtual ~IAudioPage() = default;
    // Makes the page's audio and starts it running; called only while a click or key press is
    // being handled, as browsers require. False when the browser has no Web Audio at all.
    virtual bool Start() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Hands the page a slot's samples (mono, kSoundSampleRate), once.
    virtual void Upload(std::size_t slot, const TSamples& samples) = 0;
    // Starts a slot's samples now, over whatever plays. `name` is the sound's file stem.
    virtual void PlaySlot(std::size_t slot, std::string_view name) = 0;
    // Loops the tune from its start, or stops it.
    virtual void StartTune() = 0;
    virtual void StopTune() = 0;
    // The gain of everything (the tune included), and the tune's own on top of it, as fractions.
    virtual void SetGains(double master, double tune) = 0;
};

class TWebAudioCore {
public:
    enum class TState {
        Waiting,  // for the first click or key
        Running,
        Hidden,   // the tab is hidden: suspended until it shows again
        Absent,   // the browser has no Web Audio; the game runs silent
    };

    // The bank is read when the page's audio starts and on SamplesReady; it must outlive the
    // core. The page must too.
    TWebAudioCore(IAudioPage& page, const TSoundBank& bank);

    // The player clicked or pressed a key: the first time, the audio starts.
    void Gesture();
    // The tab was hidden or shown.
    void Visibility(bool hidden);
    // Starts a sound, while the audio runs; at any other time it is dropped, so a hidden tab does
    // not bring back a heap of stale sounds when it shows again.
    void Play(TSound sound);
    void Apply(const TSoundSettings& settings);
    // Samples the bank lacked before (effects made, the tune rendered) are there now.
    void SamplesReady();

    [[nodiscard]] TState State() const { return state_; }
    [[nodiscard]] const TSoundSettings& Settings() const { return settings_; }
    // The tune is switched on but has no samples yet: the caller should render it.
    [[nodiscard]] bool WantsTune() const { return settings_.Tune && bank_.Tune.empty(); }

private:
    void UploadReady();
    void ApplyTune();

    IAudioPage& page_;
    const TSoundBank& bank_;
    TState state_ = TState::Waiting;
    TSoundSettings settings_{};
    std::array<bool, kAudioSlots> uploaded_{};
    bool tunePlaying_ = false;
    bool hidden_ = false; // the tab, whatever the audio's state
};

} // namespace yr::web
