#pragma once
// With YR_FRAME_LOG naming a file, the moment each frame reaches the screen is appended to it,
// one line per frame: microseconds since 1970 on the system clock, so a script that notes when
// it started the game can tell start-up time and frame pacing. Without the variable the cost is
// one test of a pointer per frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace yr::sdl {

class FrameLog {
public:
    static void FrameShown() {
        std::FILE* file = File();
        if (file == nullptr) return;
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        std::fprintf(file, "%lld\n", static_cast<long long>(now.count()));
    }
    // Opens the log ahead of the first frame, so the first time written is not late by the
    // opening of a file.
    static void Prepare() { (void)File(); }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    static std::FILE* File() {
        static const std::unique_ptr<std::FILE, Closer> file = Open();
        return file.get();
    }
    static std::unique_ptr<std::FILE, Closer> Open() {
        const char* path = std::getenv("YR_FRAME_LOG");
        if (path == nullptr || *path == '\0') return nullptr;
        std::unique_ptr<std::FILE, Closer> file{std::fopen(path, "w")};
        // A line at a time: the log is whole even if the game is stopped by a signal.
        if (file) std::setvbuf(file.get(), nullptr, _IOLBF, 0);
        return file;
    }
};

} // namespace yr::sdl
