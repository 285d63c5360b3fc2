// The game in a browser page. main() finds the page's canvas and starts the loop on its
// animation frames; the page's script then starts games with the functions below (a level, a
// seed, a replay to play), reads the state, the trace and the replay back, and asks for full
// screen from its button. The functions are exported to the page by name (see CMakeLists.txt).
#include "app/CliError.h"
#include "app/GameBuilder.h"
#include "app/Levels.h"
#include "app/Replay.h"
#include "app/SoundSetup.h"
#include "app/web/WebGame.h"
#include "app/web/WebScores.h"
#include "fx/SoundEffects.h"
#include "fx/WinterTune.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/TextFile.h"
#include "platform/Sound.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebStorage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace yr;
using namespace yr::app;

// Where the page's bundled data sits in the browser's file system, and where the replay of the
// running game is written.
constexpr const char* kDataDir = "/game";
constexpr const char* kRecordFile = "/tmp/yulerunner.replay";
// The data home of the page's file system, kept in the browser's storage: the score tables go
// where the desktop puts them under it.
constexpr const char* kDataHome = "/home/web_user/.local/share";

void AfterTick();

// What the page's loop drives: it passes everything on to the game through the M-key filter of
// the moment, so that filter can be replaced (the page's sound controls start it afresh) without
// the loop starting its schedule over.
class TRelay final : public ITickTarget {
public:
    ITickTarget* To = nullptr;

    [[nodiscard]] TTickSchedule Schedule() const override { return To->Schedule(); }
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override { To->KeyDown(virtualKey, shift); }
    void Click() override { To->Click(); }
    void Tick() override {
        To->Tick();
        AfterTick();
    }
};

struct TApp {
    web::WebPlatform Platform;
    // The sounds are made here from their recipes, not downloaded with the data: a few kilobytes
    // of code instead of over half a megabyte of samples, and the very samples of the desktop's
    // files (a test holds those to the recipes). They fill in between frames after start-up.
    TSoundBank Sounds;
    web::WebAudioOutput Audio{Sounds};
    bool TuneRendering = false;
    std::unique_ptr<TWebGame> Game;
    // Between the page and the game: M mutes and unmutes, the game never sees it.
    std::optional<TSoundKeys> Keys;
    TRelay Relay;
    TWebScores Scores{std::string(kDataHome) + "/yulerunner"};
    std::string Answer; // the last text handed to the page, alive until the next call
};

// The page lives as long as the module, so the app does too; main() returning does not end it.
std::unique_ptr<TApp>& App() {
    static std::unique_ptr<TApp> app;
    return app;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

TWebGame* Running() { return App() ? App()->Game.get() : nullptr; }

// The winter tune is rendered from its notes the first time the player switches it on, a few
// notes a slice between frames, so the game never stalls for it.
void RenderTuneIfWanted() {
    TApp& app = *App();
    if (!app.Audio.WantsTune() || app.TuneRendering) return;
    app.TuneRendering = true;
    auto renderer = std::make_shared<TWinterTuneRenderer>();
    web::RunBetweenFrames([renderer] {
        if (!renderer->Step(8)) return false;
        TApp& a = *App();
        a.Sounds.Tune = renderer->Finish();
        a.TuneRendering = false;
        a.Audio.SamplesReady();
        return true;
    });
}

// Every effect, one a slice between frames; the page's audio cannot start before the player's
// first click or key anyway, and by then they are long made.
void MakeSoundsBetweenFrames() {
    web::RunBetweenFrames([next = std::size_t{0}]() mutable {
        TApp& app = *App();
        const auto sound = static_cast<TSound>(next);
        app.Sounds.Of(sound) = MakeSoundEffect(std::string(SoundStem(sound)) + ".wav");
        app.Audio.SamplesReady();
        return ++next == kSoundCount;
    });
}

void ApplySound(const TSoundSettings& settings) {
    TApp& app = *App();
    app.Audio.Apply(settings);
    // The M key goes on from the page's choice.
    if (app.Keys) {
        app.Keys.reset();
        app.Relay.To = &app.Keys.emplace(*app.Game, app.Audio, settings);
    }
    RenderTuneIfWanted();
}

void ShowNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) App()->Platform.Errors().ShowError(note);
}

// A played game's result goes into its table at its first game over, and the table is written
// out to the browser's storage at once, so a tab closed right after still has it.
void AfterTick() {
    TApp& app = *App();
    if (!app.Game) return;
    const TWebScores::TEntered entered = app.Scores.AfterTick(*app.Game);
    ShowNotes(entered.Notes);
    if (entered.Written) {
        web::SaveKeptFolder();
        web::TellPageScoresChanged();
    }
}

const char* Answer(std::string text) {
    if (!App()) return "";
    App()->Answer = std::move(text);
    return App()->Answer.c_str();
}

} // namespace

extern "C" {

// Starts a new game in place of the running one: `level` is a level file of the bundled data
// ("" for the game's own), `seed` a decimal seed ("" for one from the clock, or a replay's own),
// `replay` the `replayLength` bytes of a replay file named `replayName` to play (a length below
// 0: no replay, play), `keepTrace` non-zero to keep the state trace. Returns 0 when the game
// runs, 2 when the level, the seed or the replay is wrong (the running game then goes on), 1
// when the game cannot start; the reason is shown on the page. The errors of the game before go.
int yr_start(const char* level, const char* seed, const char* replayName, const char* replay, int replayLength,
             int keepTrace) {
    if (!App()) return 1;
    TApp& app = *App();
    app.Platform.ClearErrors();

    TWebGameSetup setup;
    // Levels are named as on the command line: a file of the data (the game's own Map.map when
    // none is named), or one that comes with the game by its name. The data folder has been the
    // working directory since start-up, so a relative name is taken from there.
    const std::optional<TLevelChoice> choice =
        *level != '\0' ? NamedLevel(level, kDataDir) : DefaultLevel(kDataDir, kDataDir);
    if (!choice) {
        app.Platform.Errors().ShowError(std::string("there is no level \"") + level + "\" among the game's files");
        return 2;
    }
    setup.LevelFile = choice->File;
    setup.DataDir = kDataDir;
    setup.StartDir = choice->StartDir;
    setup.RecordFile = kRecordFile;
    setup.KeepTrace = keepTrace != 0;
    setup.Sound = &app.Audio;
    std::optional<std::uint64_t> chosen;
    if (*seed != '\0') {
        chosen = ParseSeed(seed);
        if (!chosen) {
            app.Platform.Errors().ShowError(std::string("the seed must be a whole number from 0 to "
                                                        "18446744073709551615, found '") + seed + "'");
            return 2;
        }
    }
    try {
        if (replayLength >= 0) {
            // The bytes as the file holds them, NULs and all: the page reads replays as the
            // desktop does, by the one reader's rules.
            setup.Replay = ParseReplay(std::string_view(replay, static_cast<std::size_t>(replayLength)), replayName);
            // A last line cut short by a crash is left out; the player should know.
            if (!setup.Replay->Warning.empty()) app.Platform.Errors().ShowError(setup.Replay->Warning);
        }
    } catch (const ECliError& e) {
        app.Platform.Errors().ShowError(e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        app.Platform.Errors().ShowError(std::string(replayName) + ": the replay does not fit in the page's memory");
        return 2;
    }
    setup.Seed = ChooseSeed(chosen, setup.Replay ? std::optional(setup.Replay->Seed) : std::nullopt);

    app.Platform.SetTarget(nullptr);
    app.Keys.reset();
    app.Game.reset();
    try {
        app.Game = std::make_unique<TWebGame>(
            TWebDevices{app.Platform.Display(), app.Platform.Keyboard(), app.Platform.Pointer(), &app.Platform.Text(),
                        app.Platform.Errors()},
            std::move(setup));
    } catch (const std::exception& e) {
        // A half-built game must never reach the loop.
        app.Platform.Errors().ShowError(e.what());
        return 1;
    }
    app.Relay.To = &app.Keys.emplace(*app.Game, app.Audio, app.Audio.Settings());
    app.Platform.SetTarget(&app.Relay);
    try {
        app.Scores.GameStarts(TGameFiles{.DataDir = kDataDir, .Level = *choice});
    } catch (const std::exception& e) {
        // The game plays on; only its table is missing.
        app.Platform.Errors().ShowError(std::string("the level's score table cannot be found: ") + e.what());
    }
    web::TellPageScoresChanged();
    return 0;
}

// Whether a replay file of `bytes` bytes named `name` may be read at all: the desktop's limit,
// asked before the page reads a byte of it. When not, the page shows why.
int yr_replay_fits(const char* name, double bytes) {
    if (bytes <= static_cast<double>(kMaxTextFileBytes)) return 1;
    if (App())
        App()->Platform.Errors().ShowError(std::string(name) + ": cannot read the replay: " +
                                           EPlatformError(std::string("File \"") + name +
                                                          "\" is too large (more than 16 MiB)").what());
    return 0;
}

// Shows a message of the page's own in the error list, as the game shows its errors.
void yr_show_error(const char* message) {
    if (App()) App()->Platform.Errors().ShowError(message);
}

// The state after the last tick as a trace line ("null" before any game).
const char* yr_state() { return Answer(Running() ? Running()->StateLine() : "null"); }

// The trace lines kept (the last kTraceTicks ticks).
const char* yr_trace() { return Answer(Running() ? Running()->Trace() : ""); }

// The replay of the running game so far, in the format of a desktop recording.
const char* yr_replay() { return Answer(Running() ? Running()->ReplayText() : ""); }

// The ticks the running game has counted.
double yr_ticks() { return Running() ? static_cast<double>(Running()->Ticks()) : 0.0; }

// Runs `count` ticks at once, without waiting for the clock (for measuring); returns the ticks
// counted afterwards.
double yr_run_ticks(int count) {
    TWebGame* game = Running();
    if (game == nullptr) return 0.0;
    // The game's runner shows whatever a tick raises, as it does on the page's own clock.
    // A game over reached here goes in its table as on the page's own clock.
    for (int i = 0; i < count; ++i) {
        game->Tick();
        AfterTick();
    }
    return static_cast<double>(game->Ticks());
}

// The page's sound controls: volume and the tune's volume in percent (0..100), mute and the
// tune on when non-zero.
void yr_sound(int volume, int muted, int tune, int tuneVolume) {
    if (!App()) return;
    ApplySound(TSoundSettings{.Volume = volume, .Muted = muted != 0, .Tune = tune != 0, .TuneVolume = tuneVolume});
}

// The sound settings now (the M key changes them too), as JSON.
const char* yr_sound_settings() {
    if (!App()) return "null";
    const TSoundSettings& s = App()->Audio.Settings();
    return Answer("{\"volume\":" + std::to_string(s.Volume) + ",\"muted\":" + (s.Muted ? "true" : "false") +
                  ",\"tune\":" + (s.Tune ? "true" : "false") + ",\"tuneVolume\":" + std::to_string(s.TuneVolume) +
                  "}");
}

// The name the page's games are entered under from now on; returns why it is refused ("" when
// taken), by the rule --name follows on the desktop.
const char* yr_set_name(const char* name) {
    if (!App()) return "";
    return Answer(App()->Scores.SetName(name));
}

// The table of the level being played, as JSON (see TWebScores::TableJson); "null" before any
// game.
const char* yr_scores() {
    if (!App()) return "null";
    std::vector<std::string> notes;
    std::string json = App()->Scores.TableJson(notes);
    ShowNotes(notes);
    return Answer(std::move(json));
}

// The kept replay of entry `n` (from 1) of that table, as its file holds it; "" when there is
// none, and the page shows why.
const char* yr_score_replay(int n) {
    if (!App()) return "";
    try {
        return Answer(App()->Scores.ReplayOf(n));
    } catch (const std::exception& e) {
        App()->Platform.Errors().ShowError(e.what());
        return Answer("");
    }
}

// The level played and, once the running game is in its table, its entry with the replay: what
// the page's leaderboard panel shows and sends (TWebScores::LeaderboardJson).
const char* yr_leaderboard() {
    if (!App()) return "null";
    return Answer(App()->Scores.LeaderboardJson(Running()));
}

// The page's on-screen pad: `virtualKey` (one of the arrow keys) held while `down` is non-zero.
void yr_touch_key(int virtualKey, int down) {
    if (App() && virtualKey > 0 && virtualKey < 0x100)
        App()->Platform.TouchKey(static_cast<std::uint16_t>(virtualKey), down != 0);
}

// The picture `level` names on its first line, as a path under the game's data, when the page
// does not hold it yet: the site sends the levels' big pictures apart, only for the level that
// is chosen. "" when the level has it all (or is no level: starting it then says why).
const char* yr_level_needs(const char* level) {
    if (!App()) return "";
    const std::optional<TLevelChoice> choice =
        *level != '\0' ? NamedLevel(level, kDataDir) : DefaultLevel(kDataDir, kDataDir);
    if (!choice) return Answer("");
    // The first line as the game's level reader splits it (platform/TextFile.h), so a level whose
    // lines end in a lone CR has its picture fetched too.
    const TFileRead read = ReadFileBytes(choice->File, kMaxTextFileBytes);
    if (!read.Ok() || read.Bytes.empty()) return Answer("");
    const std::string_view bytes(reinterpret_cast<const char*>(read.Bytes.data()), read.Bytes.size());
    std::string first(SplitLineViews(bytes).front());
    while (!first.empty() && (first.back() == '\r' || first.back() == ' ' || first.back() == '\t')) first.pop_back();
    // Only a plain picture name, as the site's build sends apart (app/web/CMakeLists.txt); a
    // file that is no level has anything on its first line, and starting it says why.
    const bool plain = first.size() > 4 && std::all_of(first.begin(), first.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
    if (!plain || AsciiLower(first[first.size() - 4]) != '.' || AsciiLower(first[first.size() - 3]) != 'b' ||
        AsciiLower(first[first.size() - 2]) != 'm' || AsciiLower(first[first.size() - 1]) != 'p')
        return Answer("");
    const std::filesystem::path picture = std::filesystem::path(choice->StartDir) / first;
    std::error_code ec;
    if (std::filesystem::exists(picture, ec)) return Answer("");
    return Answer(std::filesystem::path(picture).lexically_relative(kDataDir).generic_string());
}

// A file of the game's data the page fetched, `length` bytes put at `path` under the data
// folder (its folders made). Only a plain relative path inside the data is taken. Returns 0 when
// written.
int yr_put_file(const char* path, const char* bytes, int length) {
    if (!App() || length < 0) return 1;
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return 1;
    const std::filesystem::path target = std::filesystem::path(kDataDir) / relative;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes),
                                             static_cast<std::size_t>(length));
    return WriteFileBytes(target.string(), data).Ok() ? 0 : 1;
}

// The page's full-screen button: Alt+Enter, as the game knows it.
void yr_switch_full_screen() {
    if (App()) App()->Platform.SwitchFullScreen();
}

} // extern "C"

int main() {
    // The page names levels relative to the bundled data; it is the working directory for the
    // page's whole life, set here once and never changed by the game.
    std::error_code ec;
    std::filesystem::current_path(kDataDir, ec);
    if (ec) {
        std::fprintf(stderr, "yulerunner: cannot enter the game's data folder %s: %s\n", kDataDir, ec.message().c_str());
        return 1;
    }
    try {
        App() = std::make_unique<TApp>();
    } catch (const std::exception& e) {
        // Without its canvas the page cannot show anything, not even the error list.
        std::fprintf(stderr, "yulerunner: %s\n", e.what());
        return 1;
    }
    // The tables are written where the desktop writes them, under a data home the browser keeps.
    setenv("XDG_DATA_HOME", kDataHome, 1);
    web::KeepFolder(kDataHome);
    MakeSoundsBetweenFrames();
    App()->Platform.StartLoop();
    return 0;
}
