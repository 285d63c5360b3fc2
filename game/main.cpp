// Program entry: bring up the platform, build the game, run the message loop.
#include "game/Unit1.h"
#include "platform/Convert.h"
#include "platform/sdl/SdlPlatform.h"

#include <cstdio>
#include <exception>

int main() {
    std::unique_ptr<yr::sdl::SdlPlatform> platform;
    try {
        platform = std::make_unique<yr::sdl::SdlPlatform>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yulerunner: %s\n", e.what());
        return 1;
    }
    yr::TForm1 form(yr::TFormServices{platform->Display(), platform->Keyboard(), platform->Pointer(), &platform->Text(),
                                      platform->Errors(), std::nullopt, yr::UserThousandsSeparator()});
    try {
        form.FormCreate();
    } catch (const std::exception& e) {
        // A half-built game must never reach the frame loop.
        platform->Errors().ShowError(e.what());
        return 1;
    }
    return platform->Run(form);
}
