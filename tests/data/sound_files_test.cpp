// The shipped sound effects, read back with a WAV reader of this test's own: every sound the
// game plays is there, in the one format its players read (RIFF, 16-bit PCM, mono, 48000 Hz),
// and each is short, never clips, carries no offset and starts and ends in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSoundDir = fs::path(YR_DATA_DIR) / "sounds";

// The sounds the game plays, by the names its players look for.
const char* const kSoundNames[] = {
    "shot.wav",          "miss.wav",          "present_appear.wav", "present_gone.wav", "pickup_coin.wav",
    "pickup_ammo.wav",   "pickup_skull.wav",  "pickup_slower.wav",  "pickup_faster.wav", "pickup_stop.wav",
    "pickup_tnt.wav",    "ghost_carry.wav",   "ghost_thaw.wav",     "game_over.wav",    "restart.wav",
};

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return v;
}

std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

struct TWav {
    std::uint32_t Format = 0, Channels = 0, Rate = 0, ByteRate = 0, BlockAlign = 0, Bits = 0;
    std::vector<std::int16_t> Samples;
};

// Walks the chunks as any reader must (a chunk of odd size is padded to even), so a file that a
// strict reader would refuse fails here too.
TWav ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b(std::istreambuf_iterator<char>(in), {});
    TWav wav;
    if (b.size() < 12 || Tag(b, 0) != "RIFF" || Tag(b, 8) != "WAVE") {
        ADD_FAILURE() << "not a RIFF WAVE file";
        return wav;
    }
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << "the RIFF size is not the file's";
    bool haveFormat = false;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string tag = Tag(b, at);
        const std::uint32_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) {
            ADD_FAILURE() << "chunk " << tag << " runs past the end of the file";
            return wav;
        }
        if (tag == "fmt ") {
            EXPECT_GE(size, 16u);
            wav.Format = Le(b, at + 8, 2);
            wav.Channels = Le(b, at + 10, 2);
            wav.Rate = Le(b, at + 12, 4);
            wav.ByteRate = Le(b, at + 16, 4);
            wav.BlockAlign = Le(b, at + 20, 2);
            wav.Bits = Le(b, at + 22, 2);
            haveFormat = true;
        } else if (tag == "data") {
            EXPECT_TRUE(haveFormat) << "the samples come before their format";
            EXPECT_EQ(size % 2, 0u) << "half a sample";
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.Samples.push_back(static_cast<std::int16_t>(Le(b, at + 8 + i, 2)));
            }
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(haveFormat && haveData) << "no fmt or no data chunk";
    return wav;
}

TEST(SoundFiles, EverySoundIsThereAndNothingElse) {
    std::set<std::string> expected(std::begin(kSoundNames), std::end(kSoundNames));
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSoundDir)) {
        found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, expected);
}

TEST(SoundFiles, EachIsShortCleanPcmInTheGamesFormat) {
    for (const char* name : kSoundNames) {
        SCOPED_TRACE(name);
        const TWav wav = ReadWav(kSoundDir / name);
        EXPECT_EQ(wav.Format, 1u);       // PCM
        EXPECT_EQ(wav.Channels, 1u);
        EXPECT_EQ(wav.Rate, 48000u);
        EXPECT_EQ(wav.Bits, 16u);
        EXPECT_EQ(wav.BlockAlign, 2u);
        EXPECT_EQ(wav.ByteRate, 96000u);
        const std::vector<std::int16_t>& s = wav.Samples;
        ASSERT_GE(s.size(), 4800u) << "under a tenth of a second";
        EXPECT_LE(s.size(), 72000u) << "over a second and a half";

        int peak = 0;
        int largestStep = 0;
        double sum = 0;
        double squares = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            sum += s[i];
            squares += static_cast<double>(s[i]) * s[i];
            if (i > 0) {
                largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
            }
        }
        const double rms = std::sqrt(squares / static_cast<double>(s.size()));
        // Loud enough to hear, with headroom left for the mixer: nothing within 3 dB of full scale.
        EXPECT_GT(peak, 32768 / 8);
        EXPECT_LT(peak, 23197);
        EXPECT_GT(rms, 32768 * 0.03);
        // No offset: the mean is a tiny fraction of the level.
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), rms * 0.01);
        // It starts and ends in silence, fading in and out rather than stepping.
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        for (std::size_t i = 0; i < 24; ++i) {
            EXPECT_LT(std::abs(static_cast<int>(s[i])), peak / 4) << "sample " << i;
            EXPECT_LT(std::abs(static_cast<int>(s[s.size() - 1 - i])), peak / 4) << "sample " << i << " from the end";
        }
        // Nothing jumps most of the way across its range from one sample to the next.
        EXPECT_LT(largestStep, peak);
    }
}

} // namespace
