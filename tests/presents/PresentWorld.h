#pragma once
// The world a present lives in, without a form around it: the small standard level's files in a
// scratch folder, no walls, no ghosts until a test adds some, and the player at (300, 200).
// The present's rules get it as a TPresentWorld, as the form hands them its own state.
#include "support/LevelDir.h"
#include "level/TMapUnit.h"
#include "presents/TPowerUpUnit.h"
#include "sprites/TSpriteUnit.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace yr::test {

class PresentWorldTest : public testing::Test {
protected:
    void SetUp() override {
        WriteStandardLevel(dir, "maze.bmp\n"); // strips, "3.bmp" among them, and items
        player.X = 300;
        player.Y = 200;
    }
    [[nodiscard]] TPresentWorld World() { return {game, map, ghosts, player, score, shots, collected}; }

    ScopedLevelDir dir;
    TGameContext game{dir.Lookup()};
    TSprites ghosts;
    TMap map{game, "no-such-level.map", ghosts};
    TSprite player;
    std::int64_t score = 0;
    std::int32_t shots = 15;
    std::int32_t collected = 0;
    TPowerUp present;
};

} // namespace yr::test
