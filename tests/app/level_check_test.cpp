// The level checker on a table of broken levels: each problem is reported once, on its line,
// and nothing is reported that is not wrong.
#include "app/LevelCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace yr::app {
namespace {

namespace fs = std::filesystem;
using test::ScopedLevelDir;
using test::SolidBitmap;

// Writes a standard set of level files into a scratch folder, damages some of them or the map
// text, and compares what CheckLevel reports with a table. Each expected problem is a line number
// and a fragment of the message, listed in the order of the report. One group of tests keeps all
// files in one folder, another puts the level apart from the data folder to follow where pictures
// are looked for. The last tests go through RunLevelCheck instead and look at its printed report,
// its two streams and its exit code.
struct Expected {
    std::int32_t Line;
    const char* Fragment;
};

struct BrokenLevel {
    const char* Name;
    const char* Map;
    // Runs after the standard files are written. It is null when the map text alone holds the
    // fault.
    std::function<void(const ScopedLevelDir&)> Damage; // what to do to the standard files
    std::vector<Expected> Problems;
};

void Remove(const ScopedLevelDir& dir, const char* name) { fs::remove(dir.Path() / name); }

// Built on the first call and shared by reference afterwards. The line numbers count the lines of
// the map text from 1, so adding a line to a map shifts the expected numbers after it.
const std::vector<BrokenLevel>& Levels() {
    // Some cases depend on small differences in the map. "Rect:0,0,640,480" without its semicolon
    // loses its last character, and "rect:" counts as a wall while " Rect:" with a leading blank
    // does not. "Ghost:2.bmp;" has no place of its own and takes 300, 10 from the ghost before it.
    // The four walls of the present case leave only a square of 140 by 140 around the player's
    // start. The ghost at (0, 2147483647) has no entry because, pulled in to a million, it is
    // still far below the wall's bottom at 30.
    static const std::vector<BrokenLevel> levels{
        {"clean level",
         "maze.bmp\nRect:0,0,640,20;\nPresents:25,0;\nGhost:1.bmp,100,100;\nfree text\nPowerUp:1\nPowerUp:4\n"
         "PowerUpTimer:200\nPowerUpDuration:400\n",
         nullptr,
         {}},
        {"every bad number, not only the first",
         "maze.bmp\nRect:0,x,640,20;\nPresents:;\nPowerUp:3;\nPowerUpTimer: 12 \nPowerUpDuration:abc\n"
         "Presents:5,y;\nGhost:1.bmp,1e2,100;\n",
         nullptr,
         {{2, "'x' is not a valid integer value"},
          {3, "'' is not a valid integer value"},
          {4, "'3;' is not a valid integer value"},
          {5, "' 12 ' is not a valid integer value"},
          {6, "'abc' is not a valid integer value"},
          {7, "'y' is not a valid integer value"},
          {8, "'1e2' is not a valid integer value"}}},
        {"walls that are not four numbers",
         "maze.bmp\nRect:0,0,640;\nRect:0,0,640,20,5;\nRect:0,0,640,480\nrect:0,0;\n Rect:ignored\n",
         nullptr,
         {{2, "a wall needs four numbers (left, top, right, bottom); this line has 3"},
          {3, "this line has 5"},
          {4, "the list does not end with ';', so its last character '0' is not read"},
          {5, "this line has 2"}}},
        {"a wall without area", "maze.bmp\nRect:100,100,50,200;\n", nullptr,
         {{2, "the wall (100, 100, 50, 200) has no area"}}},
        {"missing maze picture", "nomaze.bmp\n", nullptr, {{1, "the maze picture \"nomaze.bmp\" is missing"}}},
        {"maze picture of the wrong size", "maze.bmp\n",
         [](const ScopedLevelDir& d) { d.WriteBitmap("maze.bmp", SolidBitmap(320, 240, test::kGround)); },
         {{1, "the maze picture \"maze.bmp\" is 320 x 240; it must be 640 x 480"}}},
        {"pictures that are not files", "maze.bmp\nGhost:1.bmp,100,100;\nGhost:2.bmp,200,100;\n",
         [](const ScopedLevelDir& d) {
             // The standard picture has to go first: a directory, pipe or link cannot be created
             // under a name that is taken.
             Remove(d, "maze.bmp");
             fs::create_directory(d.Path() / "maze.bmp");
             Remove(d, "1.bmp");
             // Opening a pipe for reading normally waits for a writer, and none ever comes, so a
             // checker that simply opened the picture would hang. A failed assertion in this
             // lambda only leaves the lambda; the test itself goes on.
             ASSERT_EQ(::mkfifo((d.Path() / "1.bmp").c_str(), 0600), 0);
             Remove(d, "2.bmp");
             // A relative target is resolved from the link's own folder, so this link points at
             // itself.
             fs::create_symlink("2.bmp", d.Path() / "2.bmp");
         },
         {{1, "the maze picture \"maze.bmp\" is a directory"},
          {2, "the ghost strip \"1.bmp\" is a named pipe"},
          {3, "the ghost strip \"2.bmp\" is a loop of symbolic links"}}},
        {"maze picture that is no bitmap", "maze.bmp\n",
         [](const ScopedLevelDir& d) { d.WriteText("maze.bmp", "not a picture"); },
         {{1, "the maze picture \"maze.bmp\" cannot be read"}}},
        {"ghost strips missing or of the wrong size", "maze.bmp\nGhost:9.bmp,100,100;\nGhost:2.bmp,200,100;\nGhost:;\n",
         [](const ScopedLevelDir& d) { d.WriteBitmap("2.bmp", SolidBitmap(40, 40, test::kGround)); },
         {{2, "the ghost strip \"9.bmp\" is missing"},
          {3, "the ghost strip \"2.bmp\" is 40 x 40; it must be 320 x 40"},
          {4, "the ghost strip \"\" has no file name"}}},
        {"player starting inside a wall", "maze.bmp\nRect:0,0,640,20;\nRect:240,340,260,360;\n", nullptr,
         {{3, "the player starts inside this wall"}}},
        {"ghosts starting inside a wall, the second by keeping the first one's place",
         "maze.bmp\nGhost:1.bmp,300,10;\nGhost:2.bmp;\nRect:0,0,640,20;\n", nullptr,
         {{2, "the ghost at (300, 10) starts inside the wall of line 4"},
          {3, "the ghost at (300, 10) starts inside the wall of line 4"}}},
        {"no free place for presents",
         "maze.bmp\nRect:0,0,640,300;\nRect:0,440,640,480;\nRect:0,300,200,440;\nRect:340,300,640,440;\n"
         "PowerUp:1\nPowerUpTimer:50\n",
         nullptr,
         {{7, "there is no free place for a present"}}},
        {"present kinds outside 1 to 8", "maze.bmp\nPowerUp:0\nPowerUp:9\nPowerUp:-1\n", nullptr,
         {{2, "present kind 0 is not one of 1 to 8"},
          {3, "present kind 9 is not one of 1 to 8"},
          {4, "present kind -1 is not one of 1 to 8"}}},
        {"item pictures missing or too large", "maze.bmp\nPowerUp:1\nPowerUp:3\nPowerUp:1\nPowerUp:2\n",
         [](const ScopedLevelDir& d) {
             Remove(d, "items/coin.bmp");
             // Only the width is too large, 50 against 40, which is enough to be reported.
             d.WriteBitmap("items/ammo.bmp", SolidBitmap(50, 40, test::kGround));
         },
         {{2, "the picture \"items\\coin.bmp\" of present kind 1 is missing"},
          {3, "the picture \"items\\ammo.bmp\" of present kind 3 is 50 x 40; it must fit in 40 x 40"}}},
        {"the skull's ghost strip missing", "maze.bmp\nPowerUp:4\n",
         [](const ScopedLevelDir& d) { Remove(d, "3.bmp"); },
         {{2, "the ghost strip \"3.bmp\" that a skull present (kind 4) adds is missing"}}},
        {"the game's own strips missing", "maze.bmp\n",
         [](const ScopedLevelDir& d) {
             Remove(d, "Player.bmp");
             Remove(d, "CrossHairs.bmp");
         },
         {{1, "the player's strip \"Player.bmp\" is missing"},
          {1, "the crosshair's strip \"CrossHairs.bmp\" is missing"}}},
        {"an empty file", "", nullptr, {{1, "the level file is empty"}}},
        // The game pulls far starts in to a million pixels; the check must see the ghost where
        // the game puts it, and must not overflow working out its square.
        {"ghosts at the ends of 32 bits, inside a wall where the game puts them",
         "maze.bmp\nRect:-2147483648,0,2147483647,30;\nGhost:1.bmp,2147483647,0;\nGhost:1.bmp,-2147483648,0;\n"
         "Ghost:1.bmp,0,2147483647;\n",
         nullptr,
         {{3, "the ghost at (2147483647, 0) starts inside the wall of line 2"},
          {4, "the ghost at (-2147483648, 0) starts inside the wall of line 2"}}},
        {"names with bytes that would act on a terminal, quoted escaped",
         "\x1b]0;PWNED\x07\x1b[2J.bmp\nGhost:\x9b" "31m.bmp,100,100;\nRect:0,\x1b[1m,640,20;\n", nullptr,
         {{1, "the maze picture \"\\x1B]0;PWNED\\x07\\x1B[2J.bmp\" is missing"},
          {2, "the ghost strip \"\\x9B31m.bmp\" is missing"},
          {3, "'\\x1B[1m' is not a valid integer value"}}},
    };
    return levels;
}

TEST(LevelCheck, NamesEveryProblemOnItsLine) {
    for (const BrokenLevel& level : Levels()) {
        SCOPED_TRACE(level.Name);
        ScopedLevelDir dir;
        test::WriteStandardLevel(dir, level.Map);
        // Must follow WriteStandardLevel, which would otherwise put the damaged files back. An
        // empty function tests false and is skipped.
        if (level.Damage) level.Damage(dir);
        // The plain name is found because the scratch folder is the current directory while the
        // ScopedLevelDir lives.
        const TLevelCheck check = CheckLevel("Map.map");
        ASSERT_TRUE(check.Readable) << check.ReadError;
        // Gathers the whole report, so that a failed comparison prints every problem and not just
        // the one that differed.
        std::string all;
        for (const TLevelProblem& p : check.Problems) all += std::to_string(p.Line) + ": " + p.Message + "\n";
        // Has to stop the test: the loop below indexes the report by the expected count and would
        // run past its end if problems were missing. It also catches extra problems, which the
        // loop would not see.
        ASSERT_EQ(check.Problems.size(), level.Problems.size()) << all;
        for (std::size_t i = 0; i < level.Problems.size(); ++i) {
            EXPECT_EQ(check.Problems[i].Line, level.Problems[i].Line) << all;
            EXPECT_NE(check.Problems[i].Message.find(level.Problems[i].Fragment), std::string::npos) << all;
        }
    }
}

// A level in a folder of its own, played with the game's data elsewhere: the game looks for
// pictures beside the level until it finds a sprite strip there, and in its data folder after.
struct LookupCase {
    const char* Name;
    const char* Map;
    std::vector<const char*> Beside; // strips copied beside the level
    // Fragments may hold the marks @LEVEL@ and @DATA@, since the scratch folder's path is known
    // only when the test runs.
    std::vector<Expected> Problems;
};

TEST(LevelCheck, LooksBesideTheLevelUntilAStripIsFoundThereThenInTheDataFolder) {
    const LookupCase cases[] = {
        {"first strip beside, the rest from the data folder",
         "Maze2.BMP\nGhost:1.bmp,100,100;\nGhost:2.bmp,200,100;\nPowerUp:1\nPowerUp:4\n", {"1.bmp"}, {}},
        {"no strip beside: every strip is looked for there alone",
         "Maze2.BMP\nGhost:1.bmp,100,100;\nGhost:2.bmp,200,100;\n", {},
         {{1, "the player's strip \"Player.bmp\" is missing (looked in \"@LEVEL@\"); until the game finds a strip"},
          {1, "the crosshair's strip \"CrossHairs.bmp\" is missing (looked in \"@LEVEL@\")"},
          {2, "the ghost strip \"1.bmp\" is missing (looked in \"@LEVEL@\"); until the game finds a strip"},
          {3, "the ghost strip \"2.bmp\" is missing (looked in \"@LEVEL@\")"}}},
        {"the first strip found beside is a later ghost's",
         "Maze2.BMP\nGhost:1.bmp,100,100;\nGhost:2.bmp,200,100;\n", {"2.bmp"},
         {{2, "the ghost strip \"1.bmp\" is missing (looked in \"@LEVEL@\")"}}},
        {"a strip only beside the level after the first one found",
         "Maze2.BMP\nGhost:1.bmp,100,100;\nGhost:4.bmp,200,100;\n", {"1.bmp", "4.bmp"},
         {{3, "the ghost strip \"4.bmp\" is missing (looked in \"@DATA@\")"}}},
        {"the maze picture is looked for beside the level only", "Maze.bmp\nGhost:1.bmp,100,100;\n", {"1.bmp"},
         {{1, "the maze picture \"Maze.bmp\" is missing (looked in \"@LEVEL@\")"}}},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ScopedLevelDir data;
        // This folder has a maze.bmp as well, so the last case proves that the maze picture is not
        // taken from the data folder.
        test::WriteStandardLevel(data, "maze.bmp\n");
        const fs::path levelDir = data.Path() / "levels" / "two";
        data.WriteText("levels/two/Level.map", c.Map);
        // Written in lower case while the maps say "Maze2.BMP", so finding it also depends on
        // letter case being ignored.
        data.WriteBitmap("levels/two/maze2.bmp", SolidBitmap(640, 480, test::kGround));
        // Every strip beside the level is a copy of 1.bmp under another name, which will do
        // because the checker asks only for a readable picture of 320 x 40. The copy makes no
        // folders, so it must come after the level file is written.
        for (const char* strip : c.Beside) fs::copy_file(data.Path() / "1.bmp", levelDir / strip);
        // Run from a folder that holds neither, as a player would.
        fs::create_directories(data.Path() / "elsewhere");
        fs::current_path(data.Path() / "elsewhere");

        // Both paths are full ones, as the current directory now holds neither the level nor the
        // data.
        const TLevelCheck check = CheckLevel((levelDir / "Level.map").string(), data.Path().string());
        ASSERT_TRUE(check.Readable) << check.ReadError;
        std::string all;
        for (const TLevelProblem& p : check.Problems) all += std::to_string(p.Line) + ": " + p.Message + "\n";
        ASSERT_EQ(check.Problems.size(), c.Problems.size()) << all;
        for (std::size_t i = 0; i < c.Problems.size(); ++i) {
            std::string fragment = c.Problems[i].Fragment;
            // The first pair sets the element type, which lets the second be written in bare
            // braces. One replacement per mark is enough, since no fragment repeats one. The
            // level's folder lies inside the data folder, so it is the closing quote in the
            // fragment that keeps the data path from matching the start of the level's path.
            for (const auto& [mark, dir] : {std::pair{std::string("@LEVEL@"), levelDir}, {"@DATA@", data.Path()}})
                if (const std::size_t at = fragment.find(mark); at != std::string::npos)
                    fragment.replace(at, mark.size(), dir.string());
            EXPECT_EQ(check.Problems[i].Line, c.Problems[i].Line) << all;
            EXPECT_NE(check.Problems[i].Message.find(fragment), std::string::npos) << all;
        }
    }
}

// 1.bmp beside the level switches the search to the data folder, and 2.bmp exists only in the
// current directory. No problems therefore means that the current directory was used.
TEST(LevelCheck, WithoutADataFolderTheCurrentDirectoryIsIt) {
    ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\n");
    dir.WriteText("levels/two/Level.map", "Maze2.BMP\nGhost:1.bmp,100,100;\nGhost:2.bmp,200,100;\n");
    dir.WriteBitmap("levels/two/maze2.bmp", SolidBitmap(640, 480, test::kGround));
    fs::copy_file(dir.Path() / "1.bmp", dir.Path() / "levels" / "two" / "1.bmp");
    const TLevelCheck found = CheckLevel("levels/two/Level.map");
    ASSERT_TRUE(found.Readable);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(found.Problems.empty()) << found.Problems.front().Message;

    fs::remove(dir.Path() / "2.bmp");
    const TLevelCheck missing = CheckLevel("levels/two/Level.map");
    ASSERT_EQ(missing.Problems.size(), 1u);
    EXPECT_EQ(missing.Problems[0].Line, 3);
    EXPECT_NE(missing.Problems[0].Message.find("(looked in \"" + dir.Path().string() + "\")"), std::string::npos)
        << missing.Problems[0].Message;
}

// The exit code is 0 for a clean level, 1 when problems were found and 2 when the level cannot be
// read. Problems and the all-clear go to the first stream, and the unreadable file is named on the
// second alone. Each line starts with the file name as it was given.
TEST(LevelCheck, ReportsAsFileLineMessageAndExitsByOutcome) {
    ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\nPowerUp:12\nRect:1,2;\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunLevelCheck("Map.map", out, err), 1);
    EXPECT_EQ(out.str(), "Map.map:2: present kind 12 is not one of 1 to 8\n"
                         "Map.map:3: a wall needs four numbers (left, top, right, bottom); this line has 2\n");
    EXPECT_EQ(err.str(), "");

    dir.WriteText("Good.map", "maze.bmp\n");
    std::ostringstream goodOut;
    EXPECT_EQ(RunLevelCheck("Good.map", goodOut, err), 0);
    EXPECT_EQ(goodOut.str(), "Good.map: no problems found\n");

    std::ostringstream noOut;
    std::ostringstream noErr;
    EXPECT_EQ(RunLevelCheck("Missing.map", noOut, noErr), 2);
    EXPECT_EQ(noOut.str(), "");
    EXPECT_NE(noErr.str().find("Missing.map"), std::string::npos) << noErr.str();
}

// A picture (or any binary file) given as the level: its "lines" run to megabytes of any bytes.
// The report quotes only the start of each, escaped, and stops listing after a hundred problems.
TEST(LevelCheck, AFileThatIsNoLevelGetsAShortEscapedReport) {
    ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\n");
    std::string bad = "maze.bmp\n";
    // Each line is a problem of its own with over 300 characters to quote, so 500 problems at a
    // hundred shown leave the 400 that the closing line must count.
    for (int i = 0; i < 500; ++i) bad += "PowerUp:\x1b[" + std::string(300, '7') + "\n";
    dir.WriteText("Many.map", bad);
    // A megabyte of every byte but the line breaks, as a picture's pixels are.
    std::string blob = "BM";
    // Multiplying by 7, which shares no factor with 256, passes through all byte values in every
    // 256 steps: 0, 7, 14 and so on. Skipped line breaks do not add to the size, so the loop tests
    // the size and not i. The result is one unbroken line of 1048576 bytes, which the checker
    // takes for the name of the maze picture.
    for (std::size_t i = 0; blob.size() < (1U << 20); ++i) {
        const auto byte = static_cast<char>(i * 7 % 256);
        if (byte != '\n' && byte != '\r') blob += byte;
    }
    dir.WriteText("Blob.bmp", blob);
    struct Case {
        const char* level;
        std::size_t most; // bytes the report may take
        const char* says;
    };
    // The limit for Many.map allows 200 bytes for each of the hundred problems shown and 200 for
    // the closing line, 20200 in all. The bad numbers alone come to more than 150000.
    const Case cases[] = {
        {"Blob.bmp", 2000, "the maze picture \"BM"},
        {"Many.map", 100 * 200 + 200, "400 more problems are not shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunLevelCheck(c.level, out, err), 1);
        const std::string text = out.str();
        EXPECT_LE(text.size(), c.most) << text.substr(0, 400);
        EXPECT_NE(text.find(c.says), std::string::npos) << text.substr(0, 400);
        // The dots show that a quotation was cut short.
        EXPECT_NE(text.find("..."), std::string::npos) << text.substr(0, 400);
        // The cast matters where char is signed: a byte such as 0x9B would be negative there and
        // wrongly count as below 0x20. The assertion ends the test at the first such byte instead
        // of failing for thousands.
        for (const char ch : text)
            ASSERT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << "a raw control byte reached the report";
        EXPECT_EQ(err.str(), "");
    }
}

} // namespace
} // namespace yr::app
