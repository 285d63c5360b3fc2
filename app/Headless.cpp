#include "app/Headless.h"

#include "app/CliError.h"
#include "app/EventSource.h"
#include "app/GameBuilder.h"
#include "app/InputScript.h"
#include "app/OutputPaths.h"
#include "app/Recorder.h"
#include "app/Replay.h"
#include "app/Trace.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/Printable.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace yr::app {

namespace {

void Report(const std::string& message) { std::fprintf(stderr, "yulerunner: %s\n", Printable(message).c_str()); }

// Everything read or opened before the game starts, every name the user gave taken from the
// directory they ran us in.
struct TPrepared {
    TInputEvents Events;
    std::uint64_t Seed = 0;
    std::unique_ptr<TTraceWriter> Trace;
    std::unique_ptr<TReplayWriter> Recorder;
    std::optional<std::filesystem::path> Screenshot;
};

TPrepared Prepare(const THeadlessOptions& options) {
    TPrepared p;
    std::optional<std::uint64_t> replaySeed;
    if (options.InputFile) p.Events = ReadInputScript(*options.InputFile);
    if (options.ReplayFile) {
        TReplay replay = ReadReplay(*options.ReplayFile);
        if (!replay.Warning.empty()) Report(replay.Warning);
        p.Events = std::move(replay.Events);
        replaySeed = replay.Seed;
    }
    p.Seed = ChooseSeed(options.Seed, replaySeed);
    if (options.TraceFile) p.Trace = std::make_unique<TTraceWriter>(*options.TraceFile);
    if (options.RecordFile) p.Recorder = std::make_unique<TReplayWriter>(*options.RecordFile, p.Seed);
    if (options.ScreenshotFile) p.Screenshot = std::filesystem::absolute(*options.ScreenshotFile);
    return p;
}

} // namespace

int RunHeadless(const THeadlessOptions& options, ITextRenderer* text) {
    TPrepared prepared;
    try {
        prepared = Prepare(options);
    } catch (const ECliError& e) {
        Report(e.what());
        return 2;
    }

    std::unique_ptr<TGame> game;
    try {
        game = MakeGame(TGameChoices{.DataDir = options.DataDir,
                                     .LevelFile = options.LevelFile,
                                     .StartDir = options.StartDir,
                                     .Seed = prepared.Seed,
                                     .Text = text,
                                     .CalmFlashing = options.CalmFlashing});
    } catch (const std::bad_alloc&) {
        Report("not enough memory to load the level \"" + options.LevelFile + "\"");
        return 1;
    } catch (const std::exception& e) {
        Report(e.what());
        return 1;
    }

    if (options.OnStart) options.OnStart(*game);
    TGameRunner& runner = game->Runner();
    std::optional<TReplayRecorder> recorder;
    if (prepared.Recorder) runner.AddSink(recorder.emplace(*prepared.Recorder));
    if (prepared.Trace) runner.AddSink(*prepared.Trace);
    TEventSource source(prepared.Events);
    // Nothing can stop a null display from drawing, so every beat is a counted tick.
    for (std::int64_t beat = 0; beat < options.Ticks; ++beat) (void)runner.Tick(source);

    int status = 0;
    if (recorder) {
        recorder->Finish(runner.Ticks());
        if (prepared.Recorder->Failed()) {
            Report(prepared.Recorder->File() + ": the replay could not be written completely");
            status = 1;
        }
    }
    if (prepared.Trace && !prepared.Trace->Close()) {
        // Half a trace would pass for a whole one, so it goes.
        std::error_code ec;
        std::filesystem::remove(*options.TraceFile, ec);
        Report(*options.TraceFile + ": the trace could not be written completely, so it was removed");
        status = 1;
    }
    if (prepared.Screenshot) {
        try {
            ReplaceFileWith(prepared.Screenshot->string(), EncodeBmp24(game->Form().DXDraw1.Surface().ToBitmap()));
        } catch (const std::exception& e) {
            Report(e.what());
            status = 1;
        }
    }
    return status;
}

} // namespace yr::app
