// The real binary's --sound: the game's WAV format, one tick's share a tick, the same bytes for
// the same run, the same game with or without it, and what a missing or bad sound file costs.
#include "CliTestSupport.h"
#include "GameFolder.h"

#include "fx/WinterTune.h"
#include "platform/Sound.h"
#include "platform/Wav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace yr::app::test {
namespace {

namespace fs = std::filesystem;

const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nGhost:1.bmp,100,100;\nGhost:2.bmp,500,100;\n"
                           "PowerUp:1\nPowerUp:3\nPowerUpTimer:6\nPowerUpDuration:80\n";
// Clicks at the first ghost's start and into empty corners.
const char* const kScript = "1 mouse 100 100\n3 click\n20 mouse 600 440\n21 click\n40 keys right\n";

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every sound a short burst of its own, told apart by its first sample: -3000 for the shot,
// -3100 for the miss, and so on down.
void WriteTestSounds(const GameFolder& folder) {
    fs::create_directory(folder.Path() / "sounds");
    for (std::size_t i = 0; i < kSoundCount; ++i) {
        TSamples s(600);
        for (std::size_t j = 0; j < s.size(); ++j) s[j] = static_cast<std::int16_t>((j % (20 + i)) * 300 - 3000 - 100 * static_cast<int>(i));
        WriteBytes(folder.Path() / "sounds" / (std::string(kSoundStems[i]) + ".wav"), EncodeWav(s));
    }
}

TSamples ReadSamples(const fs::path& file) {
    const std::string bytes = Slurp(file);
    return DecodeWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), file.string());
}

TEST(CliSound, TheSameRunGivesTheSameBytesAndTheSameGameAsWithoutSound) {
    const GameFolder folder(kLevel);
    WriteTestSounds(folder);
    folder.WriteText("play.txt", kScript);
    const std::vector<std::string> run{"--headless", "--ticks", "300", "--seed", "5", "--input", "play.txt"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return folder.Run(args);
    };
    const RunResult silent = with({"--trace", "silent.jsonl"});
    ASSERT_EQ(silent.Status, 0) << silent.Err;
    const RunResult first = with({"--trace", "first.jsonl", "--sound", "first.wav"});
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(first.Err, "") << "every sound loaded";
    const RunResult second = with({"--sound", "second.wav", "--volume", "100"});
    ASSERT_EQ(second.Status, 0) << second.Err;

    EXPECT_TRUE(Slurp(folder.Path() / "first.jsonl") == Slurp(folder.Path() / "silent.jsonl"));
    const std::string bytes = Slurp(folder.Path() / "first.wav");
    EXPECT_TRUE(bytes == Slurp(folder.Path() / "second.wav"));
    ASSERT_EQ(bytes.size(), 44u + 300u * kSamplesPerTick * 2u);
    const TSamples samples = ReadSamples(folder.Path() / "first.wav");
    // Tick 3's click shoots the ghost standing under the pointer; tick 21's hits nothing. Each
    // is heard from the first sample of its tick.
    const auto tickStart = [](std::int64_t tick) { return static_cast<std::size_t>(tick - 1) * kSamplesPerTick; };
    for (std::size_t i = 0; i < tickStart(3); ++i) ASSERT_EQ(samples[i], 0) << "sound before tick 3, at " << i;
    EXPECT_EQ(samples[tickStart(3)], -3000) << "the shot's first sample, alone";
    EXPECT_EQ(samples[tickStart(21)], -3100) << "the miss's first sample, alone";

    // Muted, the same run is all silence, and no less long.
    const RunResult muted = with({"--sound", "muted.wav", "--mute"});
    ASSERT_EQ(muted.Status, 0) << muted.Err;
    const TSamples none = ReadSamples(folder.Path() / "muted.wav");
    EXPECT_EQ(none.size(), samples.size());
    EXPECT_EQ(std::count(none.begin(), none.end(), 0), static_cast<std::ptrdiff_t>(none.size()));
}

TEST(CliSound, MissingOrBadSoundFilesAreNamedOnceAndTheRunGoesOn) {
    const GameFolder folder(kLevel);
    folder.WriteText("play.txt", kScript);
    const RunResult bare = folder.Run({"--headless", "--ticks", "50", "--seed", "5", "--input", "play.txt", "--sound", "s.wav"});
    EXPECT_EQ(bare.Status, 0) << bare.Err;
    EXPECT_EQ(bare.Err.find("\n"), bare.Err.size() - 1) << "one line: " << bare.Err;
    EXPECT_NE(bare.Err.find("no sounds folder"), std::string::npos) << bare.Err;
    const TSamples silence = ReadSamples(folder.Path() / "s.wav");
    EXPECT_EQ(silence.size(), 50u * kSamplesPerTick);
    EXPECT_EQ(std::count(silence.begin(), silence.end(), 0), static_cast<std::ptrdiff_t>(silence.size()));

    WriteTestSounds(folder);
    folder.WriteText("sounds/shot.wav", "RIFF, but not much of one");
    const RunResult bad = folder.Run({"--headless", "--ticks", "50", "--seed", "5", "--input", "play.txt", "--sound", "s.wav"});
    EXPECT_EQ(bad.Status, 0) << bad.Err;
    EXPECT_EQ(bad.Err.find("\n"), bad.Err.size() - 1) << "one line: " << bad.Err;
    EXPECT_NE(bad.Err.find("shot.wav"), std::string::npos) << bad.Err;
    const TSamples heard = ReadSamples(folder.Path() / "s.wav");
    EXPECT_EQ(heard[2 * kSamplesPerTick], 0) << "the shot stays silent";
    EXPECT_EQ(heard[20 * kSamplesPerTick], -3100) << "the miss is heard";
}

// The tune, rendered from its notes, plays from the first sample at its own volume times the
// master volume, under whatever the game does; without --tune there is none.
TEST(CliSound, TheTunePlaysOnlyWhenAskedForAtItsOwnVolume) {
    const GameFolder folder(kLevel);
    WriteTestSounds(folder);
    const std::vector<std::int16_t> tune = RenderWinterTune();
    ASSERT_GT(tune.size(), 2u * kSamplesPerTick);
    struct Case {
        std::vector<std::string> options;
        std::int64_t gain; // of 65536
    };
    const Case cases[] = {
        {{}, 0},
        {{"--tune"}, 65536 * 16 / 100},                   // 40 %, squared
        {{"--tune-volume", "100"}, 65536},
        {{"--tune-volume", "50", "--volume", "50"}, 4096}, // a quarter of a quarter
        {{"--tune", "--mute"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args{"--headless", "--ticks", "2", "--seed", "3", "--sound", "t.wav"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = folder.Run(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const TSamples heard = ReadSamples(folder.Path() / "t.wav");
        ASSERT_EQ(heard.size(), 2u * kSamplesPerTick);
        // Nothing happens in the two ticks that start the game, so the tune is alone.
        for (std::size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], (tune[i] * c.gain) >> 16) << "sample " << i;
    }
}

TEST(CliSound, ASoundFileWhereNoneCanBeIsRefusedBeforeAnythingRuns) {
    const GameFolder folder(kLevel);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--sound", "no-such-folder/s.wav"}, "--sound"},
        {{"--sound", "same.out", "--trace", "same.out"}, "name the same file"},
        {{"--sound", "Map.map"}, "--sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        std::vector<std::string> args{"--headless", "--ticks", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = folder.Run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    }
    EXPECT_FALSE(fs::exists(folder.Path() / "same.out"));
    EXPECT_NE(Slurp(folder.Path() / "Map.map").find("Ghost:1.bmp"), std::string::npos) << "the level is untouched";
}

} // namespace
} // namespace yr::app::test
