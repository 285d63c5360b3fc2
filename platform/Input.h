#pragma once
// The input component: 36 input states rebuilt from the keyboard through a key-assignment
// table, with the virtual-key codes the game's key table uses.
#include <array>
#include <bitset>
#include <cstdint>

namespace yr {

namespace vk {
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t A = 0x41;
inline constexpr std::uint16_t D = 0x44;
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

class TDXInput {
public:
    explicit TDXInput(const IKeyboard& keyboard) : keyboard_(keyboard) {}

    bool ActiveOnly = true;
    TKeyAssigns Assigns = DefaultKeyAssigns();
    TDXInputStates States;

    // Rebuilds States: a state is on while one of its keys is held.
    void Update();

private:
    const IKeyboard& keyboard_;
};

} // namespace yr
