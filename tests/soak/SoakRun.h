#pragma once
// A long game on null platform services with seeded random input: steering keys from every
// set the key table knows, pointer moves (half of them onto a ghost, so clicks can hit),
// clicks, and Alt+Enter a few ticks after each game over so play goes on. Everything the run
// does follows from its seed, so a failure is reproduced by running the same seed again.
#include <cstdint>
#include <string>

namespace yr::soak {

struct TSoakOptions {
    std::uint64_t Seed = 1;
    std::int64_t Ticks = 100'000; // game steps, not counting the ticks a game over stands still
    // Resident memory is sampled here and at the end; the growth between the two is judged.
    std::int64_t MarkTick = 10'000;
    std::string LevelDir;          // the folder holding Map.map and its pictures
    bool RealText = false;         // draw the HUD with the TrueType renderer where built in
};

struct TSoakResult {
    std::int64_t Ticks = 0;
    std::int64_t GameOvers = 0;
    std::int64_t Clicks = 0;
    std::int64_t ShotsFired = 0;
    std::int64_t DisplayToggles = 0;
    std::int64_t Errors = 0;       // errors the game reported through its error sink
    std::string FirstError;
    std::int32_t PresentsCollected = 0;
    std::int64_t Score = 0;
    std::int32_t GhostsAtMark = 0;
    std::int32_t GhostsAtEnd = 0;
    std::int64_t RssAtMark = 0;    // bytes
    std::int64_t RssAtEnd = 0;
    std::int64_t HeapAtMark = 0;   // bytes the allocator has handed out and not had back
    std::int64_t HeapAtEnd = 0;
};

// Runs the whole soak. Raises whatever the game raises; the caller names the seed.
[[nodiscard]] TSoakResult RunSoak(const TSoakOptions& options);

// Resident memory of this process in bytes, 0 where it cannot be read.
[[nodiscard]] std::int64_t ResidentBytes();
// Heap memory in use in bytes (glibc), 0 where it cannot be read. Set against resident memory
// it tells growth in what the game holds from growth of the allocator's own pools.
[[nodiscard]] std::int64_t HeapInUseBytes();

} // namespace yr::soak
