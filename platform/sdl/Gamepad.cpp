/*
 * Turns SDL controller events into click, pause and Alt+Enter actions, held directions and pointer
 * motion, treating all open pads as one. Events update the state stored for each pad; direction
 * queries are worked out from that state when asked. The right stick moves a shared pointer over
 * time, so elapsed time is settled before a stored axis changes or a pad is removed. Event
 * handling and pointer queries must therefore be given times from the same clock.
 */
#include "platform/sdl/Gamepad.h"

#include "platform/Input.h"
#include "platform/sdl/SdlHandles.h"

#include <algorithm>

namespace yr::sdl {
namespace {

constexpr double kAxisFull = 32767.0;
// The trigger axis runs from 0 (at rest) to 32767 (pulled all the way).
constexpr std::int32_t kTriggerPull = 16384;
constexpr std::int32_t kTriggerLetGo = 8192;

// An SDL axis reaches -32768, which divides to slightly below -1; the clamp brings it back into
// range.
double Unit(std::int32_t axis) { return std::clamp(axis / kAxisFull, -1.0, 1.0); }

} // namespace

// The leading ::yr:: matters: an unqualified call would find this function again, convert the
// doubles to integers and recurse.
TPadDirections StickDirections(std::int32_t x, std::int32_t y) { return ::yr::StickDirections(Unit(x), Unit(y)); }

TPointerMotion StickPointerMotion(std::int32_t x, std::int32_t y, std::uint64_t elapsedMs) {
    return ::yr::StickPointerMotion(Unit(x), Unit(y), static_cast<double>(elapsedMs));
}

// Two thresholds keep a trigger resting near one value from clicking repeatedly. Readings of
// 17000, 12000, 17000 and 8000 give held, held, held, released: one pull, although the value
// dipped below 16384 on the way.
bool TriggerHeld(std::int32_t value, bool wasHeld) { return wasHeld ? value > kTriggerLetGo : value >= kTriggerPull; }

// The last state reported for one open controller. SDL reports changes, so these values stand
// until the next event for the pad.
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

// Remembers whether the start succeeded, so that the destructor gives back only what was taken.
// SDL counts the users of a subsystem, so other users keep theirs.
Gamepad::Service::Service() : ok_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepad::Service::~Service() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepad::Gamepad() { Start(); }

// Opens no pads and leaves SDL's controller subsystem alone until Start is called.
Gamepad::Gamepad(StartLater) {}

void Gamepad::Start() {
    // Makes repeated calls harmless. A failed start also leaves service_ set, so it is not tried
    // again.
    if (service_) return;
    service_.emplace();
    if (!service_->Ok()) return;
    // SDL also announces these pads with an added event; Open takes each one once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

Gamepad::~Gamepad() = default;

std::size_t Gamepad::Count() const { return pads_.size(); }

// Lists the same event types that HandleEvent acts on; a type added to one belongs in the other.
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

void Gamepad::Open(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
    // A device index is only a place in SDL's current list, so pads are recognised by instance ID,
    // which stays the same while the pad is connected.
    if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    GameControllerPtr controller{SDL_GameControllerOpen(deviceIndex)};
    if (!controller) return;
    Pad pad;
    pad.Id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    pad.Controller = std::move(controller);
    pads_.push_back(std::move(pad));
}

// The pointer leads into pads_ and must not be kept across opening or removing a pad. An unknown
// ID gives null.
Gamepad::Pad* Gamepad::Find(SDL_JoystickID id) {
    const auto found = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.Id == id; });
    return found != pads_.end() ? &*found : nullptr;
}

TPadAction Gamepad::HandleEvent(const SDL_Event& event, std::uint64_t nowMs) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // In an added event `which` is a device index; in the other pad events it is an instance
        // ID, which is what Find expects.
        Open(event.cdevice.which);
        return TPadAction::None;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The pad's last stick position counts up to the moment it went.
        Advance(nowMs);
        // The stored state goes with the pad, so a direction held while it was unplugged does not
        // stay held.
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
            // Only the change from released to held clicks. TriggerDown is updated after this
            // comparison, since the new value would hide the change.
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

TPadDirections Gamepad::Directions() const {
    TPadDirections all;
    // A direction can come from the D-pad or the left stick of any pad. With no pads the default
    // value is returned.
    for (const Pad& pad : pads_) all = Either(all, Either(pad.DPad, StickDirections(pad.LeftX, pad.LeftY)));
    return all;
}

bool Gamepad::HoldsKey(std::uint32_t virtualKey) const { return HoldsArrow(Directions(), virtualKey); }

void Gamepad::Advance(std::uint64_t nowMs) {
    // Elapsed time is taken once for all pads, so each right stick adds its motion over the same
    // span. When pointer_ gives no elapsed time, nothing is added.
    if (const std::optional<double> elapsed = pointer_.Advance(static_cast<double>(nowMs)))
        for (const Pad& pad : pads_)
            pointer_.Add(::yr::StickPointerMotion(Unit(pad.RightX), Unit(pad.RightY), *elapsed));
}

TPoint Gamepad::Pointer(TPoint mouse, std::uint64_t nowMs) {
    // Brings the stick motion up to now first, as a stick held still sends no events that would do
    // it.
    Advance(nowMs);
    return pointer_.Lead(mouse);
}

} // namespace yr::sdl
