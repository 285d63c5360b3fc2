/*
 * Plays the game's sounds through the browser's Web Audio API. WebAudioOutput hands its calls to
 * the core in Impl; the core is given TPageAudio, whose methods call the JavaScript functions, and
 * these share their state in Module.yrAudio. AttachAudio has to create that object before
 * AudioStart can fill it, and uploading, playing and setting gains need the context AudioStart
 * makes. Input and visibility events on the document also reach the core. Separately,
 * RunBetweenFrames runs a job in slices from the browser's timer.
 */
#include "platform/web/WebAudio.h"

#include "platform/web/WebAudioCore.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <utility>

namespace yr::web {
namespace {

// clang-format off
EM_JS(void, AttachAudio, (), {
    Module.yrAudio = {
        context: null,
        master: null,
        tuneGain: null,
        analyser: null,
        buffers: [],
        tune: null,
        played: [],
        // The loudest sample of the mix over the last 2048 samples or so; 0 before the start.
        peak: function () {
            const a = Module.yrAudio;
            if (!a.analyser) return 0;
            const data = new Float32Array(a.analyser.fftSize);
            a.analyser.getFloatTimeDomainData(data);
            let peak = 0;
            for (let i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
            return peak;
        },
    };
});

// Builds the graph: sounds go into master, the tune goes through tuneGain into master, and master
// feeds the speakers. So the master gain scales everything, and the tune gain only the tune.
// Returns 1 on success, 0 when the browser has no Web Audio or building the graph throws.
EM_JS(int, AudioStart, (int sampleRate), {
    const a = Module.yrAudio;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        // At the sounds' own rate the browser need not resample them; a browser that cannot run
        // at that rate gets its own, and resamples.
        try {
            a.context = new Context({latencyHint: "interactive", sampleRate: sampleRate});
        } catch (e) {
            a.context = new Context({latencyHint: "interactive"});
        }
        a.master = a.context.createGain();
        a.master.connect(a.context.destination);
        a.tuneGain = a.context.createGain();
        a.tuneGain.connect(a.master);
        a.analyser = a.context.createAnalyser();
        a.analyser.fftSize = 2048;
        // The analyser hangs beside the path to the speakers, so it measures the mix after the
        // master gain without changing what is heard.
        a.master.connect(a.analyser);
        // A context made outside a user gesture may start suspended. resume returns a promise, so
        // a refusal arrives later and the surrounding try would not see it; the empty catch takes
        // it instead.
        if (a.context.state !== "running") a.context.resume().catch(function () {});
        return 1;
    } catch (e) {
        console.warn("yulerunner: no sound: " + e.message);
        a.context = null;
        return 0;
    }
});

EM_JS(void, AudioSuspend, (), { Module.yrAudio.context.suspend().catch(function () {}); });
EM_JS(void, AudioResume, (), { Module.yrAudio.context.resume().catch(function () {}); });

// Copies 16-bit samples into a mono buffer of floats, so the caller's memory is not needed
// afterwards. HEAP16 is indexed in two-byte units, hence the halved address. Dividing by 32768
// maps -32768 to -1 and 16384 to 0.5. The count must be at least 1, as createBuffer throws on an
// empty buffer.
EM_JS(void, AudioUpload, (int slot, const std::int16_t* samples, int count, int sampleRate), {
    const a = Module.yrAudio;
    const buffer = a.context.createBuffer(1, count, sampleRate);
    const data = buffer.getChannelData(0);
    const from = samples >> 1;
    for (let i = 0; i < count; ++i) data[i] = HEAP16[from + i] / 32768;
    a.buffers[slot] = buffer;
});

// A buffer source can be started only once, so each play makes a new one on the shared buffer, and
// plays of the same slot can overlap. `played` keeps the names of the last 100 sounds, oldest
// first.
EM_JS(void, AudioPlay, (int slot, const char* name, int nameLength), {
    const a = Module.yrAudio;
    const source = a.context.createBufferSource();
    source.buffer = a.buffers[slot];
    source.connect(a.master);
    source.start();
    a.played.push(UTF8ToString(name, nameLength));
    if (a.played.length > 100) a.played.shift();
});

// Stops a tune still running before starting the new one, so two never sound together. The tune
// loops until stopped.
EM_JS(void, AudioStartTune, (int slot), {
    const a = Module.yrAudio;
    if (a.tune) a.tune.stop();
    a.tune = a.context.createBufferSource();
    a.tune.buffer = a.buffers[slot];
    a.tune.loop = true;
    a.tune.connect(a.tuneGain);
    a.tune.start();
});

EM_JS(void, AudioStopTune, (), {
    const a = Module.yrAudio;
    if (!a.tune) return;
    a.tune.stop();
    a.tune.disconnect();
    a.tune = null;
});

// A gain glides to its new value over a few milliseconds: a step would click.
EM_JS(void, AudioSetGains, (double master, double tune), {
    const a = Module.yrAudio;
    const now = a.context.currentTime;
    a.master.gain.setTargetAtTime(master, now, 0.01);
    a.tuneGain.gain.setTargetAtTime(tune, now, 0.01);
});
// clang-format on

class TPageAudio final : public IAudioPage {
public:
    bool Start() override { return AudioStart(kSoundSampleRate) != 0; }
    void Suspend() override { AudioSuspend(); }
    void Resume() override { AudioResume(); }
    void Upload(std::size_t slot, const TSamples& samples) override {
        AudioUpload(static_cast<int>(slot), samples.data(), static_cast<int>(samples.size()), kSoundSampleRate);
    }
    void PlaySlot(std::size_t slot, std::string_view name) override {
        // The length goes along because a string_view need not end in a zero byte.
        AudioPlay(static_cast<int>(slot), name.data(), static_cast<int>(name.size()));
    }
    void StartTune() override { AudioStartTune(static_cast<int>(kTuneSlot)); }
    void StopTune() override { AudioStopTune(); }
    void SetGains(double master, double tune) override { AudioSetGains(master, tune); }
};

struct TBetweenFrames {
    std::function<bool()> Step;
};

// The timer holds the work between slices; it is freed once done.
void RunSlice(void* arg) {
    // Takes the work back from the timer, so it is freed on return, also when Step throws. While
    // Step returns false, release hands it to the next timer call.
    std::unique_ptr<TBetweenFrames> work(static_cast<TBetweenFrames*>(arg));
    if (!work->Step()) {
        emscripten_async_call(&RunSlice, work.release(), 0);
    }
}

} // namespace

struct WebAudioOutput::Impl {
    explicit Impl(const TSoundBank& bank) : core(page, bank) {
        // Creates Module.yrAudio before any handler is registered, since a gesture or visibility
        // event may lead the core to use it.
        AttachAudio();
        // Browsers let a page's audio start while it handles one of these (user activation).
        emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &Impl::OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &Impl::OnKey);
        emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &Impl::OnTouch);
        emscripten_set_visibilitychange_callback(this, true, &Impl::OnVisibility);
        // The visibility event reports changes only, so a page already hidden at this point has to
        // be asked for.
        EmscriptenVisibilityChangeEvent now{};
        if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) core.Visibility(now.hidden != 0);
    }

    // Each handler lets the event go on to the page and the game as it came.
    static EM_BOOL OnMouse(int, const EmscriptenMouseEvent*, void* self) {
        static_cast<Impl*>(self)->core.Gesture();
        return EM_FALSE;
    }
    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent*, void* self) {
        static_cast<Impl*>(self)->core.Gesture();
        return EM_FALSE;
    }
    static EM_BOOL OnTouch(int, const EmscriptenTouchEvent*, void* self) {
        static_cast<Impl*>(self)->core.Gesture();
        return EM_FALSE;
    }
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<Impl*>(self)->core.Visibility(e->hidden != 0);
        return EM_FALSE;
    }

    // Declared before core, so it is constructed before core receives it and destroyed after core
    // is gone.
    TPageAudio page;
    TWebAudioCore core;
};

WebAudioOutput::WebAudioOutput(const TSoundBank& bank) : impl_(std::make_unique<Impl>(bank)) {}
WebAudioOutput::~WebAudioOutput() = default;

void WebAudioOutput::Play(TSound sound) { impl_->core.Play(sound); }
void WebAudioOutput::Apply(const TSoundSettings& settings) { impl_->core.Apply(settings); }
void WebAudioOutput::SamplesReady() { impl_->core.SamplesReady(); }
bool WebAudioOutput::WantsTune() const { return impl_->core.WantsTune(); }
const TSoundSettings& WebAudioOutput::Settings() const { return impl_->core.Settings(); }

// Returns before the first step runs: even that one waits for the timer. `step` is called again
// until it returns true, and whatever it captures has to live that long.
void RunBetweenFrames(std::function<bool()> step) {
    auto work = std::make_unique<TBetweenFrames>(TBetweenFrames{std::move(step)});
    // release passes ownership to the timer's argument; RunSlice takes it up again.
    emscripten_async_call(&RunSlice, work.release(), 0);
}

} // namespace yr::web
