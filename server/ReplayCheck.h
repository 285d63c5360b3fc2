#pragma once
// What the server takes as a replay: what the game reads as one (app/Replay), and no longer than
// a verifier will play. Checked when a run is submitted, so a run that can never be verified is
// refused at once, and again by the verifier, which trusts nothing it reads from the database.
#include "app/Replay.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yr::server {

// The longest game a verifier plays: 100,000 ticks of 25 ms, some 42 minutes.
inline constexpr std::int64_t kMaxReplayTicks = 100'000;
// How much of the parser's message a refusal quotes.
inline constexpr std::size_t kReplayErrorLength = 200;

struct TReplayCheck {
    std::optional<app::TReplay> Replay{}; // none: refused
    std::string Refusal{};                // "malformed replay: ..." or "too long"
};

[[nodiscard]] TReplayCheck CheckReplay(std::string_view text);

} // namespace yr::server
