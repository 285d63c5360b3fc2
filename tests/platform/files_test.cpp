// Reading level text and finding files the way a level author names them.
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(CurrentDirectory, CanBeChangedAndReportsFailure) {
    test::ScopedLevelDir dir;
    dir.WriteText("sub/file.txt", "1");
    SetCurrentDir((dir.Path() / "sub").string());
    EXPECT_TRUE(FileExists("file.txt"));
    EXPECT_THROW(SetCurrentDir((dir.Path() / "missing").string()), EPlatformError);
}

} // namespace
} // namespace yr
