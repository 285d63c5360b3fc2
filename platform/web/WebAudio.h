#pragma once
// The browser's sound output: the page's Web Audio, started by the player's first click or key
// and suspended while the tab is hidden (the rules are TWebAudioCore's). The page mixes the
// voices itself from the bank's samples. Nothing here exposes Emscripten.
//
// For the page's tests, Module.yrAudio holds the audio context once it exists, the names of the
// sounds started lately (played) and the loudest sample leaving the mix just now (peak()).
#include "platform/Sound.h"

#include <functional>
#include <memory>

namespace yr::web {

class WebAudioOutput final : public ISoundOutput {
public:
    // Listens to the page for the first click or key and for the tab being hidden. The bank must
    // outlive the output; it may fill up later (see SamplesReady).
    explicit WebAudioOutput(const TSoundBank& bank);
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    void Play(TSound sound) override;
    void Apply(const TSoundSettings& settings) override;

    // Samples the bank lacked before are there now.
    void SamplesReady();
    // The tune is switched on but has no samples yet.
    [[nodiscard]] bool WantsTune() const;
    [[nodiscard]] const TSoundSettings& Settings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Calls `step` again and again, each time from a timer of its own between the page's frames,
// until it returns true: long work in slices short enough not to hold up a frame.
void RunBetweenFrames(std::function<bool()> step);

} // namespace yr::web
