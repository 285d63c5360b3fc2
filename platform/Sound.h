#pragma once
// The game's sounds and the one interface every sound output implements: the desktop's audio
// device, a WAV file written by a headless run, the browser's Web Audio. Sound only listens to
// the game: an output is told which sound to start after a tick has run, never the other way
// round, so nothing here can change what the game does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace yr {

// Every sound file is mono 16-bit PCM at this rate. One 25 ms tick is exactly kSamplesPerTick
// samples, so a run's audio lines up with its ticks sample for sample.
inline constexpr std::int32_t kSoundSampleRate = 48000;
inline constexpr std::int32_t kSoundChannels = 1;
inline constexpr std::int32_t kSoundBitsPerSample = 16;
inline constexpr std::int32_t kSamplesPerTick = 1200;

// One entry per file in data/sounds; the comment says what starts it.
enum class TSound : std::uint8_t {
    Shot,          // a shot hits a ghost
    Miss,          // a click that hit nothing
    PresentAppear, // a present appears on the board
    PresentGone,   // a present runs out without a pickup
    PickupCoin,    // kind 1
    PickupAmmo,    // kind 3
    PickupSkull,   // kind 4: the skull's new ghost appears
    PickupSlower,  // kind 5: the runner slows down
    PickupFaster,  // kind 6: the runner speeds up
    PickupStop,    // kind 7
    PickupTnt,     // kind 8
    GhostCarry,    // a ghost starts to carry the present
    GhostThaw,     // a frozen ghost thaws
    GameOver,      // the game is over
    Restart,       // the game is restarted by Alt+Enter
};
inline constexpr std::size_t kSoundCount = static_cast<std::size_t>(TSound::Restart) + 1;

// The file stem of each sound, in the enumeration's order: data/sounds/<stem>.wav.
inline constexpr std::array<std::string_view, kSoundCount> kSoundStems{
    "shot",          "miss",          "present_appear", "present_gone", "pickup_coin",
    "pickup_ammo",   "pickup_skull",  "pickup_slower",  "pickup_faster", "pickup_stop",
    "pickup_tnt",    "ghost_carry",   "ghost_thaw",     "game_over",    "restart"};

[[nodiscard]] constexpr std::string_view SoundStem(TSound sound) {
    return kSoundStems[static_cast<std::size_t>(sound)];
}

// Mono samples at kSoundSampleRate.
using TSamples = std::vector<std::int16_t>;

// The samples of every sound, and the tune, which loops. An empty entry is a sound that stays
// silent (its file was missing or bad).
struct TSoundBank {
    std::array<TSamples, kSoundCount> Effects{};
    TSamples Tune{};

    [[nodiscard]] const TSamples& Of(TSound sound) const { return Effects[static_cast<std::size_t>(sound)]; }
    [[nodiscard]] TSamples& Of(TSound sound) { return Effects[static_cast<std::size_t>(sound)]; }
};

// What the player chose. Volumes are percentages, 0..100; the tune has its own and is off
// unless asked for. Muting silences everything without losing the volumes.
struct TSoundSettings {
    std::int32_t Volume = 100;
    bool Muted = false;
    bool Tune = false;
    std::int32_t TuneVolume = 40;
};

// A sound output. Calls come from the thread that runs the ticks.
class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // Starts `sound` now, over whatever else is playing. A sound with no samples stays silent.
    virtual void Play(TSound sound) = 0;
    // Takes the player's settings; they apply from now on, to sounds already playing too.
    virtual void Apply(const TSoundSettings& settings) = 0;
    // One tick of the game's clock has passed, after the Play calls its events made. An output
    // that keeps the game's time (a file) writes that tick's kSamplesPerTick samples here; a live
    // device runs on its own clock and has nothing to do.
    virtual void TickPassed() {}
};

// The output when there is no sound at all: no device, or a build without one.
class TSilentOutput final : public ISoundOutput {
public:
    void Play(TSound) override {}
    void Apply(const TSoundSettings&) override {}
};

} // namespace yr
