#include "platform/sdl/MessageLoop.h"

#include "platform/Input.h"
#include "platform/TickScheduler.h"
#include "platform/sdl/FrameLog.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Sleep.h"

namespace yr::sdl {

int MessageLoop::Run(ITickTarget& game) {
    WakeOnTime();
    // The log's file is opened now rather than in the middle of showing the first frame.
    FrameLog::Prepare();
    TTickScheduler schedule(ScheduleCountsPerSecond());
    // A tick runs this long before its deadline and its frame waits for the deadline to go on
    // screen. Two milliseconds hold a tick of the busiest level many times over.
    const std::uint64_t ahead = ScheduleCountsPerSecond() * kPrepareAheadMs / 1000;
    schedule.Start(game.Schedule(), ScheduleNow());

    for (;;) {
        const std::uint64_t now = ScheduleNow();
        schedule.Follow(game.Schedule(), now);
        if (schedule.Due(now + ahead)) {
            const std::uint64_t deadline = schedule.NextDeadline();
            schedule.TickRan(now);
            RunTickShownAt(game, deadline);
            if (DispatchPending(game)) return 0;
            continue;
        }

        if (pads_ != nullptr && !pads_->Started() && (display_.LastShownAt() != 0 || !schedule.Running())) {
            // The pads' service starts in the first wait after the first frame went up (or as
            // soon as there is nothing to wait for but events): pads plugged in before then are
            // taken up now, and the first frame did not wait for the scan of the input devices.
            pads_->Start();
            continue;
        }

        SDL_Event event{};
        int got = 0;
        if (schedule.Running()) {
            got = WaitEventUntil(event, schedule.NextDeadline() - ahead) ? 1 : 0;
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got != 0 && Dispatch(event, game)) return 0;
    }
}

void MessageLoop::RunTickShownAt(ITickTarget& game, std::uint64_t deadline) {
    // Held only for the tick: a frame drawn at any other time (a repaint) shows at once.
    struct Hold {
        SdlDisplay& display;
        explicit Hold(SdlDisplay& d) : display(d) { display.HoldFrames(true); }
        ~Hold() { display.HoldFrames(false); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    {
        const Hold hold(display_);
        game.Tick();
    }
    if (!display_.FrameHeld()) return;
    SleepUntil(deadline);
    display_.ShowHeldFrame();
}

bool MessageLoop::DispatchPending(ITickTarget& game) {
    // Pump once and take only what is queued now: a stream of mouse motion must not hold off
    // the next tick.
    SDL_PumpEvents();
    SDL_Event event{};
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (Dispatch(event, game)) return true;
    }
    return false;
}

bool MessageLoop::OverWindow(int x, int y) const {
    int w = 0;
    int h = 0;
    if (display_.Window() == nullptr) return false;
    SDL_GetWindowSize(display_.Window(), &w, &h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

bool MessageLoop::Dispatch(const SDL_Event& event, ITickTarget& game) {
    switch (event.type) {
    case SDL_QUIT:
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) leftButtonDown_ = false;
        display_.HandleEvent(event);
        return false;
    case SDL_KEYDOWN: {
        const std::uint16_t key = VirtualKeyFor(event.key.keysym.sym, event.key.keysym.scancode);
        if (key == 0) return false;
        if (event.key.repeat != 0) game.KeyRepeat(key, ShiftFromModifiers(event.key.keysym.mod));
        else game.KeyDown(key, ShiftFromModifiers(event.key.keysym.mod));
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) leftButtonDown_ = true;
        return false;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            const bool click = leftButtonDown_ && OverWindow(event.button.x, event.button.y);
            leftButtonDown_ = false;
            if (click) game.Click();
        }
        return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        display_.HandleEvent(event);
        return false;
    default:
        if (pads_ != nullptr && Gamepad::IsPadEvent(event.type)) {
            const TPadAction action = pads_->HandleEvent(event, SDL_GetTicks64());
            if (action == TPadAction::Click) game.Click();
            if (action == TPadAction::AltEnter) game.KeyDown(vk::Return, TShiftState{.Alt = true});
            // Start stands for the pause key, so a pad pauses wherever the keyboard does.
            if (action == TPadAction::Pause) game.KeyDown(vk::P, TShiftState{});
        }
        return false;
    }
}

} // namespace yr::sdl
