/*
 * Plays a whole game from a script or a replay with nobody watching, and leaves files behind.
 * Prepare reads the inputs, settles the seed and opens the trace and the recording; RunHeadless
 * then builds the game, attaches the writers as sinks, ticks it and encodes the picture and the
 * sound. Outputs are put in place only after the last failure check, so that check must stay
 * between the writing and the commits.
 */
#include "app/Headless.h"

#include "app/CliError.h"
#include "app/EventSource.h"
#include "app/GameBuilder.h"
#include "app/InputScript.h"
#include "app/OutputPaths.h"
#include "app/Recorder.h"
#include "app/Replay.h"
#include "app/SoundSetup.h"
#include "app/Trace.h"
#include "game/SoundEvents.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Printable.h"
#include "platform/SoundRecording.h"
#include "platform/Wav.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace yr::app {

namespace {

// Messages can quote file names and input lines, so the text goes through Printable and is passed
// as an argument, where a percent sign does no harm.
void Report(const std::string& message) { std::fprintf(stderr, "yulerunner: %s\n", Printable(message).c_str()); }

// Everything read or opened before the game starts, every name the user gave taken from the
// directory they ran us in.
struct TPrepared {
    // Empty when neither a script nor a replay is named; the game then runs without input.
    TInputEvents Events;
    std::uint64_t Seed = 0;
    std::unique_ptr<TTraceWriter> Trace;
    std::unique_ptr<TReplayWriter> Recorder;
    std::optional<std::filesystem::path> Screenshot;
    std::optional<std::filesystem::path> Sound;
};

// Inputs are read first, so a bad script or replay throws before the trace or the recording is
// opened.
TPrepared Prepare(const THeadlessOptions& options) {
    TPrepared p;
    std::optional<std::uint64_t> replaySeed;
    if (options.InputFile) p.Events = ReadInputScript(*options.InputFile);
    if (options.ReplayFile) {
        TReplay replay = ReadReplay(*options.ReplayFile);
        if (!replay.Warning.empty()) Report(replay.Warning);
        // Replaces a script's events if both files are named; the two are not merged.
        p.Events = std::move(replay.Events);
        replaySeed = replay.Seed;
    }
    // Settled before the recorder is made, because TReplayWriter takes the seed when it is built.
    p.Seed = ChooseSeed(options.Seed, replaySeed);
    if (options.TraceFile) p.Trace = std::make_unique<TTraceWriter>(*options.TraceFile);
    if (options.RecordFile) p.Recorder = std::make_unique<TReplayWriter>(*options.RecordFile, p.Seed);
    // Made absolute now because the file is written after the run, when the working directory may
    // be another one.
    if (options.ScreenshotFile) p.Screenshot = std::filesystem::absolute(*options.ScreenshotFile);
    if (options.SoundFile) p.Sound = std::filesystem::absolute(*options.SoundFile);
    return p;
}

} // namespace

int RunHeadless(const THeadlessOptions& options, ITextRenderer* text) {
    TPrepared prepared;
    try {
        prepared = Prepare(options);
    } catch (const EOutputError& e) {
        Report(e.what());
        return kOutputFailedStatus;
    } catch (const ECliError& e) {
        Report(e.what());
        return 2;
    }

    std::unique_ptr<TGame> game;
    try {
        // No display, error sink or devices are named, so the game draws to a null display,
        // reports to standard error and takes its input from the event source below.
        game = MakeGame(TGameChoices{.DataDir = options.DataDir,
                                     .LevelFile = options.LevelFile,
                                     .StartDir = options.StartDir,
                                     .Seed = prepared.Seed,
                                     .Text = text,
                                     .CalmFlashing = options.CalmFlashing});
    } catch (const std::bad_alloc&) {
        // Caught apart from the other errors because the text of std::bad_alloc would not say
        // which level was being loaded.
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
    // Covers only the two outputs written while the game ticks; one that was not asked for counts
    // as not failed.
    const auto outputFailed = [&] {
        return (prepared.Trace && prepared.Trace->Failed()) || (prepared.Recorder && prepared.Recorder->Failed());
    };
    // Sound only listens: the same run with or without it plays the same game.
    TSoundBank sounds;
    // Declared before `hearing`, which is built on it, so it is also destroyed after it.
    std::optional<TSoundRecording> recording;
    std::optional<TSoundEvents> hearing;
    if (prepared.Sound) {
        sounds = LoadGameSounds(options.DataDir.empty() ? ProgramDirectory() : options.DataDir, options.Sound);
        recording.emplace(sounds);
        // The settings go in before the first tick, so the volumes and mute hold from the start of
        // the recording.
        recording->Apply(options.Sound);
        runner.AddSink(hearing.emplace(game->Form(), *recording));
    }
    TEventSource source(prepared.Events);
    // Nothing can stop a null display from drawing, so every beat is a counted tick. An output
    // that cannot be written (a full disk) ends the run there: the rest would be lost anyway.
    for (std::int64_t beat = 0; beat < options.Ticks && !outputFailed(); ++beat) (void)runner.Tick(source);
    // Flushed before outputFailed() is asked again, so an error in the last writes still counts.
    if (prepared.Trace) prepared.Trace->Flush();

    // Every output is written whole before any is put in place, and none is when one fails:
    // a run that fails leaves the files it names as they were.
    std::optional<TOutputFile> picture;
    std::optional<TOutputFile> sound;
    if (!outputFailed()) {
        try {
            if (prepared.Screenshot) {
                picture.emplace(prepared.Screenshot->string(), "the screenshot");
                const std::vector<unsigned char> bmp = EncodeBmp24(game->Form().DXDraw1.Surface().ToBitmap());
                // The size is given explicitly, as the bytes may hold zeros that would end a plain
                // C string.
                picture->Write(std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
            }
            if (prepared.Sound) {
                sound.emplace(prepared.Sound->string(), "the sound");
                const std::vector<std::uint8_t> wav = EncodeWav(recording->Samples());
                sound->Write(std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
            }
        } catch (const EOutputError& e) {
            Report(e.what());
            Report("none of the run's outputs was put in place of what its name held");
            return kOutputFailedStatus;
        }
    }
    // What threw was handled above; this finds failures the output objects only remember.
    const bool failedWhileRunning = outputFailed() || (picture && picture->Failed()) || (sound && sound->Failed());
    if (!failedWhileRunning) {
        // The results are dropped here because the loop below reads Error() from each output.
        if (picture) (void)picture->Commit();
        if (sound) (void)sound->Commit();
        if (recorder) recorder->Finish(runner.Ticks());
        if (prepared.Trace) (void)prepared.Trace->Close();
    }
    int status = 0;
    // A null entry is an output nobody asked for. The loop does not stop at the first error, so
    // several failed outputs are each reported.
    for (const std::string* error : {prepared.Trace ? &prepared.Trace->Error() : nullptr,
                                     prepared.Recorder ? &prepared.Recorder->Error() : nullptr,
                                     picture ? &picture->Error() : nullptr, sound ? &sound->Error() : nullptr}) {
        if (error == nullptr || error->empty()) continue;
        Report(*error);
        status = kOutputFailedStatus;
    }
    // If the trace fails in tick 40 of 100, the loop ends there and this names tick 40. A failed
    // commit does not come here: the run was complete, and other outputs may already be in place.
    if (failedWhileRunning)
        Report("the run stopped after tick " + std::to_string(runner.Ticks()) +
               "; none of its outputs was put in place of what its name held");
    return status;
}

} // namespace yr::app
