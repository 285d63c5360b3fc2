// The runner: red coat with white fur, a floppy red hat with a pompom, a green scarf and brown
// boots. Front, back and side views are drawn by hand below; the left-facing frames are the
// right-facing ones mirrored, and the front and back legs step by mirroring one stride.
#include "tools/artgen/Draw.h"
#include "tools/artgen/PixelMap.h"
#include "tools/artgen/Sprites.h"
#include "tools/artgen/Strip.h"

#include <array>
#include <string_view>
#include <vector>

namespace artgen {

namespace {

const Palette kRunnerColours{
    {'R', {206, 36, 48}},   // coat
    {'r', {146, 22, 40}},   // coat in shadow
    {'h', {238, 98, 96}},   // coat in light
    {'W', {250, 250, 252}}, // fur trim, pompom
    {'w', {200, 210, 230}}, // fur in shadow
    {'S', {252, 210, 176}}, // skin
    {'s', {222, 160, 130}}, // skin in shadow
    {'c', {242, 140, 140}}, // cheek
    {'E', {34, 24, 36}},    // eye
    {'H', {116, 64, 36}},   // hair
    {'j', {156, 96, 56}},   // hair in light
    {'G', {38, 154, 84}},   // scarf and mittens
    {'g', {22, 100, 58}},   // scarf in shadow
    {'P', {64, 64, 106}},   // trousers
    {'p', {40, 40, 74}},    // trousers in shadow
    {'B', {84, 48, 32}},    // boots
    {'b', {134, 86, 56}},   // boot shine
    {'K', {44, 30, 38}},    // belt
    {'Y', {250, 206, 66}},  // buckle
};

constexpr Rgb kRunnerOutline{42, 22, 34};
// Every map below is 24 pixels wide and is placed at this corner of the frame.
constexpr int kLeft = 8;
constexpr int kTop = 1;

// Head and body seen from the front (facing down); rows 0 to 27.
constexpr std::array<std::string_view, 28> kFrontBody{{
    ".................WWW....",
    "..........RRRR..WWWWW...",
    "........RRRRRRRRWWWWW...",
    ".......RRRRRRRRRRWWW....",
    "......RhRRRRRRRRRr......",
    "......RhhRRRRRRRRr......",
    ".....WWWWWWWWWWWWWW.....",
    ".....wWWWWWWWWWWWWw.....",
    "......HSSSSSSSSSSH......",
    "......SSSSSSSSSSSS......",
    "......SSEESSSSEESS......",
    "......SSEESSSSEESS......",
    "......ScSSSSSSSScS......",
    "......sSSSSssSSSSs......",
    ".......sSSSSSSSSs.......",
    ".....GGGGGGGGGGGGGG.....",
    "....gGGGGGGGGGGGGGGg....",
    "...RRRRRRRRWWRGGRRRRR...",
    "..hRRRRRRRRWWRGGRRRRRr..",
    "..hRrRRRRRRWWRGgRRRrRr..",
    "..hRrRRRRRRWWRGgRRRrRr..",
    "..hRrRRRRRRWWRRgRRRrRr..",
    "..hRrKKKKKYYYYKKKKKrRr..",
    "..hRrRRRRRRWWRRRRRRrRr..",
    "..GGGRRRRRRWWRRRRRRGGG..",
    "..gGgRRRRRRWWRRRRRRgGg..",
    "...WWWWWWWWWWWWWWWWWW...",
    "...wwWWWWWWWWWWWWWWww...",
}};

// Head and body from behind (facing up): the hat's tip, hair, and the scarf's ends.
constexpr std::array<std::string_view, 28> kBackBody{{
    "....WWW.................",
    "...WWWWW..RRRR..........",
    "...WWWWWRRRRRRRR........",
    "....WWWRRRRRRRRRR.......",
    "......rRRRRRRRRhR.......",
    "......rRRRRRRRRhR.......",
    ".....WWWWWWWWWWWWWW.....",
    ".....wWWWWWWWWWWWWw.....",
    "......HHjjHHHHjjHH......",
    "......HjHHHjjHHHjH......",
    "......sHHjHHHHjHHs......",
    "......sHHHHjjHHHHs......",
    "......HHjHHHHHHjHH......",
    "......HHHHHjjHHHHH......",
    ".......HHsSSSSsHH.......",
    ".....GGGGGGGGGGGGGG.....",
    "....gGGGGGGGGGGGGGGg....",
    "...RRRRRGGgGRRRRRRRR....",
    "..hRRRRRGGgGRRRRRRRRr...",
    "..hRrRRRGGgGRRRRRRrRr...",
    "..hRrRRRGgGRRRRRRRrRr...",
    "..hRrRRRgGgRRRRRRRrRr...",
    "..hRrKKKKKKKKKKKKKrRr...",
    "..hRrRRRRRRRRRRRRRrRr...",
    "..GGGRRRRRRRRRRRRRGGG...",
    "..gGgRRRRRRRRRRRRRgGg...",
    "...WWWWWWWWWWWWWWWWW....",
    "...wwWWWWWWWWWWWWWww....",
}};

// One stride seen from the front or back, rows 28 to 37: the left boot planted, the right one
// lifted. The other step is this one mirrored.
constexpr std::array<std::string_view, 10> kStrideFront{{
    "......PPPPP..PPPPP......",
    "......PPPPp..PPPPp......",
    "......PPPPp..PPPPp......",
    "......PPPPp..BBBBB......",
    "......PPPPp..BbBBB......",
    "......BBBBB..BBBBB......",
    ".....BbBBBB..BBBB.......",
    ".....BbBBBBB............",
    ".....BBBBBBB............",
    "......BBBBB.............",
}};

// The runner seen from the side, facing right, in its two strides: near leg forward with the
// near arm back, then near leg back with the arm forward. Hat tip and scarf stream behind.
constexpr std::array<std::string_view, 38> kSideStrideA{{
    "........................",
    "..........RRRRR.........",
    ".......RRRRRRRRRR.......",
    ".WW..RRRRRRRRRRRRR......",
    "WWWWRRRRRRRRRRRRRR......",
    "WWWWRRRRRRRRRRRRhR......",
    ".WW..WWWWWWWWWWWWWW.....",
    ".....wwWWWWWWWWWWWW.....",
    "......HHHSSSSSSSSS......",
    "......HHHSSSSSSSSS......",
    "......HHSSSSSSSSESS.....",
    "......HHSsSSSSSSESSS....",
    "......HHSSSSSScSSSSs....",
    ".......HSSSSSSSSSSs.....",
    "........sSSSSSSSSs......",
    ".......GGGGGGGGGGG......",
    "...GGgGGGGGGGGGGGG......",
    ".GGg..gGRRRRRRRRRR......",
    ".g....RRRRRRRRRRRW......",
    "......rRRRrRRRRRRW......",
    "......rRRrRRRRRRRW......",
    "......rRrRRRRRRRRW......",
    "......rKrKKKKKKKYY......",
    ".....rRrRRRRRRRRRW......",
    "....GGGRRRRRRRRRRW......",
    "....gGg.WWWWWWWWWWW.....",
    "........wWWWWWWWWWW.....",
    "........pPPPPPPPPP......",
    ".......ppppPPPPPPPP.....",
    "......ppppp..PPPPPP.....",
    ".....ppppp....PPPPP.....",
    "....pppp.......PPPPP....",
    "...BBBB........PPPPP....",
    "..BBBB.........BBBBBB...",
    ".BbBBB.........BbBBBBB..",
    ".BBBB..........BBBBBBB..",
    "........................",
    "........................",
}};

constexpr std::array<std::string_view, 38> kSideStrideB{{
    "........................",
    "........................",
    "..........RRRRR.........",
    ".......RRRRRRRRRR.......",
    "..WW.RRRRRRRRRRRRR......",
    ".WWWWRRRRRRRRRRRRR......",
    ".WWWWRRRRRRRRRRRhR......",
    "..WW.WWWWWWWWWWWWWW.....",
    ".....wwWWWWWWWWWWWW.....",
    "......HHHSSSSSSSSS......",
    "......HHHSSSSSSSSS......",
    "......HHSSSSSSSSESS.....",
    "......HHSsSSSSSSESSS....",
    "......HHSSSSSScSSSSs....",
    ".......HSSSSSSSSSSs.....",
    "........sSSSSSSSSs......",
    ".......GGGGGGGGGGG......",
    "..GGGgGGGGGGGGGGGG......",
    "GGg...gRRRRRRRRRRR......",
    "......RRRRRRRRhRRW......",
    "......rRRRRRRRRhRW......",
    "......rRRRRRRRRRhR......",
    "......rKKKKKKKKKKRh.....",
    "......rRRRRRRRRRRRRh....",
    "......rRRRRRRRRRRWGGG...",
    "........WWWWWWWWWWgGg...",
    "........wWWWWWWWWWW.....",
    "........pPPPPPPPPP......",
    ".........pPPPPPPPP......",
    ".........ppPPPPPP.......",
    "........pppPPPPPP.......",
    ".......pppp.PPPPP.......",
    "......BBBB..PPPPP.......",
    "......BBB...BBBBBB......",
    "............BbBBBBB.....",
    "............BBBBBBB.....",
    "........................",
    "........................",
}};

Image FrontOrBack(const std::array<std::string_view, 28>& body, bool otherStep) {
    Image frame = BlankFrame();
    StampPixelMap(frame, body, kRunnerColours, kLeft, kTop);
    StampPixelMap(frame, kStrideFront, kRunnerColours, kLeft, kTop + 28, otherStep);
    OutlineSprite(frame, kRunnerOutline);
    return frame;
}

Image Side(const std::array<std::string_view, 38>& stride) {
    Image frame = BlankFrame();
    StampPixelMap(frame, stride, kRunnerColours, kLeft, kTop);
    OutlineSprite(frame, kRunnerOutline);
    return frame;
}

} // namespace

Image DrawPlayerStrip() {
    const Image rightA = Side(kSideStrideA);
    const Image rightB = Side(kSideStrideB);
    const std::vector<Image> frames{
        FrontOrBack(kBackBody, false),  FrontOrBack(kBackBody, true), // up
        rightA,                         rightB,                       // right
        FrontOrBack(kFrontBody, false), FrontOrBack(kFrontBody, true), // down
        MirrorX(rightA),                MirrorX(rightB),              // left
    };
    return JoinStrip(frames);
}

} // namespace artgen
