// Which file each load of a whole game picks when it is started away from its data folder: the
// level and everything up to the first strip found come from the start folder, everything after
// it (and after every present placed) from the data folder. Every picture is painted in a colour
// of its own, so the colour a sprite, the maze or a present shows names the file it came from.
#include "platform/BmpReader.h"
#include "support/GameRig.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace yr {
namespace {

namespace fs = std::filesystem;

// The folders of one case: S where the game starts, D its data folder, O another one.
class Folders {
public:
    Folders() {
        for (const char* f : {"start", "data", "other"}) fs::create_directories(root_.Path() / f);
        // A decoy level in the data folder: if it were read, the ghosts would not match.
        Write("D:Map.map");
    }

    [[nodiscard]] fs::path Dir(char folder) const {
        return root_.Path() / (folder == 'S' ? "start" : folder == 'D' ? "data" : "other");
    }

    // Writes "F:name" (F one of S, D, O) in a colour of its own: an item picture under items/,
    // the maze for a name beginning with "maze", a sprite strip otherwise.
    void Write(const std::string& id) {
        const fs::path path = Dir(id[0]) / id.substr(2);
        fs::create_directories(path.parent_path());
        std::string lower = id.substr(2);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.ends_with(".map")) {
            std::ofstream(path, std::ios::binary) << "maze.bmp\nGhost:1.bmp,500,200;\nGhost:1.bmp,500,300;\n";
            return;
        }
        const auto n = static_cast<std::uint8_t>(colours_.size());
        const TColor24 colour{static_cast<std::uint8_t>(10 + 7 * n), static_cast<std::uint8_t>(200 - 5 * n), 50};
        colours_.emplace(id, colour);
        if (lower.starts_with("items/")) {
            WriteBmp24(test::SolidBitmap(40, 40, colour), path.string());
        } else if (lower.starts_with("maze")) {
            WriteBmp24(test::SolidBitmap(640, 480, colour), path.string());
        } else {
            WriteBmp24(test::NumberedStrip(colour), path.string()); // frame 0 is `colour` itself
        }
    }

    // The file a picture came from, by its colour at (20, 20); "-" for none.
    [[nodiscard]] std::string Source(const TBitmap* picture) const {
        if (picture == nullptr || picture->Empty()) return "-";
        const TColor24 c = picture->Pixel(20, 20);
        for (const auto& [id, colour] : colours_)
            if (colour == c) return id;
        return "?";
    }
    [[nodiscard]] std::string Source(const TSprite& s) const { return Source(s.HasFrames() ? &s.Frames()[0] : nullptr); }

private:
    test::ScopedLevelDir root_; // the working directory: the game must not look there
    std::map<std::string, TColor24> colours_;
};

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
                std::ofstream(folders.Dir('S') / "Map.map", std::ios::binary) << level;
            } else {
                folders.Write(id);
            }
        }

        test::GameRig game;
        game.pointer.pos = {600, 440};
        TForm1& form = game.Create(folders.Dir('S'), folders.Dir('D'), 3);

        EXPECT_EQ(folders.Source(&form.TheMap->Background), c.maze);
        std::vector<std::string> ghosts;
        for (int i = 0; i < form.Ghosts.Count(); ++i) ghosts.push_back(folders.Source(form.Ghosts[i]));
        EXPECT_EQ(ghosts, c.ghostStrips);
        EXPECT_EQ(folders.Source(form.Player()), c.player);
        EXPECT_EQ(folders.Source(form.Crosshair()), c.crosshair);

        // Nothing may end the game while the presents come and go.
        form.Player().Speed = 0;
        for (int i = 0; i < form.Ghosts.Count(); ++i) {
            form.Ghosts[i].Frozen = true;
            form.Ghosts[i].FreezeTicks = 1'000'000;
        }
        std::vector<std::string> presents;
        for (int tick = 0; tick < 3000 && presents.size() < c.presents.size(); ++tick) {
            const bool free = form.ThePowerUp.TicksLeft <= 0;
            game.Tick();
            if (free && form.ThePowerUp.TicksLeft > 0) presents.push_back(folders.Source(&form.ThePowerUp.Picture));
        }
        EXPECT_EQ(presents, c.presents);
        EXPECT_TRUE(game.errors.messages.empty()) << game.errors.messages.front();
        EXPECT_TRUE(form.MainGameTimer.Enabled());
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
