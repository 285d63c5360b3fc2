#include "platform/sdl/SdlPlatform.h"

#include "platform/Errors.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/MessageBoxErrorSink.h"
#include "platform/sdl/MessageLoop.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/VideoDriver.h"
#include "platform/sdl/XErrorGuard.h"

#include <SDL.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
// For the leak checker in sanitizer builds: libdbus, which SDL loads, keeps global data until
// dbus_shutdown(), and only the last user of D-Bus in a process may call that. Not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace yr::sdl {
namespace {

void QuitVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Nothing else of SDL in use: let it release the rest too (its D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// A driver that draws only into memory is no display: refuse it, unless it was asked for.
void RequireDriverThatShows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (DriverShowsPicture(driver != nullptr ? driver : "", requested != nullptr ? requested : "")) return;
    const std::string name = driver != nullptr ? driver : "none";
    QuitVideo();
    throw EPlatformError("no display available: no X11 or Wayland display could be reached, and SDL's '" + name +
                         "' video driver shows nothing");
}

// SDL video for the lifetime of the platform; goes after everything that draws.
class VideoSubsystem {
public:
    VideoSubsystem() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw EPlatformError(std::string("no display available: ") + SDL_GetError());
        }
        RequireDriverThatShows();
    }
    ~VideoSubsystem() { QuitVideo(); }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

} // namespace

struct SdlPlatform::Impl {
    XErrorGuard xErrors; // before SDL's video, so SDL's handler passes errors on to it; goes last
    VideoSubsystem video;
    SdlDisplay display;
    Gamepad pads{Gamepad::StartLater{}}; // the message loop starts it after the first frame
    SdlKeyboard keyboard{display, &pads};
    SdlPointer pointer{display, &pads};
    TtfTextRenderer text;
    MessageBoxErrorSink errors{
        [this](const std::string& message) {
            // A SIGTERM or SIGINT that came while the game was still loading is answered now,
            // not after someone closes a box.
            SDL_PumpEvents();
            if (SDL_HasEvent(SDL_QUIT) == SDL_TRUE) return false;
            const BoxSignalGuard signals;
            return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Yulerunner", message.c_str(), display.Window()) == 0;
        },
        [this] { return display.Window() != nullptr && !MessageBoxesSuppressed(); },
        WriteToStderr};
    MessageLoop loop{display, &pads};
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}
SdlPlatform::~SdlPlatform() = default;

IDisplayBackend& SdlPlatform::Display() { return impl_->display; }
IKeyboard& SdlPlatform::Keyboard() { return impl_->keyboard; }
IPointer& SdlPlatform::Pointer() { return impl_->pointer; }
ITextRenderer& SdlPlatform::Text() { return impl_->text; }
IErrorSink& SdlPlatform::Errors() { return impl_->errors; }

void SdlPlatform::SetWindowScale(std::int32_t factor) { impl_->display.SetWindowScale(factor); }

int SdlPlatform::Run(ITickTarget& game) { return impl_->loop.Run(game); }

} // namespace yr::sdl
