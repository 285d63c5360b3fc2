/*
 * Turns the arguments after the program name into one TCommandLine, or raises ECliError at the
 * first mistake it meets. ParseCommandLine walks the arguments once, left to right: TArgReader
 * hands out options and their values, small parsers check the numbers, and SetOnce and SetLevel
 * refuse a second value. Rules about combinations wait until the walk is over, when Validate sees
 * the filled struct and the local flags together, so they do not depend on the order of typing.
 * The mode is chosen last and relies on Validate having run.
 */
#include "app/CommandLine.h"

#include "app/CliError.h"

#include <charconv>
#include <string>

#ifndef YR_VERSION
// Used when the build defines no version. A definition from the build must be a quoted string too,
// since VersionText joins it to a std::string.
#define YR_VERSION "0.0.0"
#endif

namespace yr::app {

namespace {

// Builds by append because a std::string and a std::string_view do not join with +. Nothing is
// escaped here; ECliError does that for the whole message.
std::string Quoted(std::string_view s) {
    std::string text(1, '\'');
    return text.append(s) + '\'';
}

// Parses the whole of `text` as a T. The limits come from T alone: `range` is just wording for the
// message, so the two must be kept in step by the caller.
template <typename T> T WholeNumber(std::string_view option, std::string_view text, std::string_view range) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so "12x" parses as 12 and is
    // caught by ptr != end. A number too big for T, such as 18446744073709551616 for a uint64,
    // comes back as an error in ec. The test for '-' matters for signed types, where "-5" would
    // otherwise parse; it turns down "-0" as well.
    if (text.empty() || text.front() == '-' || ec != std::errc() || ptr != end)
        throw ECliError("option " + Quoted(option) + " needs " + std::string(range) + ", found " + Quoted(text));
    return value;
}

// The word 'auto' and a number share one result: kScaleAuto is 0, and a typed 0 is refused below,
// so 0 in the result stands for 'auto' alone.
std::int32_t ScaleFactor(std::string_view option, std::string_view text) {
    if (text == "auto") return kScaleAuto;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Needs no separate test for a minus sign, since "-2" parses as -2 and falls below 1.
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > kMaxScale)
        throw ECliError("option " + Quoted(option) + " needs a whole factor from 1 to " + std::to_string(kMaxScale) +
                        " or 'auto', found " + Quoted(text));
    return value;
}

// Parses as a 32-bit number first and narrows to 100 afterwards: "101" fails the second test,
// "4294967296" already fails inside WholeNumber, and both give the same message.
std::int32_t Percentage(std::string_view option, std::string_view text) {
    const auto value = WholeNumber<std::uint32_t>(option, text, "a whole number from 0 to 100");
    if (value > 100)
        throw ECliError("option " + Quoted(option) + " needs a whole number from 0 to 100, found " + Quoted(text));
    return static_cast<std::int32_t>(value);
}

// False for an empty string, so --submit takes an empty argument as a level and not as an entry
// number.
bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Shared by --watch and --submit; `option` makes the message name the one that was typed. Leading
// zeros are accepted, so "03" is entry 3, while "0" and "11" are refused.
std::int32_t WatchedEntry(std::string_view option, std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > 10)
        throw ECliError("option " + Quoted(option) + " needs an entry of the table, 1 to 10, found " + Quoted(text));
    return value;
}

// A cursor over the arguments. It owns none of them: the references from Take and Value point into
// the caller's strings, which must outlive their use.
class TArgReader {
public:
    explicit TArgReader(std::span<const std::string> args) : args_(args) {}
    [[nodiscard]] bool Done() const { return next_ >= args_.size(); }
    // Call only when Done() is false; there is no bounds check here.
    [[nodiscard]] const std::string& Take() { return args_[next_++]; }
    // The value of `option`: the next argument, which may not look like another option.
    [[nodiscard]] const std::string& Value(std::string_view option) {
        if (Done()) throw ECliError("option " + Quoted(option) + " needs a value");
        // Only a double dash is refused. A single dash passes, so "--seed -5" gets the message
        // about the range of seeds, and "--level -x.map" can name a file that would be an unknown
        // option as a bare argument.
        if (args_[next_].starts_with("--"))
            throw ECliError("option " + Quoted(option) + " needs a value, found the option " + Quoted(args_[next_]));
        return Take();
    }
    // The next argument when it is a value rather than an option.
    [[nodiscard]] std::optional<std::string> OptionalValue() {
        // Stricter than Value: one leading dash is enough to leave the argument unread for the
        // main loop. In "--check -h" the check gets no file and -h is still seen as an option.
        if (Done() || args_[next_].starts_with("-")) return std::nullopt;
        return Take();
    }

private:
    std::span<const std::string> args_;
    // Index of the next unread argument; it never goes back, so an argument is taken at most once.
    std::size_t next_ = 0;
};

// The value is parsed before this runs, as it is an argument of the call. In "--scale 2 --scale x"
// the complaint is therefore about 'x', not about the repeat.
template <typename T> void SetOnce(std::optional<T>& slot, std::string_view option, T value) {
    if (slot) throw ECliError("option " + Quoted(option) + " is given twice");
    slot = std::move(value);
}

// The level comes from one place only: a bare argument, --level or the file after --check.
void SetLevel(TCommandLine& c, const std::string& level, bool byOption) {
    // Naming the same level twice is an error as well; the two texts are not compared.
    if (c.Level) {
        const std::string second = byOption ? "option '--level' names a second level " : "unexpected argument ";
        throw ECliError(second + Quoted(level) + "; the level is already " + Quoted(*c.Level));
    }
    c.Level = level;
}

// Checks what goes together once everything is parsed. The optionals are tested for presence, not
// value, so "--seed 0" or "--volume 0" counts as given. The flags passed in are those TCommandLine
// has no field for.
void Validate(const TCommandLine& c, bool headless, bool check, bool list, bool scores) {
    if (c.Submit && (headless || check || list || scores || c.Window || c.Scale || c.Seed || c.Record || c.Replay ||
                     c.Ticks || c.Input || c.Trace || c.Screenshot || c.Sound || c.Mute || c.Volume || c.Tune ||
                     c.TuneVolume || c.Name || c.Watch || c.Calm))
        throw ECliError("'--submit' takes no other options but an entry, a level and '--data'");
    const bool window = c.Window;
    const bool sound = c.Sound || c.Mute || c.Volume || c.Tune || c.TuneVolume;
    const bool anyOther = window || c.Scale || c.Seed || c.Record || c.Replay || c.Ticks || c.Input || c.Trace ||
                          c.Screenshot || sound;
    // `anyOther` leaves out the level, --name, --watch and --calm, so each mode adds the ones it
    // refuses. A new option has to be added to it, or to these tests, and to the --submit list
    // above.
    if (list && (headless || check || anyOther || c.Level || c.Name || c.Watch || c.Calm))
        throw ECliError("'--list-levels' takes no other options but '--data'");
    if (check && (headless || anyOther || c.Name || c.Watch || c.Calm)) throw ECliError("'--check' takes no other options but a level and '--data'");
    // Also settles --scores against --check and --list-levels, which the two tests before it let
    // through.
    if (scores && (headless || check || list || anyOther || c.Name || c.Watch || c.Calm))
        throw ECliError("'--scores' takes no other options but a level and '--data'");
    if (c.Record && c.Replay) throw ECliError("'--record' and '--replay' cannot be used together");
    if (headless) {
        if (!c.Ticks) throw ECliError("'--headless' needs '--ticks N', the number of ticks to run");
        if (window) throw ECliError("'--window' has no meaning with '--headless'");
        if (c.Scale) throw ECliError("'--scale' has no meaning with '--headless'");
        if (c.Input && c.Replay) throw ECliError("'--input' and '--replay' cannot be used together");
        if (c.Watch && (c.Input || c.Replay || c.Record))
            throw ECliError("'--watch' plays a kept replay; it takes no '--input', '--record' or '--replay'");
        // The rules below are for runs with a window, and the table would refuse the very options
        // a headless run needs.
        return;
    }
    // --input is not named here because the table below refuses it without --headless anyway.
    if (c.Watch && (c.Record || c.Replay)) throw ECliError("'--watch' plays a kept replay; it takes no '--record' or '--replay'");
    // Checked in this order, and the first one given is reported: "--trace f --ticks 5" complains
    // about --ticks. Only the --sound file is listed; --mute, --volume and the tune options work
    // in the window too.
    const std::pair<bool, std::string_view> headlessOnly[] = {
        {c.Ticks.has_value(), "--ticks"},
        {c.Input.has_value(), "--input"},
        {c.Trace.has_value(), "--trace"},
        {c.Screenshot.has_value(), "--screenshot"},
        {c.Sound.has_value(), "--sound"}};
    for (const auto& [given, name] : headlessOnly)
        if (given) throw ECliError("option " + Quoted(name) + " works only with '--headless'");
}

} // namespace

// The locals hold switches that end up in Mode or are needed just for Validate; the rest goes
// straight into the struct.
TCommandLine ParseCommandLine(std::span<const std::string> args) {
    TCommandLine c;
    bool headless = false;
    bool check = false;
    bool list = false;
    // --help and --version win over the options that go with them, but the command line is
    // still read whole: a misspelt option is a mistake wherever it stands.
    std::optional<TMode> asked;
    bool scores = false;
    TArgReader reader(args);
    while (!reader.Done()) {
        const std::string& arg = reader.Take();
        if (arg == "--help" || arg == "-h") {
            asked = TMode::Help;
        } else if (arg == "--version") {
            // An empty `asked` also differs from Help, so a first --version is recorded. Help wins
            // in either order.
            if (asked != TMode::Help) asked = TMode::Version;
        } else if (arg == "--window") {
            if (c.Window) throw ECliError("option '--window' is given twice");
            c.Window = true;
        } else if (arg == "--scale") {
            SetOnce(c.Scale, arg, ScaleFactor(arg, reader.Value(arg)));
        } else if (arg == "--headless") {
            if (headless) throw ECliError("option '--headless' is given twice");
            headless = true;
        } else if (arg == "--check") {
            if (check) throw ECliError("option '--check' is given twice");
            check = true;
            if (std::optional<std::string> file = reader.OptionalValue()) SetLevel(c, *file, false);
        } else if (arg == "--scores") {
            if (scores) throw ECliError("option '--scores' is given twice");
            scores = true;
            if (std::optional<std::string> level = reader.OptionalValue()) SetLevel(c, *level, false);
        } else if (arg == "--watch") {
            SetOnce(c.Watch, arg, WatchedEntry(arg, reader.Value(arg)));
            if (std::optional<std::string> level = reader.OptionalValue()) SetLevel(c, *level, false);
        } else if (arg == "--submit") {
            SetOnce(c.Submit, arg, reader.Value(arg));
            // An entry is a number; a level named by digits alone goes after --level.
            std::optional<std::string> next = reader.OptionalValue();
            // "--submit URL 3 Foo.map" gives entry 3 and level Foo.map; "--submit URL Foo.map"
            // keeps entry 1. With "--submit URL 2 7" the second number is the level '7', and
            // "--submit URL 12" is refused as an entry outside the table.
            if (next && AllDigits(*next)) {
                c.SubmitEntry = WatchedEntry(arg, *next);
                // The number is used up, so `next` moves on to a possible level. Without this the
                // entry would be set as the level too.
                next = reader.OptionalValue();
            }
            if (next) SetLevel(c, *next, false);
        } else if (arg == "--name") {
            SetOnce(c.Name, arg, reader.Value(arg));
        } else if (arg == "--calm") {
            if (c.Calm) throw ECliError("option '--calm' is given twice");
            c.Calm = true;
        } else if (arg == "--list-levels") {
            if (list) throw ECliError("option '--list-levels' is given twice");
            list = true;
        } else if (arg == "--level") {
            SetLevel(c, reader.Value(arg), true);
        } else if (arg == "--data") {
            SetOnce(c.Data, arg, reader.Value(arg));
        } else if (arg == "--seed") {
            SetOnce(c.Seed, arg,
                    WholeNumber<std::uint64_t>(arg, reader.Value(arg), "a whole number from 0 to 18446744073709551615"));
        } else if (arg == "--ticks") {
            SetOnce(c.Ticks, arg, WholeNumber<std::int64_t>(arg, reader.Value(arg), "a whole number of ticks, 0 or more"));
        } else if (arg == "--record") {
            SetOnce(c.Record, arg, reader.Value(arg));
        } else if (arg == "--replay") {
            SetOnce(c.Replay, arg, reader.Value(arg));
        } else if (arg == "--input") {
            SetOnce(c.Input, arg, reader.Value(arg));
        } else if (arg == "--trace") {
            SetOnce(c.Trace, arg, reader.Value(arg));
        } else if (arg == "--screenshot") {
            SetOnce(c.Screenshot, arg, reader.Value(arg));
        } else if (arg == "--sound") {
            SetOnce(c.Sound, arg, reader.Value(arg));
        } else if (arg == "--mute") {
            if (c.Mute) throw ECliError("option '--mute' is given twice");
            c.Mute = true;
        } else if (arg == "--volume") {
            SetOnce(c.Volume, arg, Percentage(arg, reader.Value(arg)));
        } else if (arg == "--tune") {
            if (c.Tune) throw ECliError("option '--tune' is given twice");
            c.Tune = true;
        } else if (arg == "--tune-volume") {
            // Sets TuneVolume and leaves c.Tune alone, so code that honours the implied --tune has
            // to look at both fields.
            SetOnce(c.TuneVolume, arg, Percentage(arg, reader.Value(arg)));
        } else if (arg.starts_with("-")) {
            // Must come after the known options. A lone "-" ends up here too.
            throw ECliError("unknown option " + Quoted(arg));
        } else {
            SetLevel(c, arg, false);
        }
    }
    // Skips Validate, so "--help --list-levels --seed 1" shows the help, though the last two would
    // clash on their own.
    if (asked) {
        c.Mode = *asked;
        return c;
    }
    Validate(c, headless, check, list, scores);
    // Validate lets at most one of these five through, so the order of the chain decides nothing.
    // --watch has no mode of its own: it runs as Game or Headless.
    c.Mode = c.Submit   ? TMode::Submit
             : scores   ? TMode::Scores
             : list     ? TMode::ListLevels
             : check    ? TMode::Check
             : headless ? TMode::Headless
                        : TMode::Game;
    return c;
}

std::string VersionText() { return std::string("yulerunner ") + YR_VERSION + "\n"; }

std::string HelpText() {
    // A raw string, printed as it stands, which ends at the first closing parenthesis followed by
    // a double quote; the text must not contain that pair. Its limits are typed by hand: a change
    // to kMaxScale or to the 1 to 10 of WatchedEntry has to be repeated here.
    return R"(Usage: yulerunner [OPTIONS] [LEVEL.map]

With no options the game starts full screen, seeded from the clock, on the level
Map.map in the current folder, or on the game's own level when that folder has no
Map.map. LEVEL.map (or --level) plays another level. A level's pictures are looked
up beside it first, then among the game's own files.

Playing:
  --window             start in a 640 x 480 window instead of full screen
                       (Alt+Enter still switches between the two)
  --scale N|auto       make the window N times 640 x 480 (N from 1 to 8), every
                       pixel a sharp N x N square; 'auto' takes the largest N
                       that fits the desktop with room to spare
  --seed N             seed the random generator with N (0 to 18446744073709551615)
                       instead of the clock, so the same inputs give the same game
  --record FILE        write a replay of this game to FILE: the seed and every
                       input by tick; send it along with a bug report
  --replay FILE        play a replay back in the window, tick for tick; your own
                       keys and clicks are ignored, the game stops on its last frame
  --calm               draw frozen ghosts with a steady tint instead of flashing
                       them (also the calm_flashing setting)
  P or a pad's Start pauses and resumes; Tab shows the level's best scores

Scores:
  --name NAME          the name your games go into the score table under (1 to 16
                       characters; default: your login name). A game's score is
                       the one at its first game over; a headless run is entered
                       only when --name is given, and replays never are
  --scores [LEVEL]     print the level's ten best scores and exit
  --watch N [LEVEL]    play back the game behind entry N of the level's table
                       (with --headless, run it without a window)
  --submit URL [N] [LEVEL]
                       send entry N (default 1) of the level's table to the
                       leaderboard server at URL (http://HOST:PORT, or with a
                       path after it), then wait up to 30 s for the server to
                       play it again; exit status 0 when it is verified or
                       still pending, 1 when it is rejected or cannot be sent
  Tables are kept in $XDG_DATA_HOME/yulerunner (or ~/.local/share/yulerunner),
  settings in $XDG_CONFIG_HOME/yulerunner/settings.ini (or ~/.config/...)

Sound:
  --mute               start with the sound off; M in the window turns it on and
                       off again (M changes nothing in the game and is not recorded)
  --volume N           the volume of everything, N from 0 to 100 (default 100)
  --tune               play the winter tune under the effects (off by default)
  --tune-volume N      the tune's own volume, N from 0 to 100 (default 40);
                       implies --tune

Running without a window:
  --headless --ticks N run N timer ticks (tick 1 starts the frame clock, tick 2
                       is the first game step) with no window and no waiting
    --input FILE       take the inputs from a script, one event a line:
                         T keys [up] [down] [left] [right]   directions held from tick T on
                         T mouse X Y                         pointer position from tick T on
                         T click                             a click just before tick T
                         T altenter                          Alt+Enter just before tick T
                       '#' starts a comment; ticks must not go backwards
    --replay FILE      take the inputs and the seed from a replay
    --seed N           seed the generator (overrides a replay's seed)
    --record FILE      write the inputs of this run as a replay
    --trace FILE       write the game's state after every tick, one JSON object a line
    --screenshot FILE.bmp
                       write the drawing surface after the last tick, on-screen
                       text included, as a 24-bit BMP
    --sound FILE.wav   write the run's mixed sound as a WAV file (mono, 16-bit,
                       48000 Hz): exactly 1200 samples a tick, the sounds of a
                       tick starting at its first sample; the sound options
                       above apply

Levels:
  --level LEVEL        play LEVEL: a level file, or the name of a level that
                       comes with the game (the same as giving LEVEL alone)
  --list-levels        list the levels that come with the game, one a line: the
                       game's own first, then those in its levels folder
  --check [FILE]       check a level file and report every problem as
                       FILE:LINE: message (default: the level the game would
                       play, Map.map in the current folder or else the game's
                       own); pictures are looked up where the game looks for them
  --data DIR           take the game's own files (Map.map, the pictures, the
                       levels) from DIR instead of finding them beside the
                       program or where it was installed

  --help               show this help and exit
  --version            show the version and exit

Exit status: 0 when all went well; 1 when the game could not run (no display, no
data folder, a level that does not load), an output (--trace, --record,
--screenshot, --sound) could not be written, --check found problems, or --list-levels
could not read the levels folder; 2 for a wrong command line (an output that names
a folder, an input or another output included), a level file that is not there, a
malformed script or replay, or a level file --check cannot read.
)";
}

} // namespace yr::app
