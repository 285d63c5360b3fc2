#include "fx/GraphicFX.h"
#include "sprites/TSpriteUnit.h"

namespace yr {

void TSprite::Erase(TBitmap& Target, const TBitmap& Source) const {
    const TCanvas canvas(Target);
    canvas.CopyRect(Square(), Source, Square());
    if (X > 600) {
        const TRect wrapped = Rect(X - 640, Y, X - 600, Y + kSpriteSize);
        canvas.CopyRect(wrapped, Source, wrapped);
    } else if (X < 0) {
        const TRect wrapped = Rect(X + 640, Y, X + 680, Y + kSpriteSize);
        canvas.CopyRect(wrapped, Source, wrapped);
    }
}

void TSprite::Draw(TBitmap& Target) {
    // A sprite without a picture at its frame index still wraps, it just shows nothing.
    if (const TBitmap* frame = CurrentFrame()) {
        TBitmap& scratch = ScratchBitmap();
        TCanvas(scratch).CopyRect(Rect(0, 0, kSpriteSize, kSpriteSize), Target, Square());
        KeyedBlend(scratch, *frame, scratch, Level, KeyColour);
        TCanvas(Target).Draw(X, Y, scratch);
    }
    if (X > 640) X -= 640;
    if (X < -40) X += 640;
}

} // namespace yr
