// Which file each load of a whole game picks when it is started away from its data folder: the
// level and everything up to the first strip found come from the start folder, everything after
// it (and after every present placed) from the data folder. Every picture is painted in a colour
// of its own, so the colour a sprite, the maze or a present shows names the file it came from.
#include "support/PaintedFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace yr {
namespace {

namespace fs = std::filesystem;
using test::Folders;

struct LookupCase {
    const char* name;
    std::vector<std::string> files;  // "S:name", "D:name" or "O:name"
    std::string firstLine;           // the maze line of the level
    std::vector<std::string> ghosts; // the level's ghost strips; "{O}" stands for the other folder
    // What each load picked:
    std::string maze;
    std::vector<std::string> ghostStrips;
    std::string player, crosshair;
    std::vector<std::string> presents; // the pictures of the first presents placed, in order
};

TEST(FileLookup, EachLoadPicksTheFileOfItsFolder) {
    const LookupCase cases[] = {
        {"the level and its maze from the start folder, the first ghost too, then the data folder",
         {"S:Map.map", "S:maze.bmp", "D:maze.bmp", "S:1.bmp", "S:2.bmp", "D:2.bmp", "S:Player.bmp", "D:Player.bmp",
          "D:CrossHairs.bmp", "S:items/coin.bmp", "D:items/coin.bmp"},
         "maze.bmp",
         {"1.bmp", "2.bmp"},
         "S:maze.bmp",
         {"S:1.bmp", "D:2.bmp"},
         "D:Player.bmp",
         "D:CrossHairs.bmp",
         {"D:items/coin.bmp"}},
        {"a strip only in the data folder is found only after the first strip",
         {"S:Map.map", "S:maze.bmp", "S:1.bmp", "D:2.bmp", "D:Player.bmp", "D:CrossHairs.bmp", "D:items/coin.bmp"},
         "maze.bmp",
         {"2.bmp", "1.bmp", "2.bmp"},
         "S:maze.bmp",
         {"-", "S:1.bmp", "D:2.bmp"},
         "D:Player.bmp",
         "D:CrossHairs.bmp",
         {"D:items/coin.bmp"}},
        {"a first strip missing everywhere keeps the start folder for the player",
         {"S:Map.map", "S:maze.bmp", "S:Player.bmp", "D:Player.bmp", "D:CrossHairs.bmp", "D:items/coin.bmp"},
         "maze.bmp",
         {"4.bmp"},
         "S:maze.bmp",
         {"-"},
         "S:Player.bmp",
         "D:CrossHairs.bmp",
         {"D:items/coin.bmp"}},
        {"letter case and backslashes, in either folder",
         {"S:Map.map", "S:Maze.BMP", "S:Ghosts/One.BMP", "D:player.BMP", "D:CROSSHAIRS.bmp", "D:ITEMS/Coin.Bmp"},
         "MAZE.bmp",
         {"ghosts\\one.bmp"},
         "S:Maze.BMP",
         {"S:Ghosts/One.BMP"},
         "D:player.BMP",
         "D:CROSSHAIRS.bmp",
         {"D:ITEMS/Coin.Bmp"}},
        {"with no strip found, the first present comes from the start folder and the next ones not",
         {"S:Map.map", "S:maze.bmp", "S:items/coin.bmp", "D:items/coin.bmp"},
         "maze.bmp",
         {},
         "S:maze.bmp",
         {},
         "-",
         "-",
         {"S:items/coin.bmp", "D:items/coin.bmp", "D:items/coin.bmp"}},
        {"absolute names stay where they point",
         {"S:Map.map", "O:maze.bmp", "S:maze.bmp", "O:1.bmp", "S:1.bmp", "D:1.bmp", "D:Player.bmp", "S:CrossHairs.bmp",
          "D:CrossHairs.bmp", "D:items/coin.bmp"},
         "{O}/maze.bmp",
         {"{O}/1.bmp", "1.bmp"},
         "O:maze.bmp",
         {"O:1.bmp", "D:1.bmp"},
         "D:Player.bmp",
         "D:CrossHairs.bmp",
         {"D:items/coin.bmp"}},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        const fs::path workingDir = fs::current_path();
        const auto expand = [&](std::string text) {
            if (text.starts_with("{O}")) text = folders.Dir('O').string() + text.substr(3);
            return text;
        };
        std::string level = expand(c.firstLine) + "\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:1\n";
        for (std::size_t i = 0; i < c.ghosts.size(); ++i)
            level += "Ghost:" + expand(c.ghosts[i]) + "," + std::to_string(40 + 80 * i) + ",40;\n";
        for (const std::string& id : c.files) {
            if (id == "S:Map.map") {
                folders.WriteLevel(id, level);
            } else {
                folders.Write(id);
            }
        }

        test::GameRig game;
        const test::Loads loads = SeeLoads(folders, game, folders.Dir('S'), folders.Dir('D'), c.presents.size());
        EXPECT_EQ(loads.maze, c.maze);
        EXPECT_EQ(loads.ghostStrips, c.ghostStrips);
        EXPECT_EQ(loads.player, c.player);
        EXPECT_EQ(loads.crosshair, c.crosshair);
        EXPECT_EQ(loads.presents, c.presents);
        EXPECT_TRUE(game.errors.messages.empty()) << game.errors.messages.front();
        EXPECT_TRUE(game.form->MainGameTimer.Enabled());
        EXPECT_EQ(fs::current_path(), workingDir) << "the working directory never moves";
    }
}

TEST(FileLookup, TheLevelFileIsLookedForInTheStartFolderOnly) {
    Folders folders;
    folders.Write("S:maze.bmp");
    folders.Write("D:maze.bmp");
    test::GameRig game;
    try {
        game.Create(folders.Dir('S'), folders.Dir('D'), 1);
        ADD_FAILURE() << "started on the data folder's level";
    } catch (const EPlatformError& e) {
        EXPECT_STREQ(e.what(), ("cannot find the level file \"Map.map\" in " + folders.Dir('S').string()).c_str());
    }
    EXPECT_FALSE(game.form->Created());
}

} // namespace
} // namespace yr
