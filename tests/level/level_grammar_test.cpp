// The level grammar read from memory: what each line gives, and every problem on its line, in
// the order a reader going down the file meets them.
#include "level/LevelGrammar.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <optional>

namespace yr {
namespace {

using namespace std::string_literals;

// Feeds level text held in memory to the parser and compares everything that comes back: picture
// name, walls, ghosts, power-up kinds, settings and problems, each entry with its line number.
// Text goes through Parse, which splits it into lines and hands them to ParseLevel, so no file is
// touched. Key matching, list splitting and number reading are also called directly. Problem lists
// are compared whole, so order, line, severity and wording all count.
constexpr TLevelSeverity E = TLevelSeverity::Error;
constexpr TLevelSeverity W = TLevelSeverity::Warning;

TLevelDescription Parse(const std::string& text) { return ParseLevel(SplitLines(text)); }

std::string Show(const std::vector<TLevelProblem>& problems) {
    std::string all;
    for (const TLevelProblem& p : problems)
        all += std::to_string(p.Line) + (p.Severity == E ? " error: " : " warning: ") + p.Message + "\n";
    return all;
}

TEST(LevelGrammar, ReportsEveryProblemOnItsLineInReadingOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<TLevelProblem> problems;
    };
    const Case cases[] = {
        {"a clean level", "maze.bmp\nRect:0,0,640,20;\nPresents:25,0;\nGhost:1.bmp,100,100;\nPowerUp:1\n", {}},
        {"an empty file has no picture line", "", {{1, "the level file is empty; its first line must name the maze picture", E}}},
        {"a blank first line is still the picture line", "\nRect:1,2,3,4;\n", {}},
        {"each bad field of a wall, after the list's own warnings",
         "maze.bmp\nRect:a,2,b\n",
         {{2, "the list does not end with ';', so its last character 'b' is not read", W},
          {2, "a wall needs four numbers (left, top, right, bottom); this line has 3", W},
          {2, "'a' is not a valid integer value", E},
          {2, "'' is not a valid integer value", E}}},
        {"a wall reads only its first four fields", "maze.bmp\nRect:1,2,3,4,x;\n",
         {{2, "a wall needs four numbers (left, top, right, bottom); this line has 5", W}}},
        {"an empty wall value is no list at all", "maze.bmp\nRect:\n",
         {{2, "a wall needs four numbers (left, top, right, bottom); this line has 0", W}}},
        {"presents: an empty first field, then a bad second one", "maze.bmp\nPresents:,x;\nPresents:\n",
         {{2, "'' is not a valid integer value", E}, {2, "'x' is not a valid integer value", E},
          {3, "'' is not a valid integer value", E}}},
        {"bare numbers take nothing after them", "maze.bmp\nPowerUp:3;\nPowerUpTimer:7 \nPowerUpDuration:+\n",
         {{2, "'3;' is not a valid integer value", E}, {3, "'7 ' is not a valid integer value", E},
          {4, "'+' is not a valid integer value", E}}},
        {"a ghost's numbers, each on its own", "maze.bmp\nGhost:1.bmp,x,y,z\n",
         {{2, "the list does not end with ';', so its last character 'z' is not read", W},
          {2, "'x' is not a valid integer value", E},
          {2, "'y' is not a valid integer value", E}}},
        {"keys only at the very start, any case", "maze.bmp\n Rect:x\nrect:1,2,3,x;\nGHOST:a.bmp,1,2;\n",
         {{3, "'x' is not a valid integer value", E}}},
        {"a NUL byte shows escaped, in a conversion message and a list warning", "maze.bmp\nPowerUp:1\0x\nRect:1,2,3,4\0"s,
         {{2, "'1\\x00x' is not a valid integer value", E},
          {3, "the list does not end with ';', so its last character '\\x00' is not read", W}}},
        {"one past the largest number", "maze.bmp\nPowerUp:2147483648\nPowerUp:-2147483648\n",
         {{2, "'2147483648' is not a valid integer value", E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLevelDescription level = Parse(c.text);
        EXPECT_EQ(level.Problems, c.problems) << Show(level.Problems);
    }
}

TEST(LevelGrammar, DescribesEveryEntryWithItsLine) {
    const TLevelDescription level = Parse("Maze Picture.bmp \r\n"
                                          "Rect:0,0,640,20;\n"
                                          "Rect:1;\n"
                                          "comment\n"
                                          "Presents:25,0;\n"
                                          "Ghost:1.bmp,100,120;\n"
                                          "Ghost:2.bmp;\n"
                                          "Ghost:3.bmp,7;\n"
                                          "Ghost:,9,8;\n"
                                          "PowerUp:4\n"
                                          "PowerUp:4\n"
                                          "PowerUpTimer:200\n"
                                          "PowerUpTimer:150\n"
                                          "PowerUpDuration:-5\n"
                                          "Presents:3;\n");
    EXPECT_EQ(level.PictureName, "Maze Picture.bmp ");
    // A wall holds its line, its rectangle, the number of fields found and whether they all read.
    // "Rect:1;" has one field: the other three sides stay 0 and it still counts as read, since
    // missing fields only warn.
    EXPECT_EQ(level.Walls, (std::vector<TLevelWall>{{2, Rect(0, 0, 640, 20), 4, true}, {3, Rect(1, 0, 0, 0), 1, true}}));
    EXPECT_EQ(level.Ghosts, (std::vector<TLevelGhost>{{6, {"1.bmp", 100, 120}, true},
                                                      {7, {"2.bmp", 100, 120}, true},
                                                      {8, {"3.bmp", 7, 120}, true},
                                                      {9, {"", 9, 8}, true}}));
    // Kinds add up instead of replacing each other, so the same kind on two lines gives two
    // entries.
    EXPECT_EQ(level.PowerUpKinds, (std::vector<TLevelKind>{{10, 4, true}, {11, 4, true}}));
    EXPECT_EQ(level.PresentsTotal, (TLevelSetting{15, 3}));
    EXPECT_EQ(level.PowerUpTimer, (TLevelSetting{13, 150}));
    EXPECT_EQ(level.PowerUpDuration, (TLevelSetting{14, -5}));
    EXPECT_EQ(level.FirstError(), nullptr) << Show(level.Problems);
}

TEST(LevelGrammar, AnEntryWhoseNumbersDoNotReadKeepsWhatItCan) {
    const TLevelDescription level = Parse("maze.bmp\n"
                                          "Ghost:1.bmp,10,20;\n"
                                          "Ghost:2.bmp,x,30;\n" // the bad X keeps 10, the Y still reads
                                          "Ghost:3.bmp;\n"
                                          "Rect:1,x,3,4;\n"
                                          "PowerUp:k\n"
                                          "PowerUpTimer:50\n"
                                          "PowerUpTimer:soon\n");
    // Only the ghost with the bad number is marked unread. The next one inherits 10 and 30 from
    // it, but not the mark, because nothing on its own line failed.
    EXPECT_EQ(level.Ghosts, (std::vector<TLevelGhost>{{2, {"1.bmp", 10, 20}, true},
                                                      {3, {"2.bmp", 10, 30}, false},
                                                      {4, {"3.bmp", 10, 30}, true}}));
    // The size is asserted first because the checks below index element 0. A wall with a bad
    // number stays in the list, marked unread, so its line can still be reported.
    ASSERT_EQ(level.Walls.size(), 1u);
    EXPECT_FALSE(level.Walls[0].Read);
    EXPECT_EQ(level.Walls[0].Line, 5);
    ASSERT_EQ(level.PowerUpKinds.size(), 1u);
    EXPECT_FALSE(level.PowerUpKinds[0].Read);
    // The last line names the setting even though its number did not read.
    EXPECT_EQ(level.PowerUpTimer, (TLevelSetting{8, 50}));
    ASSERT_NE(level.FirstError(), nullptr);
    EXPECT_EQ(level.FirstError()->Line, 3);
}

TEST(LevelGrammar, TheFirstErrorPassesOverWarnings) {
    const TLevelDescription level = Parse("maze.bmp\nRect:1,2,3,45\nGhost:1.bmp,1,25\nPowerUp:x\nPowerUp:y\n");
    ASSERT_EQ(level.Problems.size(), 4u) << Show(level.Problems);
    const TLevelProblem* error = level.FirstError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(*error, (TLevelProblem{4, "'x' is not a valid integer value", E}));
    EXPECT_EQ(Parse("maze.bmp\nRect:1,2,3,45\n").FirstError(), nullptr);
}

// The grammar reads numbers without the cost of a raised error per bad one; it must accept and
// refuse exactly what the game's conversion does, and word the refusal the same.
TEST(LevelGrammar, ReadsNumbersAsTheGamesConversionDoes) {
    // No expected results stand beside these texts: the loop asks StrToInt about each one and
    // holds the other two readers to its answer.
    const std::string texts[] = {"0",   "-0",        "+7",          " \t-12",      "007",         "2147483647",
                                 "-2147483648", "2147483648", "-2147483649", "99999999999999999999",
                                 "",    " ",         "\t",          "+",           "-",           "+-1",
                                 "1 ",  "1e2",       "0x10",        "12a",         "\xef\xbc\x91", " +5"};
    for (const std::string& text : texts) {
        SCOPED_TRACE("'" + text + "'");
        // This call and the parse stay outside the try block, so an exception from either fails
        // the test instead of passing for a refusal by StrToInt.
        const std::optional<std::int32_t> read = TryStrToInt(text);
        const TLevelDescription level = Parse("maze.bmp\nPowerUpTimer:" + text + "\n");
        try {
            const std::int32_t converted = StrToInt(text);
            // An empty optional equals no number, so a text that only StrToInt accepts fails here.
            EXPECT_EQ(read, converted);
            EXPECT_EQ(level.PowerUpTimer.Value, converted);
            EXPECT_TRUE(level.Problems.empty()) << Show(level.Problems);
        } catch (const EPlatformError& e) {
            EXPECT_EQ(read, std::nullopt);
            EXPECT_EQ(level.Problems, (std::vector<TLevelProblem>{{2, e.what(), E}}));
        }
    }
}

TEST(LevelGrammar, MatchesAKeyOnlyWhenTheWholeKeyBeginsTheLineInAnyLetterCase) {
    struct Case {
        std::string line;
        std::optional<TLevelKey> key;
    };
    // The colon belongs to the key, which keeps "PowerUp:" apart from "PowerUpTimer:". Byte 0xC7
    // is 'G' (0x47) with the top bit set, so a comparison that lost that bit would wrongly match
    // it.
    const Case cases[] = {
        {"Rect:1,2,3,4;", TLevelKey::Rect},
        {"rECT:", TLevelKey::Rect},
        {"Rect", std::nullopt}, // shorter than the key: the padding must not complete it
        {"Rect;1,2,3,4;", std::nullopt},
        {" Rect:1,2,3,4;", std::nullopt},
        {"presents:5;", TLevelKey::Presents},
        {"GHOST:a.bmp,1,2;", TLevelKey::Ghost},
        {"PowerUp:3", TLevelKey::PowerUp},
        {"POWERUPTIMER:500", TLevelKey::PowerUpTimer},
        {"powerupduration:", TLevelKey::PowerUpDuration}, // the longest key, exactly
        {"PowerUpDuration:123456789012", TLevelKey::PowerUpDuration},
        {"PowerUpDuration", std::nullopt},
        {"PowerUpT:", std::nullopt},
        {"\xC7host:", std::nullopt},              // a byte beyond ASCII is no letter
        {"Gh\0st:"s, std::nullopt},
        {"Ghost:\0"s, TLevelKey::Ghost},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const TLevelKeyName* matched = MatchLevelKey(c.line);
        // Asserting that both sides agree makes it sound to read c.key below whenever a key was
        // matched.
        ASSERT_EQ(matched != nullptr, c.key.has_value());
        if (matched != nullptr) {
            EXPECT_EQ(matched->Key, *c.key);
        }
    }
}

TEST(SplitListValue, DropsTheLastCharacterAndCutsAtCommasAndSemicolons) {
    using V = std::vector<std::string>;
    // The last character goes whatever it is, so "1,2,3,45" yields the same four fields as
    // "1,2,3,4;". Cutting comes after that: ",;" becomes "," and gives two empty fields.
    EXPECT_EQ(SplitListValue("1,2,3,4;"), (V{"1", "2", "3", "4"}));
    EXPECT_EQ(SplitListValue("1,2,3,45"), (V{"1", "2", "3", "4"}));
    EXPECT_EQ(SplitListValue(";"), (V{""}));
    EXPECT_EQ(SplitListValue(",;"), (V{"", ""}));
    // An empty value has no character to drop and gives no fields, unlike ";", which gives one
    // empty field.
    EXPECT_EQ(SplitListValue(""), V{});
}

} // namespace
} // namespace yr
