// Arbitrary bytes as a headless run's input script. Refusing with ECliError is the only
// acceptable failure. A script that parses must be in tick order, and every event must read
// back unchanged from the line the replay writer would write for it.
#include "game/cli/CliError.h"
#include "game/cli/InputEvents.h"
#include "game/cli/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const yr::cli::TInputEvents events = yr::cli::ParseInputScript(text, "fuzz.txt");
        for (std::size_t i = 0; i < events.size(); ++i) {
            const yr::cli::TInputEvent& event = events[i];
            if (event.Tick < 1 || (i > 0 && event.Tick < events[i - 1].Tick)) std::abort();
            const std::optional<yr::cli::TInputEvent> again = yr::cli::ParseEventLine(yr::cli::FormatEvent(event));
            if (!again || !(*again == event)) std::abort();
        }
    } catch (const yr::cli::ECliError&) {
    }
    return 0;
}
