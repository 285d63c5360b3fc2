/*
 * Converts between WAV bytes and 16-bit samples. Decoding walks the chunk list, noting where the
 * format and sound data lie, then checks the format fields against the fixed sound constants, and
 * only after that allocates and copies. Reading from disk is a capped read handed to the same
 * decoder. Encoding sizes the whole buffer first, fills the header in field order and then the
 * samples behind it. Values are taken apart and put together byte by byte, so the machine's own
 * byte order does not matter.
 */
#include "platform/Wav.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"

#include <cstring>
#include <optional>

namespace yr {

namespace {

// Does no bounds check: the caller must know that four bytes exist from `at`. Bytes 24 08 00 00
// (hex) give 0x0824. Each byte is widened to unsigned before its shift, because a plain int
// shifted by 24 could reach the sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Compares exactly four bytes, so the space in "fmt " counts, and the caller must know that four
// bytes are there.
bool TagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Writes little-endian fields into a buffer sized up front.
class THeaderWriter {
public:
    explicit THeaderWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Tag(const char* tag) {
        std::memcpy(out_.data() + at_, tag, 4);
        at_ += 4;
    }
    void U16(std::uint32_t v) {
        out_[at_++] = static_cast<std::uint8_t>(v & 0xFF);
        out_[at_++] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
    }
    // Low half first, which with U16's low byte first gives little-endian: 0x00010002 is written
    // as 02 00 01 00.
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }

private:
    std::vector<std::uint8_t>& out_;
    // Moves on with every field and is not checked against the buffer, so the fields written must
    // add up to no more than the buffer holds.
    std::size_t at_ = 0;
};

constexpr std::size_t kWavHeaderBytes = 44;

struct TChunk {
    std::size_t Start = 0; // first byte of the chunk's body
    std::size_t Size = 0;
};

} // namespace

TSamples DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    // Always throws; the TSamples return type only lets callers write `return fail(...)`.
    const auto fail = [&](const std::string& why) -> TSamples { throw EPlatformError(name + ": " + why); };
    if (bytes.size() > kMaxWavFileBytes) return fail("too large for a sound");
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE"))
        return fail("not a WAV file");
    // The RIFF size may overstate a file cut short; the chunks are walked against what is there.
    std::optional<TChunk> format;
    std::optional<TChunk> data;
    std::size_t at = 12;
    // The test keeps a chunk's eight header bytes inside the buffer. Fewer than eight bytes left
    // over end the walk without an error, and chunks after the second of the two wanted ones are
    // not looked at.
    while (at + 8 <= bytes.size() && !(format && data)) {
        const std::size_t size = Le32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop test ensures body is at most bytes.size(), so the subtraction cannot wrap,
        // while body + size could where size_t is 32 bits.
        if (size > bytes.size() - body) {
            // Only the data chunk may run past the end (a writer that stopped early); anything
            // else cut short is not a file to trust.
            if (!TagIs(bytes, at, "data")) return fail("a chunk runs past the end of the file");
            return fail("the sound data runs past the end of the file");
        }
        // A repeated chunk replaces the earlier one as long as the other kind has not been found.
        if (TagIs(bytes, at, "fmt ")) format = TChunk{body, size};
        if (TagIs(bytes, at, "data")) data = TChunk{body, size};
        // A body at 20 with size 5 puts the next header at 26. A missing pad byte at the end only
        // takes `at` past the end, which stops the loop.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    if (!format) return fail("no format chunk");
    if (!data) return fail("no sound data");
    // Must come before the reads below, which reach the 16th byte of the body. A longer format
    // chunk is accepted and its extra bytes ignored.
    if (format->Size < 16) return fail("the format chunk is too short");
    const std::uint16_t encoding = Le16(bytes, format->Start);
    const std::uint16_t channels = Le16(bytes, format->Start + 2);
    const std::uint32_t rate = Le32(bytes, format->Start + 4);
    const std::uint16_t blockAlign = Le16(bytes, format->Start + 12);
    const std::uint16_t bits = Le16(bytes, format->Start + 14);
    if (encoding != 1) return fail("not plain PCM (format " + std::to_string(encoding) + ")");
    if (channels != kSoundChannels) return fail(std::to_string(channels) + " channels; sounds are mono");
    if (bits != kSoundBitsPerSample)
        return fail(std::to_string(bits) + " bits a sample; sounds are " + std::to_string(kSoundBitsPerSample));
    if (rate != static_cast<std::uint32_t>(kSoundSampleRate))
        return fail(std::to_string(rate) + " samples a second; sounds are " + std::to_string(kSoundSampleRate));
    if (blockAlign != 2) return fail("a block of " + std::to_string(blockAlign) + " bytes; mono 16-bit is 2");
    if (data->Size % 2 != 0) return fail("the sound data ends in half a sample");

    // The size was checked against the bytes present, so the allocation cannot exceed the input.
    // An empty data chunk gives no samples.
    TSamples samples(data->Size / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(Le16(bytes, data->Start + 2 * i));
    return samples;
}

TSamples ReadWavFile(const std::string& path) {
    // One byte past the cap, so a file that is too long is told from one that just fits.
    const TFileRead read = ReadFileBytes(path, kMaxWavFileBytes + 1);
    if (!read.Opened) throw EPlatformError(path + ": cannot open the sound file");
    if (read.Error != 0) throw EPlatformError(path + ": cannot read the sound file");
    return DecodeWav(read.Bytes, path);
}

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples) {
    // The sizes in the header are 32-bit: a little over twelve hours of sound.
    if (samples.size() > (0xFFFFFFFFu - 36u) / 2u) throw EPlatformError("too much sound for one WAV file");
    // The check above keeps this cast and the RIFF size below within 32 bits: at the limit of
    // 2147483629 samples, dataBytes is 4294967258, and adding 36 still fits.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out(kWavHeaderBytes + dataBytes);
    THeaderWriter w(out);
    w.Tag("RIFF");
    // Counts everything after this field: three samples give 36 + 6 = 42 in a file of 50 bytes.
    w.U32(static_cast<std::uint32_t>(kWavHeaderBytes - 8) + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(1); // PCM
    w.U16(kSoundChannels);
    w.U32(kSoundSampleRate);
    w.U32(kSoundSampleRate * kSoundChannels * kSoundBitsPerSample / 8);
    w.U16(kSoundChannels * kSoundBitsPerSample / 8);
    w.U16(kSoundBitsPerSample);
    w.Tag("data");
    // Two bytes a sample keep this even, so no pad byte has to follow the data.
    w.U32(dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Going through unsigned keeps the bit pattern for the shift: -2 becomes 0xFFFE and is
        // stored as FE FF.
        const auto v = static_cast<std::uint16_t>(samples[i]);
        out[kWavHeaderBytes + 2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        out[kWavHeaderBytes + 2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return out;
}

} // namespace yr
