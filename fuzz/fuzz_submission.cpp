// Arbitrary bytes as the body of a submitted run. Whatever a stranger sends, the server's checks
// answer with a refusal or a submission; they never crash. A submission they take must be one the
// server can keep and a verifier can play: a name by the game's own rule, a level hash of the
// form the boards use, a claim within JSON's exact integers, and a replay that, when taken,
// ends within the ticks a verifier plays.
#include "app/Scores.h"
#include "server/ReplayCheck.h"
#include "server/Validation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto parsed = yr::server::ParseSubmission(body);
    if (const auto* refusal = std::get_if<yr::server::TRefusal>(&parsed)) {
        if (refusal->Message.empty() || (refusal->Status != 400 && refusal->Status != 413)) std::abort();
        return 0;
    }
    const auto& run = std::get<yr::server::TSubmission>(parsed);
    if (!yr::app::WhyNotAName(run.Player).empty()) std::abort();
    if (!yr::server::IsLevelHash(run.LevelHash)) std::abort();
    if (run.ClaimedScore < 0 || run.ClaimedScore > yr::server::kMaxClaimedScore) std::abort();
    const yr::server::TReplayCheck check = yr::server::CheckReplay(run.Replay);
    if (!check.Replay) {
        if (check.Refusal.empty()) std::abort();
        return 0;
    }
    const auto& events = check.Replay->Events;
    if (!events.empty() && events.back().Tick > yr::server::kMaxReplayTicks) std::abort();
    if (check.Replay->EndTick && *check.Replay->EndTick > yr::server::kMaxReplayTicks) std::abort();
    return 0;
}
