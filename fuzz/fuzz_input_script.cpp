// Arbitrary bytes as a headless run's input script. Refusing with ECliError is the only
// acceptable failure. A script that parses must be in tick order, and every event must read
// back unchanged from the line the replay writer would write for it.
#include "app/CliError.h"
#include "app/InputEvents.h"
#include "app/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const yr::app::TInputEvents events = yr::app::ParseInputScript(text, "fuzz.txt");
        for (std::size_t i = 0; i < events.size(); ++i) {
            const yr::app::TInputEvent& event = events[i];
            if (event.Tick < 1 || (i > 0 && event.Tick < events[i - 1].Tick)) std::abort();
            const std::optional<yr::app::TInputEvent> again = yr::app::ParseEventLine(yr::app::FormatEvent(event));
            if (!again || !(*again == event)) std::abort();
        }
    } catch (const yr::app::ECliError&) {
    }
    return 0;
}
