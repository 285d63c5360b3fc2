// The command line: what each accepted form sets, and a one-line reason for each rejected one.
#include "app/CliError.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::app {
namespace {

// The tests feed word lists to the parser and compare the returned TCommandLine field by field, or
// catch the ECliError that a refused list throws. Nothing is run and no file is opened by the
// tests themselves, so names such as r.rep are plain text here. Most options land in optional
// fields, which keeps "not given" apart from a given zero. Lists that differ only in level, data
// folder or error text are gathered in tables, one row to a case; the help text is searched for
// the options' spelling.
TCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, NoArgumentsIsThePlainGame) {
    const TCommandLine c = Parse({});
    EXPECT_EQ(c.Mode, TMode::Game);
    EXPECT_FALSE(c.Window);
    EXPECT_FALSE(c.Scale);
    // Each of these is an optional, so the test asks whether it holds a value and not what the
    // value is: a seed of 0 would count as given and fail here.
    EXPECT_FALSE(c.Seed || c.Record || c.Replay || c.Ticks || c.Input || c.Trace || c.Screenshot);
}

TEST(CommandLine, ReadsTheGameOptions) {
    const TCommandLine c = Parse({"--window", "--seed", "18446744073709551615", "--record", "my game.rep"});
    EXPECT_EQ(c.Mode, TMode::Game);
    EXPECT_TRUE(c.Window);
    // This is the largest 64-bit unsigned number, so it fails if the text passes through a signed
    // or narrower type on the way. Comparing with an optional also makes an unset seed a plain
    // failure instead of a read of an empty one.
    EXPECT_EQ(c.Seed, std::optional<std::uint64_t>(18446744073709551615ULL));
    EXPECT_EQ(c.Record, std::optional<std::string>("my game.rep"));
    EXPECT_EQ(Parse({"--replay", "bug.rep"}).Replay, std::optional<std::string>("bug.rep"));
}

TEST(CommandLine, ScaleTakesAWholeFactorFromOneToEightOrAuto) {
    struct Case {
        const char* Value;
        std::int32_t Expected;
    };
    // 1 and 8 are the ends of the range, and 0 and 9 are refused in the table of bad lines. The
    // word auto shares the integer field with the factors, stored as kScaleAuto.
    for (const Case& c : {Case{"1", 1}, Case{"3", 3}, Case{"8", 8}, Case{"auto", kScaleAuto}}) {
        // The value is streamed into the failure text because the loop would otherwise not tell
        // which case broke.
        EXPECT_EQ(Parse({"--scale", c.Value}).Scale, std::optional<std::int32_t>(c.Expected)) << c.Value;
    }
    // It sizes the window, so it goes with full screen at start as well as with --window.
    const TCommandLine c = Parse({"--window", "--scale", "2", "--replay", "r.rep"});
    EXPECT_EQ(c.Mode, TMode::Game);
    EXPECT_TRUE(c.Window);
    EXPECT_EQ(c.Scale, std::optional<std::int32_t>(2));
}

TEST(CommandLine, ReadsTheHeadlessOptions) {
    const TCommandLine c = Parse({"--headless", "--ticks", "400", "--input", "s.txt", "--seed", "0", "--trace",
                                  "t.jsonl", "--screenshot", "end.bmp", "--record", "out.rep"});
    EXPECT_EQ(c.Mode, TMode::Headless);
    EXPECT_EQ(c.Ticks, std::optional<std::int64_t>(400));
    EXPECT_EQ(c.Input, std::optional<std::string>("s.txt"));
    // Zero is a seed like any other: the field must hold 0, not be left unset as if no seed had
    // been given.
    EXPECT_EQ(c.Seed, std::optional<std::uint64_t>(0));
    EXPECT_EQ(c.Trace, std::optional<std::string>("t.jsonl"));
    EXPECT_EQ(c.Screenshot, std::optional<std::string>("end.bmp"));
    EXPECT_EQ(c.Record, std::optional<std::string>("out.rep"));
    // Option order does not matter, and zero ticks is a run that only starts the game.
    EXPECT_EQ(Parse({"--ticks", "0", "--replay", "r", "--headless"}).Ticks, std::optional<std::int64_t>(0));
}

TEST(CommandLine, ReadsTheSoundOptionsInWindowAndHeadlessRuns) {
    // With no sound options the volumes stay unset instead of being filled with a default, so
    // whoever uses the result must choose the level of sound.
    const TCommandLine plain = Parse({});
    EXPECT_FALSE(plain.Mute);
    EXPECT_FALSE(plain.Tune);
    EXPECT_EQ(plain.Volume, std::nullopt);
    EXPECT_EQ(plain.TuneVolume, std::nullopt);
    const TCommandLine c = Parse({"--mute", "--volume", "0", "--tune", "--tune-volume", "100", "--window"});
    EXPECT_TRUE(c.Mute);
    // 0 is a valid volume and stays distinct from --mute; the two are given together here and each
    // must reach its own field.
    EXPECT_EQ(c.Volume, std::optional<std::int32_t>(0));
    EXPECT_TRUE(c.Tune);
    EXPECT_EQ(c.TuneVolume, std::optional<std::int32_t>(100));
    // The volume options go with windowed and headless runs alike, while --sound needs --headless
    // and is refused without it.
    const TCommandLine h = Parse({"--headless", "--ticks", "9", "--sound", "run.wav", "--volume", "37"});
    EXPECT_EQ(h.Mode, TMode::Headless);
    EXPECT_EQ(h.Sound, std::optional<std::string>("run.wav"));
    EXPECT_EQ(h.Volume, std::optional<std::int32_t>(37));
}

TEST(CommandLine, CheckTakesAnOptionalFile) {
    EXPECT_EQ(Parse({"--check"}).Mode, TMode::Check);
    EXPECT_EQ(Parse({"--check"}).Level, std::nullopt);
    // The file to check arrives in Level, the same field a game run uses, with its folder part
    // kept as written.
    EXPECT_EQ(Parse({"--check", "levels/Two.map"}).Level, std::optional<std::string>("levels/Two.map"));
}

// One row of the level table. A Level or Data of nullopt is checked too: it demands that the
// parser leave the field unset.
struct LevelCase {
    std::vector<std::string> Args;
    TMode Mode;
    std::optional<std::string> Level;
    std::optional<std::string> Data;
};

TEST(CommandLine, TakesTheLevelFromOnePlaceAndTheDataFolderFromDataAnywhere) {
    // The rows pair the two ways to name a level, as a bare word and through --level, with several
    // modes, and put --data both before and after the mode option. A path, a file name and a bare
    // name such as Nest all come back unchanged, so finding the level is left to later code.
    const LevelCase cases[] = {
        {{"Ice.map"}, TMode::Game, "Ice.map", std::nullopt},
        {{"--window", "levels/Ice.map", "--seed", "3"}, TMode::Game, "levels/Ice.map", std::nullopt},
        {{"--level", "Nest"}, TMode::Game, "Nest", std::nullopt},
        {{"--headless", "--ticks", "5", "Ice.map"}, TMode::Headless, "Ice.map", std::nullopt},
        {{"--headless", "--level", "Ice.map", "--ticks", "5"}, TMode::Headless, "Ice.map", std::nullopt},
        {{"--check", "--level", "Ice.map"}, TMode::Check, "Ice.map", std::nullopt},
        {{"--check", "Ice.map", "--data", "/opt/yr"}, TMode::Check, "Ice.map", "/opt/yr"},
        {{"--data", "/opt/yr", "--check"}, TMode::Check, std::nullopt, "/opt/yr"},
        {{"--data", "d"}, TMode::Game, std::nullopt, "d"},
        {{"--list-levels"}, TMode::ListLevels, std::nullopt, std::nullopt},
        {{"--list-levels", "--data", "d"}, TMode::ListLevels, std::nullopt, "d"},
    };
    for (const LevelCase& c : cases) {
        // Only the first word labels a failure, so rows that both start with --check look alike;
        // the values printed by the failed comparison tell them apart.
        SCOPED_TRACE(c.Args.front());
        const TCommandLine parsed = Parse(c.Args);
        EXPECT_EQ(parsed.Mode, c.Mode);
        EXPECT_EQ(parsed.Level, c.Level);
        EXPECT_EQ(parsed.Data, c.Data);
    }
}

TEST(CommandLine, HelpAndVersionWinOverEverythingAfterThem) {
    EXPECT_EQ(Parse({"--help"}).Mode, TMode::Help);
    EXPECT_EQ(Parse({"-h"}).Mode, TMode::Help);
    // The unknown option after --help must raise no error, and Help must win although --window
    // came first. Parsing therefore has to stop at --help, before later words are judged.
    EXPECT_EQ(Parse({"--window", "--help", "--nonsense"}).Mode, TMode::Help);
    EXPECT_EQ(Parse({"--version"}).Mode, TMode::Version);
    // The whole text is compared, final newline included, so a new version number has to be
    // changed here as well.
    EXPECT_EQ(VersionText(), "yulerunner 1.0.0\n");
}

TEST(CommandLine, HelpDocumentsEveryOption) {
    const std::string help = HelpText();
    // The value names are part of the search, so renaming N or FILE in the help breaks this too.
    // The spaces around M keep a capital M inside a longer word from counting as the key.
    for (const char* option : {"--window", "--scale N|auto", "--seed N", "--record FILE", "--replay FILE", "--headless",
                               "--ticks N", "--input FILE", "--trace FILE", "--screenshot FILE.bmp", "--check [FILE]",
                               "--sound FILE.wav", "--mute", "--volume N", "--tune", "--tune-volume N", " M ",
                               "--level LEVEL", "--list-levels", "--data DIR", "[LEVEL.map]", "--help",
                               "--version", "T keys [up] [down] [left] [right]", "T mouse X Y", "T click",
                               "T altenter"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// One refused line and a part of its message. Where a row has already pinned an option's full
// sentence, later rows for that option give just the tail, such as found '-2'.
struct BadCommandLine {
    std::vector<std::string> Args;
    const char* Message;
};

TEST(CommandLine, RejectsWhatItCannotRunWithAOneLineReason) {
    // Several rows sit just past a limit. 18446744073709551616 is one above the largest seed, and
    // 4294967296 is 2 to the 32nd, which would turn into the valid volume 0 if cut to 32 bits.
    // Seed -1 must be refused, not wrapped to a huge unsigned number. An option name in a value's
    // place is reported as a missing value, while -1 gets as far as the number check.
    const BadCommandLine cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-w"}, "unknown option '-w'"},
        {{"A.map", "B.map"}, "unexpected argument 'B.map'; the level is already 'A.map'"},
        {{"A.map", "--level", "B.map"}, "option '--level' names a second level 'B.map'; the level is already 'A.map'"},
        {{"--level"}, "option '--level' needs a value"},
        {{"--data"}, "option '--data' needs a value"},
        {{"--data", "a", "--data", "b"}, "option '--data' is given twice"},
        {{"--list-levels", "--list-levels"}, "option '--list-levels' is given twice"},
        {{"--list-levels", "--window"}, "'--list-levels' takes no other options but '--data'"},
        {{"--list-levels", "A.map"}, "'--list-levels' takes no other options but '--data'"},
        {{"--list-levels", "--check"}, "'--list-levels' takes no other options but '--data'"},
        {{"--seed"}, "option '--seed' needs a value"},
        {{"--seed", "--window"}, "option '--seed' needs a value, found the option '--window'"},
        {{"--seed", "-1"}, "option '--seed' needs a whole number from 0 to 18446744073709551615, found '-1'"},
        {{"--seed", "18446744073709551616"}, "option '--seed' needs a whole number"},
        {{"--seed", "12abc"}, "found '12abc'"},
        {{"--seed", "1", "--seed", "2"}, "option '--seed' is given twice"},
        {{"--window", "--window"}, "option '--window' is given twice"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--record", "a", "--replay", "b"}, "'--record' and '--replay' cannot be used together"},
        {{"--headless"}, "'--headless' needs '--ticks N'"},
        {{"--headless", "--ticks", "ten"}, "option '--ticks' needs a whole number of ticks, 0 or more, found 'ten'"},
        {{"--headless", "--ticks", "-5"}, "found '-5'"},
        {{"--headless", "--ticks", "5", "--window"}, "'--window' has no meaning with '--headless'"},
        {{"--scale"}, "option '--scale' needs a value"},
        {{"--scale", "0"}, "option '--scale' needs a whole factor from 1 to 8 or 'auto', found '0'"},
        {{"--scale", "9"}, "found '9'"},
        {{"--scale", "-2"}, "found '-2'"},
        {{"--scale", "2x"}, "found '2x'"},
        {{"--scale", "1.5"}, "found '1.5'"},
        {{"--scale", "Auto"}, "found 'Auto'"},
        {{"--scale", "2", "--scale", "3"}, "option '--scale' is given twice"},
        {{"--headless", "--ticks", "5", "--scale", "2"}, "'--scale' has no meaning with '--headless'"},
        {{"--check", "--scale", "2"}, "'--check' takes no other options"},
        {{"--headless", "--ticks", "5", "--input", "a", "--replay", "b"},
         "'--input' and '--replay' cannot be used together"},
        {{"--ticks", "5"}, "option '--ticks' works only with '--headless'"},
        {{"--trace", "t"}, "option '--trace' works only with '--headless'"},
        {{"--input", "s"}, "option '--input' works only with '--headless'"},
        {{"--screenshot", "s.bmp"}, "option '--screenshot' works only with '--headless'"},
        {{"--check", "--seed", "3"}, "'--check' takes no other options"},
        {{"--check", "a.map", "b.map"}, "unexpected argument 'b.map'"},
        {{"--sound", "s.wav"}, "option '--sound' works only with '--headless'"},
        {{"--headless", "--ticks", "5", "--sound"}, "option '--sound' needs a value"},
        {{"--headless", "--ticks", "5", "--sound", "a.wav", "--sound", "b.wav"}, "option '--sound' is given twice"},
        {{"--volume", "101"}, "option '--volume' needs a whole number from 0 to 100, found '101'"},
        {{"--volume", "-1"}, "found '-1'"},
        {{"--volume", "loud"}, "found 'loud'"},
        {{"--volume", "4294967296"}, "found '4294967296'"},
        {{"--volume", "5", "--volume", "6"}, "option '--volume' is given twice"},
        {{"--tune-volume", "200"}, "option '--tune-volume' needs a whole number from 0 to 100, found '200'"},
        {{"--mute", "--mute"}, "option '--mute' is given twice"},
        {{"--tune", "--tune"}, "option '--tune' is given twice"},
        {{"--check", "--mute"}, "'--check' takes no other options"},
        {{"--list-levels", "--volume", "5"}, "'--list-levels' takes no other options"},
    };
    for (const BadCommandLine& c : cases) {
        std::string shown;
        // All the words are joined for the label, since many rows share their first word.
        for (const std::string& a : c.Args) shown += a + " ";
        SCOPED_TRACE(shown);
        try {
            (void)ParseCommandLine(c.Args);
            // A list that parses throws nothing and would otherwise pass, so acceptance is itself
            // recorded as the failure. The loop then goes on to the remaining rows.
            ADD_FAILURE() << "accepted";
        } catch (const ECliError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.Message), std::string::npos) << message;
            // The reason must hold no line break, not even at its end, so whoever prints it adds
            // the newline.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace yr::app
