// Finding the game's own files: which places are tried, in which order, which one wins, and what
// a player is told when none will do.
#include "app/DataFolder.h"
#include "app/GameFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace yr::app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Dirs(const std::vector<TDataPlace>& places) {
    std::vector<std::string> dirs;
    for (const TDataPlace& p : places) dirs.push_back(p.Dir);
    return dirs;
}

struct PlacesCase {
    const char* Name;
    std::optional<std::string> DataOption;
    std::string ProgramDir;
    std::string InstalledDir;
    std::vector<std::string> Expected;
};

TEST(DataFolder, TriesTheOptionAloneOrTheProgramsFolderThenTheInstallBesideItThenTheConfiguredOne) {
    const PlacesCase cases[] = {
        {"a build tree", std::nullopt, "/src/build/app", "/usr/local/share/yulerunner",
         {"/src/build/app", "/src/build/share/yulerunner", "/usr/local/share/yulerunner"}},
        {"installed where it was configured to go: listed once", std::nullopt, "/usr/local/bin",
         "/usr/local/share/yulerunner", {"/usr/local/bin", "/usr/local/share/yulerunner"}},
        {"a package under another prefix", std::nullopt, "/usr/bin", "/usr/local/share/yulerunner",
         {"/usr/bin", "/usr/share/yulerunner", "/usr/local/share/yulerunner"}},
        {"a trailing slash is the same place", std::nullopt, "/opt/yr/bin/", "/opt/yr/share/yulerunner/",
         {"/opt/yr/bin", "/opt/yr/share/yulerunner"}},
        {"no executable path known", std::nullopt, "", "/usr/share/yulerunner", {"/usr/share/yulerunner"}},
        {"--data replaces every other place", "rel/data", "/usr/bin", "/usr/share/yulerunner", {"rel/data"}},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Dirs(DataPlaces(c.DataOption, c.ProgramDir, c.InstalledDir)), c.Expected);
    }
}

TEST(DataFolder, TheFirstPlaceThatHoldsTheDataWins) {
    const std::vector<TDataPlace> places{{"/a", "first"}, {"/b", "second"}, {"/c", "third"}};
    struct Case {
        std::set<std::string> Holding;
        std::optional<std::string> Chosen;
    };
    const Case cases[] = {
        {{"/a", "/b", "/c"}, "/a"},
        {{"/b", "/c"}, "/b"},
        {{"/c"}, "/c"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const auto holds = [&](const std::string& dir) {
            asked.push_back(dir);
            return c.Holding.count(dir) > 0;
        };
        EXPECT_EQ(ChooseDataFolder(places, holds), c.Chosen);
        // Places after the winner are never looked at.
        EXPECT_EQ(asked.back(), c.Chosen.value_or("/c"));
    }
}

TEST(DataFolder, AFolderHoldsTheDataWhenItHasMapMapInAnyLetterCase) {
    test::ScopedLevelDir dir;
    struct Case {
        const char* Name;
        const char* File; // written into the folder under test, or nothing
        bool IsFolder;
        bool Holds;
    };
    const Case cases[] = {
        {"exact name", "Map.map", false, true},
        {"upper case", "MAP.MAP", false, true},
        {"lower case", "map.map", false, true},
        {"only the pictures", "Maze.bmp", false, false},
        {"a folder named Map.map", "Map.map", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = dir.Path() / c.Name;
        fs::create_directories(folder);
        if (c.IsFolder) {
            fs::create_directories(folder / c.File);
        } else {
            dir.WriteText((fs::path(c.Name) / c.File).string(), "Maze.bmp\n");
        }
        EXPECT_EQ(HoldsGameData(folder.string()), c.Holds);
    }
    EXPECT_FALSE(HoldsGameData((dir.Path() / "nowhere").string()));
    EXPECT_FALSE(HoldsGameData(""));
}

TEST(DataFolder, TheMessageNamesEveryPlaceLookedInAndWhy) {
    const std::vector<TDataPlace> usual = DataPlaces(std::nullopt, "/opt/yr/bin", "/usr/share/yulerunner");
    const std::string message = NoDataFolderMessage(usual);
    for (const TDataPlace& place : usual) {
        EXPECT_NE(message.find(place.Dir + "  (" + place.Why + ")"), std::string::npos) << message;
    }
    EXPECT_NE(message.find("Map.map"), std::string::npos) << message;
    EXPECT_NE(message.find("--data DIR"), std::string::npos) << message;

    // A folder the player named is the one place; telling them to name one would be no help.
    const std::string named = NoDataFolderMessage(DataPlaces("/nonexistent", "/opt/yr/bin", ""));
    EXPECT_NE(named.find("/nonexistent  (named by --data)"), std::string::npos) << named;
    EXPECT_EQ(named.find("Name the folder"), std::string::npos) << named;
}

// Every mode settles its files here, the window, headless runs and --check alike: with no level
// named, the current directory's Map.map is the level when it has one.
TEST(DataFolder, WithNoLevelNamedTheCurrentDirectorysMapMapIsTheLevel) {
    test::ScopedLevelDir dir;
    dir.WriteText("data/Map.map", "Maze.bmp\n");
    const fs::path data = dir.Path() / "data";
    struct Case {
        const char* Name;
        const char* Cwd;   // relative to the scratch folder
        const char* Level; // written into it first, or nothing
        const char* File;  // the level settled, relative to the scratch folder
        const char* Shown; // empty: the full path
    };
    const Case cases[] = {
        {"a level author's folder", "ice", "MAP.map", "ice/MAP.map", "MAP.map"},
        {"a folder without one", "elsewhere", nullptr, "data/Map.map", ""},
        {"the data folder itself", "data", nullptr, "data/Map.map", "Map.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(dir.Path() / c.Cwd);
        if (c.Level) dir.WriteText((fs::path(c.Cwd) / c.Level).string(), "Maze.bmp\n");
        fs::current_path(dir.Path() / c.Cwd);
        TCommandLine cl;
        cl.Data = data.string();
        const TGameFiles files = FindGameFiles(cl);
        const fs::path file = dir.Path() / c.File;
        EXPECT_EQ(files.DataDir, data.string());
        EXPECT_EQ(files.Level.File, file.string());
        EXPECT_EQ(files.Level.StartDir, file.parent_path().string());
        EXPECT_EQ(files.Level.Shown, *c.Shown ? std::string(c.Shown) : file.string());
    }
}

} // namespace
} // namespace yr::app
