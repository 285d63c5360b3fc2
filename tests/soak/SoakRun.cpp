#include "SoakRun.h"

#include "game/Unit1.h"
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

void MovePointer(TSoakRandom& random, TForm1& form, TestPointer& pointer) {
    if (form.Ghosts.Count() > 0 && random.OneIn(2)) {
        // Onto a ghost: the aim square is 20 to 30 pixels into the crosshair's picture.
        const TSprite& ghost = form.Ghosts[random.Below(form.Ghosts.Count())];
        pointer.pos = TPoint{ghost.X - 20 + random.Below(40), ghost.Y - 20 + random.Below(40)};
    } else {
        // Anywhere, a little past the window's edges too.
        pointer.pos = TPoint{random.Below(680) - 20, random.Below(520) - 20};
    }
}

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
    NullDisplayBackend display;
    display.keepPages = false;
    TestKeyboard keyboard;
    TestPointer pointer;
    TCountingErrorSink errors;
    std::unique_ptr<ITextRenderer> text;
#if YR_SOAK_TTF
    if (options.RealText) text = std::make_unique<sdl::TtfTextRenderer>();
#endif
    // The level folder is where the game starts and its data folder.
    TFormServices services{display, keyboard, pointer, text.get(), errors, options.Seed, ","};
    services.StartDir = options.LevelDir;
    services.DataDir = options.LevelDir;
    TForm1 form(std::move(services));
    form.FormCreate();

    TSoakRandom random(options.Seed ^ 0x5EED5EED5EED5EEDull);
    TSoakResult result;
    std::int32_t waitBeforeGoingOn = -1; // ticks left before Alt+Enter, -1 while playing
    const auto altEnter = [&] {
        form.KeyDown(vk::Return, TShiftState{.Alt = true});
        ++result.DisplayToggles;
    };
    while (result.Ticks < options.Ticks) {
        if (!form.MainGameTimer.Enabled()) {
            // A game over: look at it for a moment, then carry on...
            if (waitBeforeGoingOn < 0) waitBeforeGoingOn = random.Below(20);
            if (waitBeforeGoingOn-- == 0) {
                // and run some other way: standing still the ghost would catch the runner at once.
                NewHeldKeys(random, keyboard);
                altEnter();
            }
            continue;
        }
        if (random.OneIn(25)) NewHeldKeys(random, keyboard);
        if (random.OneIn(8)) MovePointer(random, form, pointer);
        if (random.OneIn(40)) {
            const std::int32_t shotsBefore = form.ShotsLeft;
            form.Click();
            ++result.Clicks;
            if (form.ShotsLeft < shotsBefore) ++result.ShotsFired;
        }
        // Now and then the player switches between window and full screen mid-game.
        if (random.OneIn(20'000)) altEnter();

        form.MainGameTimer.Fire();
        ++result.Ticks;
        if (!form.MainGameTimer.Enabled()) {
            ++result.GameOvers;
            waitBeforeGoingOn = -1;
        }
        if (result.Ticks == options.MarkTick) {
            result.RssAtMark = ResidentBytes();
            result.HeapAtMark = HeapInUseBytes();
            result.GhostsAtMark = form.Ghosts.Count();
        }
    }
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
