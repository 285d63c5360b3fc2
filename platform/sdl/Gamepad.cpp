/*
 * Turns SDL controller events into held directions, one-off actions and a pointer position.
 * HandleEvent stores the latest stick, d-pad and trigger state per pad, and Directions and
 * HoldsKey merge that state when asked. Pointer motion is summed over time instead: Advance adds
 * what the right sticks gave since its last call to a shared total, and Pointer spends that total.
 * Advance therefore has to run before a stored stick position changes or a pad is dropped.
 */
#include "platform/sdl/Gamepad.h"

#include "platform/Input.h"
#include "platform/Surface.h"
#include "platform/sdl/SdlHandles.h"

#include <algorithm>
#include <cmath>

namespace yr::sdl {
namespace {

// The negative end of an axis is -32768, which divides to slightly below -1; the clamp in Unit
// brings it back to -1.
constexpr double kAxisFull = 32767.0;
// tan(22.5 degrees): where the slice around an axis meets the slice around a diagonal.
constexpr double kSliceEdge = 0.41421356237309503;
// The trigger axis runs from 0 (at rest) to 32767 (pulled all the way).
constexpr std::int32_t kTriggerPull = 16384;
constexpr std::int32_t kTriggerLetGo = 8192;

double Unit(std::int32_t axis) { return std::clamp(axis / kAxisFull, -1.0, 1.0); }

} // namespace

// Each axis counts when it exceeds kSliceEdge times the other, so near a diagonal both do. For
// (20000, -10000) the shares are about 0.61 and -0.31; 0.31 is more than 0.41 * 0.61 = 0.25, so
// both Up and Right are held.
TPadDirections StickDirections(std::int32_t x, std::int32_t y) {
    const double fx = Unit(x);
    const double fy = Unit(y);
    if (std::hypot(fx, fy) <= kStickDeadZone) return {};
    const bool horizontal = std::fabs(fx) > kSliceEdge * std::fabs(fy);
    const bool vertical = std::fabs(fy) > kSliceEdge * std::fabs(fx);
    return TPadDirections{.Up = vertical && fy < 0,
                          .Down = vertical && fy > 0,
                          .Left = horizontal && fx < 0,
                          .Right = horizontal && fx > 0};
}

// With x = 32767 and y = 0, 16 ms give 640 * 16 / 1000 = 10.24 pixels. At half tilt, beyond is
// (0.5 - 0.25) / 0.75 = 1/3, so the speed is a ninth of full, about 71 pixels a second.
TPointerMotion StickPointerMotion(std::int32_t x, std::int32_t y, std::uint64_t elapsedMs) {
    const double fx = Unit(x);
    const double fy = Unit(y);
    const double tilt = std::hypot(fx, fy);
    // This return also keeps a centred stick, with tilt 0, from reaching the divisions by tilt
    // below.
    if (tilt <= kStickDeadZone) return {};
    // Past the dead zone the tilt is measured afresh from 0 to 1; a corner of the square axis
    // range is no faster than full tilt along an axis.
    const double beyond = (std::min(tilt, 1.0) - kStickDeadZone) / (1.0 - kStickDeadZone);
    const double distance = beyond * beyond * kPointerFullSpeed * static_cast<double>(elapsedMs) / 1000.0;
    return TPointerMotion{fx / tilt * distance, fy / tilt * distance};
}

// Between the two thresholds the previous answer stands: a value of 10000 stays held after a pull
// but does not start one.
bool TriggerHeld(std::int32_t value, bool wasHeld) { return wasHeld ? value > kTriggerLetGo : value >= kTriggerPull; }

struct Gamepad::Pad {
    GameControllerPtr Controller;
    SDL_JoystickID Id = -1;
    std::int32_t LeftX = 0;
    std::int32_t LeftY = 0;
    std::int32_t RightX = 0;
    std::int32_t RightY = 0;
    TPadDirections DPad;
    bool TriggerDown = false;
};

// The result is kept so that the destructor gives back the subsystem only if this call obtained
// it.
Gamepad::Service::Service() : ok_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepad::Service::~Service() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepad::Gamepad() { Start(); }

Gamepad::Gamepad(StartLater) {}

// service_ is filled even when SDL fails to start, so Started() is then true and a later call does
// not try again.
void Gamepad::Start() {
    if (service_) return;
    service_.emplace();
    if (!service_->Ok()) return;
    // SDL also announces these pads with an added event; Open takes each one once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

// Defined here because destroying pads_ needs Pad complete, and the header only declares it.
Gamepad::~Gamepad() = default;

std::size_t Gamepad::Count() const { return pads_.size(); }

bool Gamepad::IsPadEvent(std::uint32_t type) {
    switch (type) {
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        return true;
    default:
        return false;
    }
}

// A device index is only a position in SDL's current list and can shift as pads come and go, so
// pads are recognised by instance id.
void Gamepad::Open(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
    if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    GameControllerPtr controller{SDL_GameControllerOpen(deviceIndex)};
    if (!controller) return;
    Pad pad;
    // The id is read before the move below, which leaves controller empty.
    pad.Id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    pad.Controller = std::move(controller);
    pads_.push_back(std::move(pad));
}

// The pointer goes into pads_, so it holds only until a pad is added or removed.
Gamepad::Pad* Gamepad::Find(SDL_JoystickID id) {
    const auto found = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.Id == id; });
    return found != pads_.end() ? &*found : nullptr;
}

TPadAction Gamepad::HandleEvent(const SDL_Event& event, std::uint64_t nowMs) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added event, which is a device index; for a removed event it is the instance id.
        Open(event.cdevice.which);
        return TPadAction::None;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The pad's last stick position counts up to the moment it went.
        Advance(nowMs);
        std::erase_if(pads_, [id = event.cdevice.which](const Pad& p) { return p.Id == id; });
        return TPadAction::None;
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = Find(event.caxis.which);
        if (pad == nullptr) return TPadAction::None;
        // The stick stood still until now; its old position moved the pointer until now.
        Advance(nowMs);
        const std::int32_t value = event.caxis.value;
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: pad->LeftX = value; break;
        case SDL_CONTROLLER_AXIS_LEFTY: pad->LeftY = value; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: pad->RightX = value; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: pad->RightY = value; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const bool held = TriggerHeld(value, pad->TriggerDown);
            // Compared with the old TriggerDown before that is overwritten, so one pull gives one
            // click however many axis events it sends.
            const bool pulled = held && !pad->TriggerDown;
            pad->TriggerDown = held;
            return pulled ? TPadAction::Click : TPadAction::None;
        }
        default: break;
        }
        return TPadAction::None;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = Find(event.cbutton.which);
        if (pad == nullptr) return TPadAction::None;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad->DPad.Up = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad->DPad.Down = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad->DPad.Left = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad->DPad.Right = down; break;
        // A shot answers the press, not the release: a pad has no pointer to drag off the window.
        case SDL_CONTROLLER_BUTTON_A: return down ? TPadAction::Click : TPadAction::None;
        case SDL_CONTROLLER_BUTTON_BACK: return down ? TPadAction::AltEnter : TPadAction::None;
        case SDL_CONTROLLER_BUTTON_START: return down ? TPadAction::Pause : TPadAction::None;
        default: break;
        }
        return TPadAction::None;
    }
    default:
        return TPadAction::None;
    }
}

// Opposite directions are not cancelled: one pad holding left and another right sets both.
TPadDirections Gamepad::Directions() const {
    TPadDirections all;
    for (const Pad& pad : pads_) {
        const TPadDirections stick = StickDirections(pad.LeftX, pad.LeftY);
        all.Up = all.Up || pad.DPad.Up || stick.Up;
        all.Down = all.Down || pad.DPad.Down || stick.Down;
        all.Left = all.Left || pad.DPad.Left || stick.Left;
        all.Right = all.Right || pad.DPad.Right || stick.Right;
    }
    return all;
}

bool Gamepad::HoldsKey(std::uint32_t virtualKey) const {
    switch (virtualKey) {
    case vk::Up: return Directions().Up;
    case vk::Down: return Directions().Down;
    case vk::Left: return Directions().Left;
    case vk::Right: return Directions().Right;
    default: return false;
    }
}

// The first call only sets the starting time. A time at or before the last one adds nothing and
// does not move the clock back, so no interval is counted twice. Several tilted sticks add up.
void Gamepad::Advance(std::uint64_t nowMs) {
    if (advancedAt_ && nowMs > *advancedAt_) {
        for (const Pad& pad : pads_) {
            const TPointerMotion m = StickPointerMotion(pad.RightX, pad.RightY, nowMs - *advancedAt_);
            unapplied_.X += m.X;
            unapplied_.Y += m.Y;
        }
    }
    if (!advancedAt_ || nowMs > *advancedAt_) advancedAt_ = nowMs;
}

TPoint Gamepad::Pointer(TPoint mouse, std::uint64_t nowMs) {
    Advance(nowMs);
    // lastMouse_ is empty at first, so the first call takes this branch too. Motion gathered
    // before a mouse move is kept and applied from the new mouse position.
    if (mouse != lastMouse_) {
        // The mouse moved: it leads again, and the next stick motion starts from it.
        lastMouse_ = mouse;
        padPointer_.reset();
    }
    if (unapplied_.X != 0 || unapplied_.Y != 0) {
        // From the middle of the mouse's pixel, so a small nudge either way moves the same.
        const Spot from = padPointer_.value_or(Spot{mouse.X + 0.5, mouse.Y + 0.5});
        // The largest value below the width, so the floor at the end gives at most kScreenWidth -
        // 1.
        const double lastX = std::nextafter(static_cast<double>(kScreenWidth), 0.0);
        const double lastY = std::nextafter(static_cast<double>(kScreenHeight), 0.0);
        // Motion past an edge is dropped by the clamp, so the pointer leaves the edge as soon as
        // the stick turns back.
        padPointer_ = Spot{std::clamp(from.X + unapplied_.X, 0.0, lastX), std::clamp(from.Y + unapplied_.Y, 0.0, lastY)};
        unapplied_ = {};
    }
    if (!padPointer_) return mouse;
    // Only the returned point is rounded; padPointer_ keeps the fraction, so steps of 0.3 pixel
    // add up over calls. Floor takes 99.9 to 99.
    return TPoint{static_cast<std::int32_t>(std::floor(padPointer_->X)),
                  static_cast<std::int32_t>(std::floor(padPointer_->Y))};
}

} // namespace yr::sdl
