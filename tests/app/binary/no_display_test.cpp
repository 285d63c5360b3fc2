// The window game started where no screen can be reached: it must not run unseen. SDL would fall
// back to a driver that draws only into memory; the game refuses it and ends at once.
#include "CliTestSupport.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yr::app::test {
namespace {

const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nGhost:1.bmp,100,100;\n";
// Long enough for any start-up, short of a game left running.
constexpr int kLimitSeconds = 30;

bool SaysNoDisplay(const std::string& err) {
    // SDL's own libraries may write a line of their own before ours.
    return err.find("yulerunner: no display available: ") != std::string::npos;
}

TEST(CliNoDisplay, TheGameEndsWithStatusOneAndSaysWhy) {
    const GameFolder folder(kLevel);
    folder.WriteText("walk.rep", "yulerunner replay 1\nseed 3\n1 keys right\nend 40\n");
    const std::vector<std::vector<std::string>> cases{
        {}, {"--window"}, {"--window", "--seed", "4"}, {"--window", "--replay", "walk.rep"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.empty() ? std::string("full screen") : args.back());
        const RunResult r = folder.Run(args, kLimitSeconds);
        ASSERT_NE(r.Status, 124) << "the game kept running with no display";
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_TRUE(SaysNoDisplay(r.Err)) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

TEST(CliNoDisplay, ARecordingIsNeitherStartedNorEmptied) {
    const GameFolder folder(kLevel);
    const std::string earlier = "yulerunner replay 1\nseed 9\n1 keys up\nend 12\n";
    folder.WriteText("earlier.rep", earlier);
    for (const char* file : {"new.rep", "earlier.rep"}) {
        SCOPED_TRACE(file);
        const RunResult r = folder.Run({"--window", "--record", file}, kLimitSeconds);
        ASSERT_NE(r.Status, 124) << "the game kept running with no display";
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_TRUE(SaysNoDisplay(r.Err)) << r.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new.rep"));
    EXPECT_EQ(Slurp(folder.Path() / "earlier.rep"), earlier);
}

} // namespace
} // namespace yr::app::test
