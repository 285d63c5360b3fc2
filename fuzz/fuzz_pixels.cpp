// The two pixel loops that run every tick, KeyedBlend and the surface's 24 to 16-bit copy, are
// fast paths; here each is checked against its plain definition on pictures, places, levels and
// key colours made from the input. Any difference stops the fuzzer.
//
// Input: byte 0 picks the loop and the blend table's size; the next bytes give sizes, places,
// the level and whether the blend goes through views onto parts of bigger pictures; the rest are
// the pixels, repeated as needed.
#include "fx/GraphicFX.h"
#include "platform/Bitmap.h"
#include "platform/Surface.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The pixel bytes cycle through whatever is left, so short inputs still fill big pictures.
    std::uint8_t PixelByte() {
        if (pos_ >= size_) return static_cast<std::uint8_t>(counter_++ * 97);
        const std::size_t span = size_ - pos_;
        return data_[pos_ + (counter_++ % span)];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::size_t counter_ = 0;
};

void Check(bool holds) {
    if (!holds) std::abort();
}

// Every `keyEvery`-th pixel (0: none) is the key, so the key test meets both outcomes.
yr::TBitmap Picture(TReader& in, std::int32_t w, std::int32_t h, std::int32_t keyEvery, yr::TRGB key) {
    yr::TBitmap b(w, h);
    std::int32_t n = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* p = b.ScanLine(y);
        for (std::int32_t x = 0; x < w; ++x, p += 3, ++n) {
            if (keyEvery > 0 && n % keyEvery == 0) {
                p[0] = key.B;
                p[1] = key.G;
                p[2] = key.R;
            } else {
                p[0] = in.PixelByte();
                p[1] = in.PixelByte();
                p[2] = in.PixelByte();
            }
        }
    }
    return b;
}

// The tables an input can choose: mostly the game's ten levels, now and then another size, which
// the fast path must either match or leave alone. Built once; a build costs more than many runs.
constexpr std::array<std::int32_t, 5> kTableLevels{10, 2, 3, 7, 16};
constexpr std::array<std::size_t, 8> kTableChoice{0, 0, 0, 0, 1, 2, 3, 4};

const yr::TBlendTable& Table(std::uint8_t head) {
    static const std::array<yr::TBlendTable, kTableLevels.size()> tables = [] {
        std::array<yr::TBlendTable, kTableLevels.size()> built;
        for (std::size_t i = 0; i < built.size(); ++i) yr::BuildBlendTable(built[i], kTableLevels[i]);
        return built;
    }();
    return tables[kTableChoice[(head >> 1) & 7]];
}

// `inner` placed at (x, y) in a bigger picture of `in`'s bytes, `right` and `below` pixels wider
// and taller than it needs, so a view of it has a stride longer than its rows.
yr::TBitmap Surround(TReader& in, const yr::TBitmap& inner, std::int32_t x, std::int32_t y, std::int32_t right,
                     std::int32_t below, yr::TRGB key) {
    yr::TBitmap outer = Picture(in, inner.Width() + x + right, inner.Height() + y + below, 0, key);
    yr::TCanvas(outer).CopyRect(yr::Rect(x, y, x + inner.Width(), y + inner.Height()), inner,
                                yr::Rect(0, 0, inner.Width(), inner.Height()));
    return outer;
}

void CheckBlend(TReader& in, std::uint8_t head) {
    const yr::TBlendTable& table = Table(head);
    const std::int32_t sw = 1 + in.Byte() % 48;
    const std::int32_t sh = 1 + in.Byte() % 48;
    const std::int32_t bw = 1 + in.Byte() % 48;
    const std::int32_t bh = 1 + in.Byte() % 48;
    const std::int32_t level = static_cast<std::int32_t>(in.Byte()) - 2; // a little outside the table too
    const std::uint8_t shape = in.Byte();
    const bool inPlace = (shape & 1) != 0;
    const std::int32_t keyEvery = (shape >> 1) % 8;
    // Through views onto parts of bigger pictures, as a sprite is drawn straight into the frame.
    const bool framed = (shape & 0x10) != 0;
    yr::TRGB key = yr::KeyColour;
    if ((shape & 0x80) != 0) {
        const std::uint8_t r = in.Byte();
        const std::uint8_t g = in.Byte();
        key = yr::MakeRGB(r, g, in.Byte());
    }

    const yr::TBitmap sprite = Picture(in, sw, sh, keyEvery, key);
    const yr::TBitmap back = Picture(in, bw, bh, 0, key);
    const std::int32_t tw = 1 + in.Byte() % 48;
    const std::int32_t th = 1 + in.Byte() % 48;
    yr::TBitmap target = inPlace ? back : Picture(in, tw, th, 0, key);
    const yr::TBitmap before = target;
    if (framed) {
        const std::int32_t x = in.Byte() % 9;
        const std::int32_t y = in.Byte() % 9;
        const std::int32_t right = in.Byte() % 5;
        const std::int32_t below = in.Byte() % 5;
        const yr::TRect place = yr::Rect(x, y, x + target.Width(), y + target.Height());
        yr::TBitmap frame = Surround(in, target, x, y, right, below, key);
        const yr::TBitmap frameBefore = frame;
        const yr::TBitmap spriteFrame = Surround(in, sprite, right, below, x, y, key);
        const yr::TConstBitmapView spriteView =
            spriteFrame.View().Part(yr::Rect(right, below, right + sprite.Width(), below + sprite.Height()));
        const yr::TBitmapView targetView = frame.View().Part(place);
        yr::KeyedBlend(table, inPlace ? yr::TConstBitmapView(targetView) : back.View(), spriteView, targetView, level,
                       key);
        // Nothing outside the view is touched; inside, it is what the whole bitmaps give below.
        for (std::int32_t fy = 0; fy < frame.Height(); ++fy)
            for (std::int32_t fx = 0; fx < frame.Width(); ++fx)
                if (fx < place.Left || fy < place.Top || fx >= place.Right || fy >= place.Bottom)
                    Check(frame.Pixel(fx, fy) == frameBefore.Pixel(fx, fy));
        yr::TCanvas(target).CopyRect(yr::Rect(0, 0, target.Width(), target.Height()), frame, place);
    } else if (inPlace) {
        yr::KeyedBlend(table, target, sprite, target, level, key);
    } else {
        yr::KeyedBlend(table, back, sprite, target, level, key);
    }

    const std::int32_t l = std::clamp(level, 0, table.Levels());
    const std::int32_t w = std::min({sw, bw, target.Width()});
    const std::int32_t h = std::min({sh, bh, target.Height()});
    for (std::int32_t y = 0; y < target.Height(); ++y) {
        for (std::int32_t x = 0; x < target.Width(); ++x) {
            const yr::TColor24 got = target.Pixel(x, y);
            if (x >= w || y >= h) {
                Check(got == before.Pixel(x, y));
                continue;
            }
            const yr::TColor24 s = sprite.Pixel(x, y);
            const yr::TColor24 b = back.Pixel(x, y);
            yr::TColor24 want = b;
            if (l > 0 && !(s.R == key.R && s.G == key.G && s.B == key.B)) {
                want = l == table.Levels() ? s
                                           : yr::TColor24{table.At(l, s.R, b.R), table.At(l, s.G, b.G),
                                                          table.At(l, s.B, b.B)};
            }
            Check(got == want);
        }
    }
}

void CheckDraw(TReader& in) {
    const std::int32_t surfaceW = 1 + in.Byte() % 80;
    const std::int32_t surfaceH = 1 + in.Byte() % 60;
    const std::int32_t w = 1 + in.Byte() % 100;
    const std::int32_t h = 1 + in.Byte() % 70;
    const std::int32_t x = static_cast<std::int8_t>(in.Byte());
    const std::int32_t y = static_cast<std::int8_t>(in.Byte());
    const yr::TBitmap picture = Picture(in, w, h, 0, yr::KeyColour);

    yr::TSurface surface(nullptr, surfaceW, surfaceH);
    surface.Clear(yr::TColor24{1, 2, 3});
    const std::uint16_t untouched = surface.Row(0)[0];
    surface.Draw(x, y, picture);
    for (std::int32_t sy = 0; sy < surfaceH; ++sy) {
        for (std::int32_t sx = 0; sx < surfaceW; ++sx) {
            const std::int32_t px = sx - x;
            const std::int32_t py = sy - y;
            const bool covered = px >= 0 && py >= 0 && px < w && py < h;
            const std::uint16_t got = surface.Row(sy)[sx];
            Check(got == (covered ? yr::ToRgb565(picture.Pixel(px, py)) : untouched));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TReader in(data, size);
    const std::uint8_t head = in.Byte();
    if ((head & 1) == 0) {
        CheckBlend(in, head);
    } else {
        CheckDraw(in);
    }
    return 0;
}
