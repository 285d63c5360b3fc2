// Reading level files: every key, the list quirks level authors rely on, and the errors.
#include "level/TMapUnit.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

// Writes level files to a directory, loads them through TMap and checks what ends up in the map
// and in the ghost list handed to it. The fixture lays down a standard level before each test, and
// the table cases then overwrite Map.map with their own text. Good files are compared value by
// value; bad ones must raise ELevelError with the right line and message. The ghost list lives
// outside the map, so it still shows how far loading got after the constructor has thrown.
struct GhostAt {
    std::int32_t kind, x, y;
    friend bool operator==(const GhostAt&, const GhostAt&) = default;
};

// One level body with all that loading it must give. What the body does not set is expected as 0
// or as an empty list, so stray values are caught too.
struct LoadCase {
    const char* name;
    std::string body; // everything after the picture line
    std::vector<TRect> walls;
    std::int32_t presentsTotal, timer, duration;
    std::vector<std::int32_t> kinds;
    std::vector<GhostAt> ghosts;
};

class LevelLoader : public testing::Test {
protected:
    // Must stay above game, which is built from dir.Lookup(). Members are destroyed in reverse
    // order, so the directory also outlives the context.
    test::ScopedLevelDir dir;
    TGameContext game{dir.Lookup()};
    // Runs before each test on a new fixture object. The tests write only map texts and one broken
    // picture themselves, and count on maze.bmp being there already.
    void SetUp() override {
        test::WriteStandardLevel(dir, "maze.bmp\n");
    }
    // Copies kind and place into a plain vector, so that a whole ghost list can be compared with
    // one ==, order included.
    std::vector<GhostAt> GhostsOf(const TSprites& ghosts) {
        std::vector<GhostAt> out;
        for (int i = 0; i < ghosts.Count(); ++i) out.push_back({ghosts[i].Kind, ghosts[i].X, ghosts[i].Y});
        return out;
    }
};

TEST_F(LevelLoader, ReadsEveryKeyAndItsQuirks) {
    // "Presents:7,8; " loses its final blank, which leaves the fields "7", "8" and ""; the empty
    // third is not read, so no error comes. "Rect:10,20,30,40" loses the 0 and ends with 4. The
    // ghost named " 1.bmp", with its blank, stays in the list but keeps kind 0 and place 0,0
    // instead of 10,20.
    const LoadCase cases[] = {
        {"a complete level",
         "Rect:0,0,640,20;\nRect:0,460,640,480;\nRect:300,200,340,280;\nPresents:25,0;\nGhost:1.bmp,100,100;\n"
         "Ghost:2.bmp,500,100;\nwalls above, presents below\nPowerUp:1\nPowerUp:1\nPowerUp:3\nPowerUp:8\n"
         "PowerUpTimer:200\nPowerUpDuration:400\n",
         {{0, 0, 640, 20}, {0, 460, 640, 480}, {300, 200, 340, 280}}, 25, 200, 400, {1, 1, 3, 8},
         {{1, 100, 100}, {2, 500, 100}}},
        {"picture line alone", "", {}, 0, 0, 0, {}, {}},
        {"keys in any case, not after a blank", "rect:1,2,3,4;\n Rect:5,6,7,8;\nPOWERUPTIMER:9\n", {{1, 2, 3, 4}}, 0, 9,
         0, {}, {}},
        {"a list without its closing ';' loses a digit", "Rect:10,20,30,40\n", {{10, 20, 30, 4}}, 0, 0, 0, {}, {}},
        {"one-digit last field", "Rect:1,2,3,4;\n", {{1, 2, 3, 4}}, 0, 0, 0, {}, {}},
        {"';' inside a list ends a field too", "Rect:1;2;3;4;\n", {{1, 2, 3, 4}}, 0, 0, 0, {}, {}},
        {"blanks before numbers are allowed", "Rect: 1, 2, 3, -4;\nPowerUp: 6\n", {{1, 2, 3, -4}}, 0, 0, 0, {6}, {}},
        {"presents with two numbers never reads past them", "Presents:7,8; \n", {}, 7, 0, 0, {}, {}},
        {"later settings replace earlier ones",
         "PowerUpTimer:5\nPowerUpTimer:6\nPresents:1;\nPresents:2;\nPowerUpDuration:3\nPowerUpDuration:4\n", {}, 2, 6,
         4, {}, {}},
        {"a ghost line reuses missing fields", "Ghost:1.bmp,100,120;\nGhost:2.bmp;\nGhost:3.bmp,7;\n", {}, 0, 0, 0, {},
         {{1, 100, 120}, {2, 100, 120}, {3, 7, 120}}},
        {"the first ghost without a place starts at the corner", "Ghost:2.bmp;\n", {}, 0, 0, 0, {}, {{2, 0, 0}}},
        {"extra ghost fields are skipped unread", "Ghost:1.bmp,10,20,junk,more;\n", {}, 0, 0, 0, {}, {{1, 10, 20}}},
        {"a blank in a ghost's name is part of the name", "Ghost: 1.bmp,10,20;\n", {}, 0, 0, 0, {}, {{0, 0, 0}}},
        {"Windows line ends", "Rect:1,2,3,4;\r\nPowerUp:2\r\n", {{1, 2, 3, 4}}, 0, 0, 0, {2}, {}},
        {"a Rect with missing fields leaves zeros", "Rect:1,2;\n", {{1, 2, 0, 0}}, 0, 0, 0, {}, {}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteText("Map.map", "maze.bmp\n" + c.body);
        // A new list for each case, so what it holds afterwards came from this load alone.
        TSprites ghosts;
        const TMap map(game, "Map.map", ghosts);
        EXPECT_TRUE(map.Loaded());
        EXPECT_EQ(map.Walls, c.walls);
        // The map keeps the count apart from the vector, so the two could drift apart without this
        // check.
        EXPECT_EQ(map.WallCount, static_cast<std::int32_t>(c.walls.size()));
        EXPECT_EQ(map.PresentsTotal, c.presentsTotal);
        EXPECT_EQ(map.PowerUpTimer, c.timer);
        EXPECT_EQ(map.PowerUpDuration, c.duration);
        EXPECT_EQ(map.PowerUpKinds, c.kinds);
        EXPECT_EQ(GhostsOf(ghosts), c.ghosts);
        EXPECT_EQ(map.Background.Width(), 640);
        // Right after loading, the frame must hold the same picture as the background.
        EXPECT_EQ(map.FrameBitmap, map.Background);
        for (int i = 0; i < ghosts.Count(); ++i) {
            // Ghosts that got no frames are passed over; the level of 10 is expected only of those
            // that have some.
            if (ghosts[i].HasFrames()) {
                EXPECT_EQ(ghosts[i].Level, 10);
            }
        }
    }
}

TEST_F(LevelLoader, ErrorsNameTheLineAndStopThere) {
    struct ErrorCase {
        const char* name;
        std::string body;
        std::int32_t line;
        std::string message;
        int ghostsBefore;
    };
    const ErrorCase cases[] = {
        {"a bare number followed by ';'", "PowerUp:3;\n", 2, "'3;' is not a valid integer value", 0},
        {"a bare number followed by a blank", "\nPowerUpTimer:3 \n", 3, "'3 ' is not a valid integer value", 0},
        {"a one-digit presents value without ';'", "Presents:5\n", 2, "'' is not a valid integer value", 0},
        {"a blank after a single presents number", "Presents:5; \n", 2, "'' is not a valid integer value", 0},
        {"letters in a wall", "Rect:1,2,x,4;\n", 2, "'x' is not a valid integer value", 0},
        {"a wall's numbers read left to right", "Rect:1,a,3,b;\n", 2, "'a' is not a valid integer value", 0},
        {"ghosts before the error stay", "Ghost:1.bmp,1,1;\nGhost:2.bmp,a,1;\nGhost:1.bmp,5,5;\n", 3,
         "'a' is not a valid integer value", 1},
        {"a number too large", "PowerUpDuration:99999999999\n", 2, "'99999999999' is not a valid integer value", 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteText("Map.map", "maze.bmp\n" + c.body);
        TSprites ghosts;
        try {
            TMap map(game, "Map.map", ghosts);
            // Records a failure without throwing or returning, so the ghost count below is still
            // checked.
            ADD_FAILURE() << "loaded";
        } catch (const ELevelError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(e.Message(), c.message);
            // what() puts the file name and line in front, while Message() is the bare text.
            EXPECT_EQ(std::string(e.what()), "Map.map:" + std::to_string(c.line) + ": " + c.message);
        }
        EXPECT_EQ(ghosts.Count(), c.ghostsBefore);
    }
}

TEST_F(LevelLoader, MissingEmptyAndBrokenFiles) {
    // All four loads share this list, so the final count of 0 shows that none of them added a
    // ghost.
    TSprites ghosts;
    // A missing level file is no error: the map is built, says it is not loaded and stays empty. A
    // file that exists but is empty does throw.
    const TMap missing(game, "Nothing.map", ghosts);
    EXPECT_FALSE(missing.Loaded());
    EXPECT_TRUE(missing.Background.Empty());
    EXPECT_TRUE(missing.Walls.empty());

    dir.WriteText("Empty.map", "");
    EXPECT_THROW(TMap(game, "Empty.map", ghosts), ELevelError);

    dir.WriteText("NoPicture.map", "gone.bmp\nRect:1,2,3,4;\n");
    try {
        TMap map(game, "NoPicture.map", ghosts);
        ADD_FAILURE() << "loaded";
    } catch (const ELevelError& e) {
        EXPECT_EQ(e.Line(), 1);
        // Only the picture's name is looked for, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(e.Message().find("gone.bmp"), std::string::npos) << e.what();
    }

    // The text starts with the right two letters, so the refusal has to come from what follows
    // them.
    dir.WriteText("bad.bmp", "BMnot really a bitmap");
    dir.WriteText("BadPicture.map", "bad.bmp\n");
    EXPECT_THROW(TMap(game, "BadPicture.map", ghosts), ELevelError);
    EXPECT_EQ(ghosts.Count(), 0);
}

// The loader goes down the file: the maze picture first, then each ghost's strip as its line
// comes. A bad number stops it only when it gets to that line, so whichever problem comes first
// in the file is the one raised, and the ghosts above it are already in the list.
TEST_F(LevelLoader, TheFirstProblemInTheFileWinsWhateverItsKind) {
    struct OrderCase {
        const char* name;
        std::string text;
        std::int32_t line;
        std::string fragment;
        int ghostsBefore;
    };
    const OrderCase cases[] = {
        {"a broken strip above a bad number", "maze.bmp\nGhost:1.bmp,1,1;\nGhost:bad.bmp,2,2;\nPowerUp:x\n", 3,
         "bad.bmp", 1},
        {"a bad number above a broken strip", "maze.bmp\nGhost:1.bmp,1,1;\nPowerUp:x\nGhost:bad.bmp,2,2;\n", 3,
         "'x' is not a valid integer value", 1},
        {"a bad number on the ghost's own line comes before its strip", "maze.bmp\nGhost:bad.bmp,2,y;\n", 2,
         "'y' is not a valid integer value", 0},
        {"a missing strip is no error and its ghost stays", "maze.bmp\nGhost:none.bmp,1,1;\nPresents:q;\n", 3,
         "'q' is not a valid integer value", 1},
        {"warnings never stop loading", "maze.bmp\nRect:1,2,3,45\nGhost:1.bmp,1,15\nGhost:bad.bmp;\n", 4, "bad.bmp",
         1},
        {"ghosts below the last error's line are not added",
         "maze.bmp\nGhost:1.bmp,1,1;\nGhost:2.bmp,2,2;\nRect:1,2,3,z;\nGhost:1.bmp,3,3;\n", 4,
         "'z' is not a valid integer value", 2},
        {"a missing maze picture comes before every other line", "gone.bmp\nPowerUp:x\nGhost:1.bmp,1,1;\n", 1,
         "gone.bmp", 0},
        {"a broken maze picture comes before every ghost", "bad.bmp\nGhost:1.bmp,1,1;\nGhost:bad.bmp,1,1;\n", 1,
         "bad.bmp", 0},
        {"an empty file", "", 1, "the level file is empty; its first line must name the maze picture", 0},
    };
    dir.WriteText("bad.bmp", "BMnot really a bitmap");
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteText("Map.map", c.text);
        TSprites ghosts;
        try {
            TMap map(game, "Map.map", ghosts);
            ADD_FAILURE() << "loaded";
        } catch (const ELevelError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(e.Message().find(c.fragment), std::string::npos) << e.what();
            // Built from the message actually raised, since the case knows only a fragment of it.
            EXPECT_EQ(std::string(e.what()), "Map.map:" + std::to_string(c.line) + ": " + e.Message());
        }
        EXPECT_EQ(ghosts.Count(), c.ghostsBefore);
    }
}

} // namespace
} // namespace yr
