// Our own BMP decoder and writer. The decoder reads every header field, checks it against the
// real length of the file and against kMaxBmpSide before it allocates or decodes anything, and
// then decodes one row at a time straight into the 24-bit bitmap.
//
// Choices where the format leaves room:
// - A pixel that names a colour beyond the palette is an error naming the pixel: it means the
//   file is damaged, and a level author learns more from that than from a black dot.
// - RLE runs that go past the right edge of a row are clipped: the rest of the run is consumed
//   and dropped, and decoding goes on with the next command. Pixels an RLE stream skips (with
//   an end-of-line, a delta or an early end-of-bitmap) stay black.
// - RLE data must end with an end-of-bitmap marker or reach the last row; running out before
//   that, or a command cut short by the end of the data, is an error. Anything after the marker
//   or after the last row is ignored.
// - The 64-byte OS/2 header is read like the 40-byte one; its own compressions (Huffman, RLE24)
//   are refused. The masks of BI_ALPHABITFIELDS are accepted; alpha is dropped like everywhere.
#include "platform/BmpReader.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/FileKind.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace yr {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kCoreHeaderBytes = 12;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kOs2v2HeaderBytes = 64;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitfields = 6;

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw EPlatformError(name + ": " + what);
}

// Little-endian reads; every caller has checked that the bytes lie inside the data.
[[nodiscard]] std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
[[nodiscard]] std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void WriteU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void WriteU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One colour channel of a bit-field pixel. A mask with gaps still works: the bits under the
// mask, shifted down, never exceed the mask shifted down, so the scaled value stays 0..255.
class TChannel {
public:
    TChannel() = default;
    explicit TChannel(std::uint32_t mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask >> shift_) {}

    [[nodiscard]] std::uint8_t Scale(std::uint32_t pixel) const {
        if (max_ == 0) return 0;
        const std::uint64_t v = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((v * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint64_t max_ = 0;
};

struct TBmpHeader {
    std::size_t InfoSize = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0; // always positive; TopDown tells the row order
    bool TopDown = false;
    std::uint16_t BitsPerPixel = 0;
    std::uint32_t Compression = kBiRgb;
    std::size_t PixelOffset = 0;
    std::uint32_t ColoursUsed = 0;
    std::array<TChannel, 3> Channels{}; // red, green, blue
};

// Palette entries are kept in the bitmap's own byte order, ready to copy.
struct TPalette {
    std::array<std::array<std::uint8_t, 3>, 256> Bgr{};
    std::uint32_t Count = 0;
};

[[nodiscard]] bool IsKnownHeaderSize(std::size_t size) {
    return size == kCoreHeaderBytes || size == 40 || size == 52 || size == 56 ||
           size == kOs2v2HeaderBytes || size == 108 || size == 124;
}

// Names of the methods that tie a picture to certain depths.
[[nodiscard]] std::string CompressionName(std::uint32_t c) {
    switch (c) {
    case kBiRle8: return "RLE8";
    case kBiRle4: return "RLE4";
    case kBiBitfields: return "bit fields";
    default: return "alpha bit fields";
    }
}

void CheckCompression(const TBmpHeader& h, const std::string& name) {
    const std::uint32_t c = h.Compression;
    const unsigned bpp = h.BitsPerPixel;
    if (c == kBiJpeg || c == kBiPng) {
        Fail(name, std::string("the picture inside is ") + (c == kBiJpeg ? "JPEG" : "PNG") +
                       " compressed, which is not supported; save it as an uncompressed BMP");
    }
    if (h.InfoSize == kOs2v2HeaderBytes && c != kBiRgb && c != kBiRle8 && c != kBiRle4) {
        Fail(name, "OS/2 compression method " + std::to_string(c) +
                       " is not supported; save it as an uncompressed BMP");
    }
    if (c > kBiAlphaBitfields) Fail(name, "unknown compression method " + std::to_string(c));

    bool fits = false;
    std::string needs;
    switch (c) {
    case kBiRgb: fits = true; break;
    case kBiRle8: fits = bpp == 8; needs = "8 bits per pixel"; break;
    case kBiRle4: fits = bpp == 4; needs = "4 bits per pixel"; break;
    default: fits = bpp == 16 || bpp == 32; needs = "16 or 32 bits per pixel"; break;
    }
    if (!fits) {
        Fail(name, "compression " + CompressionName(c) + " needs " + needs + ", but the picture has " +
                       std::to_string(bpp));
    }
}

// `stored` is the value as the file has it, so the message shows what the author can find.
void CheckSide(const std::string& name, const char* what, std::int64_t side, std::int64_t stored) {
    if (side < 1 || side > kMaxBmpSide) {
        Fail(name, std::string("bitmap ") + what + " " + std::to_string(stored) + " is out of range (1 to " +
                       std::to_string(kMaxBmpSide) + (stored < 0 ? ", negative for top-down rows)" : ")"));
    }
}

// Reads and checks the two headers; leaves the palette and pixel data to the callers.
[[nodiscard]] TBmpHeader ReadHeader(std::span<const std::uint8_t> data, const std::string& name) {
    const std::size_t size = data.size();
    if (size == 0) Fail(name, "the file is empty, not a BMP picture");
    if (size < 2 || data[0] != 'B' || data[1] != 'M') Fail(name, "not a BMP file (bad signature)");
    if (size < kFileHeaderBytes + 4) {
        Fail(name, "the file is cut short (" + std::to_string(size) + " bytes, too few for the BMP headers)");
    }

    TBmpHeader h;
    h.PixelOffset = ReadU32(&data[10]);
    h.InfoSize = ReadU32(&data[14]);
    if (!IsKnownHeaderSize(h.InfoSize)) {
        Fail(name, "unknown BMP header size " + std::to_string(h.InfoSize) +
                       " (expected 12, 40, 52, 56, 64, 108 or 124)");
    }
    if (size < kFileHeaderBytes + h.InfoSize) {
        Fail(name, "the file is cut short inside its " + std::to_string(h.InfoSize) + "-byte header (" +
                       std::to_string(size) + " bytes in all)");
    }

    const std::uint8_t* info = &data[kFileHeaderBytes];
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    if (h.InfoSize == kCoreHeaderBytes) {
        width = ReadU16(info + 4);
        height = ReadU16(info + 6);
        planes = ReadU16(info + 8);
        h.BitsPerPixel = ReadU16(info + 10);
    } else {
        width = static_cast<std::int32_t>(ReadU32(info + 4));
        height = static_cast<std::int32_t>(ReadU32(info + 8));
        planes = ReadU16(info + 12);
        h.BitsPerPixel = ReadU16(info + 14);
        h.Compression = ReadU32(info + 16);
        h.ColoursUsed = ReadU32(info + 32);
    }

    if (planes != 1) Fail(name, "the planes field is " + std::to_string(planes) + ", it must be 1");
    const unsigned bpp = h.BitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        Fail(name, "bit depth " + std::to_string(bpp) + " is not supported (1, 4, 8, 16, 24 or 32)");
    }
    CheckCompression(h, name);

    CheckSide(name, "width", width, width);
    // Heights are read into 64 bits, so even the most negative 32-bit value negates safely.
    h.TopDown = height < 0;
    CheckSide(name, "height", h.TopDown ? -height : height, height);
    h.Width = static_cast<std::int32_t>(width);
    h.Height = static_cast<std::int32_t>(h.TopDown ? -height : height);
    if (h.TopDown && (h.Compression == kBiRle8 || h.Compression == kBiRle4)) {
        Fail(name, "an RLE compressed bitmap cannot be stored top-down (negative height)");
    }
    return h;
}

// The channel masks, from the header or from the 12 or 16 bytes after a 40-byte header.
// Returns where the next table (the palette) would start.
[[nodiscard]] std::size_t ReadMasks(std::span<const std::uint8_t> data, TBmpHeader& h, const std::string& name) {
    std::size_t tableStart = kFileHeaderBytes + h.InfoSize;
    std::array<std::uint32_t, 3> masks{};
    if (h.Compression == kBiBitfields || h.Compression == kBiAlphaBitfields) {
        std::size_t at = kFileHeaderBytes + kInfoHeaderBytes;
        if (h.InfoSize == kInfoHeaderBytes) {
            const std::size_t maskBytes = h.Compression == kBiBitfields ? 12 : 16;
            if (data.size() < at + maskBytes) Fail(name, "the file is cut short inside its colour masks");
            tableStart += maskBytes;
        } else if (h.InfoSize < kInfoHeaderBytes + 16 && h.Compression == kBiAlphaBitfields) {
            Fail(name, "alpha bit fields need a header with room for four masks");
        }
        for (auto& m : masks) {
            m = ReadU32(&data[at]);
            at += 4;
        }
    } else if (h.BitsPerPixel == 16) {
        masks = {0x7C00, 0x03E0, 0x001F}; // plain 16-bit pixels are 5-5-5
    }
    for (std::size_t i = 0; i < 3; ++i) h.Channels[i] = TChannel(masks[i]);
    return tableStart;
}

[[nodiscard]] TPalette ReadPalette(std::span<const std::uint8_t> data, const TBmpHeader& h, std::size_t start,
                                   const std::string& name) {
    TPalette palette;
    const std::uint32_t most = 1u << h.BitsPerPixel;
    const std::size_t entryBytes = h.InfoSize == kCoreHeaderBytes ? 3 : 4;
    if (h.InfoSize == kCoreHeaderBytes) {
        // The small header has no colour count: the palette fills the room before the pixels.
        const std::size_t room = h.PixelOffset > start ? (h.PixelOffset - start) / entryBytes : 0;
        palette.Count = static_cast<std::uint32_t>(std::min<std::size_t>(most, room));
        if (palette.Count == 0) Fail(name, "the palette is missing (the pixel data starts right after the header)");
    } else {
        if (h.ColoursUsed > most) {
            Fail(name, "the palette has " + std::to_string(h.ColoursUsed) + " colours, more than a " +
                           std::to_string(h.BitsPerPixel) + "-bit picture can use (" + std::to_string(most) + ")");
        }
        palette.Count = h.ColoursUsed == 0 ? most : h.ColoursUsed;
    }

    const std::uint64_t end = start + std::uint64_t{palette.Count} * entryBytes;
    if (end > data.size()) {
        Fail(name, "the palette of " + std::to_string(palette.Count) + " colours runs past the end of the file");
    }
    if (end > h.PixelOffset) {
        Fail(name, "the palette of " + std::to_string(palette.Count) +
                       " colours overlaps the pixel data (which starts at byte " + std::to_string(h.PixelOffset) + ")");
    }
    for (std::uint32_t i = 0; i < palette.Count; ++i) {
        const std::uint8_t* p = &data[start + i * entryBytes];
        palette.Bgr[i] = {p[0], p[1], p[2]};
    }
    return palette;
}

[[noreturn]] void FailIndex(const std::string& name, std::int32_t x, std::int32_t y, unsigned index,
                            std::uint32_t count) {
    Fail(name, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour number " +
                   std::to_string(index) + ", but the palette has only " + std::to_string(count) + " colours");
}

// Decodes one stored row of an uncompressed picture into `dst`; `y` is the bitmap row, for messages.
void DecodeRow(const std::uint8_t* src, std::uint8_t* dst, const TBmpHeader& h, const TPalette& palette,
               std::int32_t y, const std::string& name) {
    const std::int32_t w = h.Width;
    switch (h.BitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const unsigned bpp = h.BitsPerPixel;
        const unsigned valueMask = (1u << bpp) - 1;
        for (std::int32_t x = 0; x < w; ++x) {
            // Pixels are packed from the high bits of each byte down.
            const unsigned bit = static_cast<unsigned>(x) * bpp;
            const unsigned index = (src[bit >> 3] >> (8 - bpp - (bit & 7))) & valueMask;
            if (index >= palette.Count) FailIndex(name, x, y, index, palette.Count);
            std::memcpy(dst + 3 * x, palette.Bgr[index].data(), 3);
        }
        break;
    }
    case 24: std::memcpy(dst, src, static_cast<std::size_t>(w) * 3); break;
    case 32:
        if (h.Compression == kBiRgb) { // blue, green, red, unused: the common case, kept cheap
            for (std::int32_t x = 0; x < w; ++x, src += 4, dst += 3) std::memcpy(dst, src, 3);
            break;
        }
        [[fallthrough]];
    case 16: {
        const std::size_t step = h.BitsPerPixel / 8;
        const auto& [red, green, blue] = h.Channels;
        for (std::int32_t x = 0; x < w; ++x, src += step, dst += 3) {
            const std::uint32_t pixel = step == 2 ? ReadU16(src) : ReadU32(src);
            dst[0] = blue.Scale(pixel);
            dst[1] = green.Scale(pixel);
            dst[2] = red.Scale(pixel);
        }
        break;
    }
    default: break; // ReadHeader admits no other depth
    }
}

void DecodeUncompressed(std::span<const std::uint8_t> data, const TBmpHeader& h, const TPalette& palette,
                        TBitmap& bitmap, const std::string& name) {
    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(h.Width)} * h.BitsPerPixel + 31) / 32 * 4;
    const std::uint64_t needed = stride * static_cast<std::uint32_t>(h.Height);
    if (h.PixelOffset > data.size() || needed > data.size() - h.PixelOffset) {
        Fail(name, "the pixel data runs past the end of the file (" + std::to_string(needed) +
                       " bytes from byte " + std::to_string(h.PixelOffset) + ", the file has " +
                       std::to_string(data.size()) + ")");
    }
    for (std::int32_t r = 0; r < h.Height; ++r) {
        const std::int32_t y = h.TopDown ? r : h.Height - 1 - r;
        DecodeRow(&data[h.PixelOffset + r * stride], bitmap.ScanLine(y), h, palette, y, name);
    }
}

// Runs of 4- or 8-bit palette indices, bottom row first, as described at the top of this file.
class TRleDecoder {
public:
    TRleDecoder(std::span<const std::uint8_t> stream, const TBmpHeader& h, const TPalette& palette, TBitmap& bitmap,
                const std::string& name)
        : in_(stream), h_(h), palette_(palette), bitmap_(bitmap), name_(name) {}

    void Run() {
        const bool four = h_.BitsPerPixel == 4;
        while (row_ < h_.Height) {
            const std::uint8_t count = Next();
            const std::uint8_t value = Next();
            if (count > 0) {
                for (unsigned i = 0; i < count && x_ < h_.Width; ++i) {
                    Put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
                }
                continue;
            }
            switch (value) {
            case 0: // end of line
                x_ = 0;
                ++row_;
                break;
            case 1: // end of bitmap
                return;
            case 2: { // delta: move right and up
                const std::uint8_t dx = Next();
                const std::uint8_t dy = Next();
                x_ += dx;
                row_ += dy;
                if (x_ > h_.Width || row_ > h_.Height) {
                    Fail(name_, "an RLE delta moves the pen outside the " + std::to_string(h_.Width) + " x " +
                                    std::to_string(h_.Height) + " picture");
                }
                break;
            }
            default: { // absolute run of `value` pixels, padded to a whole number of 16-bit words
                const std::size_t bytes = four ? (value + 1u) / 2 : value;
                const std::size_t padded = bytes + (bytes & 1);
                if (in_.size() - pos_ < padded) Fail(name_, "the compressed pixel data ends inside a run");
                const std::uint8_t* p = &in_[pos_];
                for (unsigned i = 0; i < value && x_ < h_.Width; ++i) {
                    Put(four ? (i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0F) : p[i]);
                }
                pos_ += padded;
                break;
            }
            }
        }
    }

private:
    [[nodiscard]] std::uint8_t Next() {
        if (pos_ >= in_.size()) {
            Fail(name_, "the compressed pixel data ends before the end-of-bitmap marker");
        }
        return in_[pos_++];
    }

    // Callers stop at the right edge, so x_ is always inside the row here.
    void Put(unsigned index) {
        const std::int32_t y = h_.Height - 1 - row_;
        if (index >= palette_.Count) FailIndex(name_, x_, y, index, palette_.Count);
        std::memcpy(bitmap_.ScanLine(y) + 3 * x_, palette_.Bgr[index].data(), 3);
        ++x_;
    }

    std::span<const std::uint8_t> in_;
    const TBmpHeader& h_;
    const TPalette& palette_;
    TBitmap& bitmap_;
    const std::string& name_;
    std::size_t pos_ = 0;
    std::int32_t x_ = 0;
    std::int32_t row_ = 0; // counted from the bottom, as the stream stores them
};

void DecodeRle(std::span<const std::uint8_t> data, const TBmpHeader& h, const TPalette& palette, TBitmap& bitmap,
               const std::string& name) {
    if (h.PixelOffset >= data.size()) {
        Fail(name, "the compressed pixel data would start at byte " + std::to_string(h.PixelOffset) +
                       ", past the end of the file (" + std::to_string(data.size()) + " bytes)");
    }
    // The stream runs to the end of the file; the image-size field is too often wrong to trust.
    TRleDecoder(data.subspan(h.PixelOffset), h, palette, bitmap, name).Run();
}

[[nodiscard]] std::vector<std::uint8_t> Encode24(const TBitmap& bitmap, const std::string& name) {
    if (bitmap.Empty()) Fail(name, "cannot save an empty bitmap as a BMP file");
    const std::uint64_t stride = (static_cast<std::uint64_t>(bitmap.Width()) * 3 + 3) / 4 * 4;
    const std::uint64_t imageBytes = stride * static_cast<std::uint64_t>(bitmap.Height());
    const std::uint64_t total = kFileHeaderBytes + kInfoHeaderBytes + imageBytes;
    if (total > std::numeric_limits<std::uint32_t>::max()) Fail(name, "the bitmap is too large for a BMP file");

    std::vector<std::uint8_t> out(total, 0);
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    WriteU32(p + 2, static_cast<std::uint32_t>(total));
    WriteU32(p + 10, kFileHeaderBytes + kInfoHeaderBytes);
    p += kFileHeaderBytes;
    WriteU32(p, kInfoHeaderBytes);
    WriteU32(p + 4, static_cast<std::uint32_t>(bitmap.Width()));
    WriteU32(p + 8, static_cast<std::uint32_t>(bitmap.Height()));
    WriteU16(p + 12, 1);
    WriteU16(p + 14, 24);
    WriteU32(p + 16, kBiRgb);
    WriteU32(p + 20, static_cast<std::uint32_t>(imageBytes));
    WriteU32(p + 24, 2835); // 72 dots per inch, in dots per metre
    WriteU32(p + 28, 2835);

    std::uint8_t* rows = out.data() + kFileHeaderBytes + kInfoHeaderBytes;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(rows + (bitmap.Height() - 1 - y) * stride, bitmap.ScanLine(y), bitmap.Stride());
    }
    return out;
}

} // namespace

TBitmap DecodeBmp(std::span<const std::uint8_t> data, const std::string& name) {
    TBmpHeader header = ReadHeader(data, name);
    const std::size_t tableStart = ReadMasks(data, header, name);
    TPalette palette;
    if (header.BitsPerPixel <= 8) palette = ReadPalette(data, header, tableStart, name);
    if (header.PixelOffset < tableStart) {
        Fail(name, "the pixel data offset " + std::to_string(header.PixelOffset) + " points inside the headers");
    }

    TBitmap bitmap(header.Width, header.Height);
    // Rows are written through raw pointers below, so the buffer must be exactly this size.
    if (bitmap.Width() != header.Width || bitmap.Height() != header.Height ||
        bitmap.Bytes().size() != static_cast<std::size_t>(header.Width) * header.Height * 3) {
        Fail(name, "could not make a " + std::to_string(header.Width) + " x " + std::to_string(header.Height) +
                       " bitmap");
    }
    if (header.Compression == kBiRle8 || header.Compression == kBiRle4) {
        DecodeRle(data, header, palette, bitmap, name);
    } else {
        DecodeUncompressed(data, header, palette, bitmap, name);
    }
    return bitmap;
}

std::vector<std::uint8_t> ReadBmpBytes(const std::string& path, const std::string& name) {
    const std::string notAFile = WhyNotARegularFile(path);
    if (!notAFile.empty()) Fail(name, "cannot open file: it " + notAFile);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) Fail(name, "cannot open file (" + error.message() + ")");
    if (size > kMaxBmpFileBytes) {
        Fail(name, "the file is too large for a picture (" + std::to_string(size) + " bytes, at most " +
                       std::to_string(kMaxBmpFileBytes) + ")");
    }

    TFileRead read = ReadFileBytes(path, static_cast<std::size_t>(size));
    if (!read.Opened) Fail(name, "cannot open file");
    if (read.Error != 0 || read.Bytes.size() != size) Fail(name, "cannot read the whole file");
    return std::move(read.Bytes);
}

TBitmap ReadBmpFile(const std::string& path, const std::string& name) { return DecodeBmp(ReadBmpBytes(path, name), name); }

std::vector<std::uint8_t> EncodeBmp24(const TBitmap& bitmap) { return Encode24(bitmap, "bitmap"); }

void WriteBmp24(const TBitmap& bitmap, const std::string& path) {
    const std::vector<std::uint8_t> bytes = Encode24(bitmap, path);
    const TFileWrite written = WriteFileBytes(path, bytes);
    if (!written.Created) Fail(path, "cannot create file: " + SystemReason(written.Error));
    if (written.Error != 0) Fail(path, "could not write the whole file: " + SystemReason(written.Error));
}

} // namespace yr
