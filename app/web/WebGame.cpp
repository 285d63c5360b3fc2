#include "app/web/WebGame.h"

#include "app/Trace.h"
#include "platform/FileBytes.h"

#include <string>

namespace yr::app {

TWebGame::TWebGame(const TWebDevices& devices, TWebGameSetup setup)
    : setup_(std::move(setup)), writer_(std::make_unique<TReplayWriter>(setup_.RecordFile, setup_.Seed)),
      game_(MakeGame(TGameChoices{.DataDir = setup_.DataDir,
                                  .LevelFile = setup_.LevelFile,
                                  .StartDir = setup_.StartDir,
                                  .Seed = setup_.Seed,
                                  .Display = &devices.Display,
                                  .Text = devices.Text,
                                  .Errors = &devices.Errors,
                                  .Keyboard = &devices.Keyboard,
                                  .Pointer = &devices.Pointer,
                                  // The game starts in the page; the browser grants full screen
                                  // only when the player asks for it.
                                  .StartFullScreen = false})) {
    game_->Runner().AddSink(recorder_);
    game_->Runner().AddSink(*this);
    // Sound only listens to the ticks, so a game sounds or not without playing any differently.
    if (setup_.Sound != nullptr) game_->Runner().AddSink(hearing_.emplace(game_->Form(), *setup_.Sound));
    if (setup_.Replay) {
        session_.emplace(*game_, *setup_.Replay);
    } else {
        game_->Runner().AddSink(keeper_.emplace(setup_.Seed));
        session_.emplace(*game_);
    }
}

void TWebGame::TickDone(std::int64_t tick, const TForm1& form) {
    if (!setup_.KeepTrace) return;
    trace_.push_back(TraceLine(form, tick));
    if (trace_.size() > kTraceTicks) trace_.pop_front();
}

std::string TWebGame::Trace() const {
    std::size_t size = 0;
    for (const std::string& line : trace_) size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : trace_) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string TWebGame::StateLine() const { return TraceLine(game_->Form(), game_->Runner().Ticks()); }

std::string TWebGame::ReplayText() const {
    const TFileRead read = ReadFileBytes(writer_->WritingTo());
    std::string text(read.Bytes.begin(), read.Bytes.end());
    // Inputs are written only as their tick starts, so the file holds nothing past the last
    // tick, and an end line makes the replay stop where this game stands now.
    text += "end " + std::to_string(game_->Runner().Ticks()) + '\n';
    return text;
}

} // namespace yr::app
