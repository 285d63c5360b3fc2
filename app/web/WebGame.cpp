#include "app/web/WebGame.h"

#include "app/Trace.h"
#include "platform/Convert.h"

#include <fstream>
#include <sstream>

namespace yr::app {

TWebGame::TWebGame(const TWebDevices& devices, TWebGameSetup setup)
    : devices_(devices), setup_(std::move(setup)),
      recorder_(std::make_unique<TReplayWriter>(setup_.RecordFile, setup_.Seed)),
      form_(TFormServices{.Display = devices_.Display,
                          .Keyboard = keyboard_,
                          .Pointer = pointer_,
                          .Text = devices_.Text,
                          .Errors = devices_.Errors,
                          .Seed = setup_.Seed,
                          .ThousandsSeparator = UserThousandsSeparator(),
                          .LevelFile = setup_.LevelFile,
                          // The game starts in the page; the browser grants full screen only
                          // when the player asks for it.
                          .StartFullScreen = false,
                          .DataDir = setup_.DataDir,
                          .StartDir = setup_.StartDir}),
      applier_(form_, keyboard_, pointer_, recorder_.get()) {
    form_.FormCreate();
    keyboard_.Assigns = form_.DXInput1.Assigns;
    if (setup_.Replay) cursor_.emplace(setup_.Replay->Events);
    clock_.SetOnTimer([this] { Tick(); });
    clock_.SetInterval(form_.MainGameTimer.Interval());
    clock_.SetEnabled(true);
    formGeneration_ = form_.MainGameTimer.Generation();
}

void TWebGame::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (virtualKey == vk::Return && shift.Alt) Queue(TInputEvent{.Kind = TEventKind::AltEnter});
}

void TWebGame::Queue(const TInputEvent& input) {
    if (setup_.Replay) return;
    queued_.push_back(input);
}

void TWebGame::Tick() {
    if (replayOver_) return;
    if (setup_.Replay) {
        if (setup_.Replay->EndTick && tick_ >= *setup_.Replay->EndTick) {
            // The recording stopped here; its last frame stays on the page.
            replayOver_ = true;
            clock_.SetEnabled(false);
            return;
        }
        ++tick_;
        while (const TInputEvent* event = cursor_->NextAt(tick_)) applier_.Apply(*event);
    } else {
        ++tick_;
        // Clicks and Alt+Enter came between the ticks, so the game meets them first; then what
        // the devices hold now is what it reads during this tick. The first tick writes both
        // devices down, so a replay never depends on where the fed ones start.
        for (TInputEvent event : queued_) {
            event.Tick = tick_;
            applier_.Apply(event);
        }
        queued_.clear();
        applier_.ApplyDevices(tick_, SnapshotDevices(devices_.Keyboard, devices_.Pointer, form_.DXInput1),
                              tick_ == 1);
    }
    applier_.FireTimer();
    FollowFormTimer();
    if (setup_.KeepTrace) {
        trace_ += TraceLine(form_, tick_);
        trace_ += '\n';
    }
}

std::string TWebGame::StateLine() const { return TraceLine(form_, tick_); }

std::string TWebGame::ReplayText() const {
    std::ifstream in(setup_.RecordFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Inputs are written only as their tick starts, so the file holds nothing past the last
    // tick, and an end line makes the replay stop where this game stands now.
    text << "end " << tick_ << '\n';
    return text.str();
}

void TWebGame::FollowFormTimer() {
    // The clock keeps running while the form's timer is off after a game over, so tick numbers
    // mean what they mean in a headless run; it only takes over the form's period, restarting
    // the schedule exactly when the form's own would have.
    const TTimer& formTimer = form_.MainGameTimer;
    if (formTimer.Generation() == formGeneration_) return;
    formGeneration_ = formTimer.Generation();
    clock_.SetInterval(formTimer.Interval());
}

} // namespace yr::app
