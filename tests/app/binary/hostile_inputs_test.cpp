// Command lines a careless or hostile user types: outputs that would destroy inputs, paths that
// cannot be written, inputs that are not plain files, and messages carrying unprintable bytes.
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yr::app::test {
namespace {

const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nGhost:1.bmp,100,100;\nPowerUp:1\nPowerUpTimer:100\n";

// Binary mode keeps the bytes as they are, so before and after compare exactly. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CliHostile, OutputsThatWouldDestroyAnInputOrEachOtherAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    // The cases reach one file by different spellings: another letter case, a leading "./", a
    // symbolic link and a hard link. Comparing the paths as text would miss all of these.
    const std::vector<Case> cases{
        {"trace over the level", {"--trace", "Map.map"}, "the level file"},
        {"trace over the level, other letter case", {"--trace", "MAP.map"}, "the level file"},
        {"screenshot over the maze picture", {"--screenshot", "maze.bmp"}, "the picture"},
        {"screenshot over a ghost strip", {"--screenshot", "./1.bmp"}, "the picture"},
        {"screenshot over an item picture", {"--screenshot", "items/coin.bmp"}, "the picture"},
        {"screenshot through a link to the maze", {"--screenshot", "link.bmp"}, "the picture"},
        {"trace over the input script", {"--input", "s.txt", "--trace", "s.txt"}, "the input script"},
        {"screenshot over the replay", {"--replay", "r.rep", "--screenshot", "r.rep"}, "the replay"},
        {"record over the input script", {"--input", "s.txt", "--record", "S.TXT"}, "the input script"},
        {"trace and record in one file", {"--trace", "o", "--record", "./o"}, "name the same file"},
        {"trace and screenshot through a hard link", {"--trace", "h1", "--screenshot", "h2"}, "name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a file damaged by one case cannot change the result of
        // the next.
        const GameFolder folder(kLevel);
        folder.WriteText("s.txt", "1 keys up\n");
        folder.WriteText("r.rep", "yulerunner replay 1\nseed 3\n1 keys\nend 5\n");
        folder.WriteText("h1", "old\n");
        // h1 and h2 become two names of one file. Neither is a link to the other, so following
        // links does not show that they are the same.
        ASSERT_EQ(::link((folder.Path() / "h1").c_str(), (folder.Path() / "h2").c_str()), 0);
        // The target is relative and is looked up from the link's own folder, so it means the
        // maze.bmp beside it.
        std::filesystem::create_symlink("maze.bmp", folder.Path() / "link.bmp");
        const std::string mapBefore = ReadAll(folder.Path() / "Map.map");
        const std::string mazeBefore = ReadAll(folder.Path() / "maze.bmp");
        const std::string scriptBefore = ReadAll(folder.Path() / "s.txt");
        const std::string replayBefore = ReadAll(folder.Path() / "r.rep");

        std::vector<std::string> args{"--headless", "--ticks", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = folder.Run(args);
        // In these tests status 2 goes with a refused command line or input file, and status 1
        // with a failure met later, such as a bad level or a failed write.
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
        EXPECT_EQ(ReadAll(folder.Path() / "Map.map"), mapBefore);
        EXPECT_EQ(ReadAll(folder.Path() / "maze.bmp"), mazeBefore);
        EXPECT_EQ(ReadAll(folder.Path() / "s.txt"), scriptBefore);
        EXPECT_EQ(ReadAll(folder.Path() / "r.rep"), replayBefore);
        EXPECT_EQ(ReadAll(folder.Path() / "h1"), "old\n");
        // Only the case with one file for trace and record names "o". Its absence shows that the
        // refusal came before either output was opened.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "o"));
    }
}

TEST(CliHostile, OutputPathsThatCannotBeFilesAreRefusedWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases{
        {{"--screenshot", ""}, "needs a file name"},
        {{"--trace", ""}, "needs a file name"},
        {{"--screenshot", "items"}, "is a directory"},
        {{"--trace", "no/such/folder/t.jsonl"}, "does not exist"},
        {{"--record", "Map.map/r.rep"}, "is a file"},
    };
    // One folder serves all the cases, since a refused run should leave nothing behind for the
    // next one to trip over.
    const GameFolder folder(kLevel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " '" + c.args[1] + "'");
        std::vector<std::string> args{"--headless", "--ticks", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = folder.Run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    }
}

TEST(CliHostile, AScreenshotThatCannotBeWrittenLeavesTheOldOneWhole) {
    const GameFolder folder(kLevel);
    folder.WriteText("s.bmp", "an older picture");
    // A file-size limit makes the write fail part way, for root too; the game inherits it.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit drops to 64 KiB; keeping the hard limit lets the old value be set again
    // without privileges. A 640 x 480 picture of 24 bits has 921,600 bytes of pixels, so it cannot
    // fit.
    const rlimit small{64 * 1024, old.rlim_max};
    // By default SIGXFSZ kills the process that passes the limit. An ignored signal stays ignored
    // in the programs started from here, so the game sees a failed write it can report. It is set
    // before the limit drops, so this process is covered too.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const RunResult r = folder.Run({"--headless", "--ticks", "2", "--screenshot", "s.bmp"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the first check, so a failed expectation's output and
    // the later tests run under the usual ones.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("s.bmp: cannot write the screenshot"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadAll(folder.Path() / "s.bmp"), "an older picture");
    // The old picture being whole is not enough: the partly written temporary file, known by
    // ".part-" in its name, must be gone as well.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

TEST(CliHostile, AScreenshotReplacesTheOldFileWithNoTemporaryLeftBehind) {
    const GameFolder folder(kLevel);
    folder.WriteText("s.bmp", "an older picture");
    const RunResult r = folder.Run({"--headless", "--ticks", "2", "--screenshot", "s.bmp"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Every BMP file begins with the letters BM, so this tells the new picture from the old text.
    EXPECT_EQ(ReadAll(folder.Path() / "s.bmp").substr(0, 2), "BM");
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

TEST(CliHostile, InputsThatAreNotPlainFilesNeverHangAndSayWhatTheyAre) {
    const GameFolder folder(kLevel);
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here. A
    // plain blocking open in the game would hang this test.
    ASSERT_EQ(::mkfifo((folder.Path() / "pipe").c_str(), 0600), 0);
    // A pipe nobody writes to reads as empty: an empty script plays, an empty replay is no replay.
    const RunResult script = folder.Run({"--headless", "--ticks", "2", "--input", "pipe"});
    EXPECT_EQ(script.Status, 0) << script.Err;
    const RunResult replay = folder.Run({"--headless", "--ticks", "2", "--replay", "pipe"});
    EXPECT_EQ(replay.Status, 2);
    EXPECT_NE(replay.Err.find("not a replay"), std::string::npos) << replay.Err;

    const RunResult directory = folder.Run({"--headless", "--ticks", "2", "--input", "items"});
    EXPECT_EQ(directory.Status, 2);
    EXPECT_NE(directory.Err.find("is a directory"), std::string::npos) << directory.Err;
    // The message must give the real reason: a directory must not be reported as a file over the
    // size limit.
    EXPECT_EQ(directory.Err.find("too large"), std::string::npos) << directory.Err;

    // /dev/zero never ends, so the game can only finish by giving up at a size limit while it
    // reads.
    const RunResult device = folder.Run({"--headless", "--ticks", "2", "--input", "/dev/zero"});
    EXPECT_EQ(device.Status, 2);
    EXPECT_NE(device.Err.find("too large"), std::string::npos) << device.Err;
}

TEST(CliHostile, UnprintableBytesFromALevelReachTheTerminalEscaped) {
    // The zero byte is added as a char because a string literal turned into a std::string would
    // stop at it. The text after it is a literal of its own.
    const GameFolder folder(std::string("maze.bmp\nPresents:1\x1b[31m2") + '\0' + "3,0;\n");
    const RunResult r = folder.Run({"--headless", "--ticks", "2"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
    // Each unprintable byte shows as \x and two hex digits, and the rest stays as it is. The final
    // 3 is thus the level's own character after \x00, not a third digit.
    EXPECT_NE(r.Err.find("\\x1B[31m2\\x003"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("is not a valid integer value"), std::string::npos) << r.Err;
}

TEST(CliHostile, AReplayCutShortByACrashPlaysUpToItsLastWholeLine) {
    const GameFolder folder(kLevel);
    // The recording stopped in the middle of "9 mouse 100 120": no line break, no end line.
    folder.WriteText("cut.rep", "yulerunner replay 1\nseed 5\n1 keys\n1 mouse 0 0\n4 keys right\n9 mouse 1");
    // The same recording without its sixth line, which is what the cut one should play as.
    folder.WriteText("whole.rep", "yulerunner replay 1\nseed 5\n1 keys\n1 mouse 0 0\n4 keys right\n");
    const RunResult cut = folder.Run({"--headless", "--ticks", "12", "--replay", "cut.rep", "--trace", "a.jsonl"});
    ASSERT_EQ(cut.Status, 0) << cut.Err;
    EXPECT_NE(cut.Err.find("cut.rep:6:"), std::string::npos) << cut.Err;
    EXPECT_NE(cut.Err.find("left out"), std::string::npos) << cut.Err;
    const RunResult whole = folder.Run({"--headless", "--ticks", "12", "--replay", "whole.rep", "--trace", "b.jsonl"});
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    // Twelve ticks run past tick 9, where the cut line would have moved the pointer, so using it
    // could show up as a difference between the traces.
    EXPECT_EQ(folder.Lines("a.jsonl"), folder.Lines("b.jsonl"));

    // A replay that ended cleanly is taken as it is, line break or not.
    folder.WriteText("ended.rep", "yulerunner replay 1\nseed 5\n1 keys\nend 3");
    const RunResult ended = folder.Run({"--headless", "--ticks", "3", "--replay", "ended.rep"});
    EXPECT_EQ(ended.Status, 0) << ended.Err;
    // Nothing at all on the error stream: with its end line there, the missing line break must not
    // bring the "left out" message.
    EXPECT_EQ(ended.Err, "");
}

TEST(CliHostile, AFormatLineWithStrayBlanksSaysSo) {
    const GameFolder folder(kLevel);
    // The only flaw is the blank after the 1. It is hard to see in an editor, so the message has
    // to name it.
    folder.WriteText("blank.rep", "yulerunner replay 1 \nseed 5\n");
    const RunResult r = folder.Run({"--headless", "--ticks", "3", "--replay", "blank.rep"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("no blanks or tabs"), std::string::npos) << r.Err;
}

TEST(CliHostile, NumbersAtTheEndsOf32BitsStayDefined) {
    // The lowest present count, with presents that run out: the count must not wrap.
    const GameFolder low("maze.bmp\nPresents:-2147483648,0;\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:2\n");
    const RunResult r = low.Run({"--headless", "--ticks", "200", "--seed", "4", "--trace", "t.jsonl"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<std::string> lines = low.Lines("t.jsonl");
    ASSERT_FALSE(lines.empty());
    // One less than -2147483648 would wrap to 2147483647, so the total has to stay at the lowest
    // value to the last tick.
    EXPECT_NE(lines.back().find("\"presentsTotal\":-2147483648"), std::string::npos) << lines.back();

    // Ghosts starting at the ends of 32 bits are kept within a million pixels of the field.
    const GameFolder edge("maze.bmp\nGhost:1.bmp,2147483647,100;\nGhost:1.bmp,-2147483648,2147483647;\n");
    const RunResult e = edge.Run({"--headless", "--ticks", "60", "--seed", "2", "--trace", "t.jsonl"});
    ASSERT_EQ(e.Status, 0) << e.Err;
    const std::vector<std::string> first = edge.Lines("t.jsonl");
    ASSERT_FALSE(first.empty());
    // Both ends, 2147483647 and -2147483648, begin with these seven digits, so one search finds
    // either of them, and also a value moved only a few pixels from them.
    EXPECT_EQ(first.front().find("2147483"), std::string::npos) << first.front();

    // A scripted pointer near the end of 32 bits is refused before the game runs.
    const GameFolder far(kLevel);
    // 2147483620 is 27 below the largest 32-bit value: it still fits, but adding a picture's width
    // of 40 to it would not.
    far.WriteText("far.txt", "1 mouse 2147483620 100\n5 click\n");
    const RunResult f = far.Run({"--headless", "--ticks", "10", "--input", "far.txt"});
    EXPECT_EQ(f.Status, 2);
    EXPECT_NE(f.Err.find("far.txt:1:"), std::string::npos) << f.Err;
}

// Every ghost of a strip shares one copy of it, so a level of a hundred thousand ghosts plays
// in an address space of 2 GiB; with a copy a ghost it ran out of memory.
TEST(CliHostile, AHundredThousandGhostsPlayInTwoGibibytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit allows";
#else
    std::string level = "maze.bmp\nRect:0,0,640,20;\n";
    // Spreads the ghosts over three strips, with x from 40 to 599 and y from 40 to 439. Ghost 1000
    // gets strip 2.bmp at 480, 240.
    for (int i = 0; i < 100000; ++i)
        level += "Ghost:" + std::to_string(1 + i % 3) + ".bmp," + std::to_string(40 + i % 560) + "," +
                 std::to_string(40 + i % 400) + ";\n";
    const GameFolder folder(level);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    rlimit small = old;
    // The shift is done in rlim_t because 2 << 30 is 2,147,483,648, one more than a 32-bit int
    // holds. The hard limit stays as it was, so the old soft limit can be set again.
    small.rlim_cur = rlim_t{2} << 30;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &small), 0);
    // The game inherits the limit from this process, which is itself under it until the next line,
    // so nothing else belongs in between.
    const RunResult r = folder.Run({"--headless", "--ticks", "3", "--seed", "5"});
    ::setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
#endif
}

} // namespace
} // namespace yr::app::test
