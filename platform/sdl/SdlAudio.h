#pragma once
// The desktop's sound: SDL's audio device pulling from the game's own mixer. The device asks for
// samples on its own thread at its own pace and the ticks only start voices, so a late frame
// never starves it. Nothing here exposes SDL.
#include "platform/Sound.h"

#include <memory>
#include <string>

namespace yr::sdl {

// Samples the device asks for at a time: 1024 at 48 kHz is 21.3 ms, the longest a sound started
// by a tick waits before the mixer sends it out.
inline constexpr int kAudioDeviceSamples = 1024;

class SdlAudioOutput final : public ISoundOutput {
public:
    // Opens the default audio device for mono 16-bit sound at kSoundSampleRate (SDL converts
    // when the device wants another format). Without a device the output plays nothing and
    // Problem() says why. The bank must outlive the output.
    explicit SdlAudioOutput(const TSoundBank& bank);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Play(TSound sound) override;
    void Apply(const TSoundSettings& settings) override;

    [[nodiscard]] bool Open() const;
    // Why there is no sound; empty when the device is open.
    [[nodiscard]] const std::string& Problem() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace yr::sdl
