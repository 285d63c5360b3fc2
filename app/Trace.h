#pragma once
// The state trace: one JSON object per tick, one per line, written after the tick, so every
// rule of the game can be checked from outside the program.
#include "app/OutputPaths.h"
#include "game/GameRunner.h"
#include "game/Unit1.h"

#include <cstdint>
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

// Follows the ticks of a run, writing a line after each into a TOutputFile: the trace takes the
// place of what its name held only once the whole run is written.
class TTraceWriter final : public ITickSink {
public:
    // Raises EOutputError when the file cannot be opened.
    explicit TTraceWriter(const std::string& file);
    void Write(const TForm1& form, std::int64_t tick);
    void TickDone(std::int64_t tick, const TForm1& form) override { Write(form, tick); }
    // Hands what is held back to the file; false when anything could not be written.
    bool Flush();
    // Flushes and puts the file in place; false when anything could not be written.
    [[nodiscard]] bool Close();
    // True once a write failed (a full disk, say): the run may as well stop.
    [[nodiscard]] bool Failed() const { return out_.Failed(); }
    [[nodiscard]] const std::string& Error() const { return out_.Error(); }

private:
    TOutputFile out_;
    std::string pending_; // lines not handed to the file yet
};

} // namespace yr::app
