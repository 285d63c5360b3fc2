// Program entry: read the command line, then run the game in its window, a headless run, or the
// level checker. With no arguments it is the game exactly as it has always started.
#include "app/CliError.h"
#include "app/CommandLine.h"
#include "app/ExtraKeys.h"
#include "app/GameBuilder.h"
#include "app/GameFiles.h"
#include "app/Headless.h"
#include "app/LevelCheck.h"
#include "app/OutputPaths.h"
#include "app/PlayShell.h"
#include "app/Recorder.h"
#include "app/Replay.h"
#include "app/SoundSetup.h"
#include "app/ScoreRun.h"
#include "app/Settings.h"
#include "app/Submit.h"
#include "app/ShellDisplay.h"
#include "app/WindowSession.h"
#include "game/SoundEvents.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Printable.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/WindowScale.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace yr;
using namespace yr::app;

// A message of several lines (the places looked in for the data, say) keeps its line breaks.
void Report(const std::string& message) {
    std::fprintf(stderr, "yulerunner: %s\n", PrintableLines(message).c_str());
}

int RunHeadlessMode(const TCommandLine& cl, const TGameFiles& files) {
    THeadlessOptions options;
    options.Ticks = *cl.Ticks;
    options.InputFile = cl.Input;
    options.ReplayFile = cl.Replay;
    options.RecordFile = cl.Record;
    options.TraceFile = cl.Trace;
    options.ScreenshotFile = cl.Screenshot;
    options.SoundFile = cl.Sound;
    options.Sound = SoundSettingsOf(cl);
    options.Seed = cl.Seed;
    options.LevelFile = files.Level.File;
    options.DataDir = files.DataDir;
    options.StartDir = files.Level.StartDir;
    options.CalmFlashing = cl.Calm;
    // A headless run goes into the tables only when it names its player; replays never do.
    std::optional<TScoreKeeper> keeper;
    std::string name;
    if (cl.Name && !cl.Replay) {
        try {
            name = PlayerName(cl.Name);
        } catch (const ECliError& e) {
            Report(e.what());
            return 2;
        }
        options.OnStart = [&keeper](TGame& game) { game.Runner().AddSink(keeper.emplace(game.Seed())); };
    }
    // Text only shows in the picture; a run without one needs no fonts.
    std::unique_ptr<sdl::TtfTextRenderer> text;
    if (cl.Screenshot) {
        try {
            text = std::make_unique<sdl::TtfTextRenderer>();
        } catch (const EPlatformError& e) {
            Report(std::string("cannot draw the on-screen text for the screenshot: ") + e.what());
            return 1;
        }
    }
    int status = RunHeadless(options, text.get());
    if (keeper && !EnterScore(files, *keeper, name, std::cerr) && status == 0) status = 1;
    return status;
}

int RunGame(const TCommandLine& cl, const TGameFiles& files) {
    // Every file the options name is settled before the window opens, so a wrong name never
    // flashes a window.
    std::optional<TReplay> replay;
    try {
        if (cl.Replay) {
            replay = ReadReplay(*cl.Replay);
            if (!replay->Warning.empty()) Report(replay->Warning);
        }
    } catch (const ECliError& e) {
        Report(e.what());
        return 2;
    }
    const std::uint64_t seed = ChooseSeed(cl.Seed, replay ? std::optional(replay->Seed) : std::nullopt);
    // The player's settings; the command line wins where both speak.
    const TSettingsRead settings = ReadSettings(DefaultSettingsFile());
    for (const std::string& problem : settings.Problems) Report(problem);
    // A name given is checked now; the login name is looked up when the game ends.
    if (cl.Name) {
        try {
            (void)PlayerName(cl.Name);
        } catch (const ECliError& e) {
            Report(e.what());
            return 2;
        }
    }

    std::unique_ptr<sdl::SdlPlatform> platform;
    try {
        platform = std::make_unique<sdl::SdlPlatform>();
    } catch (const std::exception& e) {
        Report(e.what());
        return 1;
    }
    static_assert(kScaleAuto == sdl::kAutoWindowScale && kMaxScale == sdl::kMaxWindowScale);
    if (cl.Scale) platform->SetWindowScale(*cl.Scale);
    else if (settings.Settings.Scale) platform->SetWindowScale(*settings.Settings.Scale);
    TShellDisplay shellDisplay(platform->Display(), &platform->Text());
    const TExtraKeys keyboard(platform->Keyboard(), settings.Settings);
    // Only once there is a display: a game nobody can see leaves no recording behind, and an
    // earlier recording of the same name is not emptied.
    std::unique_ptr<TReplayWriter> recorder;
    try {
        if (cl.Record) recorder = std::make_unique<TReplayWriter>(*cl.Record, seed);
    } catch (const EOutputError& e) {
        Report(e.what());
        return kOutputFailedStatus;
    }
    std::unique_ptr<TGame> game;
    try {
        game = MakeGame(TGameChoices{.DataDir = files.DataDir,
                                     .LevelFile = files.Level.File,
                                     .StartDir = files.Level.StartDir,
                                     .Seed = seed,
                                     .Display = &shellDisplay,
                                     .Text = &platform->Text(),
                                     .Errors = &platform->Errors(),
                                     .Keyboard = &keyboard,
                                     .Pointer = &platform->Pointer(),
                                     .StartFullScreen = !cl.Window,
                                     .CalmFlashing = cl.Calm || settings.Settings.CalmFlashing});
    } catch (const std::exception& e) {
        // A half-built game must never reach the frame loop.
        platform->Errors().ShowError(e.what());
        return 1;
    }

    // Sound listens to the ticks and never answers: without a device the game plays the same,
    // silent, and says so once. The settings file gives the volume and the mute; the command
    // line wins where both speak.
    const TSoundSettings soundSettings =
        SoundSettingsOf(cl, TSoundSettings{.Volume = settings.Settings.Volume, .Muted = settings.Settings.Mute});
    const TSoundBank sounds = LoadGameSounds(files.DataDir, soundSettings);
    sdl::SdlAudioOutput audio(sounds);
    if (!audio.Open()) Report(audio.Problem());
    TSoundEvents hearing(game->Form(), audio);
    game->Runner().AddSink(hearing);

    const auto report = [](const std::string& message) { Report(message); };
    std::optional<TScoreStore> store;
    try {
        store.emplace(DefaultScoresFolder());
    } catch (const EScoresError& e) {
        Report(e.what());
    }
    // Games played in the window count; a replay watched there does not (it has no keeper).
    TScoring scoring{.Store = store ? &*store : nullptr,
                     .Level = [&files] { return LevelIdFor(files); },
                     .Name = [&cl] { return PlayerName(cl.Name); }};
    const bool pauseOnFocusLoss = settings.Settings.PauseOnFocusLoss;
    if (replay) {
        TWindowSession session(*game, *replay);
        TPlayShell shell(session, shellDisplay, nullptr, scoring, pauseOnFocusLoss, report);
        TSoundKeys keys(shell, audio, soundSettings);
        return platform->Run(keys);
    }
    std::optional<TReplayRecorder> recording;
    if (recorder) game->Runner().AddSink(recording.emplace(*recorder));
    TScoreKeeper keeper(seed);
    game->Runner().AddSink(keeper);
    TWindowSession session(*game);
    TPlayShell shell(session, shellDisplay, &keeper, scoring, pauseOnFocusLoss, report);
    TSoundKeys keys(shell, audio, soundSettings);
    const int status = platform->Run(keys);
    if (recording) {
        recording->Finish(session.Ticks(), session.Unapplied());
        if (recorder->Failed()) {
            Report(recorder->Error());
            return kOutputFailedStatus;
        }
    }
    return status;
}

std::vector<TNamedPath> OutputsOf(const TCommandLine& cl) {
    std::vector<TNamedPath> outputs;
    if (cl.Trace) outputs.push_back({"--trace", *cl.Trace});
    if (cl.Record) outputs.push_back({"--record", *cl.Record});
    if (cl.Screenshot) outputs.push_back({"--screenshot", *cl.Screenshot});
    if (cl.Sound) outputs.push_back({"--sound", *cl.Sound});
    return outputs;
}

std::vector<TNamedPath> InputsOf(const TCommandLine& cl, const TGameFiles& files) {
    std::vector<TNamedPath> inputs = LevelInputFiles(files.Level.File, files.Level.StartDir, files.DataDir);
    if (cl.Input) inputs.push_back({"the input script", *cl.Input});
    if (cl.Replay) inputs.push_back({"the replay", *cl.Replay});
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TCommandLine cl;
    try {
        cl = ParseCommandLine(args);
    } catch (const ECliError& e) {
        std::fprintf(stderr, "yulerunner: %s\n%s\n", e.what(), std::string(kUsageHint).c_str());
        return 2;
    }
    switch (cl.Mode) {
    case TMode::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case TMode::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    default: break;
    }
    TGameFiles files;
    try {
        files = FindGameFiles(cl);
    } catch (const EGameFilesError& e) {
        Report(e.what());
        if (e.Status == 2) std::fprintf(stderr, "%s\n", std::string(kUsageHint).c_str());
        return e.Status;
    }
    if (cl.Mode == TMode::Scores) return PrintScores(files, std::cout, std::cerr);
    if (cl.Mode == TMode::Submit) return RunSubmit(*cl.Submit, cl.SubmitEntry, files, std::cout, std::cerr);
    if (cl.Watch) {
        try {
            cl.Replay = WatchedReplay(files, *cl.Watch);
        } catch (const ECliError& e) {
            Report(e.what());
            return 2;
        }
    }
    if (cl.Mode == TMode::Game || cl.Mode == TMode::Headless) {
        try {
            CheckOutputPaths(OutputsOf(cl), InputsOf(cl, files));
        } catch (const ECliError& e) {
            Report(e.what());
            return 2;
        }
    }
    switch (cl.Mode) {
    case TMode::ListLevels: {
        std::fputs(LevelListText(ShippedLevels(files.DataDir), files.DataDir).c_str(), stdout);
        const std::string problem = LevelsFolderProblem(files.DataDir);
        if (!problem.empty()) Report(problem);
        return problem.empty() ? 0 : 1;
    }
    case TMode::Check: return RunLevelCheck(files.Level.Shown, std::cout, std::cerr, files.DataDir);
    case TMode::Headless: return RunHeadlessMode(cl, files);
    default: break;
    }
    return RunGame(cl, files);
}
