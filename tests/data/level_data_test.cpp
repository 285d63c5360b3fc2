// The shipped level and its pictures, checked through the game's own loaders: the level must
// load, every picture must have the shape the game expects, the walls on screen must be the
// walls that block, and the level must leave presents room to appear where the runner can go.
#include "level/TMapUnit.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Rect.h"
#include "sprites/TSpriteUnit.h"
#include "support/GameRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace yr;

namespace {

const std::string kDataDir = YR_DATA_DIR;
constexpr TColor24 kKeyColour{5, 255, 255};
constexpr TColor24 kInverseOfKey{250, 0, 0};
constexpr TRect kPlayerStart{250, 350, 290, 390};

[[nodiscard]] int Luma(TColor24 c) {
    return (299 * c.R + 587 * c.G + 114 * c.B) / 1000;
}

// Relative luminance of an sRGB colour, 0 for black to 1 for white, as contrast ratios use it.
[[nodiscard]] double RelativeLuminance(TColor24 c) {
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

[[nodiscard]] double ContrastRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

// The top of the wall that runs along the bottom edge of the playfield, or -1 without one.
[[nodiscard]] int BottomWallTop(const std::vector<TRect>& walls) {
    int top = -1;
    for (const TRect& w : walls) {
        if (w.Bottom >= 480 && w.Left <= 0 && w.Right >= 640) {
            top = std::max(top, static_cast<int>(w.Top));
        }
    }
    return top;
}

[[nodiscard]] bool TouchesAnyWall(const TRect& square, const std::vector<TRect>& walls) {
    return std::any_of(walls.begin(), walls.end(), [&](const TRect& w) { return Touches(square, w); });
}

// Makes data/ the current directory, the way the game is started beside its data, and puts the
// old one back afterwards.
class InDataDir {
public:
    InDataDir() : oldCwd_(fs::current_path()) { fs::current_path(kDataDir); }
    ~InDataDir() {
        std::error_code ignored;
        fs::current_path(oldCwd_, ignored);
    }
    InDataDir(const InDataDir&) = delete;
    InDataDir& operator=(const InDataDir&) = delete;

private:
    fs::path oldCwd_;
};

// Loads the shipped level with the game's loader, once per test.
class ShippedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        ghosts_ = std::make_unique<TSprites>();
        map_ = std::make_unique<TMap>(game_, "Map.map", *ghosts_);
    }

    [[nodiscard]] const TMap& Map() const { return *map_; }
    [[nodiscard]] const TSprites& Ghosts() const { return *ghosts_; }

private:
    TGameContext game_{TFileLookup(kDataDir, kDataDir)};
    std::unique_ptr<TSprites> ghosts_;
    std::unique_ptr<TMap> map_;
};

TEST_F(ShippedLevel, LoadsWithPictureWallsAndPresentSettings) {
    const TMap& map = Map();
    ASSERT_TRUE(map.Loaded());
    EXPECT_EQ(map.Background.Width(), 640);
    EXPECT_EQ(map.Background.Height(), 480);
    EXPECT_EQ(map.Background, map.FrameBitmap);
    EXPECT_GT(map.WallCount, 4) << "an outer wall and some maze inside it";
    EXPECT_EQ(static_cast<std::size_t>(map.WallCount), map.Walls.size());
    for (const TRect& wall : map.Walls) {
        EXPECT_FALSE(wall.IsEmpty()) << wall.Left << "," << wall.Top;
    }

    EXPECT_GT(map.PresentsTotal, 0);
    // Random(PowerUpTimer) = 1 must be possible, and a present should show up within seconds.
    EXPECT_GE(map.PowerUpTimer, 2);
    EXPECT_LE(map.PowerUpTimer, 200);
    // Long enough to run across the maze for it (40 ticks a second).
    EXPECT_GE(map.PowerUpDuration, 200);

    ASSERT_FALSE(map.PowerUpKinds.empty());
    for (const std::int32_t kind : map.PowerUpKinds) {
        EXPECT_GE(kind, 1);
        EXPECT_LE(kind, 8);
    }
    const auto skulls = std::count(map.PowerUpKinds.begin(), map.PowerUpKinds.end(), 4);
    EXPECT_LE(skulls * 10, static_cast<std::ptrdiff_t>(map.PowerUpKinds.size()))
        << "a skull adds a ghost for good, so it should stay rare";
}

TEST_F(ShippedLevel, GhostsAreLoadedWanderersAndGreedyOnes) {
    ASSERT_GE(Ghosts().Count(), 2);
    for (std::int32_t i = 0; i < Ghosts().Count(); ++i) {
        const TSprite& ghost = Ghosts()[i];
        EXPECT_TRUE(ghost.HasFrames()) << "ghost " << i;
        EXPECT_TRUE(ghost.Kind == 1 || ghost.Kind == 2) << "ghost " << i << " is kind " << ghost.Kind;
    }
}

TEST_F(ShippedLevel, StartSquaresAreClearOfWallsAndGhostsStartFarFromTheRunner) {
    EXPECT_FALSE(TouchesAnyWall(kPlayerStart, Map().Walls));
    const TRect nearRunner{kPlayerStart.Left - 100, kPlayerStart.Top - 100, kPlayerStart.Right + 100,
                           kPlayerStart.Bottom + 100};
    for (std::int32_t i = 0; i < Ghosts().Count(); ++i) {
        const TRect square = Ghosts()[i].Square();
        EXPECT_FALSE(TouchesAnyWall(square, Map().Walls)) << "ghost " << i;
        EXPECT_FALSE(Touches(square, nearRunner)) << "ghost " << i << " starts within 100 pixels of the runner";
    }
}

// Which 40 x 40 squares an actor can reach from the runner's start, moving a pixel at a time
// and wrapping left and right. Both copies of a square across the edge must be clear, which is
// stricter than the game, so whatever is reachable here is reachable in play.
class Reachability {
public:
    explicit Reachability(const std::vector<TRect>& walls) : reached_(kWidth * kHeight, false) {
        auto clear = [&](int x, int y) {
            const TRect square{x, y, x + 40, y + 40};
            const TRect wrapped{x - 640, y, x - 600, y + 40};
            return !TouchesAnyWall(square, walls) && !TouchesAnyWall(wrapped, walls);
        };
        std::deque<std::pair<int, int>> queue{{kPlayerStart.Left, kPlayerStart.Top}};
        reached_[Index(kPlayerStart.Left, kPlayerStart.Top)] = true;
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            const std::pair<int, int> steps[] = {{(x + 1) % kWidth, y}, {(x + kWidth - 1) % kWidth, y},
                                                 {x, y + 1}, {x, y - 1}};
            for (const auto& [nx, ny] : steps) {
                if (ny < 0 || ny >= kHeight || reached_[Index(nx, ny)] || !clear(nx, ny)) {
                    continue;
                }
                reached_[Index(nx, ny)] = true;
                queue.emplace_back(nx, ny);
            }
        }
    }

    [[nodiscard]] bool Reached(int x, int y) const {
        return x >= 0 && x < kWidth && y >= 0 && y < kHeight && reached_[Index(x, y)];
    }

private:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 441; // a square at y 440 already stands on the bottom edge
    static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; }
    std::vector<bool> reached_;
};

TEST_F(ShippedLevel, PresentsFindAFreePlaceQuicklyAndTheRunnerCanReachIt) {
    // The free-place rule of the game, with its generator on a fixed seed: X from 40..599,
    // then Y from 40..399, until the 30 x 40 body keeps out of the 120 x 120 square around the
    // runner and the 40 x 40 square keeps off every wall.
    const Reachability reach(Map().Walls);
    const TRect keepOut{kPlayerStart.Left - 40, kPlayerStart.Top - 40, kPlayerStart.Left + 80,
                        kPlayerStart.Top + 80};
    TRandomGenerator generator(2024);
    constexpr int kPlacements = 10000;
    constexpr int kGiveUp = 1000;
    long totalTries = 0;
    int unreachable = 0;
    for (int placement = 0; placement < kPlacements; ++placement) {
        int tries = 0;
        while (true) {
            ++tries;
            ASSERT_LT(tries, kGiveUp) << "no free place found at all";
            const std::int32_t x = generator.Below(560) + 40;
            const std::int32_t y = generator.Below(360) + 40;
            if (Touches(TRect{x + 5, y, x + 35, y + 40}, keepOut) ||
                TouchesAnyWall(TRect{x, y, x + 40, y + 40}, Map().Walls)) {
                continue;
            }
            if (!reach.Reached(x, y)) {
                ++unreachable;
            }
            break;
        }
        totalTries += tries;
    }
    const double meanTries = static_cast<double>(totalTries) / kPlacements;
    RecordProperty("mean_free_place_tries", std::to_string(meanTries));
    std::printf("mean free-place tries: %.3f\n", meanTries);
    EXPECT_LT(meanTries, 6.0);
    EXPECT_EQ(unreachable, 0) << "presents can appear where the runner cannot walk";

    for (std::int32_t i = 0; i < Ghosts().Count(); ++i) {
        EXPECT_TRUE(reach.Reached(Ghosts()[i].X, Ghosts()[i].Y)) << "ghost " << i << " is shut away";
    }
}

TEST_F(ShippedLevel, WallsArePaintedExactlyWhereTheyBlock) {
    // Every wall carries a dark outline on its own edge pixels and the ground is light
    // everywhere, so the edge the runner sees is the edge that stops it. The one exception is
    // the shade at the foot of the bottom wall, behind the top of the game-over line: a few rows
    // may be mid-tone there, yet must stay well lighter than any wall outline.
    constexpr int kShadeRows = 17;
    constexpr int kShadeDarkest = 105;
    const TBitmap& picture = Map().Background;
    const int shadeBottom = BottomWallTop(Map().Walls);
    ASSERT_GE(shadeBottom, kShadeRows) << "no wall along the bottom edge";
    std::vector<bool> wall(640 * 480, false);
    for (const TRect& w : Map().Walls) {
        for (int y = std::max(w.Top, 0); y < std::min(w.Bottom, 480); ++y) {
            for (int x = std::max(w.Left, 0); x < std::min(w.Right, 640); ++x) {
                wall[static_cast<std::size_t>(y * 640 + x)] = true;
            }
        }
    }
    auto isFloor = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < 640 && y < 480 && !wall[static_cast<std::size_t>(y * 640 + x)];
    };
    int lightEdges = 0;
    int darkGround = 0;
    for (int y = 0; y < 480; ++y) {
        const bool inShade = y >= shadeBottom - kShadeRows && y < shadeBottom;
        for (int x = 0; x < 640; ++x) {
            const int luma = Luma(picture.Pixel(x, y));
            if (isFloor(x, y)) {
                darkGround += luma < (inShade ? kShadeDarkest : 150) ? 1 : 0;
            } else if (isFloor(x - 1, y) || isFloor(x + 1, y) || isFloor(x, y - 1) || isFloor(x, y + 1)) {
                lightEdges += luma >= 100 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(lightEdges, 0) << "wall edge pixels without the dark outline";
    EXPECT_EQ(darkGround, 0) << "dark pixels on open ground, where they could pass for a wall";
}

TEST_F(ShippedLevel, HudBandsStayLightEnoughForBlackText) {
    struct Band {
        int Left, Top, Right, Bottom;
    };
    // Score, presents and stage along the top; shots along the bottom.
    const Band bands[] = {{5, 5, 200, 30}, {240, 5, 380, 30}, {500, 5, 630, 30}, {5, 445, 200, 470}};
    for (const Band& band : bands) {
        int darkest = 255;
        for (int y = band.Top; y < band.Bottom; ++y) {
            for (int x = band.Left; x < band.Right; ++x) {
                darkest = std::min(darkest, Luma(Map().Background.Pixel(x, y)));
            }
        }
        EXPECT_GE(darkest, 150) << "band at " << band.Left << "," << band.Top;
    }
}

TEST_F(ShippedLevel, GameOverLineReadsOnTheBottomWall) {
    // The game prints its game-over line in (250, 250, 250) at (5, 410); its glyphs fill rows
    // 414..436, and the longest line reaches nearly across the playfield. Every pixel behind it
    // must give the text at least 3 : 1 contrast, and the band as a whole at least 4.5 : 1.
    const double text = RelativeLuminance(TColor24{250, 250, 250});
    double luminanceSum = 0;
    int pixels = 0;
    int weak = 0;
    double weakest = 21;
    for (int y = 414; y < 437; ++y) {
        for (int x = 5; x < 635; ++x) {
            const double ground = RelativeLuminance(Map().Background.Pixel(x, y));
            const double ratio = ContrastRatio(text, ground);
            weakest = std::min(weakest, ratio);
            weak += ratio < 3.0 ? 1 : 0;
            luminanceSum += ground;
            ++pixels;
        }
    }
    const double bandRatio = ContrastRatio(text, luminanceSum / pixels);
    RecordProperty("game_over_band_contrast", std::to_string(bandRatio));
    RecordProperty("game_over_weakest_contrast", std::to_string(weakest));
    EXPECT_EQ(weak, 0) << "pixels under 3:1 against the message; weakest " << weakest << ":1";
    EXPECT_GE(bandRatio, 4.5);
}

// --- The pictures -----------------------------------------------------------------------------

struct PictureCase {
    const char* File;
    int Width;
    int Height;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.File;
}

// Everything the game loads besides the maze: strips of eight frames and single items.
const PictureCase kKeyedPictures[] = {
    {"Player.bmp", 320, 40},        {"CrossHairs.bmp", 320, 40},  {"1.bmp", 320, 40},
    {"2.bmp", 320, 40},             {"3.bmp", 320, 40},           {"items/coin.bmp", 40, 40},
    {"items/chest.bmp", 40, 40},    {"items/ammo.bmp", 40, 40},   {"items/skull.bmp", 40, 40},
    {"items/speeddown.bmp", 40, 40}, {"items/speedup.bmp", 40, 40}, {"items/stop.bmp", 40, 40},
    {"items/tnt.bmp", 40, 40},
};

class KeyedPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(KeyedPicture, HasItsSizeAndEveryFrameIsAPictureOnTheKeyColour) {
    const PictureCase& c = GetParam();
    const TBitmap picture = ReadBmpFile(kDataDir + "/" + c.File, c.File);
    ASSERT_EQ(picture.Width(), c.Width);
    ASSERT_EQ(picture.Height(), c.Height);
    for (int left = 0; left < c.Width; left += 40) {
        int drawn = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = left; x < left + 40; ++x) {
                const TColor24 pixel = picture.Pixel(x, y);
                ASSERT_NE(pixel, kInverseOfKey) << "at " << x << "," << y << ": freezing would make it see-through";
                drawn += pixel == kKeyColour ? 0 : 1;
            }
        }
        for (const auto& [x, y] : {std::pair{left, 0}, {left + 39, 0}, {left, 39}, {left + 39, 39}}) {
            EXPECT_EQ(picture.Pixel(x, y), kKeyColour) << "frame at " << left << " has no key-coloured corner";
        }
        EXPECT_GT(drawn, 20) << "frame at " << left << " is (nearly) empty";
        EXPECT_LT(drawn, 1400) << "frame at " << left << " leaves almost no background";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, KeyedPicture, ::testing::ValuesIn(kKeyedPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.File;
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

TEST(ShippedCrosshair, IdleAndLitFramesAreCentredOnTheAimSquare) {
    // The game aims at pixels 20..29 of the frame, so the sight must be symmetric about 24.5.
    const TBitmap strip = ReadBmpFile(kDataDir + "/CrossHairs.bmp", "CrossHairs.bmp");
    for (int frame = 0; frame < 2; ++frame) {
        int minX = 40, maxX = -1, minY = 40, maxY = -1;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (strip.Pixel(frame * 40 + x, y) != kKeyColour) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        EXPECT_EQ(minX + maxX, 49) << "frame " << frame;
        EXPECT_EQ(minY + maxY, 49) << "frame " << frame;
        EXPECT_NE(strip.Pixel(frame * 40 + 24, 24), kKeyColour) << "frame " << frame << " marks no aim point";
    }
}

TEST(ShippedGame, StartsAndRunsOnTheShippedData) {
    const InDataDir inDataDir;
    test::GameRig rig;
    TForm1& form = rig.Create(5);
    EXPECT_TRUE(form.Created());
    EXPECT_TRUE(form.Player().HasFrames());
    EXPECT_TRUE(form.Crosshair().HasFrames());
    rig.Tick(40);
    EXPECT_TRUE(rig.errors.messages.empty()) << rig.errors.messages.front();
}

} // namespace
