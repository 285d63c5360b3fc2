// The soak: a long game of seeded random play on the game's own level. It must not crash,
// report an error, or (outside the address sanitizer, whose own bookkeeping grows) let resident
// memory grow between a mark (a tenth of the run unless YR_SOAK_MARK says) and its end by more
// than 1 MiB, the ghosts added meanwhile included: they share their strips, so each costs only
// its own few fields. Every failure names the seed; to reproduce or run longer:
//
//     YR_SOAK_SEED=12345 YR_SOAK_TICKS=1000000 <build>/tests/soak/test_soak
//
// (YR_SOAK_TEXT=0 leaves the on-screen text out, as headless runs do.)
// CI runs 300,000 ticks measured from tick 100,000 (a shorter game without the memory check in
// the sanitizer build, see CMakeLists.txt).
#include "SoakRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define YR_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YR_SOAK_ASAN 1
#endif
#endif
#ifndef YR_SOAK_ASAN
#define YR_SOAK_ASAN 0
#endif
#if YR_SOAK_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace yr::soak {
namespace {

constexpr std::int64_t kAllowedGrowth = 1024 * 1024;

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value < 0) {
        ADD_FAILURE() << name << " must be a whole number, not '" << text << "'";
        return fallback;
    }
    return value;
}

std::uint64_t g_seed = 0;

TEST(Soak, SeededRandomPlayRunsCleanAndKeepsItsMemory) {
    TSoakOptions options;
    options.Seed = static_cast<std::uint64_t>(EnvNumber("YR_SOAK_SEED", 2026));
    options.Ticks = EnvNumber("YR_SOAK_TICKS", 100'000);
    ASSERT_GT(options.Ticks, 0) << "YR_SOAK_TICKS must be at least 1";
    // Caches fill over the first hundred thousand ticks or so (text runs, glyphs, flashed strip
    // looks); growth is measured from a mark past that.
    options.MarkTick = EnvNumber("YR_SOAK_MARK", options.Ticks / 10);
    ASSERT_LT(options.MarkTick, options.Ticks) << "YR_SOAK_MARK must come before the last tick";
    options.LevelDir = YR_DATA_DIR;
    options.RealText = EnvNumber("YR_SOAK_TEXT", 1) != 0; // YR_SOAK_TEXT=0: no text, as headless runs

    g_seed = options.Seed;
    SCOPED_TRACE("soak seed " + std::to_string(options.Seed) + " (rerun with YR_SOAK_SEED=" +
                 std::to_string(options.Seed) + ")");
    std::printf("soak: seed %llu, %lld ticks\n", static_cast<unsigned long long>(options.Seed),
                static_cast<long long>(options.Ticks));
    std::fflush(stdout);
#if YR_SOAK_ASAN
    // A sanitizer report ends the process before any test output; name the seed there too.
    __sanitizer_set_death_callback(
        [] { std::fprintf(stderr, "soak: the report above came from seed %llu\n", static_cast<unsigned long long>(g_seed)); });
#endif

    TSoakResult r;
    try {
        r = RunSoak(options);
    } catch (const std::exception& e) {
        FAIL() << "the game raised: " << e.what();
    }

    const std::int64_t growth = r.RssAtEnd - r.RssAtMark;
    const std::int64_t addedGhosts = r.GhostsAtEnd - r.GhostsAtMark;
    std::printf("soak: %lld ticks, %lld game overs, %lld clicks (%lld shots), %lld display toggles, %d presents, "
                "score %lld; ghosts %d -> %d; resident %.1f MiB at tick %lld -> %.1f MiB at the end (%+lld KiB); "
                "heap in use %+lld KiB\n",
                static_cast<long long>(r.Ticks), static_cast<long long>(r.GameOvers), static_cast<long long>(r.Clicks),
                static_cast<long long>(r.ShotsFired), static_cast<long long>(r.DisplayToggles), r.PresentsCollected,
                static_cast<long long>(r.Score), r.GhostsAtMark, r.GhostsAtEnd, r.RssAtMark / 1048576.0,
                static_cast<long long>(options.MarkTick), r.RssAtEnd / 1048576.0, static_cast<long long>(growth / 1024),
                static_cast<long long>((r.HeapAtEnd - r.HeapAtMark) / 1024));

    EXPECT_EQ(r.Ticks, options.Ticks);
    EXPECT_EQ(r.Errors, 0) << "first error: " << r.FirstError;
    // The random play has to reach the parts of the game a soak is for.
    EXPECT_GT(r.GameOvers, 0);
    EXPECT_GT(r.ShotsFired, 0);
    EXPECT_GT(r.PresentsCollected, 0);
#if !YR_SOAK_ASAN
    ASSERT_GT(r.RssAtMark, 0) << "resident memory could not be read";
    EXPECT_LE(growth, kAllowedGrowth)
        << "resident memory grew by " << growth / 1024 << " KiB with " << addedGhosts << " ghosts added";
#endif
}

} // namespace
} // namespace yr::soak
