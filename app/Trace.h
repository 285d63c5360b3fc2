#pragma once
// The state trace: one JSON object per tick, one per line, written after the tick, so every
// rule of the game can be checked from outside the program.
#include "game/GameRunner.h"
#include "game/Unit1.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace yr::app {

// One actor as {"x":..,"y":..,"prevX":..,"prevY":..,"direction":..,"animFrame":..,
// "animCounter":..,"speed":..,"level":..,"kind":..,"frozen":..,"freezeTicks":..}.
[[nodiscard]] std::string SpriteJson(const TSprite& sprite);
// The whole line for `tick`, without the line break.
[[nodiscard]] std::string TraceLine(const TForm1& form, std::int64_t tick);
// `text` as a JSON string literal, quotes included.
[[nodiscard]] std::string JsonString(std::string_view text);

// Follows the ticks of a run, writing a line after each.
class TTraceWriter final : public ITickSink {
public:
    // Raises ECliError when the file cannot be created.
    explicit TTraceWriter(const std::string& file);
    void Write(const TForm1& form, std::int64_t tick);
    void TickDone(std::int64_t tick, const TForm1& form) override { Write(form, tick); }
    // Flushes; false when anything could not be written.
    [[nodiscard]] bool Close();

private:
    std::ofstream out_;
};

} // namespace yr::app
