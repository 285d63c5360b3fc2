// A level's id: the hash is fixed byte for byte (a server computes it too), and it follows
// every file the level brings and nothing else.
#include "app/LevelId.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace yr::app {
namespace {

// Each char is turned into an unsigned char, so the hash works on values 0 to 255. Bytes("") gives
// a vector that is there but empty, which the cases below keep apart from std::nullopt.
std::vector<unsigned char> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// FNV-1a starts from the offset basis and, for each byte, XORs it in and then multiplies by the
// prime. Parts are folded in one after another, so their order changes the result and no parts at
// all leaves the basis as it was.
TEST(LevelId, TheHashIsFnv1a64OverLabelZeroLengthAndBytes) {
    struct Case {
        const char* what;
        std::vector<TLevelPart> parts;
        const char* hash; // worked out separately from the written rule
    };
    const Case cases[] = {
        {"nothing: the offset basis", {}, "cbf29ce484222325"},
        {"an empty file", {{"Map.map", Bytes("")}}, "f4d4e662f99fb5fb"},
        {"a missing file differs from an empty one", {{"Map.map", std::nullopt}}, "bf37e213f74aec73"},
        {"one file", {{"Map.map", Bytes("maze.bmp\n")}}, "6715d422b3383d42"},
        {"two files", {{"Map.map", Bytes("maze.bmp\n")}, {"maze.bmp", Bytes("BM")}}, "2916b7fda299d6f3"},
        {"the same two the other way round", {{"maze.bmp", Bytes("BM")}, {"Map.map", Bytes("maze.bmp\n")}},
         "84d0cacb0082f7d7"},
        {"label and bytes keep their border (ab|c)", {{"ab", Bytes("c")}}, "41f6149f62d0d814"},
        {"label and bytes keep their border (a|bc)", {{"a", Bytes("bc")}}, "39453a4c2300cd9d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HashText(LevelHash(c.parts)), c.hash);
    }
}

// Letters, digits and hyphens stay, and each other character becomes one underscore, so "../../"
// turns into six. The name is cut at 40 characters before the hyphen and hash are added: the long
// case keeps "...on-and-", hence its double hyphen.
TEST(LevelId, FileStemsAreSafeFileNames) {
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"Map", "Map-0123456789abcdef"},
        {"Stage 1-1 (the game's own)", "Stage_1-1__the_game_s_own_-0123456789abcdef"},
        {"../../etc/passwd", "______etc_passwd-0123456789abcdef"},
        {"", "-0123456789abcdef"},
        {"a-very-long-level-name-that-goes-on-and-on-and-on", "a-very-long-level-name-that-goes-on-and--0123456789abcdef"},
    };
    for (const auto& c : cases) {
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        EXPECT_EQ((TLevelId{.Name = c.name, .Hash = "0123456789abcdef"}.FileStem()), c.stem) << c.name;
    }
}

TEST(LevelId, AnEditToTheLevelOrAnyPictureItUsesGivesANewIdAndNothingElseDoes) {
    const test::ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,100,100;\n");
    // Reads the files afresh on every call, so each edit made between two calls can show in the
    // hash.
    const auto id = [&] { return LevelIdOf("L", (dir.Path() / "Map.map").string(), dir.Path().string(), dir.Path().string()); };
    const TLevelId first = id();
    EXPECT_EQ(id().Hash, first.Hash) << "the same files give the same id";

    const auto touch = [&](const std::string& name) {
        // The stream is a temporary that closes at the end of this statement, so the added byte is
        // on disk before the next id() reads the file.
        std::ofstream(dir.Path() / name, std::ios::app) << 'x';
    };
    std::string last = first.Hash;
    // The level's text names maze.bmp and 1.bmp only. Player.bmp and items/tnt.bmp count too, as
    // pictures a level folder can bring without naming them.
    for (const char* file : {"Map.map", "maze.bmp", "1.bmp", "Player.bmp", "items/tnt.bmp"}) {
        touch(file);
        const std::string now = id().Hash;
        EXPECT_NE(now, last) << "an edit to " << file;
        // Each edit is compared with the hash just before it, not with the first, so every file
        // has to make a change of its own.
        last = now;
    }
    dir.WriteText("notes.txt", "not part of the level");
    EXPECT_EQ(id().Hash, last) << "a file the level does not use";

    // The name is shown and written on a line of its own: nothing in it may break a line.
    const TLevelId odd = LevelIdOf("a\nb\rc\x1b", (dir.Path() / "Map.map").string(), dir.Path().string(),
                                   dir.Path().string());
    EXPECT_EQ(odd.Name, "a?b?c?");
    EXPECT_EQ(odd.Hash, last) << "the name is not part of the hash";
}

} // namespace
} // namespace yr::app
