// The eight present pictures. Each sits on the key colour with a dark outline so it reads on
// snow and hedge alike, and each says what it does at a glance: a gold coin, a wrapped mystery
// box, a pile of snowballs to throw, a skull, a snail, a winged skate, a stop sign and dynamite.
#include "tools/artgen/Draw.h"
#include "tools/artgen/PixelMap.h"
#include "tools/artgen/Sprites.h"
#include "tools/artgen/Strip.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace artgen {

namespace {

constexpr Rgb kItemOutline{36, 24, 30};
constexpr Rgb kWhite{252, 252, 255};

// A 3 x 5 letter face for the words on the stop sign and the dynamite.
struct Glyph {
    char Letter;
    std::array<std::string_view, 5> Rows;
};
constexpr std::array<Glyph, 6> kGlyphs{{
    {'S', {"###", "#..", "###", "..#", "###"}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'P', {"###", "#.#", "###", "#..", "#.."}},
    {'N', {"#.#", "###", "###", "#.#", "#.#"}},
    {'?', {"###", "..#", ".##", "...", ".#."}},
}};

void DrawWord(Image& image, std::string_view word, int x, int y, Rgb colour) {
    for (const char letter : word) {
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.Letter != letter) {
                continue;
            }
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    if (glyph.Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#') {
                        image.Set(x + col, y + row, colour);
                    }
                }
            }
        }
        x += 4;
    }
}

Image Finish(Image item) {
    OutlineSprite(item, kItemOutline);
    return item;
}

} // namespace

// A chocolate coin's gold wrapper with a star pressed into it, seen a little from above so its
// edge shows.
Image DrawCoin() {
    Image item = BlankFrame();
    constexpr Rgb kEdge{176, 118, 24};
    constexpr Rgb kRim{226, 164, 36};
    constexpr Rgb kFace{250, 204, 64};
    constexpr Rgb kShine{255, 244, 178};
    FillEllipse(item, 20, 22, 15, 14, kEdge);
    FillEllipse(item, 20, 20, 15, 14, kRim);
    FillEllipse(item, 20, 20, 12, 11, kFace);
    std::vector<PointF> star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? 8.5 : 3.6;
        star.push_back({20 + r * std::cos(angle), 20.5 + r * std::sin(angle)});
    }
    FillPolygon(item, star, kRim);
    for (PointF& p : star) {
        p.X -= 0.8;
        p.Y -= 0.8;
    }
    FillPolygon(item, star, kShine);
    // A glint on the rim at the upper left.
    FillRing(item, 20, 20, 12.6, 14.0, kFace);
    for (int i = 0; i < 6; ++i) {
        item.Set(9 + i / 2, 14 - i, kShine);
    }
    return Finish(std::move(item));
}

// The mystery box: wrapped in blue, tied with gold, a question mark on the front.
Image DrawChest() {
    Image item = BlankFrame();
    constexpr Rgb kPaper{60, 96, 210};
    constexpr Rgb kPaperShade{38, 62, 150};
    constexpr Rgb kPaperLight{110, 150, 240};
    constexpr Rgb kRibbon{255, 206, 64};
    constexpr Rgb kRibbonShade{206, 146, 30};
    // Box, then its lid, a little wider.
    FillRect(item, 6, 17, 34, 37, kPaper);
    FillRect(item, 28, 17, 34, 37, kPaperShade);
    FillRect(item, 4, 12, 36, 18, kPaperLight);
    FillRect(item, 4, 17, 36, 18, kPaperShade);
    // Ribbon crossing the box and lid.
    FillRect(item, 18, 12, 22, 37, kRibbon);
    FillRect(item, 21, 12, 22, 37, kRibbonShade);
    FillRect(item, 4, 14, 36, 16, kRibbon);
    // Bow: two loops swept up from a knot, each with a shaded inside.
    const std::array<PointF, 5> leftLoop{{{20, 11}, {10, 2}, {5, 4}, {6, 10}, {20, 12}}};
    const std::array<PointF, 4> leftInside{{{18, 10}, {10, 4.5}, {7.5, 6}, {8.5, 9.5}}};
    std::array<PointF, 5> rightLoop = leftLoop;
    std::array<PointF, 4> rightInside = leftInside;
    for (PointF& p : rightLoop) {
        p.X = 40 - p.X;
    }
    for (PointF& p : rightInside) {
        p.X = 40 - p.X;
    }
    FillPolygon(item, leftLoop, kRibbon);
    FillPolygon(item, rightLoop, kRibbon);
    FillPolygon(item, leftInside, kRibbonShade);
    FillPolygon(item, rightInside, kRibbonShade);
    FillRect(item, 17, 8, 23, 13, kRibbonShade);
    FillRect(item, 18, 8, 22, 12, kRibbon);
    // The question mark, twice the letter size, on each side of the ribbon.
    for (const int left : {9, 25}) {
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (kGlyphs[5].Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#') {
                    FillRect(item, left + col * 2, 22 + row * 2, left + col * 2 + 2, 24 + row * 2, kWhite);
                }
            }
        }
    }
    return Finish(std::move(item));
}

// Ammunition: three snowballs stacked up, ready to throw.
Image DrawAmmo() {
    Image item = BlankFrame();
    constexpr Rgb kSnow{250, 252, 255};
    constexpr Rgb kSnowShade{198, 216, 240};
    constexpr Rgb kSnowDeep{150, 178, 220};
    auto snowball = [&](double cx, double cy, double r) {
        FillCircle(item, cx, cy, r, kSnowDeep);
        FillCircle(item, cx - 0.8, cy - 0.8, r - 1.2, kSnowShade);
        FillCircle(item, cx - 1.8, cy - 1.8, r - 3.4, kSnow);
        item.Set(static_cast<int>(cx - r * 0.5), static_cast<int>(cy - r * 0.55), {255, 255, 255});
    };
    snowball(12.5, 28.5, 8.5);
    snowball(28.5, 28.5, 8.5);
    snowball(20.5, 14.5, 8.5);
    return Finish(std::move(item));
}

// A skull over crossed bones.
Image DrawSkull() {
    Image item = BlankFrame();
    static constexpr std::array<std::string_view, 28> kSkull{{
        "..XX..............................XX..",
        ".XXXX............................XXXX.",
        ".XXXXX..........................XXXXX.",
        "..XXxXX........xxxxxxxx........XXxXX..",
        "......XX....xXXXXXXXXXXXXx....XX......",
        ".......XX.xXXXXXXXXXXXXXXXXx.XX.......",
        "........XxXXXXXXXXXXXXXXXXXXxX........",
        "........xXXXXXXXXXXXXXXXXXXXXx........",
        ".......xXXXXXXXXXXXXXXXXXXXXXXx.......",
        ".......XXXXXXXXXXXXXXXXXXXXXXXX.......",
        ".......XXXXXXXXXXXXXXXXXXXXXXXX.......",
        ".......XXXOOOOOOXXXXXXOOOOOOXXX.......",
        ".......XXOOOOOOOOXXXXOOOOOOOOXX.......",
        ".......XXOOOOOOOOXXXXOOOOOOOOXX.......",
        ".......XXOOOOOOOOXXXXOOOOOOOOXX.......",
        ".......xXOOOOOOOXXXXXXOOOOOOOXx.......",
        "........XXOOOOOXXXXXXXXOOOOOXX........",
        "........xXXXXXXXXXOOXXXXXXXXXx........",
        ".........xXXXXXXXOOOOXXXXXXXx.........",
        "..........xXXXXXXOOOOXXXXXXx..........",
        "...........XXXXXXXXXXXXXXXX...........",
        "........XX.XOXXOXXOXXOXXOXX.XX........",
        ".......XX..XOXXOXXOXXOXXOXX..XX.......",
        "......XX...xXXXXXXXXXXXXXXx...XX......",
        "..XXxXX.....xxXXXXXXXXXXxx.....XXxXX..",
        ".XXXXX...........................XXXXX",
        ".XXXX.............................XXXX",
        "..XX...............................XX.",
    }};
    const Palette colours{{'X', {244, 238, 220}}, {'x', {196, 186, 164}}, {'O', {40, 30, 40}}};
    StampPixelMap(item, kSkull, colours, 1, 5);
    return Finish(std::move(item));
}

// Speed down: a snail in a striped shell.
Image DrawSpeedDown() {
    Image item = BlankFrame();
    constexpr Rgb kBody{150, 196, 120};
    constexpr Rgb kBodyShade{104, 150, 86};
    constexpr Rgb kShell{214, 120, 50};
    constexpr Rgb kShellLight{246, 176, 84};
    constexpr Rgb kShellDark{150, 72, 36};
    constexpr Rgb kEye{30, 24, 30};
    // The foot, long and low, with its head raised at the front.
    FillEllipse(item, 20, 33, 17, 4, kBodyShade);
    FillEllipse(item, 20, 32, 16, 3, kBody);
    FillEllipse(item, 32, 27, 4.5, 6, kBody);
    FillRect(item, 31, 26, 35, 33, kBody);
    // Eye stalks.
    DrawLine(item, 31, 22, 29, 13, kBodyShade);
    DrawLine(item, 34, 22, 35, 13, kBodyShade);
    FillCircle(item, 29, 12.5, 2, kBody);
    FillCircle(item, 35.5, 12.5, 2, kBody);
    item.Set(29, 12, kEye);
    item.Set(35, 12, kEye);
    item.Set(33, 29, kEye); // a small smile
    item.Set(34, 30, kEye);
    // Shell with a spiral.
    FillCircle(item, 17, 21, 11.5, kShellDark);
    FillCircle(item, 16.5, 20.5, 10.5, kShell);
    for (double t = 0; t < 5.0 * std::numbers::pi; t += 0.05) {
        const double r = 1.0 + t * 0.55;
        item.Set(static_cast<int>(std::floor(17 + r * std::cos(t))),
                 static_cast<int>(std::floor(21 + r * std::sin(t))), kShellDark);
    }
    FillEllipse(item, 12, 14, 3, 1.5, kShellLight);
    return Finish(std::move(item));
}

// Speed up: a red ice skate with a little wing and speed lines streaming behind.
Image DrawSpeedUp() {
    Image item = BlankFrame();
    constexpr Rgb kBoot{214, 40, 52};
    constexpr Rgb kBootShade{150, 24, 40};
    constexpr Rgb kCuff{250, 250, 252};
    constexpr Rgb kBlade{200, 212, 228};
    constexpr Rgb kBladeShine{250, 252, 255};
    constexpr Rgb kLace{255, 214, 80};
    constexpr Rgb kWing{236, 244, 255};
    constexpr Rgb kWingShade{170, 196, 232};
    constexpr Rgb kLines{96, 150, 230};
    // Speed lines.
    for (int i = 0; i < 3; ++i) {
        FillRect(item, 1 + 2 * i, 21 + 4 * i, 10 + 2 * i, 23 + 4 * i, kLines);
    }
    // Boot: shaft and foot.
    const std::array<PointF, 7> boot{{{12, 6}, {24, 6}, {24, 22}, {34, 25}, {36, 31}, {12, 31}, {13, 18}}};
    FillPolygon(item, boot, kBoot);
    FillRect(item, 12, 27, 36, 31, kBootShade);
    FillRect(item, 12, 4, 25, 8, kCuff);
    for (int y = 10; y < 24; y += 4) {
        DrawLine(item, 19, y, 23, y + 2, kLace);
    }
    // Blade on two posts.
    FillRect(item, 15, 31, 17, 34, kBlade);
    FillRect(item, 30, 31, 32, 34, kBlade);
    FillRect(item, 10, 34, 37, 36, kBlade);
    FillRect(item, 10, 34, 37, 35, kBladeShine);
    item.Set(37, 33, kBlade);
    // A wing at the heel.
    const std::array<PointF, 5> wing{{{13, 10}, {3, 3}, {5, 9}, {2, 13}, {13, 17}}};
    FillPolygon(item, wing, kWing);
    DrawLine(item, 5, 7, 12, 12, kWingShade);
    DrawLine(item, 5, 12, 12, 15, kWingShade);
    return Finish(std::move(item));
}

// Stop: the octagonal sign. Every ghost holds still.
Image DrawStop() {
    Image item = BlankFrame();
    constexpr Rgb kSign{206, 30, 40};
    constexpr Rgb kSignShade{160, 18, 34};
    constexpr Rgb kPost{150, 154, 166};
    std::array<PointF, 8> outer;
    std::array<PointF, 8> inner;
    std::array<PointF, 8> face;
    for (int i = 0; i < 8; ++i) {
        const double angle = std::numbers::pi / 8 + i * std::numbers::pi / 4;
        outer[static_cast<std::size_t>(i)] = {20 + 17.5 * std::cos(angle), 18 + 17.5 * std::sin(angle)};
        inner[static_cast<std::size_t>(i)] = {20 + 15.5 * std::cos(angle), 18 + 15.5 * std::sin(angle)};
        face[static_cast<std::size_t>(i)] = {20 + 14.0 * std::cos(angle), 18 + 14.0 * std::sin(angle)};
    }
    FillRect(item, 18, 33, 22, 40, kPost);
    FillPolygon(item, outer, kSignShade);
    FillPolygon(item, inner, kWhite);
    FillPolygon(item, face, kSign);
    // "STOP", each letter's pixels doubled in height for weight.
    Image word(16, 5, kKeyColour);
    DrawWord(word, "STOP", 0, 0, kWhite);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 15; ++x) {
            if (word.At(x, y) == kWhite) {
                FillRect(item, 5 + 2 * x, 13 + 2 * y, 7 + 2 * x, 15 + 2 * y, kWhite);
            }
        }
    }
    return Finish(std::move(item));
}

// TNT: three sticks of dynamite tied with a band, fuse lit.
Image DrawTnt() {
    Image item = BlankFrame();
    constexpr Rgb kStick{204, 40, 44};
    constexpr Rgb kStickLight{238, 96, 88};
    constexpr Rgb kStickShade{146, 24, 36};
    constexpr Rgb kBand{246, 232, 196};
    constexpr Rgb kLetters{40, 30, 34};
    constexpr Rgb kFuse{90, 70, 60};
    constexpr Rgb kSpark{255, 214, 80};
    constexpr Rgb kSparkCore{255, 252, 230};
    constexpr Rgb kSparkHot{250, 140, 40};
    for (const int left : {7, 16, 25}) {
        FillRect(item, left, 13, left + 9, 38, kStick);
        FillRect(item, left, 13, left + 2, 38, kStickLight);
        FillRect(item, left + 7, 13, left + 9, 38, kStickShade);
        FillRect(item, left + 1, 12, left + 8, 13, kStickShade); // the sticks' ends
    }
    FillRect(item, 6, 22, 35, 30, kBand);
    DrawWord(item, "TNT", 15, 24, kLetters);
    // The fuse curls up out of the middle stick to a spark.
    DrawLine(item, 20, 12, 21, 8, kFuse);
    DrawLine(item, 21, 8, 25, 5, kFuse);
    FillCircle(item, 27, 4, 3.2, kSparkHot);
    FillCircle(item, 27, 4, 2.0, kSpark);
    item.Set(26, 3, kSparkCore);
    item.Set(31, 1, kSpark);
    item.Set(32, 5, kSpark);
    item.Set(23, 1, kSpark);
    return Finish(std::move(item));
}

} // namespace artgen
