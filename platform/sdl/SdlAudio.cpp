#include "platform/sdl/SdlAudio.h"

#include "platform/Mixer.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <span>

namespace yr::sdl {

namespace {

// Without a sound card ALSA's library writes eight lines of its own to standard error on the way
// to failing, where the game means to say "no sound" once, in its own words, with SDL's reason.
// Standard error is held back while SDL looks for a device and opens it, and then given back.
class TQuietStandardError {
public:
    TQuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~TQuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    TQuietStandardError(const TQuietStandardError&) = delete;
    TQuietStandardError& operator=(const TQuietStandardError&) = delete;

private:
    int saved_ = -1;
};

} // namespace

struct SdlAudioOutput::Impl {
    explicit Impl(const TSoundBank& bank) : Mixer(bank) {}

    // Runs on SDL's audio thread, with the device locked.
    static void Fill(void* user, Uint8* stream, int length) {
        auto* self = static_cast<Impl*>(user);
        self->Mixer.Mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(length) / sizeof(std::int16_t)));
    }

    TMixer Mixer;
    SDL_AudioDeviceID Device = 0;
    bool SubsystemStarted = false;
    std::string Problem;
};

SdlAudioOutput::SdlAudioOutput(const TSoundBank& bank) : impl_(std::make_unique<Impl>(bank)) {
    const TQuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        impl_->Problem = std::string("no sound: ") + SDL_GetError();
        return;
    }
    impl_->SubsystemStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kSoundSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(kSoundChannels);
    wanted.samples = kAudioDeviceSamples;
    wanted.callback = &Impl::Fill;
    wanted.userdata = impl_.get();
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the device takes, so the mixer always works
    // in the sound files' own format.
    impl_->Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (impl_->Device == 0) {
        impl_->Problem = std::string("no sound: no audio device could be opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->SubsystemStarted = false;
        return;
    }
    SDL_PauseAudioDevice(impl_->Device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (impl_->Device != 0) SDL_CloseAudioDevice(impl_->Device);
    if (impl_->SubsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Play(TSound sound) {
    if (impl_->Device == 0) return;
    SDL_LockAudioDevice(impl_->Device);
    impl_->Mixer.Start(sound);
    SDL_UnlockAudioDevice(impl_->Device);
}

void SdlAudioOutput::Apply(const TSoundSettings& settings) {
    if (impl_->Device == 0) return;
    SDL_LockAudioDevice(impl_->Device);
    impl_->Mixer.Apply(settings);
    SDL_UnlockAudioDevice(impl_->Device);
}

bool SdlAudioOutput::Open() const { return impl_->Device != 0; }

const std::string& SdlAudioOutput::Problem() const { return impl_->Problem; }

} // namespace yr::sdl
