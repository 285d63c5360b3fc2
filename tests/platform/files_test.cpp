// Reading level text and finding files the way a level author names them.
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace yr {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, BreaksAtEveryKindOfLineEnd) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {" keep blanks \t\n", {" keep blanks \t"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

TEST(ReadTextLines, ReadsAFileAndRefusesMissingOnes) {
    test::ScopedLevelDir dir;
    dir.WriteText("level.txt", "maze.bmp\r\nRect:1,2,3,4;\r\n");
    EXPECT_EQ(ReadTextLines("level.txt"), (Lines{"maze.bmp", "Rect:1,2,3,4;"}));
    EXPECT_THROW((void)ReadTextLines("nothing.txt"), EPlatformError);
}

TEST(ResolveFileName, TreatsBackslashAsSeparatorAndIgnoresCaseWhenNeeded) {
    test::ScopedLevelDir dir;
    dir.WriteText("items/coin.bmp", "x");
    dir.WriteText("Items2/Coin.BMP", "y");
    dir.WriteText("exact/a.txt", "1");
    dir.WriteText("exact/A.txt", "2");
    EXPECT_TRUE(FileExists("items\\coin.bmp"));
    EXPECT_TRUE(FileExists("ITEMS\\COIN.bmp"));
    EXPECT_TRUE(FileExists("items2/coin.bmp"));
    EXPECT_FALSE(FileExists("items\\gold.bmp"));
    EXPECT_FALSE(FileExists("items")); // a directory is not a file
    // An exact match always wins over a case-insensitive one.
    EXPECT_EQ(ResolveFileName("exact/A.txt"), "exact/A.txt");
    EXPECT_EQ(ResolveFileName("items\\coin.bmp"), "items/coin.bmp");
}

// A start folder and a data folder side by side, as a game started away from its own folder
// sees them.
class Lookup : public testing::Test {
protected:
    void SetUp() override {
        dir.WriteText("start/Map.map", "level");
        dir.WriteText("start/maze.bmp", "maze");
        dir.WriteText("start/Items/Coin.BMP", "start coin");
        dir.WriteText("start/exact/a.txt", "1");
        dir.WriteText("start/exact/A.txt", "2");
        dir.WriteText("data/items/coin.bmp", "data coin");
        dir.WriteText("data/Player.bmp", "player");
    }
    [[nodiscard]] std::string Dir(const char* folder) const { return (dir.Path() / folder).string(); }
    [[nodiscard]] std::string In(const char* folder, const std::string& name) const {
        return (dir.Path() / folder / name).string();
    }
    test::ScopedLevelDir dir;
};

TEST_F(Lookup, FindsNamesFromItsCurrentFolderThenFromTheDataFolder) {
    TFileLookup files(Dir("start"), Dir("data"));
    const std::string absolutePlayer = In("data", "Player.bmp");
    struct Case {
        const char* name;
        std::string path; // what Resolve gives
        bool exists;
    };
    const Case before[] = {
        {"Map.map", In("start", "Map.map"), true},
        {"MAP.map", In("start", "Map.map"), true},
        {"items\\coin.bmp", In("start", "Items/Coin.BMP"), true},
        {"ITEMS/COIN.bmp", In("start", "Items/Coin.BMP"), true},
        {"exact/A.txt", In("start", "exact/A.txt"), true}, // an exact match wins over one ignoring case
        {"exact\\a.txt", In("start", "exact/a.txt"), true},
        {"Player.bmp", In("start", "Player.bmp"), false},  // a missing name still resolves to a full path
        {"items", In("start", "Items"), false},            // a directory is not a file
        {"", "", false},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.Resolve(c.name), c.path);
        EXPECT_EQ(files.Exists(c.name), c.exists);
    }
    EXPECT_EQ(files.Resolve(absolutePlayer), absolutePlayer) << "absolute names stay absolute";
    EXPECT_TRUE(files.Exists(absolutePlayer));

    files.EnterDataDir();
    EXPECT_EQ(files.CurrentDir(), Dir("data"));
    const Case after[] = {
        {"items\\coin.bmp", In("data", "items/coin.bmp"), true},
        {"Player.bmp", In("data", "Player.bmp"), true},
        {"Map.map", In("data", "Map.map"), false},
    };
    for (const Case& c : after) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.Resolve(c.name), c.path);
        EXPECT_EQ(files.Exists(c.name), c.exists);
    }
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir.Path()))
        << "the working directory never moves";
}

// A lookup keeps the folders it has read, so it must notice when a folder changes: names that
// appear, disappear or change case between two lookups, with no pause in between.
TEST_F(Lookup, FoldersAlreadyReadAreReadAgainOnceTheyChange) {
    TFileLookup files(Dir("start"), Dir("data"));
    struct Step {
        const char* write;  // a file created before the lookup, or nullptr
        const char* remove; // a file removed before the lookup, or nullptr
        const char* name;   // what the level names
        std::string path;   // what Resolve gives
        bool exists;
    };
    const Step steps[] = {
        {nullptr, nullptr, "NEW.txt", In("start", "NEW.txt"), false},
        {"start/new.TXT", nullptr, "NEW.txt", In("start", "new.TXT"), true},
        {"start/Items/NEWER.bmp", nullptr, "items/newer.BMP", In("start", "Items/NEWER.bmp"), true},
        {nullptr, "start/new.TXT", "NEW.txt", In("start", "NEW.txt"), false},
        {"start/NEW.TXT", nullptr, "new.txt", In("start", "NEW.TXT"), true},
        {nullptr, "start/Items/Coin.BMP", "items/coin.bmp", In("start", "items/coin.bmp"), false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.name << " after writing " << (step.write ? step.write : "-")
                                        << ", removing " << (step.remove ? step.remove : "-"));
        if (step.write) dir.WriteText(step.write, "x");
        if (step.remove) std::filesystem::remove(dir.Path() / step.remove);
        EXPECT_EQ(files.Resolve(step.name), step.path);
        EXPECT_EQ(files.Exists(step.name), step.exists);
    }
}

// A level naming thousands of missing files in a big folder once read the folder again for
// every name; the lookup now reads it once.
TEST_F(Lookup, ManyMissingNamesReadTheirFolderOnce) {
    for (int i = 0; i < 500; ++i) dir.WriteText("data/file" + std::to_string(i) + ".bmp", "x");
    // A folder read in the same tick of the file system's clock as its last change is read again
    // at the next lookup, as the change could have come after the read; let the clock move on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TFileLookup files(Dir("start"), Dir("data"));
    files.EnterDataDir();
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "Missing" + std::to_string(i) + ".bmp";
        ASSERT_FALSE(files.Exists(name)) << name;
    }
    EXPECT_TRUE(files.Exists("FILE499.BMP"));
    EXPECT_EQ(files.FolderReads(), 1);
}

TEST_F(Lookup, EmptyFoldersAreTheWorkingDirectoryAndTheProgramsAndRelativeOnesAreMadeFull) {
    const TFileLookup defaults("", "");
    EXPECT_TRUE(std::filesystem::equivalent(defaults.CurrentDir(), dir.Path()));
    EXPECT_EQ(defaults.DataDir(), ProgramDirectory());
    EXPECT_TRUE(std::filesystem::path(ProgramDirectory()).is_absolute());

    const TFileLookup relative("start", "data");
    EXPECT_TRUE(std::filesystem::path(relative.CurrentDir()).is_absolute());
    EXPECT_TRUE(std::filesystem::equivalent(relative.CurrentDir(), Dir("start")));
    EXPECT_TRUE(std::filesystem::equivalent(relative.DataDir(), Dir("data")));
    EXPECT_TRUE(std::filesystem::equivalent(relative.Resolve("maze.bmp"), In("start", "maze.bmp")));
}

TEST_F(Lookup, ADataFolderThatCannotBeEnteredIsAnErrorAndChangesNothing) {
    for (const char* data : {"missing", "start/Map.map"}) {
        SCOPED_TRACE(data);
        TFileLookup files(Dir("start"), Dir(data));
        try {
            files.EnterDataDir();
            ADD_FAILURE() << "entered";
        } catch (const EPlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(Dir(data)), std::string::npos) << e.what();
        }
        EXPECT_EQ(files.CurrentDir(), Dir("start"));
    }
}

} // namespace
} // namespace yr
