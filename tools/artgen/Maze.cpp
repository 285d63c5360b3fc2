#include "tools/artgen/Maze.h"

#include "tools/artgen/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace artgen {

namespace {

// Walls that touch the edge of the playfield are the outer ice wall; the black HUD text is
// printed over the top and bottom ones, so they stay pale. Everything inside is a snowy hedge.
enum class Surface : std::uint8_t { Snow, Hedge, Ice };

// The game prints its game-over line in near-white with its top-left corner at (5, 410); the
// glyphs fill about y 414..436 and, for the longest line, most of the width. The course of ice
// blocks behind that line is night ice and the snow at its foot lies in its shade, so the line
// reads; the course below, behind the black shot count, stays pale.
constexpr int kMessageTop = 410;
constexpr int kMessageBottom = 437;

class SurfaceMap {
public:
    explicit SurfaceMap(const std::vector<WallRect>& walls)
        : cells_(static_cast<std::size_t>(kPlayfieldWidth) * kPlayfieldHeight, Surface::Snow) {
        // Ice first, so a hedge that joins the outer wall keeps its own look up to the joint.
        for (const bool outer : {true, false}) {
            for (const WallRect& w : walls) {
                const bool touchesEdge = w.Left <= 0 || w.Top <= 0 || w.Right >= kPlayfieldWidth ||
                                         w.Bottom >= kPlayfieldHeight;
                if (touchesEdge != outer) {
                    continue;
                }
                for (int y = std::max(w.Top, 0); y < std::min(w.Bottom, kPlayfieldHeight); ++y) {
                    for (int x = std::max(w.Left, 0); x < std::min(w.Right, kPlayfieldWidth); ++x) {
                        cells_[Index(x, y)] = outer ? Surface::Ice : Surface::Hedge;
                    }
                }
            }
        }
    }

    [[nodiscard]] Surface At(int x, int y) const { return cells_[Index(x, y)]; }

    // Beyond the picture counts as wall, so a wall running off the edge gets no outline there.
    [[nodiscard]] bool IsWall(int x, int y) const {
        if (x < 0 || y < 0 || x >= kPlayfieldWidth || y >= kPlayfieldHeight) {
            return true;
        }
        return At(x, y) != Surface::Snow;
    }

    [[nodiscard]] bool IsEdge(int x, int y) const {
        return !IsWall(x - 1, y) || !IsWall(x + 1, y) || !IsWall(x, y - 1) || !IsWall(x, y + 1);
    }

    // How far down from the top of its wall a pixel lies (0 on the top row), and how far up
    // from the bottom, measured along its column.
    [[nodiscard]] int DepthFromTop(int x, int y) const {
        int d = 0;
        while (y - d - 1 >= 0 && IsWall(x, y - d - 1)) {
            ++d;
        }
        return d;
    }
    [[nodiscard]] int DepthFromBottom(int x, int y) const {
        int d = 0;
        while (y + d + 1 < kPlayfieldHeight && IsWall(x, y + d + 1)) {
            ++d;
        }
        return d;
    }

private:
    static std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(y) * kPlayfieldWidth + static_cast<std::size_t>(x);
    }
    std::vector<Surface> cells_;
};

// --- Snow on the ground -------------------------------------------------------------------

constexpr Rgb kSnowLight{246, 249, 254};
constexpr Rgb kSnowShade{214, 225, 241};
constexpr Rgb kShadowTint{158, 176, 212};

Rgb GroundAt(const SurfaceMap& map, int x, int y) {
    // Broad drifts, then finer ripples, then per-pixel grain: enough to read as snow while
    // staying flat enough that actors and presents stand out.
    const double drift = SmoothNoise(x, y, 56, 11) - 0.5;
    const double ripple = SmoothNoise(x * 0.6 + y * 0.8, y * 0.9 - x * 0.3, 9, 12) - 0.5;
    Rgb c = Mix(kSnowLight, kSnowShade, std::clamp(0.3 + 0.7 * drift + 0.35 * ripple, 0.0, 1.0));

    const double grain = HashUnit(x, y, 13);
    if (grain > 0.9965) {
        return {255, 255, 255}; // a glint
    }
    if (grain < 0.004) {
        c = Mix(c, {176, 196, 228}, 0.5); // a blue fleck
    }
    c = Shade(c, 0.985 + 0.03 * HashUnit(x, y, 14));

    // Soft shadow thrown down and to the right by the walls, tinted blue as shadows on snow are.
    int covered = 0;
    int samples = 0;
    for (int j = 1; j <= 7; ++j) {
        for (int i = 0; i <= 3; ++i) {
            ++samples;
            const int sx = x - i;
            const int sy = y - j;
            if (sx >= 0 && sy >= 0 && map.At(sx, sy) != Surface::Snow) {
                ++covered;
            }
        }
    }
    const double shadow = static_cast<double>(covered) / samples;
    return Mix(c, kShadowTint, 0.34 * shadow);
}

// --- Snow caps on every wall ------------------------------------------------------------------

// Depth of the snow lying on top of a wall at column x, with a gently lumpy lower edge and the
// odd drip.
int CapDepth(int x) {
    int depth = 6 + static_cast<int>(std::lround(4 * SmoothNoise(x, 0, 7, 21)));
    if (HashUnit(x / 2, 0, 22) > 0.86) {
        depth += 2 + static_cast<int>(HashUnit(x / 2, 1, 22) * 3);
    }
    return depth;
}

constexpr Rgb kCapSnow{250, 252, 255};
constexpr Rgb kCapShade{212, 226, 244};
constexpr Rgb kCapUnderside{178, 198, 226};

Rgb CapAt(int x, int depth, int capDepth) {
    if (depth >= capDepth - 1) {
        return kCapUnderside;
    }
    if (depth >= capDepth - 3 || HashUnit(x, depth, 23) > 0.92) {
        return kCapShade;
    }
    return kCapSnow;
}

// --- Hedges -------------------------------------------------------------------------------------

constexpr std::array<Rgb, 5> kLeaves{{
    {24, 70, 42}, {36, 96, 54}, {50, 122, 64}, {74, 148, 78}, {112, 178, 96},
}};
constexpr Rgb kHedgeOutline{16, 40, 26};

// Leaf clumps: every 7 x 7 cell holds one round clump around a jittered centre. A pixel belongs
// to the nearest clump, is lit from the upper left across it, and darkens in the creases where
// two clumps meet.
Rgb LeavesAt(int x, int y) {
    constexpr int kCell = 7;
    const int cx = x / kCell;
    const int cy = y / kCell;
    double nearest = 1e9;
    double second = 1e9;
    double dxNearest = 0;
    double dyNearest = 0;
    double tint = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const double centreX = (cx + i + 0.2 + 0.6 * HashUnit(cx + i, cy + j, 31)) * kCell;
            const double centreY = (cy + j + 0.2 + 0.6 * HashUnit(cx + i, cy + j, 32)) * kCell;
            const double dx = x + 0.5 - centreX;
            const double dy = y + 0.5 - centreY;
            const double d = std::hypot(dx, dy);
            if (d < nearest) {
                second = nearest;
                nearest = d;
                dxNearest = dx;
                dyNearest = dy;
                tint = HashUnit(cx + i, cy + j, 30);
            } else if (d < second) {
                second = d;
            }
        }
    }
    const double lit = -(dxNearest + dyNearest) / (kCell * 1.1);    // -1 .. 1, upper left bright
    const double crease = std::clamp((second - nearest) / 2.5, 0.0, 1.0); // 0 right in a crease
    double v = 0.5 + 0.36 * lit + 0.22 * (tint - 0.5);
    v = v * (0.55 + 0.45 * crease) + 0.2 * (HashUnit(x, y, 33) - 0.5);
    const auto index = static_cast<std::size_t>(std::clamp(v * 5.0, 0.0, 4.0));
    return kLeaves[index];
}

// Now and then a small lump of snow rests in the leaves: at most one per 13 x 13 cell.
std::optional<Rgb> SnowLumpAt(int x, int y) {
    constexpr int kCell = 13;
    const int cx = x / kCell;
    const int cy = y / kCell;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (HashUnit(cx + i, cy + j, 37) > 0.28) {
                continue;
            }
            const double centreX = (cx + i + HashUnit(cx + i, cy + j, 38)) * kCell;
            const double centreY = (cy + j + HashUnit(cx + i, cy + j, 39)) * kCell;
            const double rx = 2.0 + 2.0 * HashUnit(cx + i, cy + j, 40);
            const double ry = 1.6 + 0.8 * HashUnit(cx + i, cy + j, 41);
            const double dx = (x + 0.5 - centreX) / rx;
            const double dy = (y + 0.5 - centreY) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                return dy > 0.35 ? kCapShade : kCapSnow;
            }
        }
    }
    return std::nullopt;
}

// Fairy lights strung along each hedge just under its snow.
constexpr std::array<Rgb, 4> kBulbs{{{232, 44, 56}, {255, 206, 64}, {72, 150, 255}, {236, 96, 214}}};
constexpr Rgb kWire{30, 44, 34};

// --- Ice blocks of the outer wall ----------------------------------------------------------------

constexpr int kBlockWidth = 40;
constexpr int kBlockHeight = 20;
constexpr Rgb kIceOutline{44, 78, 124};

struct IcePalette {
    Rgb Light;
    Rgb Deep;
    Rgb Seam;
    Rgb Glint;
    double GlintStrength; // across the block
    double RimStrength;   // along its top and left inner edge
};

constexpr IcePalette kDayIce{{196, 222, 242}, {168, 200, 232}, {236, 245, 252}, {240, 249, 255}, 0.7, 0.5};
// Deep, clear ice in the dark: the same blocks, seams and glints, all kept dark enough that
// near-white text on it stays at well over 3 : 1 contrast.
constexpr IcePalette kNightIce{{40, 66, 116}, {22, 40, 86}, {70, 98, 146}, {92, 128, 180}, 0.55, 0.4};

// The whole course of blocks whose rows the game-over line crosses is night ice, so the blocks
// stay whole rather than being cut by the edge of the text.
[[nodiscard]] bool IsNightCourse(int y) {
    const int rowTop = y / kBlockHeight * kBlockHeight;
    return rowTop < kMessageBottom && rowTop + kBlockHeight > kMessageTop;
}

Rgb IceAt(int x, int y) {
    const IcePalette& ice = IsNightCourse(y) ? kNightIce : kDayIce;
    const int row = y / kBlockHeight;
    const int shifted = x + (row % 2) * (kBlockWidth / 2);
    const int column = shifted / kBlockWidth;
    const int lx = shifted % kBlockWidth;
    const int ly = y % kBlockHeight;
    if (lx < 2 || ly < 2) {
        return ice.Seam;
    }
    // Each block has its own slight tint, brighter towards its upper left.
    const double tint = HashUnit(column, row, 41);
    const double fall = (lx + 2.0 * ly) / (kBlockWidth + 2.0 * kBlockHeight);
    Rgb c = Mix(ice.Light, ice.Deep, std::clamp(0.15 + 0.6 * fall + 0.3 * (tint - 0.5), 0.0, 1.0));
    // A diagonal glint across the block.
    const int band = lx - 2 * ly;
    if (band > 8 + static_cast<int>(tint * 10) && band < 11 + static_cast<int>(tint * 10)) {
        c = Mix(c, ice.Glint, ice.GlintStrength);
    }
    if (ly == 2 || lx == 2) {
        c = Mix(c, ice.Glint, ice.RimStrength);
    }
    return c;
}

// The string of lights hangs in a shallow sag between hooks every 24 pixels; a bulb hangs from
// it every 8 pixels. Returns nothing for pixels the lights do not cover.
std::optional<Rgb> LightsAt(int x, int fromTop, Rgb under) {
    constexpr int kHookSpacing = 24;
    constexpr int kBulbSpacing = 8;
    constexpr int kWireTop = 11;
    const double t = static_cast<double>((x + 5) % kHookSpacing) / kHookSpacing; // 0 .. 1
    const int wire = kWireTop + static_cast<int>(std::lround(3.0 * 4.0 * t * (1.0 - t)));
    const int slot = (x + 5) % kBulbSpacing;
    const auto colour = kBulbs[static_cast<std::size_t>((x + 5) / kBulbSpacing) % kBulbs.size()];
    const bool bulbColumn = slot == 3 || slot == 4;
    if (bulbColumn && fromTop >= wire + 1 && fromTop <= wire + 3) {
        return fromTop == wire + 1 ? Mix(colour, {255, 255, 255}, 0.5) : colour;
    }
    if (fromTop == wire) {
        return kWire;
    }
    const bool glowColumn = slot == 2 || slot == 5;
    if ((glowColumn && fromTop >= wire + 1 && fromTop <= wire + 3) ||
        (bulbColumn && fromTop == wire + 4)) {
        return Mix(under, colour, 0.5);
    }
    return std::nullopt;
}

// Snow on night ice lies in the same deep blue shade as the ground at its foot.
constexpr Rgb kNightShade{52, 70, 124};
constexpr double kNightShadeStrength = 0.74;

Rgb WallAt(const SurfaceMap& map, int x, int y) {
    const Surface surface = map.At(x, y);
    if (map.IsEdge(x, y)) {
        return surface == Surface::Ice ? kIceOutline : kHedgeOutline;
    }
    const int fromTop = map.DepthFromTop(x, y);
    const int fromBottom = map.DepthFromBottom(x, y);
    const int capDepth = CapDepth(x);
    if (surface == Surface::Hedge && fromTop + fromBottom + 1 >= 30) {
        if (const auto light = LightsAt(x, fromTop, LeavesAt(x, y))) {
            return *light;
        }
    }
    if (fromTop < capDepth) {
        const Rgb cap = CapAt(x, fromTop, capDepth);
        return surface == Surface::Ice && IsNightCourse(y) ? Mix(cap, kNightShade, kNightShadeStrength) : cap;
    }
    if (surface == Surface::Ice) {
        const Rgb ice = IceAt(x, y);
        return fromBottom < 3 ? Mix(ice, kIceOutline, 0.35) : ice;
    }

    Rgb c = LeavesAt(x, y);
    // A few lumps of snow caught in the leaves, lit on top, shaded underneath.
    if (const auto lump = SnowLumpAt(x, y)) {
        c = *lump;
    }
    if (fromBottom < 3) {
        c = Mix(c, kHedgeOutline, 0.45); // the hedge's foot in its own shade
    }
    return c;
}

// The snow darkens smoothly towards the foot of a night-ice wall: fully shaded over the rows the
// top of the game-over line reaches, fading out over a lumpy upper edge so it reads as the
// wall's shade rather than a painted stripe.
Rgb InNightShade(const SurfaceMap& map, int x, int y, Rgb ground) {
    constexpr int kFullyShaded = 6; // rows above the wall: y 414..419 over a wall at 420
    constexpr int kLongestReach = 17;
    int distance = 1;
    while (distance <= kLongestReach && y + distance < kPlayfieldHeight && !map.IsWall(x, y + distance)) {
        ++distance;
    }
    const int below = y + distance;
    if (distance > kLongestReach || below >= kPlayfieldHeight || map.At(x, below) != Surface::Ice ||
        !IsNightCourse(below)) {
        return ground;
    }
    const double reach = kLongestReach - 4.0 * SmoothNoise(x, 0, 11, 51);
    const double t = std::clamp((reach - distance) / (reach - kFullyShaded), 0.0, 1.0);
    return Mix(ground, kNightShade, kNightShadeStrength * t * t * (3 - 2 * t));
}

} // namespace

Image DrawMaze(const std::vector<WallRect>& walls) {
    const SurfaceMap map(walls);
    Image image(kPlayfieldWidth, kPlayfieldHeight, kSnowLight);
    for (int y = 0; y < kPlayfieldHeight; ++y) {
        for (int x = 0; x < kPlayfieldWidth; ++x) {
            image.Set(x, y, map.At(x, y) == Surface::Snow ? InNightShade(map, x, y, GroundAt(map, x, y))
                                                          : WallAt(map, x, y));
        }
    }
    return image;
}

} // namespace artgen
