// The audio device output on SDL's own drivers: "disk" writes what the device plays to a file,
// so the test can read back exactly what left the mixer; a driver that does not exist stands
// for a machine without sound.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace yr::sdl {
namespace {

// Sets an SDL hint for the test's lifetime.
class ScopedHint {
public:
    ScopedHint(const char* name, const char* value) : name_(name) {
        SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
    }
    ~ScopedHint() { SDL_ResetHint(name_); }
    ScopedHint(const ScopedHint&) = delete;
    ScopedHint& operator=(const ScopedHint&) = delete;

private:
    const char* name_;
};

TEST(SdlAudio, WithoutADeviceItPlaysNothingAndSaysWhy) {
    const ScopedHint driver(SDL_HINT_AUDIODRIVER, "no-such-sound");
    TSoundBank bank;
    bank.Of(TSound::Shot) = TSamples(100, 1000);
    SdlAudioOutput audio(bank);
    EXPECT_FALSE(audio.Open());
    EXPECT_EQ(audio.Problem().rfind("no sound: ", 0), 0u) << audio.Problem();
    EXPECT_EQ(audio.Problem().find('\n'), std::string::npos) << audio.Problem();
    audio.Play(TSound::Shot); // silently nothing
    audio.Apply(TSoundSettings{.Muted = true});
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing is left started";
}

TEST(SdlAudio, TheDevicePlaysTheMixersSamplesExactly) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("yr-audio-" + std::to_string(::getpid()) + ".raw")).string();
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const ScopedHint driver(SDL_HINT_AUDIODRIVER, "disk");
    TSoundBank bank;
    TSamples shot(3000);
    for (std::size_t i = 0; i < shot.size(); ++i) shot[i] = static_cast<std::int16_t>(i % 200 * 97 - 9700 + 1);
    bank.Of(TSound::Shot) = shot;
    {
        SdlAudioOutput audio(bank);
        ASSERT_TRUE(audio.Open()) << audio.Problem();
        EXPECT_EQ(audio.Problem(), "");
        // The driver writes in real time; on a busy machine it may fall behind, so the test
        // waits for what it needs written rather than for a time.
        const auto written = [&] {
            std::error_code ec;
            const auto size = std::filesystem::file_size(file, ec);
            return ec ? std::uintmax_t{0} : size;
        };
        const auto waitFor = [&](std::uintmax_t bytes) {
            for (int i = 0; i < 1000 && written() < bytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        waitFor(1);
        const std::uintmax_t before = written();
        audio.Play(TSound::Shot);
        // The shot and a few buffers of silence after it, past what the file's buffer holds back.
        waitFor(before + 2 * (shot.size() + 4 * kAudioDeviceSamples) + 8192);
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(file);
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::vector<std::int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), bytes.size());
    // Whole device buffers, as the device asks for them.
    EXPECT_EQ(played.size() % kAudioDeviceSamples, 0u) << played.size();
    std::size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    ASSERT_LT(start, played.size()) << "nothing was played";
    ASSERT_GE(played.size(), start + shot.size() + 1);
    EXPECT_EQ(start % kAudioDeviceSamples, 0u) << "a sound starts with the device buffer after it was played";
    EXPECT_EQ(std::vector<std::int16_t>(played.begin() + static_cast<std::ptrdiff_t>(start),
                                        played.begin() + static_cast<std::ptrdiff_t>(start + shot.size())),
              shot);
    for (std::size_t i = start + shot.size(); i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
}

} // namespace
} // namespace yr::sdl
