#pragma once
// The keyboard and the pointer as the game reads them, straight from SDL's current state, with
// the game pads (when given) joining in: a pad's direction holds an arrow key, a pad's stick
// moves the pointer.
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/SdlDisplay.h"

namespace yr::sdl {

class SdlKeyboard final : public IKeyboard {
public:
    explicit SdlKeyboard(const SdlDisplay& display, const Gamepad* pads = nullptr) : display_(display), pads_(pads) {}
    [[nodiscard]] bool IsKeyDown(std::uint32_t virtualKey) const override;
    [[nodiscard]] bool IsActive() const override { return display_.HasFocus(); }

private:
    const SdlDisplay& display_;
    const Gamepad* pads_;
};

class SdlPointer final : public IPointer {
public:
    explicit SdlPointer(const SdlDisplay& display, Gamepad* pads = nullptr) : display_(display), pads_(pads) {}
    [[nodiscard]] TPoint ClientPos() const override;

private:
    [[nodiscard]] TPoint MousePos() const;

    const SdlDisplay& display_;
    Gamepad* pads_;
};

} // namespace yr::sdl
