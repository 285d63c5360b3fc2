#include "app/web/WebGame.h"

#include "app/Trace.h"
#include "platform/Convert.h"

#include <fstream>
#include <sstream>

namespace yr::app {

TWebGame::TWebGame(const TWebDevices& devices, TWebGameSetup setup)
    : devices_(devices), setup_(std::move(setup)),
      writer_(std::make_unique<TReplayWriter>(setup_.RecordFile, setup_.Seed)),
      form_(TFormServices{.Display = devices_.Display,
                          .Text = devices_.Text,
                          .Errors = devices_.Errors,
                          .Seed = setup_.Seed,
                          .ThousandsSeparator = UserThousandsSeparator(),
                          .LevelFile = setup_.LevelFile,
                          // The game starts in the page; the browser grants full screen only
                          // when the player asks for it.
                          .StartFullScreen = false,
                          .DataDir = setup_.DataDir,
                          .StartDir = setup_.StartDir}) {
    form_.FormCreate();
    runner_.AddSink(recorder_);
    runner_.AddSink(*this);
    if (setup_.Replay)
        session_.emplace(runner_, *setup_.Replay);
    else
        session_.emplace(runner_, devices_.Keyboard, devices_.Pointer);
}

void TWebGame::TickDone(std::int64_t tick, const TForm1& form) {
    if (!setup_.KeepTrace) return;
    trace_ += TraceLine(form, tick);
    trace_ += '\n';
}

std::string TWebGame::StateLine() const { return TraceLine(form_, runner_.Ticks()); }

std::string TWebGame::ReplayText() const {
    std::ifstream in(setup_.RecordFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Inputs are written only as their tick starts, so the file holds nothing past the last
    // tick, and an end line makes the replay stop where this game stands now.
    text << "end " << runner_.Ticks() << '\n';
    return text.str();
}

} // namespace yr::app
