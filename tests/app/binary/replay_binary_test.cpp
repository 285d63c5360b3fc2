// Record and replay with the real binary: the same game byte for byte, and a different one
// from another seed.
#include "CliTestSupport.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

namespace yr::app::test {
namespace {

// The second test needs a level that plays differently under seeds 77 and 78, so a change here
// must leave something in play that depends on the seed.
const char* const kBusyLevel = "maze.bmp\nRect:0,0,640,20;\nRect:0,460,640,480;\nRect:300,200,340,280;\n"
                               "Presents:25,0;\nGhost:1.bmp,100,100;\nGhost:2.bmp,500,100;\n"
                               "PowerUp:1\nPowerUp:3\nPowerUp:4\nPowerUp:5\nPowerUp:7\n"
                               "PowerUpTimer:6\nPowerUpDuration:80\n";

// A bit of everything: walking, aiming, shooting and switching the display mode.
const char* const kScript = "1 keys right\n1 mouse 100 100\n"
                            "20 mouse 500 120\n21 click\n"
                            "40 keys up left\n60 keys down\n61 click\n"
                            "90 altenter\n"
                            "120 keys\n121 mouse -10 500\n"
                            "200 keys up\n260 altenter\n";

// One game is run three times: plain, recorded and replayed. Each run has output names of its own,
// so none overwrites what is compared at the end.
TEST(CliReplay, RecordThenReplayGivesTheSameTraceAndScreenshot) {
    const GameFolder folder(kBusyLevel);
    folder.WriteText("play.txt", kScript);
    const RunResult plain = folder.Run({"--headless", "--ticks", "300", "--seed", "77", "--input", "play.txt",
                                        "--trace", "plain.jsonl", "--screenshot", "plain.bmp"});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    const RunResult recorded =
        folder.Run({"--headless", "--ticks", "300", "--seed", "77", "--input", "play.txt", "--record", "play.rep",
                    "--trace", "recorded.jsonl", "--screenshot", "recorded.bmp"});
    ASSERT_EQ(recorded.Status, 0) << recorded.Err;
    // Neither --seed nor --input is given, so the seed and the moves have to come from play.rep.
    const RunResult replayed = folder.Run(
        {"--headless", "--ticks", "300", "--replay", "play.rep", "--trace", "replayed.jsonl", "--screenshot", "replayed.bmp"});
    ASSERT_EQ(replayed.Status, 0) << replayed.Err;

    // The files are compared with == inside EXPECT_TRUE, so a mismatch does not print two whole
    // files, the pictures being over 900 KB each.
    const std::string trace = Slurp(folder.Path() / "plain.jsonl");
    const std::string picture = Slurp(folder.Path() / "plain.bmp");
    // One line for each tick. This check and the next also keep empty or cut-off files from
    // passing as equal.
    ASSERT_EQ(folder.Lines("plain.jsonl").size(), 300u);
    // A 54-byte BMP header and three bytes a pixel make 921654. A row is 1920 bytes, a multiple of
    // four, so it needs no padding.
    ASSERT_EQ(picture.size(), 54u + 640u * 480u * 3u);
    // Recording does not change the game, and the replay brings its seed and inputs back.
    EXPECT_TRUE(Slurp(folder.Path() / "recorded.jsonl") == trace);
    EXPECT_TRUE(Slurp(folder.Path() / "replayed.jsonl") == trace);
    EXPECT_TRUE(Slurp(folder.Path() / "recorded.bmp") == picture);
    EXPECT_TRUE(Slurp(folder.Path() / "replayed.bmp") == picture);

    const std::vector<std::string> replay = folder.Lines("play.rep");
    // Guards the indexing below, and makes sure that the first two lines and the last are three
    // separate lines.
    ASSERT_GE(replay.size(), 3u);
    EXPECT_EQ(replay[0], "yulerunner replay 1");
    EXPECT_EQ(replay[1], "seed 77");
    EXPECT_EQ(replay.back(), "end 300");
}

TEST(CliReplay, AReplayFromAnotherSeedPlaysAnotherGame) {
    const GameFolder folder(kBusyLevel);
    folder.WriteText("play.txt", kScript);
    // These 200 ticks end before the script's last event, the altenter at tick 260, so that one
    // plays no part.
    ASSERT_EQ(folder.Run({"--headless", "--ticks", "200", "--seed", "77", "--input", "play.txt", "--record",
                          "play.rep", "--trace", "seed77.jsonl"})
                  .Status,
              0);
    // The --seed given here has to win over the 77 in the recording, while the moves still come
    // from it.
    const RunResult other =
        folder.Run({"--headless", "--ticks", "200", "--replay", "play.rep", "--seed", "78", "--trace", "seed78.jsonl"});
    ASSERT_EQ(other.Status, 0) << other.Err;
    // Element 0 is tick 1, so the a[19] compared at the end is tick 20, where the script sends the
    // pointer to 500 120.
    const std::vector<std::string> a = folder.Lines("seed77.jsonl");
    const std::vector<std::string> b = folder.Lines("seed78.jsonl");
    // With equal lengths, the difference below has to lie in what some tick holds, not in one
    // trace being shorter.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
    // The inputs are the replay's all the same: the pointer follows the same path.
    EXPECT_EQ(a[19].substr(a[19].find("\"mouse\"")).substr(0, 20), b[19].substr(b[19].find("\"mouse\"")).substr(0, 20));
}

} // namespace
} // namespace yr::app::test
