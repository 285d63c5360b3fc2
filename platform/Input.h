#pragma once
// The input component's 36 input states and its key-assignment table, with the virtual-key codes
// the table uses, and the keyboard those keys are read from.
#include <array>
#include <bitset>
#include <cstdint>

namespace yr {

namespace vk {
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t A = 0x41;
inline constexpr std::uint16_t D = 0x44;
inline constexpr std::uint16_t P = 0x50;
inline constexpr std::uint16_t S = 0x53;
inline constexpr std::uint16_t W = 0x57;
inline constexpr std::uint16_t X = 0x58;
inline constexpr std::uint16_t Z = 0x5A;
inline constexpr std::uint16_t Numpad2 = 0x62;
inline constexpr std::uint16_t Numpad4 = 0x64;
inline constexpr std::uint16_t Numpad6 = 0x66;
inline constexpr std::uint16_t Numpad8 = 0x68;
inline constexpr std::uint16_t F2 = 0x71;
} // namespace vk

enum TDXInputState : std::uint8_t { isUp = 0, isDown = 1, isLeft = 2, isRight = 3, isButton1 = 4 };
inline constexpr std::size_t kInputStateCount = 36;
using TDXInputStates = std::bitset<kInputStateCount>;

// Up to three key codes per state, 0 for none.
using TKeyAssigns = std::array<std::array<std::uint32_t, 3>, kInputStateCount>;
[[nodiscard]] TKeyAssigns DefaultKeyAssigns();

// What the keyboard holds right now. The real one tracks SDL key events; tests set keys.
class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    [[nodiscard]] virtual bool IsKeyDown(std::uint32_t virtualKey) const = 0;
    // True while the game's window is the foreground window.
    [[nodiscard]] virtual bool IsActive() const = 0;
};

// The states `keyboard` holds through `assigns`: a state is on while one of its keys is held.
// With `activeOnly`, a window in the background reads no keys at all.
[[nodiscard]] TDXInputStates ReadKeyStates(const IKeyboard& keyboard, const TKeyAssigns& assigns, bool activeOnly);

// The input component as the game reads it during a tick. Its states come from the tick's
// input, handed over by whoever runs the tick, never from a device: a tick reads the same
// whether its input came from the keyboard, a script or a replay. The key table and the
// active-only rule stay here because they are the game's; the device reader applies them.
class TDXInput {
public:
    bool ActiveOnly = true;
    TKeyAssigns Assigns = DefaultKeyAssigns();
    TDXInputStates States;

    // The states of the tick about to run.
    void Feed(const TDXInputStates& tickStates) { tickStates_ = tickStates; }
    // Rebuilds States from the tick's states.
    void Update() { States = tickStates_; }

private:
    TDXInputStates tickStates_;
};

} // namespace yr
