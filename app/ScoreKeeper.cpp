/*
 * Turns the ticks of one game into replay events until the first game over, then keeps both the
 * events and the result as they are. TickStarting has to see a tick before TickDone does, so that
 * the input of the tick that ends the game is already among the events when the result is set.
 */
#include "app/ScoreKeeper.h"

#include "app/Replay.h"

namespace yr::app {

void TScoreKeeper::TickStarting(std::int64_t tick, const TTickInput& input) {
    if (result_) return;
    // Written as a recording writes its ticks, so the text reads like any other replay.
    for (const TTickAction action : input.Actions)
        events_.push_back(TInputEvent{.Tick = tick,
                                      .Kind = action == TTickAction::Click ? TEventKind::Click : TEventKind::AltEnter});
    // The first tick writes both states even when they are zero, later ticks only a change:
    // directions held from tick 5 to 9 give one Keys event, at 5.
    if (!started_ || input.Directions != directions_)
        events_.push_back(TInputEvent{.Tick = tick, .Kind = TEventKind::Keys, .Keys = input.Directions});
    if (!started_ || input.Pointer != pointer_)
        events_.push_back(TInputEvent{.Tick = tick, .Kind = TEventKind::Mouse, .Mouse = input.Pointer});
    started_ = true;
    directions_ = input.Directions;
    pointer_ = input.Pointer;
}

void TScoreKeeper::TickDone(std::int64_t tick, const TForm1& form) {
    if (result_) {
        if (form.MainGameTimer.Enabled()) continued_ = true;
        return;
    }
    if (form.GameOverMessage.empty()) return;
    result_ = TGameResult{.Score = form.Score, .Presents = form.PresentsCollected, .Tick = tick};
}

std::string TScoreKeeper::ReplayText() const {
    if (!result_) return {};
    std::string text(kReplayFormatLine);
    text += "\nseed " + std::to_string(seed_) + "\n";
    for (const TInputEvent& event : events_) text += FormatEvent(event) + "\n";
    text += "end " + std::to_string(result_->Tick) + "\n";
    return text;
}

} // namespace yr::app
