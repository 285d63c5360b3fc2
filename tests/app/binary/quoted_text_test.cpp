// Text from files reaching the terminal: whatever a level file, a level's name or its
// description holds, the terminal gets it escaped and short, and messages of several lines
// keep their line breaks.
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace yr::app::test {
namespace {

const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nGhost:1.bmp,100,100;\n";
const std::string kEvil = "\x1b]0;PWNED\x07\x1b[2J";

// No byte that makes a terminal act: controls other than the line break, DEL, and the C1
// controls some terminals obey (as raw bytes and in UTF-8).
std::string FirstActingByte(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F || c1)
            return "byte " + std::to_string(byte) + " at " + std::to_string(i);
    }
    return {};
}

TEST(CliHostile, TextFromFilesReachesTheTerminalEscaped) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says; // on standard output or error, escaped
    };
    const std::vector<Case> cases{
        {"--check quoting the maze picture's name", {"--check", "Evil.map"}, "\\x1B]0;PWNED\\x07\\x1B[2J.bmp"},
        {"--check on a level file with such a name", {"--check", kEvil + ".map"}, "\\x1B]0;PWNED\\x07\\x1B[2J.map"},
        {"--check on no such file", {"--check", kEvil + "nosuch.map"}, "\\x1B]0;PWNED\\x07\\x1B[2Jnosuch.map"},
        {"playing a level whose picture is missing", {"--headless", "--ticks", "1", "Evil.map"},
         "\\x1B]0;PWNED\\x07\\x1B[2J.bmp"},
        {"--list-levels: names and descriptions", {"--list-levels"}, "\\x1B[31mred"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameFolder folder(kLevel);
        folder.WriteText("Evil.map", kEvil + ".bmp\n");
        folder.WriteText(kEvil + ".map", "maze.bmp\nPowerUp:9\n");
        folder.WriteText("levels/" + kEvil + ".map", "maze.bmp\n# \x1b[31mred\n");
        const RunResult r = folder.Run(c.args);
        EXPECT_EQ(FirstActingByte(r.Out), "") << r.Out;
        EXPECT_EQ(FirstActingByte(r.Err), "") << r.Err;
        EXPECT_NE((r.Out + r.Err).find(c.says), std::string::npos) << r.Out << r.Err;
    }
}

TEST(CliHostile, ABinaryFileAsTheLevelGetsAShortReport) {
    const GameFolder folder(kLevel);
    // A picture the game wrote itself is as binary as a level file gets.
    ASSERT_EQ(folder.Run({"--headless", "--ticks", "1", "--screenshot", "Shot.bmp"}).Status, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"--headless", "--ticks", "2", "Shot.bmp"}, 1},
        {{"--check", "Shot.bmp"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const RunResult r = folder.Run(c.args);
        EXPECT_EQ(r.Status, c.status) << r.Err;
        EXPECT_LT(r.Out.size() + r.Err.size(), 4096u) << r.Out.substr(0, 600) << r.Err.substr(0, 600);
        EXPECT_NE((r.Out + r.Err).find("BM"), std::string::npos) << r.Out.substr(0, 600) << r.Err.substr(0, 600);
        EXPECT_EQ(FirstActingByte(r.Out), "");
        EXPECT_EQ(FirstActingByte(r.Err), "");
    }
}

TEST(CliHostile, AMessageOfSeveralLinesKeepsItsLineBreaks) {
    const GameFolder folder(kLevel);
    const RunResult r = folder.Run({"--headless", "--ticks", "1", "--data", "no/such/data"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("looked in:\n  no/such/data  (named by --data)\n"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("\\x0A"), std::string::npos) << r.Err;
}

TEST(CliHostile, ALevelsFolderThatCannotBeReadIsSaidToBeSo) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& levels);
        const char* says;
    };
    const std::vector<Case> cases{
        {"a file", [](const fs::path& levels) { std::ofstream(levels) << "not a folder"; }, "is not a folder"},
        {"a loop of links", [](const fs::path& levels) { fs::create_symlink("levels", levels); },
         "cannot read the levels folder"},
        {"a folder nobody may read",
         [](const fs::path& levels) {
             fs::create_directory(levels);
             fs::permissions(levels, fs::perms::none);
         },
         "cannot read the levels folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a folder nobody may read" && ::geteuid() == 0) continue; // root reads it anyway
        const GameFolder folder(kLevel);
        c.make(folder.Path() / "levels");
        const RunResult r = folder.Run({"--list-levels"});
        std::error_code ec; // lets the folder be cleared away; a link has no permissions of its own
        fs::permissions(folder.Path() / "levels", fs::perms::owner_all, fs::perm_options::add, ec);
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Out.find("Stage 1-1"), std::string::npos) << "the game's own level is still listed\n" << r.Out;
        EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    }
    // A game with no levels folder at all has nothing to say about it.
    const GameFolder plain(kLevel);
    const RunResult r = plain.Run({"--list-levels"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
}

TEST(CliHostile, HelpAndVersionDoNotHideAMisspeltOption) {
    const GameFolder folder(kLevel);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version", "--bogus"},
                                                 std::vector<std::string>{"--bogus", "--help"}}) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const RunResult r = folder.Run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find("unknown option '--bogus'"), std::string::npos) << r.Err;
    }
}

} // namespace
} // namespace yr::app::test
