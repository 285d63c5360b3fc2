#include "sprites/StripCache.h"

#include "fx/GraphicFX.h"
#include "platform/BmpReader.h"

namespace yr {

TStripFrames::TStripFrames(const TBitmap& strip) {
    const TColor24 key{KeyColour.R, KeyColour.G, KeyColour.B};
    TFrameSet& loaded = looks_[static_cast<std::size_t>(TLook::AsLoaded)];
    for (std::int32_t i = 0; i < kFrameCount; ++i) {
        TBitmap& frame = loaded[static_cast<std::size_t>(i)];
        frame.SetSize(kSpriteSize, kSpriteSize);
        frame.Fill(key);
        TCanvas(frame).CopyRect(Rect(0, 0, kSpriteSize, kSpriteSize), strip,
                                Rect(kSpriteSize * i, 0, kSpriteSize * i + kSpriteSize, kSpriteSize));
    }
    // The flashed looks are made the way a flash makes them, so they match it pixel for pixel.
    TFrameSet& odd = looks_[static_cast<std::size_t>(TLook::FlashedOdd)];
    TFrameSet& even = looks_[static_cast<std::size_t>(TLook::FlashedEven)];
    odd = loaded;
    for (TBitmap& frame : odd) KeyedInvert(frame, KeyColour);
    even = odd;
    for (TBitmap& frame : even) KeyedInvert(frame, KeyColour);
}

const TFrameSet& TStripFrames::Calm() const {
    if (calm_) return *calm_;
    const TColor24 key{KeyColour.R, KeyColour.G, KeyColour.B};
    calm_ = looks_[static_cast<std::size_t>(TLook::AsLoaded)];
    for (TBitmap& frame : *calm_) {
        for (std::int32_t y = 0; y < frame.Height(); ++y) {
            for (std::int32_t x = 0; x < frame.Width(); ++x) {
                const TColor24 c = frame.Pixel(x, y);
                if (c == key) continue;
                // Halfway to a tint whose red is far from the key's, so no pixel turns see-through.
                frame.SetPixel(x, y, TColor24{static_cast<std::uint8_t>((c.R + kCalmTint.R) / 2),
                                              static_cast<std::uint8_t>((c.G + kCalmTint.G) / 2),
                                              static_cast<std::uint8_t>((c.B + kCalmTint.B) / 2)});
            }
        }
    }
    return *calm_;
}

std::shared_ptr<const TStripFrames> TStripCache::Frames(const std::string& path, const std::string& name) {
    const auto stamp = StampOf(path);
    if (const auto found = entries_.find(path);
        found != entries_.end() && stamp && found->second.Settled && found->second.Stamp == *stamp)
        return found->second.Frames;

    // The clock is read before the stamp, so a change made while reading leaves the entry
    // unsettled. An unsettled entry is checked against the file's bytes instead: a level written
    // just before the game starts still gets one copy a strip.
    TEntry previous;
    if (const auto found = entries_.find(path); found != entries_.end()) {
        previous = std::move(found->second);
        entries_.erase(found);
    }
    const std::int64_t readStart = StampClockNs();
    const auto before = StampOf(path);
    std::vector<std::uint8_t> bytes = ReadBmpBytes(path, name);
    std::shared_ptr<const TStripFrames> frames;
    if (previous.Frames && !previous.Settled && previous.Bytes == bytes)
        frames = std::move(previous.Frames);
    else
        frames = std::make_shared<const TStripFrames>(DecodeBmp(bytes, name));
    if (!before) return frames;
    const bool settled = Settled(*before, readStart);
    if (settled) bytes = {};
    entries_.emplace(path, TEntry{*before, settled, frames, std::move(bytes)});
    return frames;
}

} // namespace yr
