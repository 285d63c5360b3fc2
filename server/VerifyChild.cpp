#include "server/VerifyChild.h"

#include "app/EventSource.h"
#include "app/GameBuilder.h"
#include "app/LevelId.h"
#include "app/Levels.h"
#include "platform/Printable.h"
#include "server/Json.h"
#include "server/ReplayCheck.h"
#include "server/Validation.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace yr::server {

namespace {

// The most memory the child may map. The game needs a few tens of MiB; the rest is room, not
// an invitation.
constexpr rlim_t kMemoryCap = rlim_t{1} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

void CapSelf(int cpuSeconds) {
    // Nothing of the server's (its listening socket, its database) stays open in here: a child
    // that outlives a killed server must not keep the port from the next one.
    (void)::syscall(SYS_close_range, 3U, ~0U, 0U);
    // And none outlives it for long: the verdict has nobody to go to.
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit cpu{.rlim_cur = static_cast<rlim_t>(cpuSeconds), .rlim_max = static_cast<rlim_t>(cpuSeconds) + 1};
    (void)::setrlimit(RLIMIT_CPU, &cpu);
    // The address sanitizer reserves terabytes of address space for its shadow, so under it the
    // memory cap would stop the child before it starts; the CPU cap still holds.
    if constexpr (!kAddressSanitizer) {
        const rlimit memory{.rlim_cur = kMemoryCap, .rlim_max = kMemoryCap};
        (void)::setrlimit(RLIMIT_AS, &memory);
    }
}

// The tests' way to make a verifier break down as a hostile replay might: YR_VERIFY_FAULT holds
// SEED:crash, SEED:spin or SEED:hog, several apart by commas, and makes the child, given a replay
// with that seed, crash, loop until its CPU cap stops it, or ask for memory until its memory cap
// refuses (2 GiB at most, and then it lets go and plays). Nothing a client sends can set it; only
// the server's own environment does.
void FaultForTests(const app::TReplay& replay) {
    const char* fault = std::getenv("YR_VERIFY_FAULT");
    if (fault == nullptr) return;
    const std::string seed = std::to_string(replay.Seed) + ":";
    std::string_view text(fault);
    while (!text.empty()) {
        const std::string_view item = text.substr(0, text.find(','));
        text.remove_prefix(std::min(text.size(), item.size() + 1));
        if (item.substr(0, seed.size()) != seed) continue;
        const std::string_view kind = item.substr(seed.size());
        if (kind == "crash") std::abort();
        if (kind == "spin") {
            std::atomic<std::uint64_t> turns = 0;
            for (;;) turns.fetch_add(1, std::memory_order_relaxed);
        }
        if (kind == "hog") {
            constexpr std::size_t kChunk = std::size_t{64} << 20;
            std::vector<std::unique_ptr<char[]>> chunks;
            for (std::size_t held = 0; held < (std::size_t{2} << 30); held += kChunk) {
                chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
                chunks.back()[0] = 1;
            }
        }
    }
}

} // namespace

TPlayed PlayReplay(const std::string& levelFile, const std::string& startDir, const std::string& dataDir,
                   const app::TReplay& replay) {
    const std::unique_ptr<app::TGame> game =
        app::MakeGame(app::TGameChoices{.DataDir = dataDir,
                                        .LevelFile = levelFile,
                                        .StartDir = startDir,
                                        .Seed = app::ChooseSeed(std::nullopt, replay.Seed)});
    app::TScoreKeeper keeper(game->Seed());
    TGameRunner& runner = game->Runner();
    runner.AddSink(keeper);
    app::TEventSource source(replay.Events, replay.EndTick);
    // A null display always draws, so every beat is a counted tick; the beats are bounded all
    // the same.
    for (std::int64_t beat = 0; beat < 2 * kMaxReplayTicks && !keeper.Result() && runner.Ticks() < kMaxReplayTicks;
         ++beat)
        if (runner.Tick(source) == TTickOutcome::SourceDone) break;
    return TPlayed{.GameOver = keeper.Result(), .Ticks = runner.Ticks()};
}

TVerdict Judge(const std::string& levelFile, const std::string& levelHash, const std::string& dataDir,
               std::string_view replayText) {
    TReplayCheck check = CheckReplay(replayText);
    if (!check.Replay) return TVerdict{.Refusal = check.Refusal};
    const std::optional<app::TLevelChoice> level = app::NamedLevel(levelFile, dataDir);
    if (!level || app::LevelIdOf("", level->File, level->StartDir, dataDir).Hash != levelHash)
        return TVerdict{.Refusal = "unknown level"};
    const TPlayed played = PlayReplay(level->File, level->StartDir, dataDir, *check.Replay);
    if (!played.GameOver) return TVerdict{.Refusal = "no game over"};
    return TVerdict{.Earned = played.GameOver};
}

std::string VerdictLine(const TVerdict& verdict) {
    if (verdict.Earned)
        return JsonText({{"score", verdict.Earned->Score},
                         {"presents", verdict.Earned->Presents},
                         {"ticks", verdict.Earned->Tick}});
    return JsonText({{"refused", verdict.Refusal}});
}

std::optional<TVerdict> ParseVerdictLine(std::string_view line) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    if (const auto refused = j.find("refused"); refused != j.end()) {
        if (!refused->is_string() || refused->get_ref<const std::string&>().empty()) return std::nullopt;
        return TVerdict{.Refusal = refused->get<std::string>()};
    }
    const auto score = j.find("score");
    const auto presents = j.find("presents");
    const auto ticks = j.find("ticks");
    if (score == j.end() || presents == j.end() || ticks == j.end() || !score->is_number_integer() ||
        !presents->is_number_integer() || !ticks->is_number_integer())
        return std::nullopt;
    return TVerdict{.Earned = app::TGameResult{.Score = score->get<std::int64_t>(),
                                               .Presents = presents->get<std::int32_t>(),
                                               .Tick = ticks->get<std::int64_t>()}};
}

int RunVerifyOne(const TVerifyOneOptions& options) {
    CapSelf(options.CpuSeconds);
    std::string replay;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        replay.append(buffer, static_cast<std::size_t>(n));
        if (replay.size() > kMaxBodyBytes) {
            std::puts(VerdictLine(TVerdict{.Refusal = "too long"}).c_str());
            return 0;
        }
    }
    try {
        if (std::getenv("YR_VERIFY_FAULT") != nullptr)
            if (const TReplayCheck check = CheckReplay(replay); check.Replay) FaultForTests(*check.Replay);
        const TVerdict verdict = Judge(options.LevelFile, options.LevelHash, options.DataDir, replay);
        std::cout << VerdictLine(verdict) << std::endl;
        return std::cout ? 0 : 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "the verifier ran out of memory\n";
        std::cout << JsonText({{"failed", "it ran out of memory"}}) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << Printable(std::string_view(e.what())) << "\n";
        std::cout << JsonText({{"failed", "it could not play the level"}}) << std::endl;
    }
    return 1;
}

} // namespace yr::server
