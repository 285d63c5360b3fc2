#pragma once
// One game in the browser, driven tick by tick through the game's runner exactly as the desktop
// window drives it (a window session: the page's devices read at the start of every tick, or a
// replay's input instead). Every tick's input goes to a replay file, so the page can hand the
// game out in the format a desktop recording has; the state trace can be kept in memory for the
// page to read, the last kTraceTicks ticks of it. The page's loop calls Tick() on the schedule the game asks for, and key presses
// and clicks wait for the next tick.
#include "app/GameBuilder.h"
#include "app/Recorder.h"
#include "app/Replay.h"
#include "app/ScoreKeeper.h"
#include "app/WindowSession.h"
#include "game/GameRunner.h"
#include "game/SoundEvents.h"
#include "game/Unit1.h"
#include "platform/FormEvents.h"
#include "platform/Sound.h"

#include <cstdint>
#include <deque>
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

// The ticks of the state trace a game in the page keeps, the latest ones: a line is about
// 1.2 KB, so a whole evening's game would otherwise fill the tab's memory. 10,000 ticks are
// over four minutes of play (about 12 MB); a trace to compare with a desktop run is wanted from
// a replay, which is far shorter, or from the desktop's own --trace.
inline constexpr std::size_t kTraceTicks = 10'000;

struct TWebGameSetup {
    std::string LevelFile = "Map.map";
    std::string DataDir;  // the game's own files; empty: the program's folder
    std::string StartDir; // where the level's pictures are looked up first; empty: the current one
    std::uint64_t Seed = 0;        // see ChooseSeed
    std::optional<TReplay> Replay; // play these events instead of reading the devices
    std::string RecordFile;        // where every input applied is written as a replay
    bool KeepTrace = false;
    ISoundOutput* Sound = nullptr; // where the ticks' sounds go; none: silent. It must outlive the game.
};

class TWebGame final : public ITickTarget, private ITickSink {
public:
    // Builds the game and its state. Raises what start-up raises (EPlatformError and the
    // level's errors) and ECliError when the replay file cannot be written.
    TWebGame(const TWebDevices& devices, TWebGameSetup setup);
    TWebGame(const TWebGame&) = delete;
    TWebGame& operator=(const TWebGame&) = delete;

    [[nodiscard]] TTickSchedule Schedule() const override { return session_->Schedule(); }
    // Only Alt+Enter means anything to the game; it waits for the next tick like a click. A
    // replay ignores both.
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override { session_->KeyDown(virtualKey, shift); }
    void Click() override { session_->Click(); }
    void Tick() override { session_->Tick(); }

    [[nodiscard]] std::int64_t Ticks() const { return game_->Runner().Ticks(); }
    [[nodiscard]] const TForm1& Form() const { return game_->Form(); }
    [[nodiscard]] bool ReplayOver() const { return session_->ReplayOver(); }
    // What the score table needs of a game played here; none for a replay, which never counts.
    [[nodiscard]] const TScoreKeeper* Keeper() const { return keeper_ ? &*keeper_ : nullptr; }
    // The state after the last tick, as one line of the trace.
    [[nodiscard]] std::string StateLine() const;
    // The trace lines of the last kTraceTicks ticks, oldest first (empty unless kept). Each
    // line names its tick, so a trace that lost its start says where it begins.
    [[nodiscard]] std::string Trace() const;
    // The replay of this game so far, ending at the last tick that ran.
    [[nodiscard]] std::string ReplayText() const;

private:
    void TickDone(std::int64_t tick, const TForm1& form) override;

    TWebGameSetup setup_;
    std::unique_ptr<TReplayWriter> writer_;
    std::unique_ptr<TGame> game_;
    TReplayRecorder recorder_{*writer_};
    std::optional<TWindowSession> session_;
    std::optional<TSoundEvents> hearing_;
    std::optional<TScoreKeeper> keeper_;
    std::deque<std::string> trace_; // a line a tick, the newest last
};

} // namespace yr::app
