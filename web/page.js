"use strict";
// The page around the game: it waits for the bundled font, starts the module, fills the level
// list from levels.json, and wires the buttons. What it may ask of the game is the handful of
// functions the module exports (app/web/WebMain.cpp).
//
// Address options, for sharing a game and for the tests: ?level=FILE, ?seed=N, ?trace=1 (keep the
// state trace in memory, readable through window.yulerunner.trace()).

(function () {
  const params = new URLSearchParams(location.search);
  const keepTrace = params.get("trace") === "1";
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const status = $("status");
  const levelList = $("level");
  const sound = {mute: $("mute"), volume: $("volume"), tune: $("tune")};
  const controls = [$("fullscreen"), levelList, $("restart"), $("replay-file"), sound.mute, sound.volume, sound.tune];
  let module = null;
  let level = params.get("level") || "Map.map";
  let playing = "";
  let downloadUrl = null;
  // Milliseconds from the start of the page's navigation to each step of its start.
  const timings = {fontLoaded: null, moduleReady: null, started: null};

  // A C string the module owns for the length of one call; replays can be long, so not on
  // the module's stack.
  function withCString(text, use) {
    const size = module.lengthBytesUTF8(text) + 1;
    const ptr = module._malloc(size);
    try {
      module.stringToUTF8(text, ptr, size);
      return use(ptr);
    } finally {
      module._free(ptr);
    }
  }

  function answer(ptr) { return module.UTF8ToString(ptr); }

  function start(levelFile, seed, replayText) {
    const result = withCString(levelFile, (l) => withCString(seed || "", (s) => withCString(replayText || "",
      (r) => module._yr_start(l, s, r, keepTrace ? 1 : 0))));
    if (result === 0) {
      level = levelFile;
      playing = replayText ? "Playing a replay" : "Playing";
      showFocus();
      canvas.focus();
    } else {
      status.textContent = "The game could not start; see the message above.";
    }
    return result;
  }

  function showFocus() {
    if (!playing) return;
    status.textContent = document.activeElement === canvas
      ? playing + "."
      : playing + ". Click the picture to steer with the keys.";
  }

  function replayName() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return "yulerunner-" + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" + two(d.getHours()) +
      two(d.getMinutes()) + two(d.getSeconds()) + ".replay";
  }

  // The sound controls show the game's settings, which the M key changes too.
  function soundSettings() { return JSON.parse(answer(module._yr_sound_settings())); }

  function showSound() {
    const s = soundSettings();
    sound.mute.textContent = s.muted ? "Unmute" : "Mute";
    sound.mute.setAttribute("aria-pressed", String(s.muted));
    sound.volume.value = s.volume;
    sound.tune.checked = s.tune;
  }

  function setSound(change) {
    const s = Object.assign(soundSettings(), change);
    module._yr_sound(s.volume, s.muted ? 1 : 0, s.tune ? 1 : 0, s.tuneVolume);
    showSound();
  }

  async function loadLevels() {
    let levels = [];
    try {
      const response = await fetch("levels.json");
      if (response.ok) levels = await response.json();
    } catch (e) {
      console.warn("yulerunner: no level list: " + e.message);
    }
    if (!levels.some((l) => l.file === level)) levels.unshift({file: level, name: level});
    levelList.replaceChildren(...levels.map((l) => {
      const option = document.createElement("option");
      option.value = l.file;
      option.textContent = l.name;
      if (l.description) option.title = l.description;
      option.selected = l.file === level;
      return option;
    }));
  }

  function wire() {
    $("fullscreen").addEventListener("click", () => {
      canvas.focus();
      module._yr_switch_full_screen();
    });
    levelList.addEventListener("change", () => start(levelList.value, "", ""));
    $("restart").addEventListener("click", () => start(level, "", ""));
    $("replay-file").addEventListener("change", async (event) => {
      const file = event.target.files[0];
      event.target.value = "";
      if (file) start(level, "", await file.text());
    });
    // The replay is taken the moment the link is followed, so it holds the game up to now.
    $("download").addEventListener("click", (event) => {
      if (!module) {
        event.preventDefault();
        return;
      }
      if (downloadUrl) URL.revokeObjectURL(downloadUrl);
      const text = answer(module._yr_replay());
      downloadUrl = URL.createObjectURL(new Blob([text], {type: "text/plain"}));
      event.currentTarget.href = downloadUrl;
      event.currentTarget.download = replayName();
    });
    canvas.addEventListener("focus", showFocus);
    canvas.addEventListener("blur", showFocus);
    sound.mute.addEventListener("click", () => {
      setSound({muted: !soundSettings().muted});
      canvas.focus();
    });
    sound.volume.addEventListener("input", () => setSound({volume: Number(sound.volume.value)}));
    sound.tune.addEventListener("change", () => setSound({tune: sound.tune.checked}));
    document.addEventListener("keyup", showSound);
  }

  async function main() {
    // The font, the module with its data and the level list load side by side; the game starts
    // once all are there, so the text on its first frame is already in the bundled font.
    const font = document.fonts.load('24px "Liberation Sans"').then((faces) => {
      if (faces.length === 0) throw new Error("the font fonts/LiberationSans-Regular.ttf did not load");
      timings.fontLoaded = performance.now();
    });
    const game = createYulerunner({
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }).then((m) => {
      timings.moduleReady = performance.now();
      return m;
    });
    const levels = loadLevels();
    [module] = await Promise.all([game, font, levels]);
    wire();
    const result = start(level, params.get("seed") || "", "");
    timings.started = performance.now();
    controls.forEach((c) => { c.disabled = false; });
    showSound();
    return result;
  }

  // What the page's own tests (and a curious player in the console) can ask.
  window.yulerunner = {
    ready: main(),
    start: start,
    state: () => JSON.parse(answer(module._yr_state())),
    trace: () => answer(module._yr_trace()),
    replay: () => answer(module._yr_replay()),
    ticks: () => module._yr_ticks(),
    runTicks: (count) => module._yr_run_ticks(count),
    page: () => module.yrPage,
    sound: () => soundSettings(),
    setSound: setSound,
    // The page's audio as the tests see it: the context's state ("none" before the first click or
    // key), how many sounds the page holds, the sounds started lately and the loudest sample
    // leaving the mix just now.
    audio: () => {
      const a = module.yrAudio;
      return {state: a.context ? a.context.state : "none", loaded: a.buffers.filter((b) => b).length,
              played: a.played.slice(), peak: a.peak()};
    },
    clearPlayed: () => { module.yrAudio.played.length = 0; },
    buffer: (slot) => module.yrAudio.buffers[slot],
    timings: timings,
  };
  window.yulerunner.ready.catch((e) => {
    status.textContent = "The game could not start: " + e.message;
    console.error("yulerunner: " + e.message);
  });
})();
