// The score tables' options: --name, --scores, --watch and --calm, what they take and what
// they do not go with.
#include "app/CliError.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::app {
namespace {

// Each test hands its words, without a program name, to ParseCommandLine and judges what comes
// back: an accepted list by the fields of the returned TCommandLine, a refused one by the text of
// the ECliError thrown. A refused case pairs its argument list with a piece of the message, so
// wording may change around that piece but not inside it. Parse exists so that a braced list can
// be written in the call.
TCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLineScores, WhatEachOptionSets) {
    TCommandLine c = Parse({"--scores"});
    EXPECT_EQ(c.Mode, TMode::Scores);
    // A bare --scores leaves the level unset, which a caller can tell apart from any level named
    // on the line.
    EXPECT_FALSE(c.Level.has_value());
    c = Parse({"--scores", "maze.map"});
    EXPECT_EQ(c.Mode, TMode::Scores);
    EXPECT_EQ(c.Level, "maze.map");
    // The level may follow --scores as a bare word or come through --level, and --data may stand
    // before the mode option.
    c = Parse({"--data", "d", "--scores", "--level", "x"});
    EXPECT_EQ(c.Mode, TMode::Scores);
    EXPECT_EQ(c.Level, "x");

    c = Parse({"--watch", "3"});
    // Watching is no mode of its own: the run stays Game here and Headless below, with the entry
    // number beside it.
    EXPECT_EQ(c.Mode, TMode::Game);
    EXPECT_EQ(c.Watch, 3);
    // 10 is the last entry accepted. The option takes one value, so the next bare word becomes the
    // level.
    c = Parse({"--watch", "10", "maze.map", "--window"});
    EXPECT_EQ(c.Watch, 10);
    EXPECT_EQ(c.Level, "maze.map");
    c = Parse({"--headless", "--ticks", "9", "--watch", "1"});
    EXPECT_EQ(c.Mode, TMode::Headless);
    EXPECT_EQ(c.Watch, 1);

    c = Parse({"--name", "Zoë the Bold", "--calm"});
    EXPECT_EQ(c.Name, "Zoë the Bold");
    EXPECT_TRUE(c.Calm);
    EXPECT_FALSE(Parse({}).Calm);
    EXPECT_FALSE(Parse({}).Name.has_value());
}

TEST(CommandLineScores, RejectsWhatDoesNotGoTogether) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--scores", "--window"}, "'--scores' takes no other options but a level and '--data'"},
        {{"--scores", "--name", "a"}, "'--scores' takes no other options"},
        {{"--scores", "--headless", "--ticks", "1"}, "'--scores' takes no other options"},
        {{"--scores", "--scores"}, "option '--scores' is given twice"},
        {{"--scores", "a.map", "b.map"}, "unexpected argument 'b.map'"},
        {{"--watch"}, "option '--watch' needs a value"},
        {{"--watch", "0"}, "option '--watch' needs an entry of the table, 1 to 10, found '0'"},
        {{"--watch", "11"}, "found '11'"},
        {{"--watch", "x"}, "found 'x'"},
        {{"--watch", "1", "--watch", "2"}, "option '--watch' is given twice"},
        {{"--watch", "1", "--replay", "r"}, "'--watch' plays a kept replay"},
        {{"--watch", "1", "--record", "r"}, "'--watch' plays a kept replay"},
        {{"--headless", "--ticks", "5", "--watch", "1", "--input", "s"}, "'--watch' plays a kept replay"},
        {{"--name"}, "option '--name' needs a value"},
        {{"--name", "a", "--name", "b"}, "option '--name' is given twice"},
        {{"--calm", "--calm"}, "option '--calm' is given twice"},
        {{"--check", "--calm"}, "'--check' takes no other options"},
        {{"--list-levels", "--name", "a"}, "'--list-levels' takes no other options"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        try {
            (void)ParseCommandLine(c.args);
            // Reached only when nothing was thrown; without it a wrongly accepted list would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ECliError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const std::string help = HelpText();
    for (const char* option : {"--name NAME", "--scores [LEVEL]", "--watch N [LEVEL]", "--calm"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
} // namespace yr::app
