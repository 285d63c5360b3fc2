#pragma once
// The 40 x 40 actors: the player, the crosshair and the ghosts, their strips, their lists, and
// how they are erased, drawn and moved.
#include "fx/GraphicFX.h"
#include "platform/Bitmap.h"
#include "platform/Input.h"
#include "sprites/GameContext.h"
#include "platform/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace yr {

inline constexpr std::int32_t kPlayfieldWidth = 640;

enum TDirection : std::uint8_t { dirUp = 1, dirRight = 2, dirDown = 3, dirLeft = 4 };

// What the moving actors see of the level: the frame being composed, the clean picture it is
// restored from, and the walls.
struct TPlayfield {
    TBitmap& FrameBitmap;
    const TBitmap& Background;
    const std::vector<TRect>& Walls;
};

// What a ghost sees of the present: its place and its picture's size.
struct TPresentSpot {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class TSprite {
public:
    // A sprite without frames, every field zero: what a missing strip gives.
    TSprite() = default;
    // Builds the sprite from the strip file `game` finds, sharing the frames of every sprite
    // made from the same file; a missing strip gives a sprite without frames. The first strip
    // found makes the data folder the one relative names are looked up in.
    TSprite(TGameContext& game, const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t Level);

    [[nodiscard]] bool HasFrames() const { return Strip != nullptr; }
    // The eight frames as this sprite shows them now; only for a sprite that has frames.
    [[nodiscard]] const TFrameSet& Frames() const { return Frozen && CalmFlashing ? Strip->Calm() : Strip->In(Look); }

    std::shared_ptr<const TStripFrames> Strip; // null when the strip was missing
    TLook Look = TLook::AsLoaded;
    std::int32_t Kind = 0;
    std::uint8_t Direction = 0;
    std::uint8_t AnimFrame = 0;
    std::uint8_t AnimCounter = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t PrevX = 0;
    std::int32_t PrevY = 0;
    std::int32_t Speed = 0;
    std::int32_t Level = 0;
    std::int32_t FreezeTicks = 0;
    bool Frozen = false;
    // Drawn frozen under a steady tint rather than flashing; how it looks only, never how it moves.
    bool CalmFlashing = false;

    // The frame on show, or nullptr when the sprite has none at that index.
    [[nodiscard]] const TBitmap* CurrentFrame() const;
    [[nodiscard]] TRect Square() const { return Rect(X, Y, X + kSpriteSize, Y + kSpriteSize); }

    // Restores the ground under the sprite (and its wrapped square) from Source.
    void Erase(TBitmap& Target, const TBitmap& Source) const;
    // Draws the current frame at (X, Y) over the ground in Target through the cross-fade table,
    // then brings X back onto the playfield when the sprite has gone wholly past the left or
    // right edge.
    void Draw(const TBlendTable& BlendTable, TBitmap& Target);

    // Moves Speed pixels in Direction.
    void Step();

    // One tick of the player: read the keys, erase, let the ghosts move, then walk and draw.
    void MovePlayer(TGameContext& game, TDXInput& input, class TSprites& ghosts, const TPlayfield& field,
                    const TPresentSpot& present);
    // One tick of a ghost's decisions, ending in MoveGhost.
    void Think(TGameContext& game, const TPlayfield& field, const TSprite& player, const TPresentSpot& present);
    void MoveGhost(TGameContext& game, const TPlayfield& field);
};

class TSprites {
public:
    void Add(TGameContext& game, const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t Level);
    [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    [[nodiscard]] TSprite& operator[](std::int32_t i) { return *items_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const TSprite& operator[](std::int32_t i) const { return *items_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] TSprite& Last() { return *items_.back(); }

    // Erases every ghost, then lets each one think, move and be drawn, in list order.
    void UpdateGhosts(TGameContext& game, const TPlayfield& field, const TSprite& player, const TPresentSpot& present);

private:
    std::vector<std::unique_ptr<TSprite>> items_; // owned one by one so references stay valid
};

// The free-place rule: draws X from 40..599 then Y from 40..399 from `random` until the 30 x 40
// body (X+5, Y, X+35, Y+40) is clear of the 120 x 120 square around the player and the 40 x 40
// square is clear of every wall. X and Y are written on every try. Gives up after `maxTries`
// and returns false, so a level without any free place cannot hang the game.
inline constexpr std::int32_t kFreePlaceTries = 10000;
[[nodiscard]] bool FindFreePlace(TRandomGenerator& random, std::int32_t& X, std::int32_t& Y, const TSprite& player,
                                 const std::vector<TRect>& walls, std::int32_t maxTries = kFreePlaceTries);
[[nodiscard]] TRect PlayerKeepOut(const TSprite& player);
[[nodiscard]] TRect BodyAt(std::int32_t X, std::int32_t Y);

} // namespace yr
