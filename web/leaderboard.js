"use strict";
// The shared leaderboard, for a page served by yulerunner-server (docs/leaderboard.md). On start
// the page asks the server for its levels; only when that answers as the API does does the panel
// show: the level's board, a Watch button on every entry, and after a game over that went into
// the local table, "Submit to the leaderboard". A page served by a plain web server shows none
// of it and asks nothing more.
//
// Everything the server says is a stranger's text: it goes into the page as textContent only,
// every request has a deadline and every answer a size, and every wait a number of tries.
//
// page.js hands over what it knows through window.yrLeaderboard.attach({now, watch}): now()
// gives the game's {game, level, run} (app/web/WebScores.h, LeaderboardJson), watch(name, text)
// plays a replay text through the page's own replay path. It calls changed() whenever the local
// table changes, which it does at every game's start and at its first game over.

(function () {
  // Relative to the page, so a server behind a path prefix works as well.
  const api = "api/v1/";
  const limits = {
    probeMs: 3000,          // the first question: a plain web server answers at once anyway
    requestMs: 10000,
    answerBytes: 256 * 1024, // a board of 100 entries is far less
    replayBytes: 2 * 1024 * 1024, // a replay is at most 1 MiB
    polls: 30,              // asking after a submitted run: once a second for half a minute
    pollEveryMs: 1000,
    longestRetryS: 30,
    boardSize: 10,
  };

  let hooks = null;
  let levels = null; // hash -> the server's level, once it has answered
  let panel = null;
  let shownHash = null;
  let boardAsked = 0; // the latest board request; an older answer that comes late is dropped
  let submittedGame = -1; // the game whose run the server took
  let busy = false;

  const $ = (id) => document.getElementById(id);

  // The size-capped text of a response; a server that keeps sending is cut off.
  async function readCapped(response, cap) {
    const length = Number(response.headers.get("Content-Length"));
    if (length > cap) throw new Error("the server's answer is too long");
    if (!response.body) return "";
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      size += value.length;
      if (size > cap) {
        reader.cancel().catch(() => {});
        throw new Error("the server's answer is too long");
      }
      chunks.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return new TextDecoder().decode(bytes);
  }

  // One request with a deadline: {status, text, json (null when not JSON), retryAfter}. Raises an
  // Error whose message says what went wrong in a player's words.
  async function request(path, options) {
    const o = options || {};
    const control = new AbortController();
    const timer = setTimeout(() => control.abort(), o.timeout || limits.requestMs);
    try {
      const init = {method: o.method || "GET", signal: control.signal, cache: "no-store",
                    headers: {Accept: o.accept || "application/json"}};
      if (o.body !== undefined) {
        init.body = o.body;
        init.headers["Content-Type"] = "application/json";
      }
      let response;
      try {
        response = await fetch(api + path, init);
      } catch (e) {
        throw new Error(control.signal.aborted ? "the server did not answer in time" : "the server cannot be reached");
      }
      let text;
      try {
        text = await readCapped(response, o.cap || limits.answerBytes);
      } catch (e) {
        throw new Error(control.signal.aborted ? "the server did not answer in time" : e.message);
      }
      let json = null;
      try {
        json = JSON.parse(text);
      } catch (e) {
        json = null;
      }
      return {status: response.status, text: text, json: json, retryAfter: response.headers.get("Retry-After")};
    } finally {
      clearTimeout(timer);
    }
  }

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const isCount = (v) => Number.isSafeInteger(v) && v >= 0;
  // Server text in a message is cut short: a person reads it.
  const excerpt = (text) => (text.length > 200 ? text.slice(0, 200) + "..." : text);

  function retryAfterSeconds(header) {
    if (header === null || !/^[0-9]+$/.test(header)) return null;
    return Math.min(Number(header), 3600);
  }

  // Why a request did not get the answer wanted, from the status and the server's {"error"}.
  function problem(answer) {
    let text = "the server answered " + answer.status;
    if (isObject(answer.json) && typeof answer.json.error === "string" && answer.json.error !== "")
      text += ": " + excerpt(answer.json.error);
    if (answer.status === 429) {
      const wait = retryAfterSeconds(answer.retryAfter);
      text += wait !== null ? "; try again in " + wait + " s" : "; try again later";
    }
    return text;
  }

  function say(text) { $("leaderboard-status").textContent = text; }

  function element(kind, text, className) {
    const e = document.createElement(kind);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  // The panel's insides, made once the server has answered; the page gives only the container.
  function buildPanel() {
    panel = $("leaderboard");
    const table = element("table");
    table.id = "leaderboard-table";
    const head = element("thead");
    const headRow = element("tr");
    for (const title of ["#", "Name", "Score", "Presents", ""]) headRow.appendChild(element("th", title));
    head.appendChild(headRow);
    const body = element("tbody");
    body.id = "leaderboard-body";
    table.append(head, body);
    const title = element("h2", "Leaderboard");
    title.id = "leaderboard-title";
    const level = element("p");
    level.id = "leaderboard-level";
    const submit = element("button", "Submit to the leaderboard");
    submit.id = "leaderboard-submit";
    submit.type = "button";
    submit.hidden = true;
    submit.addEventListener("click", () => { submitRun().catch(() => {}); });
    const status = element("p");
    status.id = "leaderboard-status";
    status.setAttribute("role", "status");
    const empty = element("p", "No verified runs on this level yet.");
    empty.id = "leaderboard-empty";
    panel.replaceChildren(title, level, submit, status, table, empty);
    panel.setAttribute("aria-labelledby", "leaderboard-title");
    panel.hidden = false;
  }

  function entriesOf(json) {
    if (!isObject(json) || !Array.isArray(json.scores)) return null;
    return json.scores.slice(0, limits.boardSize).filter((e) => isObject(e) && isCount(e.rank) &&
      isCount(e.run) && typeof e.player === "string" && Number.isSafeInteger(e.score) && isCount(e.presents));
  }

  function showBoard(entries) {
    $("leaderboard-body").replaceChildren(...entries.map((entry) => {
      const row = element("tr");
      row.append(element("td", String(entry.rank)), element("td", entry.player, "name"),
        element("td", String(entry.score)), element("td", String(entry.presents)));
      const cell = element("td");
      const watch = element("button", "Watch", "watch");
      watch.type = "button";
      watch.addEventListener("click", () => { watchRun(entry.run).catch(() => {}); });
      cell.appendChild(watch);
      row.appendChild(cell);
      return row;
    }));
    $("leaderboard-empty").hidden = entries.length > 0;
  }

  async function refreshBoard() {
    const asked = ++boardAsked;
    const hash = shownHash;
    if (hash === null || !levels.has(hash)) {
      showBoard([]);
      $("leaderboard-empty").textContent = hash === null ? "" : "This server keeps no board for this level.";
      return;
    }
    $("leaderboard-empty").textContent = "No verified runs on this level yet.";
    let answer;
    try {
      answer = await request("levels/" + encodeURIComponent(hash) + "/scores?limit=" + limits.boardSize);
    } catch (e) {
      if (asked === boardAsked) say("The board could not be read: " + e.message + ".");
      return;
    }
    if (asked !== boardAsked) return;
    const entries = answer.status === 200 ? entriesOf(answer.json) : null;
    if (entries === null) {
      say("The board could not be read: " + problem(answer) + ".");
      return;
    }
    showBoard(entries);
  }

  async function watchRun(id) {
    say("Fetching run " + id + "...");
    let answer;
    try {
      answer = await request("runs/" + id + "/replay", {accept: "text/plain", cap: limits.replayBytes});
    } catch (e) {
      say("Run " + id + " cannot be watched: " + e.message + ".");
      return;
    }
    if (answer.status !== 200) {
      say("Run " + id + " cannot be watched: " + problem(answer) + ".");
      return;
    }
    const result = hooks.watch("run " + id + ".replay", answer.text);
    say(result === 0 ? "Watching run " + id + "." : "Run " + id + " could not be played; see the message above.");
  }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function runState(answer, id) {
    const s = answer.json;
    if (answer.status !== 200 || !isObject(s) || s.id !== id) return null;
    if (s.status === "pending") return {state: "pending"};
    if (s.status === "verified" && Number.isSafeInteger(s.score) && isCount(s.presents) && isCount(s.ticks))
      return {state: "verified", score: s.score, presents: s.presents, ticks: s.ticks};
    if (s.status === "rejected" && typeof s.reason === "string") {
      let reason = excerpt(s.reason);
      if (Number.isSafeInteger(s.claimed) && Number.isSafeInteger(s.score) && s.claimed !== s.score)
        reason += " (claimed " + s.claimed + ", earned " + s.score + ")";
      return {state: "rejected", reason: reason};
    }
    return null;
  }

  async function submitRun() {
    const now = hooks.now();
    if (busy || !now || !now.run || !now.level || submittedGame === now.game) return;
    busy = true;
    const button = $("leaderboard-submit");
    button.disabled = true;
    try {
      say("Sending the run...");
      let answer;
      try {
        answer = await request("runs", {method: "POST", body: JSON.stringify({
          level: {name: now.level.name, hash: now.level.hash}, player: now.run.player, score: now.run.score,
          replay: now.run.replay})});
      } catch (e) {
        say("The run was not sent: " + e.message + ".");
        button.disabled = false;
        return;
      }
      const id = isObject(answer.json) ? answer.json.id : undefined;
      if (answer.status !== 202 || !Number.isSafeInteger(id) || id <= 0) {
        say("The run was not taken: " + problem(answer) + ".");
        button.disabled = false;
        return;
      }
      submittedGame = now.game;
      say("Run " + id + " sent: pending while the server plays it again...");
      for (let i = 0; i < limits.polls; i++) {
        await sleep(limits.pollEveryMs);
        let state;
        try {
          const polled = await request("runs/" + id);
          if (polled.status === 429) {
            const wait = retryAfterSeconds(polled.retryAfter);
            await sleep(Math.min(wait === null ? 5 : wait, limits.longestRetryS) * 1000);
            continue;
          }
          state = runState(polled, id);
          if (state === null) {
            say("Run " + id + " was sent, but its state cannot be read: " + problem(polled) + ".");
            return;
          }
        } catch (e) {
          say("Run " + id + " was sent, but its state cannot be read: " + e.message + ".");
          return;
        }
        if (state.state === "verified") {
          say("Run " + id + " verified: " + state.score + " points, " + state.presents +
            (state.presents === 1 ? " present." : " presents."));
          await refreshBoard();
          return;
        }
        if (state.state === "rejected") {
          say("Run " + id + " rejected: " + state.reason + ".");
          return;
        }
      }
      say("Run " + id + " is still pending; the board shows it once the server has verified it.");
    } finally {
      busy = false;
      showSubmit();
    }
  }

  // Offered for a game that went into the local table, on a level the server keeps, until the
  // server has taken it.
  function showSubmit() {
    const now = hooks.now();
    const button = $("leaderboard-submit");
    const offered = Boolean(now && now.run && now.level && levels.has(now.level.hash));
    button.hidden = !offered;
    button.disabled = busy || !offered || submittedGame === now.game;
  }

  // A game started or ended: the panel follows the level, and offers the run once it counts.
  function changed() {
    if (!hooks || !levels) return;
    const now = hooks.now();
    if (!now) return;
    const hash = now.level ? now.level.hash : null;
    const level = hash !== null ? levels.get(hash) : null;
    $("leaderboard-level").textContent = level ? level.name : now.level ? now.level.name : "";
    if (hash !== shownHash) {
      shownHash = hash;
      refreshBoard().catch(() => {});
    }
    showSubmit();
  }

  async function probe() {
    // A page started from its offline copy has no server to find; it asks once the network is back.
    if (navigator.onLine === false) {
      window.addEventListener("online", () => probe().catch(() => {}), {once: true});
      return;
    }
    let answer;
    try {
      answer = await request("levels", {timeout: limits.probeMs});
    } catch (e) {
      return; // no server behind the page: the panel stays hidden
    }
    if (answer.status !== 200 || !isObject(answer.json) || !Array.isArray(answer.json.levels)) return;
    levels = new Map();
    for (const l of answer.json.levels.slice(0, 1000)) {
      if (isObject(l) && typeof l.hash === "string" && typeof l.name === "string") levels.set(l.hash, l);
    }
    buildPanel();
    changed();
  }

  window.yrLeaderboard = {
    attach: (given) => {
      hooks = given;
      probe().catch(() => {});
    },
    changed: () => {
      try {
        changed();
      } catch (e) {
        // The leaderboard never stops the game.
      }
    },
    // For the page's tests: whether the panel found a server.
    found: () => levels !== null,
  };
})();
