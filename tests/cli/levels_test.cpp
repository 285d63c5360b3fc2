// Which level a run plays and how the levels that come with the game are listed.
#include "app/Levels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yr::app {
namespace {

namespace fs = std::filesystem;
using test::ScopedLevelDir;

// Checks how levels are described, listed and chosen, mostly against real files. Full makes an
// absolute, normalised path, resolving a relative one against the current folder, so that expected
// and returned paths can be compared as text. The description test needs only lines in memory. The
// others use LevelFolders, which lays out a fresh data folder before each test, so a test may add
// or rename files without disturbing the next.
std::string Full(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

TEST(Levels, TheDescriptionIsTheFirstCommentAfterThePictureLine) {
    struct Case {
        std::vector<std::string> Lines;
        const char* Description;
    };
    // A comment counts only from the second line on and with its # in the first column. The first
    // one found wins, and the spaces and tabs around its text are cut off.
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
        // This file and the folder below are decoys: one has the wrong ending, the other has the
        // right ending but is no file. Neither may be listed or chosen.
        dir_.WriteText("data/levels/notes.txt", "not a level\n");
        fs::create_directories(data_ / "levels" / "folder.map");
    }

    ScopedLevelDir dir_;
    fs::path data_;
};

TEST_F(LevelFolders, ListsTheLevelsThatComeWithTheGameByName) {
    const std::vector<TLevelInfo> levels = ShippedLevels(data_.string());
    ASSERT_EQ(levels.size(), 3u);
    // The order ignores case: comparing plain bytes would put "field" last, after "Nest" and
    // "Wrap".
    EXPECT_EQ(levels[0], (TLevelInfo{"field", Full(data_ / "levels" / "field.MAP"), "An open field."}));
    EXPECT_EQ(levels[1], (TLevelInfo{"Nest", Full(data_ / "levels" / "Nest.map"), ""}));
    EXPECT_EQ(levels[2], (TLevelInfo{"Wrap", Full(data_ / "levels" / "Wrap.map"), "Corridors that wrap."}));
    // Descriptions line up two spaces after the longest name, so "Wrap" gets three spaces to match
    // "field" with two. A level without a description gets no padding.
    EXPECT_EQ(LevelListText(levels, data_.string()), "field  An open field.\n"
                                                     "Nest\n"
                                                     "Wrap   Corridors that wrap.\n");

    EXPECT_TRUE(ShippedLevels((dir_.Path() / "nowhere").string()).empty());
    // With no levels to list, the text names the folder that was searched.
    EXPECT_NE(LevelListText({}, data_.string()).find((data_ / "levels").string()), std::string::npos);
}

TEST_F(LevelFolders, TheDefaultLevelIsTheDataFoldersMapMapShownShortWhenItIsHere) {
    const TLevelChoice here = DefaultLevel(data_.string(), data_.string());
    EXPECT_EQ(here, (TLevelChoice{Full(data_ / "Map.map"), Full(data_), "Map.map"}));
    const TLevelChoice elsewhere = DefaultLevel(data_.string(), dir_.Path().string());
    // The second argument is the folder the player is in. When it is not the data folder, the
    // short name would mislead, so the full path is shown.
    EXPECT_EQ(elsewhere.Shown, elsewhere.File);
    EXPECT_EQ(elsewhere.StartDir, Full(data_));

    fs::rename(data_ / "Map.map", data_ / "MAP.MAP");
    // The file is found whatever its case, and the result carries the name as it is on disk.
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
    // Names are tried against the scratch folder first, ignoring case and taking a backslash as a
    // separator; what was typed is then shown unchanged. Otherwise a bare name, with or without
    // its ending, is looked up among the game's levels. "mine/Nest" has a folder part, so the
    // game's Nest does not answer to it.
    const Case cases[] = {
        {"mine/Ice.map", fs::path("mine/Ice.map"), "mine/Ice.map"},
        {"MINE/ice.MAP", fs::path("mine/Ice.map"), "MINE/ice.MAP"},
        {"mine\\Ice.map", fs::path("mine/Ice.map"), "mine\\Ice.map"},
        {"Wrap", fs::path("Wrap"), "Wrap"},
        {"wrap.map", fs::path("data/levels/Wrap.map"), ""},
        {"NEST", fs::path("data/levels/Nest.map"), ""},
        {"Field", fs::path("data/levels/field.MAP"), ""},
        {"folder", std::nullopt, ""},
        {"mine/Nest", std::nullopt, ""},
        {"Missing.map", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TLevelChoice> choice = NamedLevel(c.Name, data_.string());
        // Fatal, so that past this point choice and c.File are either both set or both empty, and
        // both can be dereferenced after the check below.
        ASSERT_EQ(choice.has_value(), c.File.has_value());
        if (!choice) continue;
        const std::string file = Full(dir_.Path() / *c.File);
        EXPECT_EQ(choice->File, file);
        EXPECT_EQ(choice->StartDir, fs::path(file).parent_path().string());
        // *c.Shown reads the first character, which is the terminating zero for "", so those rows
        // expect the full path.
        EXPECT_EQ(choice->Shown, *c.Shown ? std::string(c.Shown) : file);
    }
}

} // namespace
} // namespace yr::app
