#pragma once
// Fixed pseudo-random texture: the same coordinates always give the same value, so every
// run of the generator paints identical pixels.
#include <cmath>
#include <cstdint>

namespace artgen {

[[nodiscard]] constexpr std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A value in [0, 1) for one lattice point.
[[nodiscard]] constexpr double HashUnit(int x, int y, std::uint32_t seed) {
    return static_cast<double>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) >> 8) /
           16777216.0;
}

// Smoothly varying noise in [0, 1): lattice values every `cell` pixels, blended between.
[[nodiscard]] inline double SmoothNoise(double x, double y, double cell, std::uint32_t seed) {
    const double gx = x / cell;
    const double gy = y / cell;
    const int ix = static_cast<int>(std::floor(gx));
    const int iy = static_cast<int>(std::floor(gy));
    auto ease = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = ease(gx - ix);
    const double fy = ease(gy - iy);
    const double top = HashUnit(ix, iy, seed) * (1 - fx) + HashUnit(ix + 1, iy, seed) * fx;
    const double bottom = HashUnit(ix, iy + 1, seed) * (1 - fx) + HashUnit(ix + 1, iy + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

} // namespace artgen
