"use strict";
// The page around the game: it waits for the bundled font, starts the module, fills the level
// list from levels.json, and wires the buttons. What it may ask of the game is the handful of
// functions the module exports (app/web/WebMain.cpp).
//
// Address options, for sharing a game and for the tests: ?level=FILE, ?seed=N, ?trace=1 (keep the
// state trace in memory, readable through window.yulerunner.trace(): the lines of the last
// 10,000 ticks, about 12 MB, so a long game does not fill the tab's memory; every line names its
// tick).

(function () {
  const params = new URLSearchParams(location.search);
  const keepTrace = params.get("trace") === "1";
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const status = $("status");
  const levelList = $("level");
  const sound = {mute: $("mute"), volume: $("volume"), tune: $("tune")};
  const names = {form: $("name-form"), field: $("name"), note: $("name-note")};
  const controls = [$("fullscreen"), levelList, $("restart"), $("replay-file"), sound.mute, sound.volume, sound.tune,
    names.field, $("name-save")];
  // Where the page remembers the player's name between visits.
  const nameKey = "yulerunner.name";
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

  // The bytes of a file in the module's memory for the length of one call.
  function withBytes(bytes, use) {
    const ptr = module._malloc(Math.max(bytes.length, 1));
    if (!ptr) throw new Error("the page has no memory left for " + bytes.length + " bytes");
    try {
      module.writeArrayToMemory(bytes, ptr);
      return use(ptr, bytes.length);
    } finally {
      module._free(ptr);
    }
  }

  function answer(ptr) { return module.UTF8ToString(ptr); }

  // A failure of the page's own shows in the same list as the game's errors; once the module
  // itself has failed, the list is filled from here.
  function showError(text) {
    try {
      withCString(text, (t) => module._yr_show_error(t));
      return;
    } catch (e) {
      // The module is gone; fall through.
    }
    const list = $("errors");
    const item = document.createElement("li");
    item.textContent = text.length > 600 ? text.slice(0, 600) + " [...]" : text;
    list.appendChild(item);
    list.hidden = false;
  }

  function stopped(e) {
    playing = "";
    status.textContent = "The game stopped; see the message above.";
    console.error("yulerunner: " + (e && e.message ? e.message : e));
  }

  // A level's big picture as the game reads it, from the lossless WebP the site sends in its
  // place (web/make_site.py picture, which checks at build time that this gives back the BMP
  // byte for byte): rows bottom first, blue green red, under the header below. No colour
  // conversion and no premultiplying, so every pixel is the one the file holds.
  async function bmpOfPicture(blob) {
    const image = await createImageBitmap(blob, {colorSpaceConversion: "none", premultiplyAlpha: "none"});
    const width = image.width;
    const height = image.height;
    const surface = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(width, height)
      : Object.assign(document.createElement("canvas"), {width: width, height: height});
    const context = surface.getContext("2d", {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    image.close();
    const rgba = context.getImageData(0, 0, width, height).data;
    const stride = (width * 3 + 3) & ~3;
    const bmp = new Uint8Array(54 + stride * height);
    const header = new DataView(bmp.buffer);
    bmp[0] = 0x42; // "BM"
    bmp[1] = 0x4d;
    header.setUint32(2, bmp.length, true);
    header.setUint32(10, 54, true);
    header.setUint32(14, 40, true);
    header.setInt32(18, width, true);
    header.setInt32(22, height, true);
    header.setUint16(26, 1, true);
    header.setUint16(28, 24, true);
    header.setUint32(34, stride * height, true);
    header.setInt32(38, 2835, true); // 72 dots an inch, as the game's pictures say
    header.setInt32(42, 2835, true);
    for (let y = 0; y < height; y++) {
      let from = y * width * 4;
      let to = 54 + (height - 1 - y) * stride;
      for (let x = 0; x < width; x++, from += 4, to += 3) {
        bmp[to] = rgba[from + 2];
        bmp[to + 1] = rgba[from + 1];
        bmp[to + 2] = rgba[from];
      }
    }
    return bmp;
  }

  // The level's big picture, when the page does not hold it yet: fetched from the site's data/
  // folder and put where the game looks for it. A picture that cannot be had is left to the game
  // to report as it starts the level.
  const fetching = new Map();
  function fetchLevel(levelFile) {
    const needs = withCString(levelFile, (l) => answer(module._yr_level_needs(l)));
    if (needs === "") return null;
    if (!fetching.has(needs)) {
      fetching.set(needs, fetch("data/" + needs.replace(/\.bmp$/i, ".webp")).then((response) => {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.blob();
      }).then(bmpOfPicture).then((bytes) => {
        if (withCString(needs, (p) => withBytes(bytes, (b, length) => module._yr_put_file(p, b, length))) !== 0)
          throw new Error("it does not fit in the page's memory");
      }).catch((e) => {
        console.warn("yulerunner: " + needs + ": " + e.message);
      }).finally(() => fetching.delete(needs)));
    }
    return fetching.get(needs);
  }

  // A level chosen from the list: its picture first, then the game, at once when the page
  // holds it all (the answer is then start's own), else once it has come (a promise of it).
  function startLevel(levelFile, seed, replay) {
    const pending = fetchLevel(levelFile);
    return pending ? pending.then(() => start(levelFile, seed, replay)) : start(levelFile, seed, replay);
  }

  // `replay`: {name, bytes} of a replay file to play, or nothing to play a new game.
  function start(levelFile, seed, replay) {
    let result;
    try {
      result = withCString(levelFile, (l) => withCString(seed || "", (s) => withCString(replay ? replay.name : "",
        (n) => replay ? withBytes(replay.bytes, (r, length) => module._yr_start(l, s, n, r, length, keepTrace ? 1 : 0))
          : module._yr_start(l, s, n, 0, -1, keepTrace ? 1 : 0))));
    } catch (e) {
      showError("the game could not start: " + (e && e.message ? e.message : e));
      stopped(e);
      return 1;
    }
    if (result === 0) {
      level = levelFile;
      playing = replay ? "Playing a replay" : "Playing";
      showFocus();
      canvas.focus();
    } else if (result === 2 && module._yr_ticks() > 0) {
      // Refused before anything changed: the game that runs goes on.
      status.textContent = (replay ? "The replay was not played" : "The game goes on") + "; see the message above.";
    } else {
      playing = "";
      status.textContent = "The game could not start; see the message above.";
    }
    return result;
  }

  // A replay file chosen by the player: refused by its size before a byte is read, as the
  // desktop refuses it, then handed to the game as the bytes it holds.
  async function playReplay(file) {
    const fits = withCString(file.name, (n) => module._yr_replay_fits(n, file.size));
    if (!fits) {
      status.textContent = "The replay was not played; see the message above.";
      return 2;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      showError(file.name + ": cannot read the replay: " + e.message);
      status.textContent = "The replay was not played; see the message above.";
      return 2;
    }
    return startLevel(level, "", {name: file.name, bytes: bytes});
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

  // The level's table beside the picture. Everything from the table goes in as text, never as
  // markup: a name is whatever a player typed.
  function showScores() {
    const table = JSON.parse(answer(module._yr_scores()));
    const body = $("scores-body");
    if (table === null) {
      body.replaceChildren();
      return;
    }
    $("scores-level").textContent = table.level;
    body.replaceChildren(...table.entries.map((entry, i) => {
      const row = document.createElement("tr");
      const cell = (text, kind) => {
        const td = document.createElement("td");
        td.textContent = text;
        if (kind) td.className = kind;
        row.appendChild(td);
      };
      cell(String(i + 1));
      cell(entry.name, "name");
      cell(String(entry.score));
      cell(String(entry.presents));
      // The day fits beside the picture; the moment, in UTC as the table keeps it, on hover.
      cell(entry.date.slice(0, 10));
      row.lastChild.title = entry.date.replace("T", " ").replace("Z", " UTC");
      const td = document.createElement("td");
      const watch = document.createElement("button");
      watch.type = "button";
      watch.className = "watch";
      watch.textContent = "Watch";
      watch.addEventListener("click", () => watchEntry(i + 1));
      td.appendChild(watch);
      row.appendChild(td);
      if (i === table.marked) {
        row.className = "new";
        row.setAttribute("aria-current", "true");
      }
      return row;
    }));
    $("scores-empty").hidden = table.entries.length > 0;
  }

  // An entry's kept game, played through the same path as a replay file.
  function watchEntry(n) {
    const text = answer(module._yr_score_replay(n));
    if (text === "") {
      status.textContent = "The game could not be played back; see the message above.";
      return 2;
    }
    return start(level, "", {name: "entry " + n + ".replay", bytes: new TextEncoder().encode(text)});
  }

  // The name games are entered under, by the rule the desktop's --name follows. The page asks
  // until it is given one; until then games go in as "Player".
  function setName(name, remember) {
    const why = withCString(name, (n) => answer(module._yr_set_name(n)));
    if (why !== "") {
      names.note.textContent = "That name cannot be used: " + why + ".";
      return why;
    }
    if (remember) {
      try {
        localStorage.setItem(nameKey, name);
      } catch (e) {
        console.warn("yulerunner: the name is not remembered: " + e.message);
      }
    }
    names.field.value = name;
    names.form.classList.remove("asking");
    names.note.textContent = "Your games go in the table as " + name + ".";
    return "";
  }

  function restoreName() {
    let kept = null;
    try {
      kept = localStorage.getItem(nameKey);
    } catch (e) {
      kept = null;
    }
    if (kept !== null && setName(kept, false) === "") return;
    names.form.classList.add("asking");
    names.note.textContent = "Type the name your games should go in the table under, then Keep.";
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

  // The entries of a level list that name a file; whatever else it holds is passed over, so the
  // game starts even from a list that is broken.
  function levelEntries(list) {
    if (!Array.isArray(list)) return [];
    const text = (value) => (typeof value === "string" ? value : "");
    return list.filter((l) => l !== null && typeof l === "object" && text(l.file) !== "")
      .map((l) => ({file: l.file, name: text(l.name) || l.file, description: text(l.description)}));
  }

  async function loadLevels() {
    let levels = [];
    try {
      const response = await fetch("levels.json");
      if (response.ok) levels = levelEntries(await response.json());
    } catch (e) {
      console.warn("yulerunner: no level list: " + e.message);
    }
    if (!levels.some((l) => l.file === level)) levels.unshift({file: level, name: level, description: ""});
    levelList.replaceChildren(...levels.map((l) => {
      const option = document.createElement("option");
      option.value = l.file;
      option.textContent = l.name;
      if (l.description) option.title = l.description;
      option.selected = l.file === level;
      return option;
    }));
  }

  // The style sheet in place, so the picture is where it stays before the game draws on it.
  function styled() {
    const link = document.querySelector('link[rel="stylesheet"]');
    if (!link || link.sheet) return Promise.resolve();
    return new Promise((resolve) => {
      link.addEventListener("load", resolve, {once: true});
      link.addEventListener("error", resolve, {once: true});
    });
  }

  // The on-screen pad: a finger on an arrow holds that arrow key for the game, through the same
  // held keys as the keyboard's, so its games record and replay as any other. A finger may
  // slide from one arrow to the next. A press is held for at least one tick, so the quickest
  // tap still turns the runner.
  function wirePad() {
    const pad = $("pad");
    const fingers = new Map(); // pointerId -> the button it holds
    const holds = new Map();   // virtual key -> how many fingers hold it
    function hold(button) {
      const key = Number(button.dataset.key);
      const n = holds.get(key) || 0;
      holds.set(key, n + 1);
      if (n === 0) module._yr_touch_key(key, 1);
      button.classList.add("held");
    }
    function letGo(button) {
      const key = Number(button.dataset.key);
      const pressedAt = module._yr_ticks();
      const release = () => {
        if (module._yr_ticks() === pressedAt && playing) {
          requestAnimationFrame(release);
          return;
        }
        const n = (holds.get(key) || 1) - 1;
        holds.set(key, n);
        if (n === 0) {
          module._yr_touch_key(key, 0);
          button.classList.remove("held");
        }
      };
      release();
    }
    const buttonAt = (x, y) => {
      const at = document.elementFromPoint(x, y);
      return at && pad.contains(at) ? at.closest("button[data-key]") : null;
    };
    pad.addEventListener("pointerdown", (event) => {
      // The default would take the focus from the picture, whose keys the game reads.
      event.preventDefault();
      const button = event.target.closest("button[data-key]");
      if (!button || !module) return;
      if (document.activeElement !== canvas) canvas.focus({preventScroll: true});
      try { pad.releasePointerCapture(event.pointerId); } catch (e) { /* not captured */ }
      fingers.set(event.pointerId, button);
      hold(button);
    });
    pad.addEventListener("pointermove", (event) => {
      if (!fingers.has(event.pointerId)) return;
      const now = buttonAt(event.clientX, event.clientY);
      const was = fingers.get(event.pointerId);
      if (now === was || !now) return;
      fingers.set(event.pointerId, now);
      letGo(was);
      hold(now);
    });
    const up = (event) => {
      const button = fingers.get(event.pointerId);
      if (!button) return;
      fingers.delete(event.pointerId);
      letGo(button);
    };
    pad.addEventListener("pointerup", up);
    pad.addEventListener("pointercancel", up);
    // No menu, no selection, no mouse events of its own from a long press.
    pad.addEventListener("contextmenu", (event) => event.preventDefault());
  }

  // Which way of playing shows the pad: a key hides it, a touch shows it again (a game pad
  // hides it from the game's side). On the first tap on the picture the game goes full screen,
  // turned sideways where the browser allows: the game's own switch, as Alt+Enter is.
  function wireTouch() {
    const root = document.documentElement;
    document.addEventListener("keydown", () => root.classList.add("keyboard"), true);
    document.addEventListener("touchstart", () => {
      root.classList.remove("keyboard", "gamepad");
      root.classList.add("touch");
    }, {capture: true, passive: true});
    let tapped = false;
    canvas.addEventListener("touchend", () => {
      if (tapped || !playing) return;
      tapped = true;
      if (document.fullscreenEnabled && !document.fullscreenElement) module._yr_switch_full_screen();
    });
    document.addEventListener("fullscreenchange", () => {
      if (document.fullscreenElement && root.classList.contains("touch") && screen.orientation &&
          screen.orientation.lock) {
        screen.orientation.lock("landscape").catch(() => { /* not here: the game plays as it is */ });
      }
    });
  }

  function wire() {
    wirePad();
    wireTouch();
    $("fullscreen").addEventListener("click", () => {
      canvas.focus();
      module._yr_switch_full_screen();
    });
    levelList.addEventListener("change", () => {
      // A level that does not start leaves the one playing, and the list says which that is.
      const chosen = levelList.value;
      Promise.resolve(startLevel(chosen, "", null)).then((result) => {
        if (result !== 0) levelList.value = level;
      });
    });
    $("restart").addEventListener("click", () => start(level, "", null));
    $("replay-file").addEventListener("change", (event) => {
      const file = event.target.files[0];
      event.target.value = "";
      if (file) {
        playReplay(file).catch((e) => {
          showError("the replay could not be played: " + (e && e.message ? e.message : e));
          stopped(e);
        });
      }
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
    names.form.addEventListener("submit", (event) => {
      event.preventDefault();
      setName(names.field.value, true);
    });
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
      // The module cannot go on (out of memory, say): the picture stops, and the page says so.
      onAbort: (what) => {
        showError("the game stopped: " + what);
        stopped(what);
      },
    }).then((m) => {
      timings.moduleReady = performance.now();
      return m;
    });
    const levels = loadLevels();
    [module] = await Promise.all([game, font, levels, styled()]);
    // The kept tables are read back before the first game, so its game over adds to them.
    const storageProblem = await module.yrStorage.ready;
    if (storageProblem) showError(storageProblem + "; the scores of this visit will not be kept");
    module.yrOnScores = () => {
      showScores();
      if (window.yrLeaderboard) window.yrLeaderboard.changed();
    };
    // The shared leaderboard (leaderboard.js): what it may know of the game, and the replay path.
    if (window.yrLeaderboard) {
      window.yrLeaderboard.attach({
        now: () => JSON.parse(answer(module._yr_leaderboard())),
        watch: (name, text) => start(level, "", {name: name, bytes: new TextEncoder().encode(text)}),
      });
    }
    wire();
    restoreName();
    const result = await startLevel(level, params.get("seed") || "", null);
    timings.started = performance.now();
    controls.forEach((c) => { c.disabled = false; });
    showSound();
    window.yulerunner.offline = keepOffline();
    return result;
  }

  // The offline copy, once the game runs, so its first frame never waits for it. A page opened
  // from a file, or in a browser without workers, plays as before.
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return Promise.resolve(null);
    return navigator.serviceWorker.register("sw.js").catch((e) => {
      console.warn("yulerunner: no offline copy: " + e.message);
      return null;
    });
  }

  // What the page's own tests (and a curious player in the console) can ask.
  window.yulerunner = {
    ready: main(),
    start: start,
    startLevel: startLevel,
    level: () => level, // the level file playing

    playReplay: playReplay,
    state: () => JSON.parse(answer(module._yr_state())),
    trace: () => answer(module._yr_trace()),
    replay: () => answer(module._yr_replay()),
    ticks: () => module._yr_ticks(),
    runTicks: (count) => module._yr_run_ticks(count),
    memory: () => module.HEAP8.length, // bytes the module's memory has grown to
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
    scores: () => JSON.parse(answer(module._yr_scores())),
    storage: () => ({saves: module.yrStorage.saves, busy: module.yrStorage.busy, error: module.yrStorage.error}),
    watch: watchEntry,
    // A picture the site sends as WebP (a path under data/), as the bytes the game is given.
    picture: (path) => fetch("data/" + path).then((r) => r.blob()).then(bmpOfPicture),
  };
  window.yulerunner.ready.catch((e) => {
    status.textContent = "The game could not start: " + e.message;
    console.error("yulerunner: " + e.message);
  });
})();
