#pragma once
// A window onto 24-bit pixels that someone else owns: rows of blue, green, red bytes, `Stride`
// bytes apart. A pixel effect can work through one straight on a square of a bigger picture,
// with no copy in and out.
#include "platform/Rect.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace yr {

template <class Byte>
struct TBasicBitmapView {
    Byte* Pixels = nullptr;   // the first byte of the top row
    std::int32_t Width = 0;   // pixels a row
    std::int32_t Height = 0;  // rows
    std::size_t Stride = 0;   // bytes from the start of one row to the start of the next

    constexpr TBasicBitmapView() = default;
    constexpr TBasicBitmapView(Byte* pixels, std::int32_t width, std::int32_t height, std::size_t stride)
        : Pixels(pixels), Width(width), Height(height), Stride(stride) {}
    // A view that may write is also a view to read through.
    template <class Other>
        requires std::is_same_v<Byte, const Other>
    constexpr TBasicBitmapView(const TBasicBitmapView<Other>& other)
        : Pixels(other.Pixels), Width(other.Width), Height(other.Height), Stride(other.Stride) {}

    [[nodiscard]] constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
    [[nodiscard]] constexpr Byte* ScanLine(std::int32_t row) const {
        return Pixels + static_cast<std::size_t>(row) * Stride;
    }

    // The pixels of `area` (in this view's coordinates) that lie inside this view; an area that
    // misses it gives an empty view. Never reaches outside this view.
    [[nodiscard]] constexpr TBasicBitmapView Part(const TRect& area) const {
        TRect inside;
        if (Empty() || !IntersectRect(inside, area, Rect(0, 0, Width, Height))) return {};
        return TBasicBitmapView(ScanLine(inside.Top) + static_cast<std::size_t>(inside.Left) * 3, inside.Width(),
                                inside.Height(), Stride);
    }
};

using TBitmapView = TBasicBitmapView<std::uint8_t>;
using TConstBitmapView = TBasicBitmapView<const std::uint8_t>;

} // namespace yr
