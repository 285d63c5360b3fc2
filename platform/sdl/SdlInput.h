#pragma once
// The keyboard and the pointer as the game reads them, straight from SDL's current state.
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/sdl/SdlDisplay.h"

namespace yr::sdl {

class SdlKeyboard final : public IKeyboard {
public:
    explicit SdlKeyboard(const SdlDisplay& display) : display_(display) {}
    [[nodiscard]] bool IsKeyDown(std::uint32_t virtualKey) const override;
    [[nodiscard]] bool IsActive() const override { return display_.HasFocus(); }

private:
    const SdlDisplay& display_;
};

class SdlPointer final : public IPointer {
public:
    explicit SdlPointer(const SdlDisplay& display) : display_(display) {}
    [[nodiscard]] TPoint ClientPos() const override;

private:
    const SdlDisplay& display_;
};

} // namespace yr::sdl
