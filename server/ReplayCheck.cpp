/*
 * Parses a replay and bounds its length, turning the parser's ECliError into a refusal text, so
 * one field of the result is filled.
 */
#include "server/ReplayCheck.h"

#include "app/CliError.h"
#include "platform/Printable.h"

namespace yr::server {

TReplayCheck CheckReplay(std::string_view text) {
    TReplayCheck check;
    try {
        app::TReplay replay = app::ParseReplay(text, "replay");
        // The end tick and the events are bounded separately; exactly 100,000 still passes.
        bool tooLong = replay.EndTick && *replay.EndTick > kMaxReplayTicks;
        for (const app::TInputEvent& event : replay.Events) tooLong = tooLong || event.Tick > kMaxReplayTicks;
        if (tooLong)
            check.Refusal = "too long";
        else
            check.Replay = std::move(replay);
    } catch (const app::ECliError& e) {
        check.Refusal = "malformed replay: " + PrintableExcerpt(e.what(), kReplayErrorLength);
    }
    return check;
}

} // namespace yr::server
