#pragma once
// One game in the browser, driven tick by tick. It drives the form the way a headless run does
// (the input applier feeding a keyboard and a pointer of its own), with the page's devices read
// at the start of every tick, or a replay's events fed in instead. Every input it applies goes
// to a replay file, so the page can hand the game out in the format a desktop recording has; the
// state trace can be kept in memory for the page to read.
//
// This file is the only one of the web entry that knows how the form's timer is fired and how
// input reaches the game: the page's loop calls Tick() on the schedule of Timer(), and key
// presses and clicks arrive through Queue() to be applied just before the next tick.
#include "game/Unit1.h"
#include "app/FedInput.h"
#include "app/InputApplier.h"
#include "app/InputEvents.h"
#include "app/Replay.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace yr::app {

// The page's services the game runs on.
struct TWebDevices {
    IDisplayBackend& Display;
    const IKeyboard& Keyboard;
    const IPointer& Pointer;
    ITextRenderer* Text = nullptr;
    IErrorSink& Errors;
};

struct TWebGameSetup {
    std::string LevelFile = "Map.map";
    std::string DataDir;  // the game's own files; empty: the program's folder
    std::string StartDir; // where the level's pictures are looked up first; empty: the current one
    std::uint64_t Seed = 0;
    std::optional<TReplay> Replay; // play these events instead of reading the devices
    std::string RecordFile;        // where every input applied is written as a replay
    bool KeepTrace = false;
};

class TWebGame final : public IFormEvents {
public:
    // Builds the game and its state. Raises what start-up raises (EPlatformError and the
    // level's errors) and ECliError when the replay file cannot be written.
    TWebGame(const TWebDevices& devices, TWebGameSetup setup);
    TWebGame(const TWebGame&) = delete;
    TWebGame& operator=(const TWebGame&) = delete;

    // The clock the page's loop fires; its interval follows the form's timer.
    [[nodiscard]] TTimer& Timer() override { return clock_; }
    // Only Alt+Enter means anything to the game; it waits for the next tick like a click.
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override;
    void Click() override { Queue(TInputEvent{.Kind = TEventKind::Click}); }

    // A click or an Alt+Enter, applied just before the next tick; a replay ignores them.
    void Queue(const TInputEvent& input);
    // One tick: the inputs of this tick, then the form's timer.
    void Tick();

    [[nodiscard]] std::int64_t Ticks() const { return tick_; }
    [[nodiscard]] bool ReplayOver() const { return replayOver_; }
    // The state after the last tick, as one line of the trace.
    [[nodiscard]] std::string StateLine() const;
    // Every trace line so far (empty unless kept).
    [[nodiscard]] const std::string& Trace() const { return trace_; }
    // The replay of this game so far, ending at the last tick that ran.
    [[nodiscard]] std::string ReplayText() const;

private:
    void FollowFormTimer();

    TWebDevices devices_;
    TWebGameSetup setup_;
    std::unique_ptr<TReplayWriter> recorder_;
    TFedKeyboard keyboard_;
    TFedPointer pointer_;
    TForm1 form_;
    TInputApplier applier_;
    std::optional<TEventCursor> cursor_;
    std::vector<TInputEvent> queued_;
    TTimer clock_;
    std::uint64_t formGeneration_ = 0;
    std::int64_t tick_ = 0;
    bool replayOver_ = false;
    std::string trace_;
};

} // namespace yr::app
