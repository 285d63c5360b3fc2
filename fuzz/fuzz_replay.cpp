// Arbitrary bytes as a replay file. Refusing with ECliError is the only acceptable failure. A
// replay that parses must hold together (events in tick order, none later than the tick after
// its end) and must read back unchanged once written out again the way the recorder writes it.
#include "app/CliError.h"
#include "app/InputEvents.h"
#include "app/Replay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Written(const yr::app::TReplay& replay) {
    std::string text = std::string(yr::app::kReplayFormatLine) + "\nseed " + std::to_string(replay.Seed) + "\n";
    for (const yr::app::TInputEvent& event : replay.Events) text += yr::app::FormatEvent(event) + "\n";
    if (replay.EndTick) text += "end " + std::to_string(*replay.EndTick) + "\n";
    return text;
}

bool Same(const yr::app::TReplay& a, const yr::app::TReplay& b) {
    return a.Seed == b.Seed && a.Events == b.Events && a.EndTick == b.EndTick;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    yr::app::TReplay replay;
    try {
        replay = yr::app::ParseReplay(text, "fuzz.replay");
    } catch (const yr::app::ECliError&) {
        return 0;
    }
    const yr::app::TInputEvents& events = replay.Events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].Tick < 1 || (i > 0 && events[i].Tick < events[i - 1].Tick)) std::abort();
    }
    if (replay.EndTick && !events.empty() && events.back().Tick - 1 > *replay.EndTick) std::abort();
    try {
        if (!Same(yr::app::ParseReplay(Written(replay), "fuzz.replay"), replay)) std::abort();
    } catch (const yr::app::ECliError&) {
        std::abort(); // what the recorder writes must always read back
    }
    return 0;
}
