#pragma once
// The actors' sprite strips and the item pictures.
#include "tools/artgen/Image.h"

namespace artgen {

// The runner in the red coat.
[[nodiscard]] Image DrawPlayerStrip();

// Ghost kinds as the game tells them apart by the first character of the strip's name.
enum class GhostKind { Wanderer = 1, Greedy = 2, Skull = 3 };
[[nodiscard]] Image DrawGhostStrip(GhostKind kind);

// Frame 0 idle, frame 1 idle over a ghost, frames 2 to 7 the firing run.
[[nodiscard]] Image DrawCrossHairsStrip();

// The present kinds, 40 x 40 each.
[[nodiscard]] Image DrawCoin();
[[nodiscard]] Image DrawChest();
[[nodiscard]] Image DrawAmmo();
[[nodiscard]] Image DrawSkull();
[[nodiscard]] Image DrawSpeedDown();
[[nodiscard]] Image DrawSpeedUp();
[[nodiscard]] Image DrawStop();
[[nodiscard]] Image DrawTnt();

} // namespace artgen
