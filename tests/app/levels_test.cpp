// Which level a run plays and how the levels that come with the game are listed.
#include "app/Levels.h"
#include "platform/Printable.h"
#include "support/PaintedFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <map>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace yr::app {
namespace {

namespace fs = std::filesystem;
using test::ScopedLevelDir;

std::string Full(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(Levels, TheDescriptionIsTheFirstCommentAfterThePictureLine) {
    struct Case {
        std::vector<std::string> Lines;
        const char* Description;
    };
    const Case cases[] = {
        {{"Maze.bmp", "# An open field.", "# more"}, "An open field."},
        {{"Maze.bmp", "Rect:0,0,640,40;", "#   spaced out  \t"}, "spaced out"},
        {{"#Maze.bmp", "Rect:0,0,640,40;"}, ""}, // the first line is the picture, whatever it holds
        {{"Maze.bmp", " # not at the start", "#"}, ""},
        {{"Maze.bmp"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelDescription(c.Lines), c.Description) << c.Lines.size();
}

class LevelFolders : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = dir_.Path() / "data";
        dir_.WriteText("data/Map.map", "Maze.bmp\n# The game's own.\n");
        dir_.WriteText("data/levels/Wrap.map", "WrapMaze.bmp\n# Corridors that wrap.\n");
        dir_.WriteText("data/levels/field.MAP", "FieldMaze.bmp\nRect:0,0,640,40;\n# An open field.\n");
        dir_.WriteText("data/levels/Nest.map", "NestMaze.bmp\n");
        dir_.WriteText("data/levels/notes.txt", "not a level\n");
        fs::create_directories(data_ / "levels" / "folder.map");
    }

    ScopedLevelDir dir_;
    fs::path data_;
};

TEST_F(LevelFolders, ListsTheGamesOwnLevelFirstThenItsLevelsFolderByName) {
    const std::vector<TLevelInfo> levels = ShippedLevels(data_.string());
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0], (TLevelInfo{kOwnLevelName, Full(data_ / "Map.map"), "The game's own."}));
    EXPECT_EQ(levels[1], (TLevelInfo{"field", Full(data_ / "levels" / "field.MAP"), "An open field."}));
    EXPECT_EQ(levels[2], (TLevelInfo{"Nest", Full(data_ / "levels" / "Nest.map"), ""}));
    EXPECT_EQ(levels[3], (TLevelInfo{"Wrap", Full(data_ / "levels" / "Wrap.map"), "Corridors that wrap."}));
    EXPECT_EQ(LevelListText(levels, data_.string()), "Stage 1-1 (the game's own)  The game's own.\n"
                                                     "field                       An open field.\n"
                                                     "Nest\n"
                                                     "Wrap                        Corridors that wrap.\n");
    // The page's list: the same levels, names and descriptions, the files relative to the data.
    const std::string json = "[\n"
                             "  {\"file\": \"Map.map\", \"name\": \"Stage 1-1 (the game's own)\", "
                             "\"description\": \"The game's own.\"},\n"
                             "  {\"file\": \"levels/field.MAP\", \"name\": \"field\", \"description\": \"An open field.\"},\n"
                             "  {\"file\": \"levels/Nest.map\", \"name\": \"Nest\", \"description\": \"\"},\n"
                             "  {\"file\": \"levels/Wrap.map\", \"name\": \"Wrap\", \"description\": \"Corridors that wrap.\"}\n"
                             "]\n";
    EXPECT_EQ(LevelListJson(levels, data_.string()), json);
    EXPECT_EQ(LevelListJson(levels, data_.string() + "/"), json);
    EXPECT_EQ(LevelListJson(levels, "data"), json) << "relative to the current directory";

    // Without its own Map.map a folder lists its levels folder alone; with neither, nothing.
    fs::remove(data_ / "Map.map");
    EXPECT_EQ(ShippedLevels(data_.string()).front().Name, "field");
    EXPECT_TRUE(ShippedLevels((dir_.Path() / "nowhere").string()).empty());
    EXPECT_EQ(LevelListJson({}, data_.string()), "[]\n");
    EXPECT_NE(LevelListText({}, data_.string()).find(data_.string()), std::string::npos);
}

// A level's name and description come from files: on a terminal and on the page alike, a byte
// that would act is shown escaped, quotes and backslashes reach the page as they are, and the
// file the page asks for is the file's real name.
TEST_F(LevelFolders, TextFromLevelFilesIsEscapedTheSameForTheTerminalAndThePage) {
    dir_.WriteText("data/Map.map", "Maze.bmp\n# Say \"hi\" \\ \x1b[31mred\x1b[0m, caf\xc3\xa9\tend\n");
    dir_.WriteText("data/levels/Bell\x07.map", "Maze.bmp\n");
    const std::vector<TLevelInfo> levels = ShippedLevels(data_.string());
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[0].Description, "Say \"hi\" \\ \x1b[31mred\x1b[0m, caf\xc3\xa9\tend");
    EXPECT_EQ(levels[1].Name, "Bell\x07");

    const std::string text = LevelListText(levels, data_.string());
    EXPECT_NE(text.find("  Say \"hi\" \\ \\x1B[31mred\\x1B[0m, caf\xc3\xa9\\x09end\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nBell\\x07\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);

    const std::string json = LevelListJson(levels, data_.string());
    EXPECT_NE(json.find("\"description\": \"Say \\\"hi\\\" \\\\ \\\\x1B[31mred\\\\x1B[0m, caf\xc3\xa9\\\\x09end\""),
              std::string::npos) << json;
    EXPECT_NE(json.find("{\"file\": \"levels/Bell\\u0007.map\", \"name\": \"Bell\\\\x07\""), std::string::npos) << json;
    const auto control = [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; };
    EXPECT_EQ(std::count_if(json.begin(), json.end(), control), 0) << json;
}

// Whatever a level's first comment line or its file's name holds, levels.json parses as JSON
// (a strict parser: no raw control characters, UTF-8 only) and gives back each level's file,
// and the description the terminal would show.
TEST_F(LevelFolders, TheListForThePageIsValidJsonWhateverTheFilesHold) {
    using namespace std::string_literals;
    const std::string lines[] = {
        "[", "]", "{", "}", "\"", "\\", "\\\"", "\"]}, {\"file\": \"x\"", "[{\"file\": null}]", "\\u0000",
        "a\0b"s, "\x01\x02\x1b[2J\x1f", "\x7f", "\xc2\x85 next line", "\xe2\x80\xa8 line \xe2\x80\xa9 paragraph",
        "\xff\xfe latin-1 \xe9", "\xc0\xaf overlong", "\xed\xa0\x80 surrogate", "\xf4\x90\x80\x80 past Unicode",
        "cut \xe2\x82", "</script><script>alert(1)</script>", "tab\tin\vthe\fmiddle",
    };
    fs::remove_all(data_ / "levels");
    std::map<std::string, std::string> expected; // file, description
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const std::string file = "levels/L" + std::to_string(100 + i) + ".map";
        dir_.WriteText("data/" + file, "Maze.bmp\n# " + lines[i] + "\n");
        expected[file] = Printable(lines[i]);
    }
    // File names the page hands back to the game as they are.
    for (const std::string& name : {"[.map"s, "]\".map"s, "quote\"d.map"s, "bell\x07.map"s, "del\x7f.map"s,
                                   "caf\xc3\xa9.map"s, "line\xe2\x80\xa8.map"s}) {
        dir_.WriteText("data/levels/" + name, "Maze.bmp\n# named\n");
        expected["levels/" + name] = "named";
    }
    // A name that is not UTF-8 cannot be written in JSON and is left off the list.
    dir_.WriteText("data/levels/latin\xe9.map", "Maze.bmp\n# unnamed\n");
    expected["Map.map"] = "The game's own.";

    const std::vector<TLevelInfo> levels = ShippedLevels(data_.string());
    ASSERT_EQ(levels.size(), expected.size() + 1);
    const std::string json = LevelListJson(levels, data_.string());
    nlohmann::json list;
    ASSERT_NO_THROW(list = nlohmann::json::parse(json)) << json;
    ASSERT_TRUE(list.is_array());
    std::map<std::string, std::string> listed;
    for (const nlohmann::json& entry : list) {
        ASSERT_TRUE(entry.is_object()) << entry.dump();
        EXPECT_TRUE(entry.at("name").is_string());
        listed[entry.at("file").get<std::string>()] = entry.at("description").get<std::string>();
    }
    EXPECT_EQ(listed, expected);
}

// With no level named: Map.map in the folder the game starts in, any letter case, with that
// folder as the one its pictures come from; the data folder's own only when there is none.
TEST_F(LevelFolders, WithNoLevelNamedTheStartFoldersMapMapComesBeforeTheGamesOwn) {
    struct Case {
        const char* Name;
        const char* StartDir;                  // relative to the scratch folder
        std::vector<const char*> Files;        // written there first, relative to the scratch folder
        const char* File;                      // the level chosen
        const char* Shown;                     // empty: the full path
    };
    const Case cases[] = {
        {"a Map.map in the start folder", "mine", {"mine/Map.map"}, "mine/Map.map", "Map.map"},
        {"in another letter case", "mine", {"mine/map.MAP"}, "mine/map.MAP", "map.MAP"},
        {"a start folder without one", "mine", {"mine/Other.map"}, "data/Map.map", ""},
        {"only a folder of that name", "mine", {"mine/Map.map/x"}, "data/Map.map", ""},
        {"the start folder is the data folder", "data", {}, "data/Map.map", "Map.map"},
        {"the start folder is the data folder, named another way", "data/levels/..", {}, "data/Map.map", "Map.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(dir_.Path() / "mine");
        for (const char* file : c.Files) dir_.WriteText(file, "Maze.bmp\n");
        const fs::path start = dir_.Path() / c.StartDir;
        const TLevelChoice choice = DefaultLevel(data_.string(), start.string());
        const std::string file = Full(dir_.Path() / c.File);
        EXPECT_EQ(choice.File, file);
        EXPECT_EQ(choice.StartDir, fs::path(file).parent_path().string());
        EXPECT_EQ(choice.Shown, *c.Shown ? std::string(c.Shown) : file);
    }
    fs::rename(data_ / "Map.map", data_ / "MAP.MAP");
    EXPECT_EQ(DefaultLevel(data_.string(), "/").File, Full(data_ / "MAP.MAP"));
}

TEST_F(LevelFolders, ANamedLevelIsAFileFirstThenALevelOfTheGameByName) {
    dir_.WriteText("mine/Ice.map", "IceMaze.bmp\n");
    dir_.WriteText("Wrap", "a file of that name wins over the game's level\n");
    struct Case {
        const char* Name;
        std::optional<fs::path> File; // relative to the scratch folder
        const char* Shown;            // empty: the full path
    };
    const Case cases[] = {
        {"mine/Ice.map", fs::path("mine/Ice.map"), "mine/Ice.map"},
        {"MINE/ice.MAP", fs::path("mine/Ice.map"), "MINE/ice.MAP"},
        {"mine\\Ice.map", fs::path("mine/Ice.map"), "mine\\Ice.map"},
        {"Wrap", fs::path("Wrap"), "Wrap"},
        {"wrap.map", fs::path("data/levels/Wrap.map"), ""},
        {"NEST", fs::path("data/levels/Nest.map"), ""},
        {"Field", fs::path("data/levels/field.MAP"), ""},
        {"folder", std::nullopt, ""},
        {"stage 1-1 (THE GAME'S OWN)", fs::path("data/Map.map"), ""},
        {"Map.map", fs::path("data/Map.map"), ""}, // not a file here: the game's own by its file name
        {"Map", std::nullopt, ""},
        {"mine/Nest", std::nullopt, ""},
        {"Missing.map", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TLevelChoice> choice = NamedLevel(c.Name, data_.string());
        ASSERT_EQ(choice.has_value(), c.File.has_value());
        if (!choice) continue;
        const std::string file = Full(dir_.Path() / *c.File);
        EXPECT_EQ(choice->File, file);
        EXPECT_EQ(choice->StartDir, fs::path(file).parent_path().string());
        EXPECT_EQ(choice->Shown, *c.Shown ? std::string(c.Shown) : file);
    }
}

// Which file each load of a whole game picks when no level is named: the level DefaultLevel
// chooses is played from its own folder, so a start folder's Map.map brings its maze and first
// strip from there, and the later strips and the presents come from the data folder as always.
TEST(DefaultLevelLoads, EachLoadPicksTheFileOfItsFolder) {
    struct Case {
        const char* name;
        char start;                     // the folder the game starts in: 'S', or 'D' itself
        std::vector<std::string> files; // a name ending in ".map", any case, gets the level below
        std::string chosen;             // the level file played
        test::Loads loads;
    };
    const std::string level = "maze.bmp\nGhost:1.bmp,40,40;\nGhost:2.bmp,120,40;\n"
                              "PowerUp:1\nPowerUpTimer:2\nPowerUpDuration:1\n";
    const Case cases[] = {
        {"a Map.map in the start folder with its own pictures and strips",
         'S',
         {"S:Map.map", "S:maze.bmp", "D:maze.bmp", "S:1.bmp", "D:1.bmp", "S:2.bmp", "D:2.bmp", "S:Player.bmp",
          "D:Player.bmp", "D:CrossHairs.bmp", "S:items/coin.bmp", "D:items/coin.bmp"},
         "S:Map.map",
         {"S:maze.bmp", {"S:1.bmp", "D:2.bmp"}, "D:Player.bmp", "D:CrossHairs.bmp", {"D:items/coin.bmp"}}},
        {"a start folder without one plays the data folder's, all from there",
         'S',
         {"D:Map.map", "S:maze.bmp", "D:maze.bmp", "S:1.bmp", "D:1.bmp", "D:2.bmp", "S:Player.bmp", "D:Player.bmp",
          "D:CrossHairs.bmp", "S:items/coin.bmp", "D:items/coin.bmp"},
         "D:Map.map",
         {"D:maze.bmp", {"D:1.bmp", "D:2.bmp"}, "D:Player.bmp", "D:CrossHairs.bmp", {"D:items/coin.bmp"}}},
        {"a start folder that is the data folder",
         'D',
         {"S:Map.map", "D:Map.map", "S:maze.bmp", "D:maze.bmp", "S:1.bmp", "D:1.bmp", "D:2.bmp", "D:Player.bmp",
          "D:CrossHairs.bmp", "D:items/coin.bmp"},
         "D:Map.map",
         {"D:maze.bmp", {"D:1.bmp", "D:2.bmp"}, "D:Player.bmp", "D:CrossHairs.bmp", {"D:items/coin.bmp"}}},
        {"a map.MAP in another letter case, its pictures too",
         'S',
         {"S:map.MAP", "S:Maze.BMP", "D:maze.bmp", "S:1.BMP", "D:1.bmp", "D:2.bmp", "D:Player.bmp",
          "D:CrossHairs.bmp", "D:items/coin.bmp"},
         "S:map.MAP",
         {"S:Maze.BMP", {"S:1.BMP", "D:2.bmp"}, "D:Player.bmp", "D:CrossHairs.bmp", {"D:items/coin.bmp"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Folders folders;
        for (const std::string& id : c.files) {
            if (Lower(id).ends_with(".map")) {
                folders.WriteLevel(id, level);
            } else {
                folders.Write(id);
            }
        }
        const TLevelChoice choice = DefaultLevel(folders.Dir('D').string(), folders.Dir(c.start).string());
        EXPECT_EQ(choice.File, Full(folders.PathOf(c.chosen)));

        test::GameRig game;
        EXPECT_EQ(SeeLoads(folders, game, choice.StartDir, folders.Dir('D'), c.loads.presents.size()), c.loads);
        EXPECT_TRUE(game.errors.messages.empty()) << game.errors.messages.front();
    }
}

} // namespace
} // namespace yr::app
