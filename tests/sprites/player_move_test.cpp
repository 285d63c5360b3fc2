// The player's walk, tick by tick through the whole frame loop: the keys and which one wins,
// walls, the walking animation, and the wrap-around at the left and right edges, read back
// from the pixels left in the frame.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace yr {
namespace {

// A started game on a small level: the map lines follow the picture line. The crosshair is
// parked in the bottom-right corner so it never crosses what a test looks at.
class PlayerGame : public test::StartedGame {
public:
    explicit PlayerGame(const std::string& mapLines, std::uint64_t seed = 7) : StartedGame(mapLines, seed) {}

    [[nodiscard]] TSprite& Player() { return rig.form->Player(); }
    [[nodiscard]] const TBitmap& Frame() const { return rig.form->TheMap->FrameBitmap; }

    // Places the player as it would stand between two ticks.
    void Put(std::int32_t x, std::int32_t y, std::uint8_t direction, std::int32_t speed = 5) {
        TSprite& p = Player();
        p.X = x;
        p.Y = y;
        p.Direction = direction;
        p.Speed = speed;
    }
};

bool IsPlayerPixel(TColor24 c) { return c.R == 200 && c.G == 20; } // the player's strip colours

// The columns of `row` that show the player.
std::vector<int> PlayerColumns(const TBitmap& frame, int row) {
    std::vector<int> columns;
    for (int x = 0; x < frame.Width(); ++x)
        if (IsPlayerPixel(frame.Pixel(x, row))) columns.push_back(x);
    return columns;
}

// The columns a 40-pixel square drawn at each left edge covers on the 640-pixel playfield.
std::vector<int> ColumnsCoveredBy(const std::vector<int>& drawnAt) {
    std::set<int> covered;
    for (const int left : drawnAt)
        for (int x = std::max(left, 0); x < std::min(left + 40, 640); ++x) covered.insert(x);
    return {covered.begin(), covered.end()};
}

TEST(PlayerWrap, EveryEdgeCaseEndsTheTickAndDrawsWhereExpected) {
    struct Step {
        std::int32_t endX;            // X when the tick is over
        std::vector<int> drawnAt;     // left edges the player was drawn at in that tick
    };
    struct Row {
        const char* name;
        std::uint16_t key;
        std::int32_t startX; // X as it stands between ticks
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"right from 596: crosses the right edge", vk::Right, 596, {{-39, {601, -39}}, {-34, {606, -34}}}},
        {"right from the copy of 631: 636, then 641 wraps to 1", vk::Right, -9, {{-4, {636, -4}}, {1, {641}}, {6, {6}}}},
        {"right from the copy of 630: flush at 640 turns into 0", vk::Right, -10, {{-5, {635, -5}}, {0, {640, 0}}, {5, {5}}}},
        {"left from 4: crosses the left edge", vk::Left, 4, {{639, {-1, 639}}, {634, {-6, 634}}}},
        {"left from the copy of -31: -36, then -41 wraps to 599", vk::Left, 609,
         {{604, {-36, 604}}, {599, {-41}}, {594, {594}}}},
        {"left from the copy of -30: flush at -40 turns into 600", vk::Left, 610,
         {{605, {-35, 605}}, {600, {-40, 600}}, {595, {595}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerGame game("");
        game.Put(row.startX, 200, row.key == vk::Right ? dirRight : dirLeft);
        game.rig.keyboard.held = {row.key};
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "tick " << i + 1);
            game.rig.Tick();
            EXPECT_EQ(game.Player().X, row.steps[i].endX);
            EXPECT_EQ(game.Player().Y, 200);
            // Rows 20 and 39 of the square: the old copies must be gone, the new ones complete.
            for (const int y : {220, 239})
                EXPECT_EQ(PlayerColumns(game.Frame(), y), ColumnsCoveredBy(row.steps[i].drawnAt)) << "row " << y;
        }
    }
}

TEST(PlayerWrap, TopAndBottomDoNotWrap) {
    struct Row {
        const char* name;
        std::uint16_t key;
        std::int32_t startY;
        std::int32_t endY; // after ten ticks at speed 5
    };
    const Row rows[] = {{"up past the top", vk::Up, 3, -47}, {"down past the bottom", vk::Down, 470, 520}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerGame game("");
        game.Put(300, row.startY, dirRight);
        game.rig.keyboard.held = {row.key};
        game.rig.Tick(10);
        EXPECT_EQ(game.Player().Y, row.endY);
        EXPECT_EQ(game.Player().X, 300);
        EXPECT_TRUE(game.rig.form->MainGameTimer.Enabled());
    }
}

TEST(PlayerKeys, HorizontalBeatsVerticalUpBeatsDownLeftBeatsRight) {
    struct Row {
        const char* name;
        std::set<std::uint32_t> keys;
        std::uint8_t before;
        std::uint8_t after;
    };
    const Row rows[] = {
        {"up and left", {vk::Up, vk::Left}, dirDown, dirLeft},
        {"up and down", {vk::Up, vk::Down}, dirRight, dirUp},
        {"left and right", {vk::Left, vk::Right}, dirUp, dirLeft},
        {"down and right", {vk::Down, vk::Right}, dirLeft, dirRight},
        {"all four", {vk::Up, vk::Down, vk::Left, vk::Right}, dirDown, dirLeft},
        {"W and D", {vk::W, vk::D}, dirDown, dirRight},
        {"numeric pad 2", {vk::Numpad2}, dirUp, dirDown},
        {"S and W", {vk::S, vk::W}, dirLeft, dirUp},
        {"nothing held keeps down", {}, dirDown, dirDown},
        {"nothing held keeps left", {}, dirLeft, dirLeft},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerGame game("");
        game.Put(300, 200, row.before);
        game.rig.keyboard.held = row.keys;
        game.rig.Tick();
        const TSprite& p = game.Player();
        EXPECT_EQ(p.Direction, row.after);
        // The step goes the chosen way.
        const int dx[] = {0, 0, 5, 0, -5};
        const int dy[] = {0, -5, 0, 5, 0};
        EXPECT_EQ(p.X, 300 + dx[row.after]);
        EXPECT_EQ(p.Y, 200 + dy[row.after]);
    }
}

TEST(PlayerWalls, AStepIntoAWallIsTakenBackEveryTickAndTheDirectionStays) {
    struct Row {
        const char* name;
        std::string wall;
        std::int32_t x, y;
        std::uint8_t direction;
    };
    const Row rows[] = {
        {"wall to the right", "Rect:300,0,340,480;\n", 258, 200, dirRight},
        {"wall to the left", "Rect:200,0,240,480;\n", 242, 200, dirLeft},
        {"wall above", "Rect:0,100,640,140;\n", 300, 142, dirUp},
        {"wall below", "Rect:0,300,640,340;\n", 300, 258, dirDown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerGame game(row.wall);
        game.Put(row.x, row.y, row.direction);
        for (int tick = 1; tick <= 3; ++tick) {
            SCOPED_TRACE(testing::Message() << "tick " << tick);
            game.rig.Tick();
            const TSprite& p = game.Player();
            EXPECT_EQ(p.X, row.x);
            EXPECT_EQ(p.Y, row.y);
            EXPECT_EQ(p.PrevX, row.x);
            EXPECT_EQ(p.PrevY, row.y);
            EXPECT_EQ(p.Direction, row.direction);
            EXPECT_TRUE(IsPlayerPixel(game.Frame().Pixel(row.x + 20, row.y + 20)));
        }
    }
}

TEST(PlayerWalls, AWallThatOnlySharesAnEdgeDoesNotStopTheStep) {
    // From 255 the step ends at 260, flush with the wall at 300; the one after hits it.
    PlayerGame game("Rect:300,0,340,480;\n");
    game.Put(255, 200, dirRight);
    game.rig.Tick();
    EXPECT_EQ(game.Player().X, 260);
    game.rig.Tick();
    EXPECT_EQ(game.Player().X, 260);
}

TEST(PlayerAnimation, FrameFlipsEveryFourthTickWhileBlocked) {
    // Standing against a wall with no key held: the walk is blocked but the legs keep going.
    PlayerGame game("Rect:300,0,340,480;\n");
    game.Put(260, 200, dirRight);
    game.Player().AnimCounter = 0;
    game.Player().AnimFrame = 0;
    for (int tick = 1; tick <= 12; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        game.rig.Tick();
        const TSprite& p = game.Player();
        const int expectedFrame = (tick / 4) % 2;
        EXPECT_EQ(p.AnimCounter, tick % 4);
        EXPECT_EQ(p.AnimFrame, expectedFrame);
        EXPECT_EQ(p.X, 260);
        // The picture on show is "facing right", first or second step (frames 2 and 3).
        EXPECT_EQ(game.Frame().Pixel(280, 220).B, 20 + 2 + expectedFrame);
    }
}

TEST(PlayerDrawOrder, ThePlayerIsDrawnOverAGhost) {
    // A frozen ghost on the player's square does not end the game, so the frame can be read.
    PlayerGame game("Ghost:1.bmp,300,200;\n");
    TSprite& ghost = game.rig.form->Ghosts[0];
    ghost.Frozen = true;
    ghost.FreezeTicks = 100;
    game.Put(300, 200, dirRight, 0);
    game.rig.Tick();
    ASSERT_TRUE(game.rig.form->MainGameTimer.Enabled());
    EXPECT_TRUE(IsPlayerPixel(game.Frame().Pixel(320, 220)));
}

} // namespace
} // namespace yr
