// The WAV reader and writer, and the sound bank that leaves a bad file's sound silent.
#include "platform/Errors.h"
#include "platform/SoundBank.h"
#include "platform/Wav.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace yr {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Overwrites two bytes in place, low byte first as WAV stores numbers, and drops higher bits of v.
// Both bytes must already exist in b.
void Set16(TBytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
}
// The low half goes first, so 44100, which is 0xAC44, is stored as 44 AC 00 00.
void Set32(TBytes& b, std::size_t at, std::uint32_t v) {
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}
// Adds only the eight-byte chunk header: four tag characters without the terminating zero, then
// the size. The caller adds the contents, and nothing checks that they match the size, which lets
// tests build uneven chunks.
void Append(TBytes& b, const char* tag, std::uint32_t size) {
    b.insert(b.end(), tag, tag + 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(size >> (8 * i) & 0xFF));
}

// Offsets in a file EncodeWav writes.
constexpr std::size_t kFormatTag = 20, kChannels = 22, kRate = 24, kBlockAlign = 32, kBits = 34, kDataSize = 40;

// Both 16-bit extremes and small values of either sign are here, so a sign or byte-order mistake
// shows up. The eight samples take 16 bytes, which makes the encoded file 60 bytes long.
const TSamples kWave{0, 1000, -1000, 32767, -32768, 7, -7, 12345};

TEST(Wav, WhatIsWrittenReadsBackSampleForSample) {
    const TBytes bytes = EncodeWav(kWave);
    ASSERT_EQ(bytes.size(), 44u + 2 * kWave.size());
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(bytes[kChannels], 1);
    EXPECT_EQ(bytes[kRate] | bytes[kRate + 1] << 8 | bytes[kRate + 2] << 16, 48000);
    EXPECT_EQ(bytes[kBits], 16);
    EXPECT_EQ(bytes[44], 0);
    // The samples begin at byte 44, two bytes each, so the second one is at 46. 1000 is 0x03E8,
    // and the low byte E8 comes first.
    EXPECT_EQ(bytes[46], 0xE8) << "1000, little-endian";
    EXPECT_EQ(bytes[47], 0x03);
    EXPECT_EQ(DecodeWav(bytes, "w.wav"), kWave);
    // A file with a header and no samples is valid and reads back as an empty sound, not as an
    // error.
    EXPECT_EQ(DecodeWav(EncodeWav({}), "empty.wav"), TSamples{});
}

TEST(Wav, OtherChunksAreSkippedAndOddOnesPadded) {
    // A "LIST" chunk of odd length before the format, another after the data.
    TBytes file;
    Append(file, "RIFF", 0);
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    Append(file, "LIST", 3);
    // The chunk declares 3 bytes but takes 4, because RIFF pads odd chunks to an even length
    // without counting the pad. A reader that skipped just 3 would look for the next tag one byte
    // too early.
    file.insert(file.end(), {'a', 'b', 'c', 0});
    const TBytes plain = EncodeWav(kWave);
    // The first 12 bytes of the plain file are its own RIFF header, which this file already has,
    // so only the format and data chunks are copied.
    file.insert(file.end(), plain.begin() + 12, plain.end());
    Append(file, "junk", 2);
    file.insert(file.end(), {9, 9});
    // The RIFF size leaves out the tag and the size field itself, hence the 8. It is filled in
    // last, when the full length is known.
    Set32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    EXPECT_EQ(DecodeWav(file, "chunks.wav"), kWave);
}

TEST(Wav, EveryFileThatIsNotTheGamesFormatIsRefusedByName) {
    struct Case {
        const char* what;
        std::function<void(TBytes&)> spoil;
        const char* says;
    };
    // Every case damages one otherwise good 60-byte file, so the message can be traced to that
    // damage. Cut to 30 bytes, for example, the format chunk still declares 16 bytes from byte 20
    // and would end at 36. The data size 0xFFFFFFF0 is chosen near the 32-bit limit: added to 44
    // in 32 bits it would wrap to 28 and seem to fit.
    const Case cases[] = {
        {"empty", [](TBytes& b) { b.clear(); }, "not a WAV file"},
        {"cut inside the RIFF header", [](TBytes& b) { b.resize(10); }, "not a WAV file"},
        {"not RIFF", [](TBytes& b) { b[0] = 'X'; }, "not a WAV file"},
        {"not WAVE", [](TBytes& b) { b[8] = 'A'; }, "not a WAV file"},
        {"no chunks at all", [](TBytes& b) { b.resize(12); }, "no format chunk"},
        {"the header cut short", [](TBytes& b) { b.resize(30); }, "runs past the end"},
        {"compressed", [](TBytes& b) { Set16(b, kFormatTag, 3); }, "not plain PCM"},
        {"stereo", [](TBytes& b) { Set16(b, kChannels, 2); }, "2 channels"},
        {"no channels", [](TBytes& b) { Set16(b, kChannels, 0); }, "0 channels"},
        {"44.1 kHz", [](TBytes& b) { Set32(b, kRate, 44100); }, "44100 samples a second"},
        {"8-bit", [](TBytes& b) { Set16(b, kBits, 8); }, "8 bits a sample"},
        {"a wrong block size", [](TBytes& b) { Set16(b, kBlockAlign, 4); }, "a block of 4 bytes"},
        {"half a sample", [](TBytes& b) { Set32(b, kDataSize, 3); }, "half a sample"},
        {"data longer than the file", [](TBytes& b) { Set32(b, kDataSize, 0xFFFFFFF0u); }, "runs past the end"},
        {"data cut short", [](TBytes& b) { b.pop_back(); }, "runs past the end"},
        {"no data chunk", [](TBytes& b) { std::memcpy(b.data() + 36, "junk", 4); }, "no sound data"},
        {"a format chunk too short",
         [](TBytes& b) {
             // The format chunk is rebuilt with just its two-byte format tag, then the data chunk
             // is copied from byte 36. The chunk itself is well formed, so the reader has to
             // notice that the remaining fields are absent.
             TBytes shorter(b.begin(), b.begin() + 12);
             Append(shorter, "fmt ", 2);
             shorter.insert(shorter.end(), {1, 0});
             shorter.insert(shorter.end(), b.begin() + 36, b.end());
             b = shorter;
         },
         "too short"},
        {"a chunk size beyond the file",
         [](TBytes& b) { Set32(b, 16, 0x7FFFFFFFu); }, "runs past the end"},
        {"larger than any sound", [](TBytes& b) { b.resize(kMaxWavFileBytes + 1); }, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file is encoded for each case, so the damage from one does not carry over to the
        // next.
        TBytes bytes = EncodeWav(kWave);
        c.spoil(bytes);
        try {
            (void)DecodeWav(bytes, "bad.wav");
            ADD_FAILURE() << "accepted";
        } catch (const EPlatformError& e) {
            const std::string message = e.what();
            // The message must carry the name passed to DecodeWav as well as the reason, since the
            // player may have many sound files and needs to know which to replace.
            EXPECT_NE(message.find("bad.wav: "), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

// Every sound whose file is missing or bad is silent and named once; the rest load.
TEST(SoundBank, ABadOrMissingFileLeavesOnlyItsOwnSoundSilent) {
    test::ScopedLevelDir dir;
    const auto write = [&](const std::string& name, const TBytes& bytes) {
        // The stream is a temporary, so it is closed and its bytes are written out by the end of
        // the statement. Opening it truncates an existing file, which is how a good file is
        // replaced by a bad one below.
        std::ofstream(dir.Path() / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // The folder has to exist before the first write, because an output stream does not create
    // missing directories.
    std::filesystem::create_directory(dir.Path() / "sounds");
    // Every effect starts with a good file, and four are then spoiled in different ways: stereo,
    // cut after four bytes, deleted, and replaced by a folder.
    for (const std::string_view stem : kSoundStems) write(std::string(stem) + ".wav", EncodeWav(kWave));
    TBytes stereo = EncodeWav(kWave);
    Set16(stereo, kChannels, 2);
    write("miss.wav", stereo);
    write("game_over.wav", {'R', 'I', 'F', 'F'});
    std::filesystem::remove(dir.Path() / "sounds" / "restart.wav");
    // The file has to go first, since a directory cannot be created under a name that a file still
    // holds.
    std::filesystem::remove(dir.Path() / "sounds" / "pickup_tnt.wav");
    std::filesystem::create_directory(dir.Path() / "sounds" / "pickup_tnt.wav"); // a folder, not a file

    const TLoadedSounds loaded = LoadSoundBank((dir.Path() / "sounds").string());
    const std::vector<TSound> silent{TSound::Miss, TSound::PickupTnt, TSound::GameOver, TSound::Restart};
    for (std::size_t i = 0; i < kSoundCount; ++i) {
        const auto sound = static_cast<TSound>(i);
        const bool bad = std::find(silent.begin(), silent.end(), sound) != silent.end();
        SCOPED_TRACE(kSoundStems[i]);
        EXPECT_EQ(loaded.Bank.Of(sound), bad ? TSamples{} : kWave);
    }
    // The total and the count per name belong together: one message for each silent sound, and
    // none about a sound that loaded.
    ASSERT_EQ(loaded.Problems.size(), silent.size());
    for (const TSound sound : silent) {
        const std::string name = std::string(SoundStem(sound)) + ".wav";
        EXPECT_EQ(std::count_if(loaded.Problems.begin(), loaded.Problems.end(),
                                [&](const std::string& p) { return p.find(name) != std::string::npos; }),
                  1)
            << name;
    }
    // No file was written for the tune. It stays empty, and the count of four problems above shows
    // that its absence is not reported.
    EXPECT_TRUE(loaded.Bank.Tune.empty());
}

TEST(SoundBank, NoFolderIsOneMessage) {
    test::ScopedLevelDir dir;
    const TLoadedSounds loaded = LoadSoundBank((dir.Path() / "sounds").string());
    // With the whole folder missing, one message replaces a complaint for each sound, and the bank
    // is still returned with every effect empty.
    ASSERT_EQ(loaded.Problems.size(), 1u);
    EXPECT_NE(loaded.Problems[0].find("no sounds folder"), std::string::npos) << loaded.Problems[0];
    for (const TSamples& s : loaded.Bank.Effects) EXPECT_TRUE(s.empty());
}

} // namespace
} // namespace yr
