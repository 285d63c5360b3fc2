// The ghosts: a sheet-like body with a rounded head and a hem that ripples from one step to
// the next, leaning into its direction, eyes looking where it goes. The three kinds differ in
// colour and face: a pale frosty wanderer, a green greedy one lugging a sack, and the skull's
// dark ghost wearing a skull.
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

struct GhostColours {
    Rgb Highlight;
    Rgb Body;
    Rgb Shade;
    Rgb Deep;
    Rgb Outline;
};

constexpr GhostColours kWandererColours{
    {248, 252, 255}, {208, 230, 250}, {160, 196, 236}, {118, 156, 214}, {40, 58, 104}};
constexpr GhostColours kGreedyColours{
    {190, 246, 150}, {118, 206, 92}, {70, 156, 70}, {42, 110, 60}, {20, 50, 34}};
constexpr GhostColours kSkullColours{
    {126, 112, 150}, {86, 72, 112}, {58, 46, 82}, {38, 30, 58}, {14, 10, 24}};

constexpr double kCentreX = 20.0;
constexpr double kHeadCentreY = 16.0;
constexpr double kHalfWidth = 13.5;

// How far the ghost leans towards where it is going: its head leads, its hem trails.
double LeanAt(Facing facing, double y) {
    const double lean = facing == Facing::Right ? 2.5 : facing == Facing::Left ? -2.5 : 0.0;
    return lean * (kHeadCentreY - y) / 16.0;
}

// The lowest point of the hem at column x. The ripple's phase flips between the two steps.
double HemAt(double x, int step) {
    const double phase = step == 0 ? 0.0 : std::numbers::pi;
    return 34.5 + 2.3 * std::cos((x - 6.0) * 2.0 * std::numbers::pi / 9.5 + phase);
}

bool InsideBody(double px, double py, Facing facing, int step) {
    const double x = px - LeanAt(facing, py);
    const double dx = x - kCentreX;
    if (py < kHeadCentreY) {
        const double dy = (py - kHeadCentreY) / 13.0;
        return (dx / kHalfWidth) * (dx / kHalfWidth) + dy * dy <= 1.0;
    }
    const double flare = kHalfWidth + (py - kHeadCentreY) * 0.14;
    return std::abs(dx) <= flare && py <= HemAt(px, step);
}

Rgb BodyShadeAt(const GhostColours& colours, double px, double py, Facing facing) {
    // Lit from the upper left: bands by distance from a light spot on the head.
    const double x = px - LeanAt(facing, py);
    const double d = std::hypot(x - (kCentreX - 5.0), (py - 10.0) * 0.9);
    if (d < 6.0) {
        return colours.Highlight;
    }
    if (d < 15.5) {
        return colours.Body;
    }
    if (d < 21.0) {
        return colours.Shade;
    }
    return colours.Deep;
}

void DrawBody(Image& frame, const GhostColours& colours, Facing facing, int step) {
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            if (!InsideBody(px, py, facing, step)) {
                continue;
            }
            Rgb c = BodyShadeAt(colours, px, py, facing);
            // The inside of each ripple folds into shadow.
            if (py > HemAt(px, step) - 2.0) {
                c = colours.Deep;
            }
            frame.Set(x, y, c);
        }
    }
    // Two little arms held out in front, or at the sides seen from behind.
    const int armY = 22 + step;
    if (facing == Facing::Up || facing == Facing::Down) {
        FillEllipse(frame, 5.5, armY, 3.2, 2.2, colours.Shade);
        FillEllipse(frame, 34.5, armY, 3.2, 2.2, colours.Shade);
    } else {
        const double dir = facing == Facing::Right ? 1.0 : -1.0;
        FillEllipse(frame, kCentreX + dir * 14.5, armY - 1, 3.4, 2.2, colours.Body);
    }
}

// --- Faces ----------------------------------------------------------------------------------

const Palette kFaceColours{
    {'E', {24, 22, 44}},    // eye
    {'e', {255, 255, 255}}, // eye shine
    {'M', {64, 34, 58}},    // mouth
    {'T', {250, 250, 240}}, // tooth
    {'L', {28, 70, 36}},    // greedy brow
    {'X', {244, 238, 220}}, // bone
    {'x', {196, 186, 164}}, // bone in shadow
    {'O', {20, 10, 20}},    // eye socket
    {'F', {255, 90, 60}},   // ember glow in the sockets
    {'f', {255, 196, 90}},  // ember core
};

// Faces are drawn with their top-left corner at a fixed spot; side faces sit nearer the front.
constexpr int kFrontFaceX = 11;
constexpr int kSideFaceX = 15;
constexpr int kFaceY = 12;

constexpr std::array<std::string_view, 12> kWandererFront{{
    "..................",
    "..EEE.......EEE...",
    ".EEEEE.....EEEEE..",
    ".EeEEE.....EeEEE..",
    ".EEEEE.....EEEEE..",
    ".EEEEE.....EEEEE..",
    "..EEE.......EEE...",
    "..................",
    ".......MMM........",
    "......MMMMM.......",
    "......MMMMM.......",
    ".......MMM........",
}};

constexpr std::array<std::string_view, 12> kWandererSide{{
    "..................",
    "......EEE....EE...",
    ".....EEEEE..EEEE..",
    ".....EEeEE..EEeE..",
    ".....EEEEE..EEEE..",
    ".....EEEEE..EEEE..",
    "......EEE....EE...",
    "..................",
    "...........MMM....",
    "..........MMMM....",
    "..........MMMM....",
    "...........MM.....",
}};

constexpr std::array<std::string_view, 12> kGreedyFront{{
    ".LLL.........LLL..",
    "..LLLL.....LLLL...",
    ".EEEEE.....EEEEE..",
    ".EEeEE.....EEeEE..",
    "..EEE.......EEE...",
    "..................",
    "..................",
    "...M..........M...",
    "...MMMMMMMMMMMM...",
    "....MTMMMMMMTM....",
    ".....MMMMMMMM.....",
    "..................",
}};

constexpr std::array<std::string_view, 12> kGreedySide{{
    ".....LLL....LLL...",
    "......LLLL..LLL...",
    ".....EEEEE..EEEE..",
    ".....EEEeE..EEeE..",
    "......EEE....EE...",
    "..................",
    "..................",
    ".........M.....M..",
    ".........MMMMMMM..",
    "..........MTMMTM..",
    "...........MMMM...",
    "..................",
}};

constexpr std::array<std::string_view, 14> kSkullFront{{
    "....xXXXXXXXXx....",
    "..xXXXXXXXXXXXXx..",
    ".xXXXXXXXXXXXXXXx.",
    ".XXOOOOXXXXOOOOXX.",
    ".XOOOFOOXXOOFOOOX.",
    ".XOOFfOOXXOOfFOOX.",
    ".XXOOOOXXXXOOOOXX.",
    ".xXXXXXXOOXXXXXXx.",
    "..xXXXXOOOOXXXXx..",
    "...xXXXXXXXXXXx...",
    "....XOXOXOXOXOX...",
    "....XXXXXXXXXXX...",
    ".....xXxXxXxXx....",
    "..................",
}};

constexpr std::array<std::string_view, 14> kSkullSide{{
    "......xXXXXXXXx...",
    "....xXXXXXXXXXXXx.",
    "...xXXXXXXXXXXXXX.",
    "...XXXXXOOOOXXOOO.",
    "...XXXXOOOFOOXOFO.",
    "...xXXXOOFfOOXOfO.",
    "...XXXXXOOOOXXOOO.",
    "...xXXXXXXXXXXOXX.",
    "....xXXXXXXXXOOXX.",
    ".....xXXXXXXXXXX..",
    "......XOXOXOXOX...",
    "......XXXXXXXXX...",
    ".......xXxXxXx....",
    "..................",
}};

struct Face {
    PixelRows Front;
    PixelRows Side;
};

void DrawFace(Image& frame, const Face& face, Facing facing) {
    switch (facing) {
    case Facing::Down:
        StampPixelMap(frame, face.Front, kFaceColours, kFrontFaceX, kFaceY);
        break;
    case Facing::Right:
        StampPixelMap(frame, face.Side, kFaceColours, kSideFaceX - 2, kFaceY - 1);
        break;
    case Facing::Left:
        StampPixelMap(frame, face.Side, kFaceColours,
                      kFrameSize - (kSideFaceX - 2) - static_cast<int>(face.Side.front().size()),
                      kFaceY - 1, true);
        break;
    case Facing::Up:
        break; // seen from behind
    }
}

// --- The greedy ghost's sack ------------------------------------------------------------------

const Palette kSackColours{
    {'S', {176, 128, 74}}, // sackcloth
    {'s', {128, 86, 48}},  // sackcloth in shadow
    {'h', {214, 170, 110}}, // sackcloth in light
    {'R', {214, 40, 60}},  // red drawstring
    {'Y', {255, 214, 80}}, // a gold star sewn on
};

constexpr std::array<std::string_view, 16> kSack{{
    "....RR.RR.....",
    ".....RRR......",
    "....sSSSs.....",
    "...sSSSSSs....",
    "..sShhSSSSs...",
    ".sShhSSSSSSs..",
    ".sShSSSYSSSs..",
    "sShSSSYYYSSSs.",
    "sSSSSSSYSSSSs.",
    "sSSSSSYSYSSSs.",
    "sSSSSSSSSSSSs.",
    "sSSSSSSSSSSss.",
    ".sSSSSSSSSss..",
    "..ssSSSSsss...",
    "....sssss.....",
    "..............",
}};

// The sack is slung over the shoulder: behind the ghost when it faces us, on its back when it
// walks away, and trailing behind when it goes sideways.
void DrawSackBehind(Image& frame, Facing facing) {
    switch (facing) {
    case Facing::Down:
        StampPixelMap(frame, kSack, kSackColours, 23, 1);
        break;
    case Facing::Right:
        StampPixelMap(frame, kSack, kSackColours, 0, 8);
        break;
    case Facing::Left:
        StampPixelMap(frame, kSack, kSackColours, kFrameSize - 14, 8, true);
        break;
    case Facing::Up:
        break;
    }
}

void DrawSackInFront(Image& frame, Facing facing) {
    if (facing == Facing::Up) {
        StampPixelMap(frame, kSack, kSackColours, 13, 10);
    }
}

Image DrawGhostFrame(GhostKind kind, Facing facing, int step) {
    Image frame = BlankFrame();
    const GhostColours& colours = kind == GhostKind::Wanderer ? kWandererColours
                                  : kind == GhostKind::Greedy ? kGreedyColours
                                                              : kSkullColours;
    if (kind == GhostKind::Greedy) {
        DrawSackBehind(frame, facing);
    }
    DrawBody(frame, colours, facing, step);
    switch (kind) {
    case GhostKind::Wanderer:
        DrawFace(frame, {kWandererFront, kWandererSide}, facing);
        break;
    case GhostKind::Greedy:
        DrawFace(frame, {kGreedyFront, kGreedySide}, facing);
        DrawSackInFront(frame, facing);
        break;
    case GhostKind::Skull:
        DrawFace(frame, {kSkullFront, kSkullSide}, facing);
        break;
    }
    OutlineSprite(frame, colours.Outline);
    return frame;
}

} // namespace

Image DrawGhostStrip(GhostKind kind) {
    std::vector<Image> frames;
    for (const Facing facing : kAllFacings) {
        for (int step = 0; step < 2; ++step) {
            frames.push_back(DrawGhostFrame(kind, facing, step));
        }
    }
    return JoinStrip(frames);
}

} // namespace artgen
