#pragma once
// Game controllers, through SDL's game-controller API, as one more way to give the game the
// inputs it already knows: the d-pad and the left stick hold the four direction states as the
// arrow keys do, the right stick moves the pointer, A or the right trigger clicks, and Back is
// Alt+Enter. Pads plugged in or pulled out while the game runs are picked up or dropped, and
// every pad counts at once, beside the keyboard and the mouse.
//
// How a stick's position becomes directions or pointer motion is in pure functions below, so
// the feel of the pad can be checked without one.
#include "platform/PadFeel.h"
#include "platform/Rect.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace yr::sdl {

// Stick axes as SDL gives them: -32768 to 32767, y growing downwards. The feel of the sticks is
// the page's too (platform/PadFeel.h).
using ::yr::kPointerFullSpeed;
using ::yr::kStickDeadZone;
using ::yr::TPadDirections;
using ::yr::TPointerMotion;

// The direction states a stick holds. The circle is cut into eight slices: the four around the
// axes give one state, the four around the diagonals give the two neighbours, as two held keys.
[[nodiscard]] TPadDirections StickDirections(std::int32_t x, std::int32_t y);

// How far a stick held at (x, y) moves the pointer in `elapsedMs`. The speed grows with the
// square of the tilt beyond the dead zone, so small tilts aim finely and full tilt travels fast.
[[nodiscard]] TPointerMotion StickPointerMotion(std::int32_t x, std::int32_t y, std::uint64_t elapsedMs);

// Whether the right trigger counts as pulled: past half way to pull it, back under a quarter
// to let go, so a trigger resting near the middle does not chatter out a stream of clicks.
[[nodiscard]] bool TriggerHeld(std::int32_t value, bool wasHeld);

// What a pad event asks of the form, beside the state the pad keeps.
enum class TPadAction { None, Click, AltEnter, Pause };

class Gamepad {
public:
    // Starts SDL's game-controller service and opens the pads already plugged in. Without the
    // service the game runs on, with no pad.
    Gamepad();
    // Leaves the service off until Start. Starting it scans the input devices, which takes a
    // few milliseconds a window's first frame need not wait for.
    struct StartLater {};
    explicit Gamepad(StartLater);
    // Starts the service and opens the pads plugged in by now, once; later calls do nothing.
    // Pads plugged in before it are taken up as if they had come in at that moment.
    void Start();
    [[nodiscard]] bool Started() const { return service_.has_value(); }
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // True for the SDL_CONTROLLER* events that HandleEvent takes.
    [[nodiscard]] static bool IsPadEvent(std::uint32_t type);
    // Takes one pad event that arrived at `nowMs` (SDL's millisecond clock).
    TPadAction HandleEvent(const SDL_Event& event, std::uint64_t nowMs);

    // The direction states held by any pad, d-pad or left stick.
    [[nodiscard]] TPadDirections Directions() const;
    // The pads stand in for the arrow keys: true while a pad holds that arrow's direction.
    [[nodiscard]] bool HoldsKey(std::uint32_t virtualKey) const;

    // The pointer in picture coordinates at `nowMs`, given where the mouse puts it. Whichever
    // moved last leads: the mouse, until a right stick moves the pointer on from there, within
    // the picture; then that, until the mouse moves again.
    [[nodiscard]] TPoint Pointer(TPoint mouse, std::uint64_t nowMs);

    // The pads open now.
    [[nodiscard]] std::size_t Count() const;

private:
    class Service {
    public:
        Service();
        ~Service();
        Service(const Service&) = delete;
        Service& operator=(const Service&) = delete;
        [[nodiscard]] bool Ok() const { return ok_; }

    private:
        bool ok_ = false;
    };

    struct Pad;
    void Open(int deviceIndex);
    [[nodiscard]] Pad* Find(SDL_JoystickID id);
    // Adds the pointer motion the right sticks gave since the last call.
    void Advance(std::uint64_t nowMs);

    std::optional<Service> service_; // first, so it stops after every pad is closed
    std::vector<Pad> pads_;
    TPadPointer pointer_;
};

} // namespace yr::sdl
