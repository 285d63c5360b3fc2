// Two games in one process share nothing: no generator, no blend table, no folder to look files up
// in. Each game, run tick by tick interleaved with another, ends exactly where it ends run alone.
#include "platform/BmpReader.h"
#include "support/GameRig.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace yr {
namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 700;

// A level whose ghosts wander, race, jump and get shot, with presents coming often, a skull
// among them (it loads a strip mid-game). The start folder holds the level, its maze and the
// first ghost's strip; the data folder everything else. `tint` colours the pictures, so two
// folders give two different-looking games.
void WriteLevel(const fs::path& folder, std::uint8_t tint) {
    const fs::path start = folder / "start";
    const fs::path data = folder / "data";
    fs::create_directories(start);
    fs::create_directories(data / "items");
    WriteBmp24(test::SolidBitmap(640, 480, {tint, 200, 180}), (start / "maze.bmp").string());
    WriteBmp24(test::NumberedStrip({20, 120, tint}), (start / "1.bmp").string());
    WriteBmp24(test::NumberedStrip({20, 140, tint}), (data / "2.bmp").string());
    WriteBmp24(test::NumberedStrip({20, 160, tint}), (data / "3.bmp").string());
    WriteBmp24(test::NumberedStrip({200, 20, tint}), (data / "Player.bmp").string());
    WriteBmp24(test::NumberedStrip({tint, 20, 200}), (data / "CrossHairs.bmp").string());
    const char* items[] = {"coin", "chest", "ammo", "skull", "speeddown", "speedup", "stop", "tnt"};
    for (int k = 0; k < 8; ++k)
        WriteBmp24(test::SolidBitmap(40, 40, {static_cast<std::uint8_t>(100 + k), tint, 50}),
                   (data / "items" / (std::string(items[k]) + ".bmp")).string());
    std::ofstream(start / "Map.map", std::ios::binary)
        << "maze.bmp\nRect:0,0,640,20;\nRect:0,460,640,480;\nRect:300,200,340,280;\nPresents:25,0;\n"
           "Ghost:1.bmp,100,60;\nGhost:2.bmp,500,60;\nGhost:3.bmp,500,380;\nPowerUp:1\nPowerUp:2\nPowerUp:3\n"
           "PowerUp:4\nPowerUp:5\nPowerUp:6\nPowerUp:7\nPowerUp:8\nPowerUpTimer:6\nPowerUpDuration:90\n";
}

std::string Actor(const TSprite& s) {
    std::ostringstream out;
    out << s.X << ',' << s.Y << ',' << s.PrevX << ',' << s.PrevY << ',' << int{s.Direction} << ',' << int{s.AnimFrame}
        << ',' << int{s.AnimCounter} << ',' << s.Speed << ',' << s.Level << ',' << s.Kind << ',' << s.Frozen << ','
        << s.FreezeTicks << ';';
    return out.str();
}

// Everything a trace line shows, the generator's state, and the pixels on the display.
struct Snapshot {
    std::string State;
    std::vector<std::uint16_t> Surface;
};

Snapshot Take(TForm1& form) {
    std::ostringstream out;
    out << "random " << form.Game.Generator.State() << " timer " << form.MainGameTimer.Enabled() << " mouse "
        << form.MousePos.X << ',' << form.MousePos.Y << " player " << Actor(form.Player()) << " crosshair "
        << Actor(form.Crosshair()) << " ghosts ";
    for (int i = 0; i < form.Ghosts.Count(); ++i) out << Actor(form.Ghosts[i]);
    const TPowerUp& p = form.ThePowerUp;
    out << " present " << p.X << ',' << p.Y << ',' << p.TicksLeft << ',' << p.Kind << " hud";
    for (const std::string& text : form.HudTexts()) out << " [" << text << ']';
    out << " message [" << form.GameOverMessage << "] folder " << form.Game.Files.CurrentDir();
    return Snapshot{out.str(), form.DXDraw1.Surface().Pixels()};
}

constexpr std::uint16_t kWays[] = {vk::Right, vk::Down, vk::Left, vk::Up};

// The player's inputs before a tick: a function of the tick and of the game alone.
void Feed(test::GameRig& game, int tick) {
    TForm1& form = *game.form;
    if (!form.MainGameTimer.Enabled()) {
        game.Queue(TTickAction::AltEnter); // play on after a game over
        return;
    }
    if (tick % 37 == 1) game.keyboard.held = {kWays[(tick / 37) % 4]};
    if (tick % 45 == 0 && form.Ghosts.Count() > 0) {
        const TSprite& ghost = form.Ghosts[(tick / 45) % form.Ghosts.Count()];
        game.pointer.pos = {ghost.X, ghost.Y};
    }
    if (tick % 45 == 1) game.Queue(TTickAction::Click);
}

struct GameSetup {
    std::uint64_t Seed;
    int Folder; // 0 or 1
};

class TwoGames : public testing::Test {
protected:
    void SetUp() override {
        WriteLevel(Folder(0), 30);
        WriteLevel(Folder(1), 90);
    }
    [[nodiscard]] fs::path Folder(int which) const { return root.Path() / ("game" + std::to_string(which)); }

    void Build(test::GameRig& game, const GameSetup& s) const {
        game.pointer.pos = {320, 240};
        game.Build(Folder(s.Folder) / "start", Folder(s.Folder) / "data", s.Seed);
    }

    // The game run on its own; `placed` counts the presents that came onto the board.
    Snapshot Alone(const GameSetup& s, int& placed) const {
        test::GameRig game;
        Build(game, s);
        game.form->FormCreate();
        placed = 0;
        for (int tick = 1; tick <= kTicks; ++tick) {
            const bool free = game.form->ThePowerUp.TicksLeft <= 0;
            Feed(game, tick);
            game.Tick();
            if (free && game.form->ThePowerUp.TicksLeft > 0) ++placed;
        }
        EXPECT_TRUE(game.errors.messages.empty()) << game.errors.messages.front();
        return Take(*game.form);
    }

    test::ScopedLevelDir root;
};

TEST_F(TwoGames, InterleavedTickByTickEachEndsAsItDoesAlone) {
    const std::pair<GameSetup, GameSetup> pairs[] = {
        {{11, 0}, {12, 1}}, // other seeds, other pictures
        {{11, 0}, {11, 0}}, // the very same game twice
        {{11, 0}, {11, 1}}, // the same seed on other pictures
        {{12, 1}, {11, 0}},
    };
    std::map<std::pair<std::uint64_t, int>, Snapshot> alone;
    for (const auto& [a, b] : pairs) {
        for (const GameSetup& s : {a, b}) {
            if (alone.contains({s.Seed, s.Folder})) continue;
            int placed = 0;
            alone[{s.Seed, s.Folder}] = Alone(s, placed);
            ASSERT_GE(placed, 5) << "the run should see presents come and go";
        }
    }
    const auto aloneAs = [&](const GameSetup& s) -> const Snapshot& { return alone.at({s.Seed, s.Folder}); };
    ASSERT_NE(aloneAs({11, 0}).State, aloneAs({12, 1}).State) << "the games to interleave must differ";
    ASSERT_FALSE(aloneAs({11, 0}).Surface == aloneAs({11, 1}).Surface) << "the pictures must show in the test";

    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(testing::Message() << "seed " << a.Seed << " folder " << a.Folder << " with seed " << b.Seed
                                        << " folder " << b.Folder);
        // Both forms exist before either starts, and they start one after the other.
        test::GameRig first;
        test::GameRig second;
        Build(first, a);
        Build(second, b);
        first.form->FormCreate();
        second.form->FormCreate();
        for (int tick = 1; tick <= kTicks; ++tick) {
            Feed(first, tick);
            first.Tick();
            Feed(second, tick);
            second.Tick();
        }
        const Snapshot gotFirst = Take(*first.form);
        const Snapshot gotSecond = Take(*second.form);
        EXPECT_EQ(gotFirst.State, aloneAs(a).State);
        EXPECT_TRUE(gotFirst.Surface == aloneAs(a).Surface) << "first game's picture";
        EXPECT_EQ(gotSecond.State, aloneAs(b).State);
        EXPECT_TRUE(gotSecond.Surface == aloneAs(b).Surface) << "second game's picture";
    }
}

} // namespace
} // namespace yr
