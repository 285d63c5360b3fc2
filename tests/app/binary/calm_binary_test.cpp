// Calmer flashing with the real binary: --calm changes how a frozen ghost is drawn and nothing
// else; the game, its trace, plays exactly the same.
#include "CliTestSupport.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

namespace yr::app::test {
namespace {

// One ghost, near the runner's start and away from the walls.
const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nRect:0,460,640,480;\nGhost:1.bmp,100,350;\n";
// Aim at the ghost, shoot it, then take the crosshair away so it covers nothing of it.
const char* const kShoot = "1 keys\n1 mouse 100 350\n3 click\n4 mouse 600 60\n";

// The pixels of the square (x, y, x + 40, y + 40) of a 640 x 480 24-bit BMP, as bytes.
std::string Square(const std::string& bmp, int x, int y) {
    const std::size_t offset = static_cast<unsigned char>(bmp[10]) | (static_cast<unsigned char>(bmp[11]) << 8);
    std::string pixels;
    for (int row = y; row < y + 40; ++row) {
        const std::size_t start = offset + static_cast<std::size_t>(479 - row) * 640 * 3 + static_cast<std::size_t>(x) * 3;
        pixels += bmp.substr(start, 40 * 3);
    }
    return pixels;
}

TEST(CliCalm, ItChangesOnlyAFrozenGhostsPictureWhichThenHoldsStill) {
    const GameFolder folder(kLevel);
    folder.WriteText("shoot.txt", kShoot);
    struct Run {
        std::vector<std::string> extra;
        std::string trace;
        std::string at6;
        std::string at7;
    };
    Run flashing{{}, {}, {}, {}};
    Run calm{{"--calm"}, {}, {}, {}};
    for (Run* run : {&flashing, &calm}) {
        for (const char* ticks : {"6", "7"}) {
            std::vector<std::string> args{"--headless", "--ticks", ticks, "--seed", "3", "--input", "shoot.txt",
                                          "--trace", "t.jsonl", "--screenshot", "s.bmp"};
            args.insert(args.end(), run->extra.begin(), run->extra.end());
            const RunResult r = folder.Run(args);
            ASSERT_EQ(r.Status, 0) << r.Err;
            (std::string(ticks) == "6" ? run->at6 : run->at7) = Slurp(folder.Path() / "s.bmp");
            run->trace = Slurp(folder.Path() / "t.jsonl");
        }
    }
    // The shot froze the ghost near its start.
    const std::vector<std::string> lines = ReadLines(folder.Path() / "t.jsonl");
    ASSERT_EQ(lines.size(), 7u);
    ASSERT_NE(lines.back().find("\"frozen\":true"), std::string::npos) << lines.back();
    const std::size_t ghost = lines.back().find("\"ghosts\":[{\"x\":");
    ASSERT_NE(ghost, std::string::npos);
    const int gx = std::stoi(lines.back().substr(ghost + 15));
    const int gy = std::stoi(lines.back().substr(lines.back().find("\"y\":", ghost) + 4));
    ASSERT_EQ(gx, 100);
    ASSERT_GT(gy, 340);
    ASSERT_LT(gy, 380);

    EXPECT_EQ(calm.trace, flashing.trace) << "the game itself is the same";
    EXPECT_NE(Square(flashing.at6, gx, gy), Square(flashing.at7, gx, gy)) << "it flashes without --calm";
    EXPECT_EQ(Square(calm.at6, gx, gy), Square(calm.at7, gx, gy)) << "it holds still with --calm";
    EXPECT_NE(Square(calm.at7, gx, gy), Square(flashing.at7, gx, gy));
    EXPECT_NE(Square(calm.at7, gx, gy), Square(flashing.at6, gx, gy));
    // Everything but the ghost's square is the same picture.
    std::string restCalm = calm.at7;
    std::string restFlashing = flashing.at7;
    for (std::string* bmp : {&restCalm, &restFlashing}) {
        const std::size_t offset = static_cast<unsigned char>((*bmp)[10]) | (static_cast<unsigned char>((*bmp)[11]) << 8);
        for (int row = gy; row < gy + 40; ++row)
            bmp->replace(offset + static_cast<std::size_t>(479 - row) * 640 * 3 + static_cast<std::size_t>(gx) * 3, 40 * 3, 40 * 3, '\0');
    }
    EXPECT_EQ(restCalm, restFlashing);
}

} // namespace
} // namespace yr::app::test
