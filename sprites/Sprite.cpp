/*
 * Builds sprites from shared strips, picks the frame to show and takes single steps. Direction
 * links the last two: it selects both a pair of frames and the axis of movement.
 */
#include "platform/FileKind.h"
#include "sprites/TSpriteUnit.h"

namespace yr {

TSprite::TSprite(TGameContext& game, const std::string& FileName, std::int32_t x, std::int32_t y,
                 std::int32_t level) {
    const std::string path = game.Files.Resolve(FileName);
    // Returning here leaves every field at its default, without drawing a random number or
    // switching to the data folder.
    if (!WhyNotARegularFile(path).empty()) return;
    Strip = game.Strips.Frames(path, FileName);
    // From the first strip found on, every relative name is looked up in the data folder.
    game.Files.EnterDataDir();
    // The first character of the name as given, not of the resolved path, decides the kind.
    switch (FileName.empty() ? '\0' : FileName.front()) {
    case '1': Kind = 1; break;
    case '2': Kind = 2; break;
    case '3': Kind = 3; break;
    default: Kind = 0; break;
    }
    Speed = 2;
    Direction = static_cast<std::uint8_t>(game.Random(4) + 1);
    AnimFrame = 0;
    AnimCounter = 0;
    X = x;
    Y = y;
    Level = level;
    CalmFlashing = game.CalmFlashing;
}

const TBitmap* TSprite::CurrentFrame() const {
    if (!HasFrames()) return nullptr;
    // Each direction owns two neighbouring frames: dirDown (3) with AnimFrame 1 gives 2 * 2 + 1 =
    // 5. Direction 0 gives a negative index and so no frame.
    const int index = (static_cast<int>(Direction) - 1) * 2 + static_cast<int>(AnimFrame);
    if (index < 0 || index >= kFrameCount) return nullptr;
    return &Frames()[static_cast<std::size_t>(index)];
}

void TSprite::Step() {
    switch (Direction) {
    case dirUp: Y -= Speed; break;
    case dirRight: X += Speed; break;
    case dirDown: Y += Speed; break;
    case dirLeft: X -= Speed; break;
    default: break; // a sprite without a direction stays put
    }
}

void TSprites::Add(TGameContext& game, const std::string& FileName, std::int32_t X, std::int32_t Y,
                   std::int32_t Level) {
    items_.push_back(std::make_unique<TSprite>(game, FileName, X, Y, Level));
}

} // namespace yr
