#include "SoakRun.h"

#include "app/GameBuilder.h"
#include "platform/Input.h"
#include "platform/NullPlatform.h"
#if YR_SOAK_TTF
#include "platform/sdl/TtfTextRenderer.h"
#endif

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <cstdio>
#include <memory>

namespace yr::soak {

namespace {

// SplitMix64: tiny, and the same sequence on every compiler and library, unlike the standard
// distributions.
class TSoakRandom {
public:
    explicit TSoakRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::int32_t Below(std::int32_t n) { return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(n)); }
    bool OneIn(std::int32_t n) { return Below(n) == 0; }

private:
    std::uint64_t state_;
};

// Counts what the game reports and keeps only the first message: a run of a million ticks
// must not grow a list.
class TCountingErrorSink final : public IErrorSink {
public:
    void ShowError(const std::string& message) override {
        if (count == 0) first = message;
        ++count;
    }
    std::int64_t count = 0;
    std::string first;
};

// The keys that steer each way in the game's key table, so every one of them gets pressed.
constexpr std::array<std::array<std::uint16_t, 3>, 4> kSteering{{{vk::W, vk::Up, vk::Numpad8},
                                                                 {vk::S, vk::Down, vk::Numpad2},
                                                                 {vk::A, vk::Left, vk::Numpad4},
                                                                 {vk::D, vk::Right, vk::Numpad6}}};

void NewHeldKeys(TSoakRandom& random, TestKeyboard& keyboard) {
    keyboard.held.clear();
    for (const auto& keys : kSteering) {
        if (random.OneIn(3)) keyboard.held.insert(keys[static_cast<std::size_t>(random.Below(3))]);
    }
}

void MovePointer(TSoakRandom& random, const TForm1& form, TestPointer& pointer) {
    if (form.Ghosts.Count() > 0 && random.OneIn(2)) {
        // Onto a ghost: the aim square is 20 to 30 pixels into the crosshair's picture.
        const TSprite& ghost = form.Ghosts[random.Below(form.Ghosts.Count())];
        pointer.pos = TPoint{ghost.X - 20 + random.Below(40), ghost.Y - 20 + random.Below(40)};
    } else {
        // Anywhere, a little past the window's edges too.
        pointer.pos = TPoint{random.Below(680) - 20, random.Below(520) - 20};
    }
}

// The random player, as a source of tick input: before each tick it may change the held keys,
// move the pointer and click, and after a game over it waits a moment and presses Alt+Enter.
// Its keys and pointer are devices the game reads through its own key table, so every steering
// key gets pressed. As a sink it counts what the ticks did.
class TRandomPlayer final : public ITickSource, public ITickSink {
public:
    // `keyboard` and `pointer` are the devices `game` was made with.
    TRandomPlayer(const TSoakOptions& options, app::TGame& game, TestKeyboard& keyboard, TestPointer& pointer,
                  TSoakResult& result)
        : options_(options), form_(game.Form()), result_(result), random_(options.Seed ^ 0x5EED5EED5EED5EEDull),
          keyboard_(keyboard), pointer_(pointer), devices_(*game.Devices()) {}

    [[nodiscard]] bool InputFor(std::int64_t tick, TTickInput& input) override {
        stepRuns_ = form_.MainGameTimer.Enabled();
        clicked_ = false;
        shotsBefore_ = form_.ShotsLeft;
        if (!stepRuns_) {
            // A game over: look at it for a moment, then carry on...
            if (waitBeforeGoingOn_ < 0) waitBeforeGoingOn_ = random_.Below(20);
            if (waitBeforeGoingOn_-- == 0) {
                // and run some other way: standing still the ghost would catch the runner at once.
                NewHeldKeys(random_, keyboard_);
                AltEnter();
                stepRuns_ = true;
            }
        } else {
            if (random_.OneIn(25)) NewHeldKeys(random_, keyboard_);
            if (random_.OneIn(8)) MovePointer(random_, form_, pointer_);
            if (random_.OneIn(40)) {
                devices_.Queue(TTickAction::Click);
                ++result_.Clicks;
                clicked_ = true;
            }
            // Now and then the player switches between window and full screen mid-game.
            if (random_.OneIn(20'000)) AltEnter();
        }
        return devices_.InputFor(tick, input);
    }

    void TickDone(std::int64_t, const TForm1& form) override {
        // Only game steps count; the ticks a game over stands still do not.
        if (!stepRuns_) return;
        ++result_.Ticks;
        // A shot spends one; a snowball present picked up in the same tick would hide it.
        if (clicked_ && form.ShotsLeft < shotsBefore_) ++result_.ShotsFired;
        if (!form.MainGameTimer.Enabled()) {
            ++result_.GameOvers;
            waitBeforeGoingOn_ = -1;
        }
        if (result_.Ticks == options_.MarkTick) {
            result_.RssAtMark = ResidentBytes();
            result_.HeapAtMark = HeapInUseBytes();
            result_.GhostsAtMark = form.Ghosts.Count();
        }
    }

private:
    void AltEnter() {
        devices_.Queue(TTickAction::AltEnter);
        ++result_.DisplayToggles;
    }

    const TSoakOptions& options_;
    const TForm1& form_;
    TSoakResult& result_;
    TSoakRandom random_;
    TestKeyboard& keyboard_;
    TestPointer& pointer_;
    TDeviceSource& devices_;
    std::int32_t waitBeforeGoingOn_ = -1; // ticks left before Alt+Enter, -1 while playing
    bool stepRuns_ = false;
    bool clicked_ = false;
    std::int32_t shotsBefore_ = 0;
};

} // namespace

std::int64_t ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE) : 0;
}

std::int64_t HeapInUseBytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

TSoakResult RunSoak(const TSoakOptions& options) {
    TCountingErrorSink errors;
    std::unique_ptr<ITextRenderer> text;
#if YR_SOAK_TTF
    if (options.RealText) text = std::make_unique<sdl::TtfTextRenderer>();
#endif
    // The level folder is where the game starts and its data folder.
    TestKeyboard keyboard;
    TestPointer pointer;
    const std::unique_ptr<app::TGame> game = app::MakeGame(app::TGameChoices{.DataDir = options.LevelDir,
                                                                             .StartDir = options.LevelDir,
                                                                             .Seed = options.Seed,
                                                                             .Text = text.get(),
                                                                             .Errors = &errors,
                                                                             .Keyboard = &keyboard,
                                                                             .Pointer = &pointer,
                                                                             .ThousandsSeparator = ","});
    const TForm1& form = game->Form();
    TGameRunner& runner = game->Runner();

    TSoakResult result;
    TRandomPlayer player(options, *game, keyboard, pointer, result);
    runner.AddSink(player);
    while (result.Ticks < options.Ticks) (void)runner.Tick(player);
    result.RssAtEnd = ResidentBytes();
    result.HeapAtEnd = HeapInUseBytes();
    result.GhostsAtEnd = form.Ghosts.Count();
    result.PresentsCollected = form.PresentsCollected;
    result.Score = form.Score;
    result.Errors = errors.count;
    result.FirstError = errors.first;
    return result;
}

} // namespace yr::soak
