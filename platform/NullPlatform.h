/*
 * Implements the display, keyboard, pointer, error and text interfaces with plain objects whose
 * public fields are both the controls and the results. A test sets fields such as lost or held
 * before the game code runs, then reads counters and lists such as presentCount or calls. Nothing
 * here resets a counter or empties a list, so they cover the object's whole life unless the test
 * clears them.
 */
#pragma once
// Null twins of the platform services: the same game code runs against them in tests and in
// headless runs. The display keeps the last page shown, the keyboard and the pointer hold what
// a test sets, and errors are collected or written to standard error.
#include "platform/Display.h"
#include "platform/ErrorSink.h"
#include "platform/Printable.h"
#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/Pointer.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace yr {

class NullDisplayBackend final : public IDisplayBackend {
public:
    void Initialize(const TDisplayRequest& request) override {
        ++initializeCount;
        // The flag is cleared before the throw, so one call fails and a retry goes through. The
        // failed call is already counted, but lastRequest and lost keep their earlier values.
        if (failNextInitialize) {
            failNextInitialize = false;
            throw EPlatformError("Display mode cannot be changed (" + std::to_string(request.Width) + "x" +
                                 std::to_string(request.Height) + " " + std::to_string(request.BitCount) +
                                 "bit)");
        }
        lastRequest = request;
        lost = false;
    }
    [[nodiscard]] TDisplayState Poll() override {
        ++pollCount;
        return TDisplayState{.CanDraw = !lost, .HasFocus = focused};
    }
    void Present(const TSurface& surface) override {
        ++presentCount;
        // Copies the whole page, 614400 bytes at 640 x 480. With keepPages off the call is still
        // counted and lastPage stays as it was.
        if (keepPages) lastPage = surface.Pixels();
    }
    void HideCursor() override { ++hideCursorCount; }

    // Set by a test; only a successful Initialize clears it, after which Poll reports CanDraw
    // again.
    bool lost = false;
    bool focused = true;
    bool failNextInitialize = false;
    bool keepPages = true;
    int initializeCount = 0;
    int presentCount = 0;
    int pollCount = 0;
    int hideCursorCount = 0;
    std::optional<TDisplayRequest> lastRequest;
    std::vector<std::uint16_t> lastPage;
};

class TestKeyboard final : public IKeyboard {
public:
    [[nodiscard]] bool IsKeyDown(std::uint32_t key) const override { return held.contains(key); }
    [[nodiscard]] bool IsActive() const override { return active; }
    std::set<std::uint32_t> held;
    bool active = true;
};

class TestPointer final : public IPointer {
public:
    [[nodiscard]] TPoint ClientPos() const override { return pos; }
    TPoint pos{};
};

class CollectingErrorSink final : public IErrorSink {
public:
    void ShowError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

class StderrErrorSink final : public IErrorSink {
public:
    // Printable writes a NUL as \x00, so %s does not stop early; its temporary string lives until
    // fprintf returns.
    void ShowError(const std::string& message) override { std::fprintf(stderr, "yulerunner: %s\n", Printable(message).c_str()); }
};

struct TTextCall {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string Text;
    TFont Font;
};

// Records every text written; draws nothing.
class RecordingTextRenderer final : public ITextRenderer {
public:
    void TextOut(TSurface&, std::int32_t x, std::int32_t y, std::string_view text, const TFont& font) override {
        // The text is copied because a view need not outlive the call.
        calls.push_back(TTextCall{x, y, std::string(text), font});
    }
    std::vector<TTextCall> calls;
};

} // namespace yr
