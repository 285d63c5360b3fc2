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

void TSprite::Draw(const TBlendTable& BlendTable, TBitmap& Target) {
    // A sprite without a picture at its frame index still wraps, it just shows nothing.
    if (const TBitmap* frame = CurrentFrame()) {
        // Blended in place on the part of the square inside the frame; the rest is never drawn.
        TRect shown;
        if (IntersectRect(shown, Square(), Rect(0, 0, Target.Width(), Target.Height()))) {
            const TBitmapView ground = Target.View().Part(shown);
            const TConstBitmapView picture =
                frame->View().Part(Rect(shown.Left - X, shown.Top - Y, shown.Right - X, shown.Bottom - Y));
            KeyedBlend(BlendTable, ground, picture, ground, Level, KeyColour);
        }
    }
    if (X > 640) X -= 640;
    if (X < -40) X += 640;
}

} // namespace yr
