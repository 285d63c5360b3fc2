// The crosshair: a ring with four sight marks around the aim point, lit red and gold while a
// ghost is under it, and a six-frame burst when it fires: a golden star flashes, swells, breaks
// into a ring of sparkles and fades to a few glints.
#include "tools/artgen/Draw.h"
#include "tools/artgen/Sprites.h"
#include "tools/artgen/Strip.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace artgen {

namespace {

// The game aims at the 10 x 10 square of pixels 20 to 29, so everything is centred on the
// corner shared by pixels 24 and 25.
constexpr double kAim = 25.0;
// Nothing may reach past the frame: 25 + 15 = 40.
constexpr double kMaxRadius = 14.5;

constexpr Rgb kWhite{252, 252, 255};
constexpr Rgb kIdleOutline{26, 34, 64};
constexpr Rgb kLitRed{226, 34, 46};
constexpr Rgb kLitGold{255, 214, 80};
constexpr Rgb kLitOutline{70, 10, 20};
constexpr Rgb kFlashCore{255, 252, 232};
constexpr Rgb kGold{255, 206, 70};
constexpr Rgb kOrange{250, 146, 40};
constexpr Rgb kEmber{196, 70, 36};
constexpr Rgb kIce{170, 216, 255};
constexpr Rgb kSmoke{170, 170, 184};
constexpr Rgb kBurstOutline{80, 36, 20};

PointF Polar(double radius, double angle) {
    return {kAim + radius * std::cos(angle), kAim + radius * std::sin(angle)};
}

// A star with `points` tips, the first pointing straight up.
void FillStar(Image& frame, int points, double outer, double inner, double turn, Rgb colour) {
    std::vector<PointF> corners;
    for (int i = 0; i < points * 2; ++i) {
        const double angle = -std::numbers::pi / 2 + turn + i * std::numbers::pi / points;
        corners.push_back(Polar(i % 2 == 0 ? outer : inner, angle));
    }
    FillPolygon(frame, corners, colour);
}

// A small four-pointed glint, as a plus sign with a bright middle.
void Glint(Image& frame, PointF at, int arm, Rgb colour, Rgb middle) {
    const int x = static_cast<int>(std::floor(at.X));
    const int y = static_cast<int>(std::floor(at.Y));
    for (int d = -arm; d <= arm; ++d) {
        frame.Set(x + d, y, colour);
        frame.Set(x, y + d, colour);
    }
    frame.Set(x, y, middle);
}

void Sights(Image& frame, Rgb ring, Rgb marks, Rgb centre) {
    FillRing(frame, kAim, kAim, 7.2, 10.0, ring);
    // Four sight marks, two pixels wide, from just outside the ring to near the frame's edge,
    // and four short ones pointing inwards.
    FillRect(frame, 24, 11, 26, 15, marks);
    FillRect(frame, 24, 35, 26, 39, marks);
    FillRect(frame, 11, 24, 15, 26, marks);
    FillRect(frame, 35, 24, 39, 26, marks);
    FillRect(frame, 24, 17, 26, 19, ring);
    FillRect(frame, 24, 31, 26, 33, ring);
    FillRect(frame, 17, 24, 19, 26, ring);
    FillRect(frame, 31, 24, 33, 26, ring);
    FillRect(frame, 24, 24, 26, 26, centre);
}

Image Idle() {
    Image frame = BlankFrame();
    Sights(frame, kWhite, kWhite, kLitRed);
    OutlineSprite(frame, kIdleOutline);
    return frame;
}

Image Locked() {
    Image frame = BlankFrame();
    Sights(frame, kLitRed, kLitGold, kLitGold);
    // Corner brackets close in on the target.
    for (const auto& [sx, sy] : std::array<std::array<int, 2>, 4>{{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}) {
        const int cx = sx < 0 ? 13 : 36;
        const int cy = sy < 0 ? 13 : 36;
        FillRect(frame, std::min(cx, cx - 3 * sx), cy, std::max(cx, cx - 3 * sx) + 1, cy + 1, kLitGold);
        FillRect(frame, cx, std::min(cy, cy - 3 * sy), cx + 1, std::max(cy, cy - 3 * sy) + 1, kLitGold);
    }
    OutlineSprite(frame, kLitOutline);
    return frame;
}

Image Burst(int stage) {
    Image frame = BlankFrame();
    constexpr double kQuarter = std::numbers::pi / 4;
    switch (stage) {
    case 0: // the flash
        FillStar(frame, 4, 8.5, 2.5, 0, kGold);
        FillCircle(frame, kAim, kAim, 3.5, kFlashCore);
        break;
    case 1: // the star swells
        FillStar(frame, 8, 13.0, 5.0, 0, kOrange);
        FillStar(frame, 4, 11.0, 3.5, 0, kGold);
        FillCircle(frame, kAim, kAim, 4.5, kFlashCore);
        break;
    case 2: // at its biggest, a ring forms
        FillRing(frame, kAim, kAim, 11.5, 13.5, kOrange);
        FillStar(frame, 8, kMaxRadius, 6.0, kQuarter / 2, kGold);
        FillCircle(frame, kAim, kAim, 5.5, kFlashCore);
        break;
    case 3: // it breaks into sparkles
        FillCircle(frame, kAim, kAim, 3.5, kSmoke);
        for (int i = 0; i < 8; ++i) {
            Glint(frame, Polar(11.5, i * kQuarter), 2, i % 2 == 0 ? kGold : kIce, kFlashCore);
        }
        break;
    case 4: // the sparkles drift apart and cool
        FillCircle(frame, kAim, kAim, 2.5, kSmoke);
        for (int i = 0; i < 8; ++i) {
            Glint(frame, Polar(13.0, i * kQuarter + kQuarter / 2), 1, i % 2 == 0 ? kOrange : kIce, kWhite);
        }
        break;
    default: // last glints
        for (int i = 0; i < 4; ++i) {
            Glint(frame, Polar(13.5, i * 2 * kQuarter + kQuarter / 2), 1, kEmber, kIce);
        }
        break;
    }
    OutlineSprite(frame, kBurstOutline);
    return frame;
}

} // namespace

Image DrawCrossHairsStrip() {
    std::vector<Image> frames{Idle(), Locked()};
    for (int stage = 0; stage < 6; ++stage) {
        frames.push_back(Burst(stage));
    }
    return JoinStrip(frames);
}

} // namespace artgen
