// The BMP reader against pictures assembled byte by byte here, so every case shows exactly
// what the file holds and what the bitmap must become.
#include "platform/BmpReader.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

// GCC 12 counts members left out of a designated initializer as missing; leaving them out on
// purpose is what keeps each test picture down to the fields it is about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace yr {
namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

// Runs the BMP decoder and encoder on small pictures whose every byte is known. Build turns a
// TBmpLayout into file bytes, DecodeBmp reads them, and the pixels are compared with a grid
// written out by hand. Two tables drive the parameterized tests: one of files that must decode,
// one of files that must raise EPlatformError with the file's name in front. The encoder is held
// against a header from Build and against its own output decoded again. The file functions work in
// a temporary directory, and a last test goes through the stored fuzz inputs.
const std::string kName = "items\\coin.bmp";
// What a pixel keeps when a run-length stream passes over it; Indexed puts it in for -1.
constexpr TColor24 kBlack{0, 0, 0};

// Writes the low 16 bits, low byte first: 0x4210 becomes 0x10, 0x42. It overwrites bytes that are
// already there and checks no bounds, so the buffer must reach past at + 1.
void Put16(TBytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low byte first, as BMP files store numbers: 40 becomes 40, 0, 0, 0. The four bytes must already
// exist.
void Put32(TBytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What a test picture holds; fields left alone get the usual values.
struct TBmpLayout {
    // Picks the layout: 12 is the short header with 16-bit sizes, any other value the long form.
    // Build needs a long form to be at least 36 bytes, because it writes fields up to file byte
    // 49.
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 1;
    // A negative height means that the rows are stored top first instead of bottom first.
    std::int32_t Height = 1;
    std::uint16_t Planes = 1;
    std::uint16_t Bits = 24;
    // The cases use 0 for plain pixels, 1 for RLE8, 2 for RLE4, 3 for bit fields, 4 for JPEG, 5
    // for PNG and 6 for bit fields with alpha. With the 64-byte header, 3 is an OS/2 method
    // instead.
    std::uint32_t Compression = 0;
    // Zero stands for as many colours as the depth allows. The 12-byte header has no such field,
    // so there the value is not written at all.
    std::uint32_t ColoursUsed = 0;
    std::vector<std::uint32_t> Masks; // after a 40-byte header, inside any longer one
    std::vector<TColor24> Palette;    // 4 bytes an entry, 3 after the 12-byte header
    // Appended as it stands, without padding; pictures whose rows do not fill whole groups of four
    // bytes pass through Rows first.
    TBytes Pixels;                    // the stored pixel data
    std::optional<std::uint32_t> PixelOffset; // by default the pixels follow the tables
};

// Lays the file out in order: file header, picture header, masks, palette, pixels. It checks
// nothing against anything else, which is what lets the broken cases describe files that
// contradict themselves.
TBytes Build(const TBmpLayout& l) {
    // The file header takes 14 bytes, so a 40-byte picture header ends at byte 54. Fields not
    // written below stay 0, the image size at byte 34 among them.
    TBytes f(14 + l.HeaderSize, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 14, l.HeaderSize);
    // The short header stores width and height in 16 bits each, which moves planes and depth
    // forward to bytes 22 and 24.
    if (l.HeaderSize == 12) {
        Put16(f, 18, static_cast<std::uint32_t>(l.Width));
        Put16(f, 20, static_cast<std::uint32_t>(l.Height));
        Put16(f, 22, l.Planes);
        Put16(f, 24, l.Bits);
    } else {
        Put32(f, 18, static_cast<std::uint32_t>(l.Width));
        Put32(f, 22, static_cast<std::uint32_t>(l.Height));
        Put16(f, 26, l.Planes);
        Put16(f, 28, l.Bits);
        Put32(f, 30, l.Compression);
        // The two resolution fields. The encoder test compares the whole header with one built
        // here, so EncodeBmp24 has to write the same values.
        Put32(f, 38, 2835);
        Put32(f, 42, 2835);
        Put32(f, 46, l.ColoursUsed);
    }
    for (std::size_t i = 0; i < l.Masks.size(); ++i) {
        // After a 40-byte header the masks are extra bytes, so the file grows by four for each. In
        // a longer header their place, from byte 54 on, is already part of the header. A 52-byte
        // header ends at byte 66 and so has room for three of them only.
        if (l.HeaderSize == 40) f.resize(f.size() + 4);
        Put32(f, l.HeaderSize == 40 ? f.size() - 4 : 54 + 4 * i, l.Masks[i]);
    }
    for (const TColor24& c : l.Palette) {
        // Palette entries are stored blue first. The fourth, unused byte is there in all but the
        // 12-byte form.
        f.push_back(c.B);
        f.push_back(c.G);
        f.push_back(c.R);
        if (l.HeaderSize != 12) f.push_back(0);
    }
    // Has to come after the tables and before the pixels: at this moment the size of f is exactly
    // where the pixels will start. A case can give its own offset to point somewhere else.
    Put32(f, 10, l.PixelOffset.value_or(static_cast<std::uint32_t>(f.size())));
    f.insert(f.end(), l.Pixels.begin(), l.Pixels.end());
    // The total size is known only now that the pixels are in.
    Put32(f, 2, static_cast<std::uint32_t>(f.size()));
    return f;
}

// Stored rows, each padded to a multiple of four bytes with `pad`.
TBytes Rows(std::initializer_list<TBytes> rows, std::uint8_t pad = 0) {
    TBytes out;
    for (const TBytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // The outer remainder matters for rows that already fit. Five bytes need 4 - 1 = 3 more;
        // eight would get 4 - 0 = 4 without it, and get 0 with it.
        out.resize(out.size() + (4 - row.size() % 4) % 4, pad);
    }
    return out;
}

// A palette whose neighbouring entries differ in every channel.
std::vector<TColor24> MakePalette(int count) {
    std::vector<TColor24> p;
    for (int i = 0; i < count; ++i) {
        // The casts wrap modulo 256. As 15, 11 and 13 are odd, each channel runs through all 256
        // values before it repeats, so no two entries of a 256-colour palette agree in any channel
        // and a wrong index always shows.
        p.push_back({static_cast<std::uint8_t>(10 + i * 15), static_cast<std::uint8_t>(200 - i * 11),
                     static_cast<std::uint8_t>(i * 13 + 1)});
    }
    return p;
}

using TGrid = std::vector<std::vector<TColor24>>; // top row first

// Palette indices to colours; -1 is a pixel the file never sets, which stays black.
TGrid Indexed(std::initializer_list<std::vector<int>> rows, const std::vector<TColor24>& palette) {
    TGrid grid;
    for (const auto& row : rows) {
        auto& out = grid.emplace_back();
        // at() throws if a case names a colour its palette does not have, so a slip in the table
        // cannot read beyond the palette.
        for (int i : row) out.push_back(i < 0 ? kBlack : palette.at(static_cast<std::size_t>(i)));
    }
    return grid;
}

// Reads the bitmap through Pixel, top row first, to give the same shape as the expected grids.
TGrid BitmapGrid(const TBitmap& b) {
    TGrid grid(static_cast<std::size_t>(b.Height()));
    for (std::int32_t y = 0; y < b.Height(); ++y) {
        for (std::int32_t x = 0; x < b.Width(); ++x) grid[y].push_back(b.Pixel(x, y));
    }
    return grid;
}

// Grids are compared as this text, one line a row, so a failure prints both pictures in full and
// the differing pixel can be found by eye.
std::string Show(const TGrid& g) {
    std::string s;
    for (const auto& row : g) {
        for (const TColor24& c : row) {
            s += "(" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + ")";
        }
        s += "\n";
    }
    return s;
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ from the other labels in its table.
struct TDecodeCase {
    std::string Label;
    TBytes File;
    TGrid Expected;
};
// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the type.
// Without it a failure would dump the raw bytes of the struct.
void PrintTo(const TDecodeCase& c, std::ostream* os) { *os << c.Label; }

// Pixels are given in stored order and expected grids top row first, so with a positive height the
// rows of the two appear in opposite order.
std::vector<TDecodeCase> DecodeCases() {
    const auto pal2 = MakePalette(2);
    const auto pal3 = MakePalette(3);
    const auto pal4 = MakePalette(4);
    const auto pal16 = MakePalette(16);
    const auto pal256 = MakePalette(256);
    // Red takes the top five bits, green the middle six and blue the low five.
    const std::vector<std::uint32_t> masks565{0xF800, 0x07E0, 0x001F};
    // 16-bit pixels stored bottom row first: red with the unused top bit set, green; blue, grey.
    const TBytes pixels555 = Rows({{0x00, 0xFC, 0xE0, 0x03}, {0x1F, 0x00, 0x10, 0x42}});
    // Stored low byte first: 0xF800 is full red, 0x07E0 full green, 0x001F full blue and 0x8410
    // the grey.
    const TBytes pixels565 = Rows({{0x00, 0xF8, 0xE0, 0x07}, {0x1F, 0x00, 0x10, 0x84}});
    // The grey is 0x4210, which is 16 of 31 in each channel. 16 * 255 / 31 is 131.6, so 132 is
    // expected: channels are stretched to 0 to 255 and rounded, not just shifted.
    const TGrid rgbGrey555{{{0, 0, 255}, {132, 132, 132}}, {{255, 0, 0}, {0, 255, 0}}};
    // In 0x8410 green is 32 of 63, and 32 * 255 / 63 is 129.5, which gives 130. Red and blue are
    // 16 of 31 and stay at 132, so the grey is slightly uneven.
    const TGrid rgbGrey565{{{0, 0, 255}, {132, 130, 132}}, {{255, 0, 0}, {0, 255, 0}}};

    std::vector<TDecodeCase> cases;
    // The highest bit is the leftmost pixel. The bottom row, 0x81 0x80, reads 1,0,0,0,0,0,0,1 and
    // then 1,0 from the second byte; that byte's other six bits are not used.
    cases.push_back({"depth1_bottom_up_two_bytes_a_row",
                     Build({.Width = 10, .Height = 2, .Bits = 1, .Palette = pal2,
                            .Pixels = Rows({{0x81, 0x80}, {0x7E, 0x40}})}),
                     Indexed({{0, 1, 1, 1, 1, 1, 1, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 1, 1, 0}}, pal2)});
    // Three pixels need a byte and a half: 0xF0 0x70 gives 15, 0, 7, and the last half byte is
    // ignored.
    cases.push_back({"depth4_odd_width_high_nibble_first",
                     Build({.Width = 3, .Height = 2, .Bits = 4, .ColoursUsed = 16, .Palette = pal16,
                            .Pixels = Rows({{0xF0, 0x70}, {0x12, 0x30}})}),
                     Indexed({{1, 2, 3}, {15, 0, 7}}, pal16)});
    cases.push_back({"depth8_colours_used_zero_means_256",
                     Build({.Width = 3, .Height = 2, .Bits = 8, .Palette = pal256,
                            .Pixels = Rows({{255, 0, 7}, {128, 1, 254}})}),
                     Indexed({{128, 1, 254}, {255, 0, 7}}, pal256)});
    // With a negative height the stored order is already the picture's order. Four palette entries
    // are enough at 8 bits as long as no pixel asks for more.
    cases.push_back({"depth8_top_down_short_palette",
                     Build({.Width = 2, .Height = -2, .Bits = 8, .ColoursUsed = 4, .Palette = pal4,
                            .Pixels = Rows({{3, 0}, {1, 2}})}),
                     Indexed({{3, 0}, {1, 2}}, pal4)});
    cases.push_back({"depth16_plain_is_555",
                     Build({.Width = 2, .Height = 2, .Bits = 16, .Pixels = pixels555}), rgbGrey555});
    cases.push_back({"depth16_565_masks_after_info_header",
                     Build({.Width = 2, .Height = 2, .Bits = 16, .Compression = 3, .Masks = masks565,
                            .Pixels = pixels565}),
                     rgbGrey565});
    // Uses the same stored rows as the case before, but top-down, so the expected grid is that one
    // with its rows exchanged. The masks lie inside this header, not after it.
    cases.push_back({"depth16_565_masks_in_56_byte_header_top_down",
                     Build({.HeaderSize = 56, .Width = 2, .Height = -2, .Bits = 16, .Compression = 3,
                            .Masks = masks565, .Pixels = pixels565}),
                     TGrid{rgbGrey565[1], rgbGrey565[0]}});
    // Rows of 9 bytes are padded to 12 with 0xEE instead of 0. A decoder that read on without
    // skipping the padding would show 0xEE as a colour in the upper row.
    cases.push_back({"depth24_bottom_up_padding_ignored",
                     Build({.Width = 3, .Height = 2, .Bits = 24,
                            .Pixels = Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
                                           0xEE)}),
                     TGrid{{{12, 11, 10}, {15, 14, 13}, {18, 17, 16}}, {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}}});
    cases.push_back({"depth24_top_down",
                     Build({.Width = 1, .Height = -3, .Bits = 24,
                            .Pixels = Rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})}),
                     TGrid{{{3, 2, 1}}, {{6, 5, 4}}, {{9, 8, 7}}}});
    // The fourth byte is 0xFF in one pixel and 0 in the other, and neither may change the colours.
    cases.push_back({"depth32_plain_ignores_fourth_byte",
                     Build({.Width = 2, .Height = 1, .Bits = 32,
                            .Pixels = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x00}}),
                     TGrid{{{0x30, 0x20, 0x10}, {0x60, 0x50, 0x40}}}});
    // These masks put red in the lowest byte, the reverse of the plain order, so 0x11 must come
    // out as red. A decoder that passed over the masks would return red and blue exchanged.
    cases.push_back({"depth32_masks_in_124_byte_header_red_in_low_byte",
                     Build({.HeaderSize = 124, .Width = 1, .Height = 1, .Bits = 32, .Compression = 3,
                            .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000}, .Pixels = {0x11, 0x22, 0x33, 0x44}}),
                     TGrid{{{0x11, 0x22, 0x33}}}});
    // Red is 10 bits wide, green has a gap in its mask and blue has none at all.
    cases.push_back({"depth32_wide_gapped_and_missing_masks",
                     Build({.Width = 2, .Height = 1, .Bits = 32, .Compression = 3,
                            .Masks = {0xFFC00000, 0x0000F0F0, 0},
                            .Pixels = {0xF0, 0xF0, 0xC0, 0xFF, 0xF0, 0x00, 0x00, 0x80}}),
                     TGrid{{{255, 255, 0}, {128, 1, 0}}}});
    // The fourth mask covers the top byte. The pixel's alpha of 0x80 must neither reach the bitmap
    // nor dim the colour.
    cases.push_back({"depth32_alpha_bitfields_alpha_dropped",
                     Build({.Width = 1, .Height = 1, .Bits = 32, .Compression = 6,
                            .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                            .Pixels = {0x01, 0x02, 0x03, 0x80}}),
                     TGrid{{{3, 2, 1}}}});
    // The short header cannot say how many colours follow. It ends at byte 26 and the pixels start
    // at byte 35, which leaves 9 bytes, or three entries of three bytes. A decoder that insisted
    // on 256 entries would refuse this file.
    cases.push_back({"core_header_depth8_three_byte_palette",
                     Build({.HeaderSize = 12, .Width = 2, .Height = 2, .Bits = 8, .Palette = pal3,
                            .Pixels = Rows({{2, 0}, {1, 2}})}),
                     Indexed({{1, 2}, {2, 0}}, pal3)});
    cases.push_back({"core_header_depth24",
                     Build({.HeaderSize = 12, .Width = 1, .Height = 1, .Bits = 24, .Pixels = Rows({{7, 8, 9}})}),
                     TGrid{{{9, 8, 7}}}});
    // Palette entries take four bytes here, since only the 12-byte header uses three. The byte
    // 0x10 gives colour 1 and then colour 0.
    cases.push_back({"os2_64_byte_header_depth4",
                     Build({.HeaderSize = 64, .Width = 2, .Height = 1, .Bits = 4, .ColoursUsed = 2, .Palette = pal2,
                            .Pixels = Rows({{0x10}})}),
                     Indexed({{1, 0}}, pal2)});
    // Bottom row: a run, then an absolute run of three whose last pixel falls off the row.
    // Middle row: skipped by a delta one right and one up. Top row: a run clipped at the edge.
    cases.push_back({"rle8_runs_absolute_delta_clipping",
                     Build({.Width = 4, .Height = 3, .Bits = 8, .Compression = 1, .ColoursUsed = 4, .Palette = pal4,
                            .Pixels = {0x02, 0x01, 0x00, 0x03, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02,
                                       0x01, 0x01, 0x06, 0x02, 0x00, 0x01}}),
                     Indexed({{-1, 2, 2, 2}, {-1, -1, -1, -1}, {1, 1, 2, 3}}, pal4)});
    // A delta may stop on the right edge; the last end-of-line finishes the picture, and what
    // follows it is never read.
    cases.push_back({"rle8_ends_at_last_row_without_marker",
                     Build({.Width = 2, .Height = 1, .Bits = 8, .Compression = 1, .ColoursUsed = 4, .Palette = pal4,
                            .Pixels = {0x01, 0x03, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x05, 0x09}}),
                     Indexed({{3, -1}}, pal4)});
    // Bottom row: an alternating run, then an absolute run of three (two bytes, no pad) clipped
    // by one. Top row: a delta two right, then an absolute run of five (three bytes and a pad).
    cases.push_back({"rle4_alternating_runs_absolute_and_pad",
                     Build({.Width = 5, .Height = 2, .Bits = 4, .Compression = 2, .Palette = pal16,
                            .Pixels = {0x03, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00,
                                       0x00, 0x05, 0xAB, 0xCD, 0xE0, 0x00, 0x00, 0x01}}),
                     Indexed({{-1, -1, 10, 11, 12}, {1, 2, 1, 3, 4}}, pal16)});
    return cases;
}

class BmpDecodeTest : public testing::TestWithParam<TDecodeCase> {};

TEST_P(BmpDecodeTest, DecodesToExpectedPixels) {
    const TDecodeCase& c = GetParam();
    const TBitmap bitmap = DecodeBmp(c.File, kName);
    // The height is asserted before anything is compared pixel by pixel, because a grid of another
    // size would make the text comparison hard to read.
    ASSERT_EQ(bitmap.Height(), static_cast<std::int32_t>(c.Expected.size()));
    ASSERT_EQ(bitmap.Width(), static_cast<std::int32_t>(c.Expected[0].size()));
    EXPECT_EQ(Show(BitmapGrid(bitmap)), Show(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpDecodeTest, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return info.param.Label; });

// A file that must be refused. The fragment should be specific enough to tell which check refused
// it, as a picture can fail for the wrong reason and still raise the same type of error.
struct TBrokenCase {
    std::string Label;
    TBytes File;
    std::string Fragment; // part of the message that says what is wrong
};
void PrintTo(const TBrokenCase& c, std::ostream* os) { *os << c.Label; }

// Works on its own copy, so the good file can be cut again by other cases. The header goes on
// stating the old sizes.
TBytes Truncated(TBytes f, std::size_t size) {
    f.resize(size);
    return f;
}

// Changes a field in finished bytes. The header size of 20 needs this, because Build would make a
// buffer of 34 bytes for it and then write fields beyond its end.
TBytes With32(TBytes f, std::size_t at, std::uint32_t v) {
    Put32(f, at, v);
    return f;
}

std::vector<TBrokenCase> BrokenCases() {
    // The base of many cases: two rows of 6 bytes padded to 8, so the complete file has 54 + 16 =
    // 70 bytes.
    const TBmpLayout rgb{.Width = 2, .Height = 2, .Bits = 24, .Pixels = Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}})};
    const TBytes good = Build(rgb);
    // Copies the base, lets the caller alter the copy and builds the file from that, so no case
    // sees the changes of another. Pixels stay those of the 24-bit picture unless the change
    // replaces them.
    auto rgbWith = [&](auto change) {
        TBmpLayout l = rgb;
        change(l);
        return Build(l);
    };
    // Wraps a run-length stream in a valid 2 by 2 picture with four colours, so what is refused is
    // the stream and not the headers.
    auto rle8 = [](TBytes stream) {
        return Build({.Width = 2, .Height = 2, .Bits = 8, .Compression = 1, .ColoursUsed = 4,
                      .Palette = MakePalette(4), .Pixels = std::move(stream)});
    };
    TBytes badSignature = good;
    badSignature[0] = 'X';

    // Some numbers worth knowing: cutting at 53 leaves the headers one byte short of 54. Four
    // palette entries fill bytes 54 to 69, so pixel offset 62 falls inside them, while offset 70
    // in a file of 70 bytes points exactly at its end. In the last but one case the first two zero
    // bytes end the bottom row, so the run of colour 7 starts in the top row and pixel (0, 0) is
    // the one named.
    return {
        {"empty_file", {}, "empty"},
        {"bad_signature", badSignature, "not a BMP file (bad signature)"},
        {"ten_bytes", Truncated(good, 10), "cut short"},
        {"cut_inside_info_header", Truncated(good, 53), "cut short inside its 40-byte header"},
        {"unknown_header_size", With32(good, 14, 20), "unknown BMP header size 20"},
        {"width_zero", rgbWith([](auto& l) { l.Width = 0; }), "bitmap width 0 is out of range (1 to 1024)"},
        {"width_5000", rgbWith([](auto& l) { l.Width = 5000; }), "bitmap width 5000 is out of range"},
        {"width_negative", rgbWith([](auto& l) { l.Width = -3; }), "bitmap width -3 is out of range"},
        {"height_zero", rgbWith([](auto& l) { l.Height = 0; }), "bitmap height 0 is out of range"},
        {"height_int_min", rgbWith([](auto& l) { l.Height = INT_MIN; }), "bitmap height -2147483648 is out"},
        {"height_top_down_too_tall", rgbWith([](auto& l) { l.Height = -5000; }), "bitmap height -5000 is out"},
        {"height_a_billion_rows", rgbWith([](auto& l) { l.Height = 1'000'000'000; }),
         "bitmap height 1000000000 is out"},
        {"largest_picture_in_a_tiny_file", rgbWith([](auto& l) {
             // Both sides are within the limits, so the size checks let it through. The picture
             // would need 1024 * 1024 * 4 = 4194304 bytes of pixels and the file holds 16, so
             // comparing with the file's length has to refuse it.
             l.Width = 1024;
             l.Height = 1024;
             l.Bits = 32;
         }),
         "pixel data runs past the end of the file"},
        {"planes_2", rgbWith([](auto& l) { l.Planes = 2; }), "planes field is 2"},
        {"depth_7", rgbWith([](auto& l) { l.Bits = 7; }), "bit depth 7 is not supported"},
        {"depth_0", rgbWith([](auto& l) { l.Bits = 0; }), "bit depth 0 is not supported"},
        {"jpeg_inside", rgbWith([](auto& l) { l.Compression = 4; }), "JPEG compressed"},
        {"png_inside", rgbWith([](auto& l) { l.Compression = 5; }), "PNG compressed"},
        {"unknown_compression", rgbWith([](auto& l) { l.Compression = 9; }), "unknown compression method 9"},
        {"rle8_with_24_bits", rgbWith([](auto& l) { l.Compression = 1; }), "RLE8 needs 8 bits per pixel"},
        {"rle4_with_8_bits", rgbWith([](auto& l) {
             // Moves the base from 24 bits to 8, a depth that the other run-length method accepts,
             // so only the pairing of method and depth is wrong.
             l.Bits = 8;
             l.Compression = 2;
         }),
         "RLE4 needs 4 bits per pixel"},
        {"bitfields_with_24_bits", rgbWith([](auto& l) {
             // Three masks are supplied so that the file is not refused for lacking them; what
             // remains wrong is the depth of 24.
             l.Compression = 3;
             l.Masks = {1, 2, 4};
         }),
         "bit fields needs 16 or 32"},
        {"os2_huffman", rgbWith([](auto& l) {
             // Method 3 means bit fields with the other long headers used here. The 64-byte header
             // gives the number another meaning, so the decoder must look at the header size
             // before it judges the method.
             l.HeaderSize = 64;
             l.Bits = 1;
             l.Compression = 3;
         }),
         "OS/2 compression method 3"},
        {"rle_top_down", Build({.Width = 2, .Height = -2, .Bits = 8, .Compression = 1, .Palette = MakePalette(256),
                                .Pixels = {0, 1}}),
         "cannot be stored top-down"},
        {"masks_cut_off", Build({.Width = 1, .Height = 1, .Bits = 16, .Compression = 3}), "colour masks"},
        {"alpha_masks_in_52_byte_header",
         Build({.HeaderSize = 52, .Width = 1, .Height = 1, .Bits = 32, .Compression = 6, .Masks = {1, 2, 4},
                .Pixels = {0, 0, 0, 0}}),
         "room for four masks"},
        {"palette_beyond_file", Build({.Width = 1, .Height = 1, .Bits = 8, .ColoursUsed = 16, .Palette = MakePalette(2)}),
         "palette of 16 colours runs past the end of the file"},
        {"palette_bigger_than_depth",
         Build({.Width = 1, .Height = 1, .Bits = 1, .ColoursUsed = 3, .Palette = MakePalette(3), .Pixels = {0, 0, 0, 0}}),
         "palette has 3 colours, more than a 1-bit picture can use (2)"},
        {"palette_overlaps_pixels",
         Build({.Width = 1, .Height = 1, .Bits = 8, .ColoursUsed = 4, .Palette = MakePalette(4), .Pixels = {0, 0, 0, 0},
                .PixelOffset = 62}),
         "overlaps the pixel data"},
        {"core_header_without_palette",
         Build({.HeaderSize = 12, .Width = 1, .Height = 1, .Bits = 8, .Pixels = {0, 0, 0, 0}}), "palette is missing"},
        {"pixel_offset_beyond_file", rgbWith([](auto& l) { l.PixelOffset = 1000; }),
         "pixel data runs past the end of the file"},
        {"pixel_data_one_byte_short", Truncated(good, good.size() - 1), "pixel data runs past the end of the file"},
        {"pixel_offset_inside_header", rgbWith([](auto& l) { l.PixelOffset = 20; }), "points inside the headers"},
        {"index_beyond_palette",
         Build({.Width = 2, .Height = 1, .Bits = 8, .ColoursUsed = 2, .Palette = MakePalette(2),
                .Pixels = {1, 5, 0, 0}}),
         "pixel (1, 0) uses colour number 5, but the palette has only 2 colours"},
        {"rle_absolute_run_past_data", rle8({0x00, 0x0A, 0x01, 0x02}), "ends inside a run"},
        {"rle_without_end_marker", rle8({0x02, 0x01}), "ends before the end-of-bitmap marker"},
        {"rle_command_cut_in_half", rle8({0x02, 0x01, 0x00}), "ends before the end-of-bitmap marker"},
        {"rle_delta_cut_short", rle8({0x00, 0x02, 0x01}), "ends before the end-of-bitmap marker"},
        {"rle_delta_outside_picture", rle8({0x00, 0x02, 0x03, 0x00, 0x00, 0x01}), "delta moves the pen outside"},
        {"rle_index_beyond_palette", rle8({0x00, 0x00, 0x02, 0x07, 0x00, 0x01}),
         "pixel (0, 0) uses colour number 7"},
        {"rle_offset_at_end_of_file",
         Build({.Width = 2, .Height = 2, .Bits = 8, .Compression = 1, .ColoursUsed = 4, .Palette = MakePalette(4),
                .PixelOffset = 70}),
         "past the end of the file"},
    };
}

class BmpBrokenTest : public testing::TestWithParam<TBrokenCase> {};

TEST_P(BmpBrokenTest, RaisesPlatformErrorNamingTheFile) {
    const TBrokenCase& c = GetParam();
    try {
        (void)DecodeBmp(c.File, kName);
        // FAIL records the failure and returns; it does not throw, so the handler below cannot
        // mistake it for the expected error. An exception of another type leaves the test and
        // fails it as well.
        FAIL() << "decoded without complaint";
    } catch (const EPlatformError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the name. The name is handed in by the caller, as the decoder
        // sees nothing but bytes.
        EXPECT_EQ(message.rfind(kName + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.Fragment), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, BmpBrokenTest, testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return info.param.Label; });

// Keep pictures to at most 16 pixels wide: blue is x + 16 * y + 1, which then differs for every
// pixel, so an exchange of rows or columns cannot go unnoticed. At the sizes used here none of the
// channels wraps.
TBitmap Gradient(std::int32_t w, std::int32_t h) {
    TBitmap b(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            b.SetPixel(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 70),
                              static_cast<std::uint8_t>(x + y * 16 + 1)});
        }
    }
    return b;
}

TEST(BmpEncode, WritesPlainBottomUpFileThatDecodesToTheSameBitmap) {
    const TBitmap original = Gradient(5, 3);
    const TBytes file = EncodeBmp24(original);

    // Asserted, not just expected, because the lines below read bytes 0 to 56 directly. A width of
    // 5 is used because its rows of 15 bytes do need padding.
    ASSERT_EQ(file.size(), 54u + 3 * 16); // rows of 15 bytes padded to 16
    // Built without pixels, so its file size says 54 and its image size 0. The next two lines put
    // in the values of a file that has its pixels.
    TBytes expectedHeader = Build({.Width = 5, .Height = 3, .Bits = 24});
    Put32(expectedHeader, 2, static_cast<std::uint32_t>(file.size()));
    // Byte 34 holds the image size, which Build leaves at 0. The encoder must fill it in with the
    // padding included: 3 rows of 16 bytes.
    Put32(expectedHeader, 34, 3 * 16);
    EXPECT_EQ(TBytes(file.begin(), file.begin() + 54), expectedHeader);
    // The first stored row is the bottom one, blue byte first.
    EXPECT_EQ(file[54], original.Pixel(0, 2).B);
    // Byte 54 is blue and byte 56 red, so this pair of checks catches a swapped channel order that
    // a round trip alone would miss if reader and writer shared it.
    EXPECT_EQ(file[56], original.Pixel(0, 2).R);

    EXPECT_EQ(DecodeBmp(file, kName), original);
}

TEST(BmpEncode, RefusesAnEmptyBitmap) {
    EXPECT_THROW((void)EncodeBmp24(TBitmap{}), EPlatformError);
}

class BmpFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run side by side out of each other's files.
        // Tests within one process run in turn and use the same directory name again once it has
        // been removed.
        dir_ = fs::temp_directory_path() / ("yr_bmp_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // Runs after a failed assertion too, so the directory and all that is in it go away in either
    // case.
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] std::string PathOf(const std::string& file) const { return (dir_ / file).string(); }

    // The expected name is passed separately from the action because the reader is given both a
    // path to open and a name to report. FAIL returns from this helper only, so the calling test
    // carries on with its next check.
    static void ExpectError(const std::function<void()>& action, const std::string& name,
                            const std::string& fragment) {
        try {
            action();
            FAIL() << "no error raised";
        } catch (const EPlatformError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(name + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(fragment), std::string::npos) << message;
        }
    }

    fs::path dir_;
};

TEST_F(BmpFileTest, WriteThenReadGivesTheSameBitmap) {
    const TBitmap original = Gradient(7, 4);
    WriteBmp24(original, PathOf("round.bmp"));
    EXPECT_EQ(ReadBmpFile(PathOf("round.bmp"), "round.bmp"), original);
}

TEST_F(BmpFileTest, MissingOrUnreadableFilesNameTheFile) {
    // The path opened and the name reported differ on purpose: the message must show the name the
    // caller gave, not the place in the temporary directory.
    ExpectError([&] { (void)ReadBmpFile(PathOf("absent.bmp"), "items\\absent.bmp"); }, "items\\absent.bmp",
                "cannot open file");
    // Linux lets a directory be opened for reading and fails only when data is asked for, so a
    // reader that checks nothing but the opening would get past this point.
    ExpectError([&] { (void)ReadBmpFile(dir_.string(), "Map.bmp"); }, "Map.bmp", "cannot open file");
}

TEST_F(BmpFileTest, BrokenFileOnDiskNamesTheFile) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the next line reads it. Five bytes are too few for any header, yet the signature is
    // what gets reported, so it is checked first.
    std::ofstream(PathOf("text.bmp")) << "hello";
    ExpectError([&] { (void)ReadBmpFile(PathOf("text.bmp"), "text.bmp"); }, "text.bmp", "bad signature");
}

// Sparse files: one byte over the limit, and one so large that reading it whole could not work.
TEST_F(BmpFileTest, OversizedFilesAreRefusedBeforeReading) {
    // The second size is 2 to the power of 40, one tebibyte. The shift is done in uintmax_t
    // because it would overflow an int.
    for (const std::uintmax_t size : {std::uintmax_t{kMaxBmpFileBytes} + 1, std::uintmax_t{1} << 40}) {
        const std::string path = PathOf("huge.bmp");
        { std::ofstream(path, std::ios::binary) << "BM"; }
        // Growing the file this way normally leaves a hole instead of written data, so the
        // temporary directory does not need that much free space. The stream above has been closed
        // by its own block before the size changes.
        fs::resize_file(path, size);
        ExpectError([&] { (void)ReadBmpFile(path, "huge.bmp"); }, "huge.bmp", "too large");
    }
}

TEST_F(BmpFileTest, WriteFailuresNameThePath) {
    const std::string path = PathOf("no/such/dir/out.bmp");
    // WriteBmp24 takes no separate name, so its errors carry the path itself.
    ExpectError([&] { WriteBmp24(Gradient(2, 2), path); }, path, "cannot create file");
    // Here the directory exists, so the picture is the only reason to refuse, and the path must
    // still stand in front.
    ExpectError([&] { WriteBmp24(TBitmap{}, PathOf("empty.bmp")); }, PathOf("empty.bmp"), "empty bitmap");
}

// Every seed and every input that once crashed the fuzzer either decodes or is refused cleanly.
TEST(BmpFuzzFiles, DecodeOrRaisePlatformError) {
#ifdef YR_SOURCE_DIR
    const fs::path fuzzDir = fs::path(YR_SOURCE_DIR) / "fuzz";
#else
    // Three steps up from this source file, through platform and tests, lead to the directory that
    // holds fuzz.
    const fs::path fuzzDir = fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz";
#endif
    int files = 0;
    for (const char* sub : {"corpus/bmp", "regressions/bmp"}) {
        const fs::path dir = fuzzDir / sub;
        // Either folder may be absent; the count at the end makes sure that not both are absent or
        // empty.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            try {
                // The bare file name is given as the name to report, so the handler below can look
                // for it in the message. Any other exception type ends the test as a failure, and
                // the trace above tells which input it was.
                const TBitmap b = ReadBmpFile(entry.path().string(), entry.path().filename().string());
                // Three bytes a pixel without row padding, unlike the file format. The
                // multiplication starts from size_t, so it is not done in 32 bits.
                EXPECT_EQ(b.Bytes().size(), static_cast<std::size_t>(b.Width()) * b.Height() * 3);
            } catch (const EPlatformError& e) {
                EXPECT_NE(std::string(e.what()).find(entry.path().filename().string()), std::string::npos);
            }
        }
    }
    // Without this, a wrong directory would let the test pass with nothing read.
    EXPECT_GT(files, 0) << "no fuzz files found under " << fuzzDir;
}

} // namespace
} // namespace yr
