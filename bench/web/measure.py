#!/usr/bin/env python3
"""Measures the game's page in a headless Chromium and prints a table; --write also puts it into
bench/RESULTS.md as the section "In a web browser" (the rest of the file stays as it is).

usage: bash tools/web.sh && bash tools/install-deps.sh browser &&
       python3 bench/web/measure.py [--write] [--seconds S] [--rounds N]

- sizes of what the page loads, raw and gzipped (what a server compressing them sends);
- time to the first frame: from the start of the page's navigation to its first putImageData,
  against the bare page (bare.html, a canvas with a 40 Hz putImageData loop and nothing else);
- CPU of the whole browser (every process of it) over S seconds of play at 40 ticks a second,
  against the bare page, in alternating rounds;
- ticks a second unthrottled: the page runs ticks back to back, drawing and putting each frame;
- the bytes the page asked for before its first frame, gzipped, by the browser's own record.
"""
import argparse
import datetime
import gzip
import os
import platform
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser, Site  # noqa: E402

SITE = os.path.join(ROOT, "build-web", "site")
RESULTS = os.path.join(ROOT, "bench", "RESULTS.md")
SECTION = "## In a web browser"
NOTES = "### Notes on the browser numbers"
CLOCK = os.sysconf("SC_CLK_TCK")


def process_tree_cpu(root_pid):
    """CPU seconds used so far by a process and all its descendants."""
    parents = {}
    times = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(name)] = int(fields[1])
        times[int(name)] = (int(fields[11]) + int(fields[12])) / CLOCK
    tree = {root_pid}
    grew = True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in tree and pid not in tree:
                tree.add(pid)
                grew = True
    return sum(times.get(pid, 0.0) for pid in tree)


def file_sizes(name):
    """A file of the site: its bytes, and gzipped (what a server compressing it sends)."""
    with open(os.path.join(SITE, name), "rb") as f:
        data = f.read()
    return len(data), len(gzip.compress(data, 9))


def sizes():
    rows = []
    for name in ("yulerunner.wasm", "yulerunner.js", "yulerunner.data"):
        rows.append((name, *file_sizes(name)))
    page = 0
    page_gz = 0
    for name in ("index.html", "page.js", "page.css", "levels.json", "fonts/LiberationSans-Regular.ttf"):
        raw, gz = file_sizes(name)
        page += raw
        page_gz += gz
    rows.append(("page, style, level list and font", page, page_gz))
    folder = os.path.join(SITE, "data", "levels")
    pictures = [os.path.join("data", "levels", n) for n in sorted(os.listdir(folder))] if os.path.isdir(folder) else []
    if pictures:
        raw = sum(file_sizes(n)[0] for n in pictures)
        gz = sum(file_sizes(n)[1] for n in pictures)
        rows.append((f"the other levels' {len(pictures)} pictures, each fetched when its level is chosen", raw, gz))
    return rows


# The files the page asked for before its first frame, by the browser's own record of them.
LOADED_BEFORE = ("(() => { const at = yulerunner.page().firstFrameAt;"
                 " return [location.pathname, ...performance.getEntriesByType('resource')"
                 ".filter(e => e.responseEnd <= at).map(e => new URL(e.name).pathname)]; })()")


def bytes_before_first_frame(paths):
    raw = gz = 0
    names = set()
    for path in paths:
        name = path.lstrip("/") or "index.html"
        if name in names or not os.path.isfile(os.path.join(SITE, name)):
            continue
        names.add(name)
        r, g = file_sizes(name)
        raw += r
        gz += g
    return raw, gz, sorted(names)


def open_page(site, bare, query=""):
    browser = Browser(1024, 768)
    browser.navigate(site.url + ("bare.html" if bare else "index.html" + query))
    if bare:
        browser.wait_for("window.bare && window.bare.frames > 0")
    else:
        browser.wait_for("window.yulerunner !== undefined")
        browser.evaluate("yulerunner.ready")
        browser.wait_for("yulerunner.page().frames > 0")
    return browser


def first_frame_ms(site, bare):
    """The first frame, and for the game the steps before it, in ms from the navigation."""
    browser = open_page(site, bare)
    try:
        if bare:
            return {"frame": browser.evaluate("bare.firstFrameAt")}
        return {"frame": browser.evaluate("yulerunner.page().firstFrameAt"),
                **browser.evaluate("yulerunner.timings"), "loaded": browser.evaluate(LOADED_BEFORE)}
    finally:
        browser.close()


def cpu_round(site, bare, seconds):
    """Percent of one core the whole browser used over `seconds` of play, and the frame rate."""
    browser = open_page(site, bare, "?seed=1")
    try:
        count = "bare.frames" if bare else "yulerunner.page().frames"
        time.sleep(2)  # past start-up
        frames0 = browser.evaluate(count)
        cpu0 = process_tree_cpu(browser.process.pid)
        t0 = time.monotonic()
        time.sleep(seconds)
        cpu1 = process_tree_cpu(browser.process.pid)
        t1 = time.monotonic()
        frames1 = browser.evaluate(count)
        return 100.0 * (cpu1 - cpu0) / (t1 - t0), (frames1 - frames0) / (t1 - t0)
    finally:
        browser.close()


def ticks_per_second(site):
    """Ticks a second of the clock, and per second of CPU (which other work on the machine moves
    far less)."""
    browser = open_page(site, False, "?seed=1")
    try:
        browser.evaluate("yulerunner.runTicks(200)")  # warmed up
        count = 4000
        cpu0 = process_tree_cpu(browser.process.pid)
        wall = browser.evaluate(f"(() => {{ const t0 = performance.now(); yulerunner.runTicks({count});"
                                " return performance.now() - t0; })()", timeout=300)
        cpu = process_tree_cpu(browser.process.pid) - cpu0
        return count * 1000 / wall, count / cpu
    finally:
        browser.close()


def kib(n):
    return f"{n / 1024:,.0f} KiB"


def with_section(old, text):
    """The results file with this section put in place of the old one (or added at the end);
    the hand-written notes under the old table and every other section stay."""
    if SECTION not in old:
        return old.rstrip("\n") + "\n\n" + text
    start = old.index(SECTION)
    rest = old[start + len(SECTION):]
    following = rest.find("\n## ")
    tail = rest[following + 1:] if following >= 0 else ""
    section = rest[:following + 1] if following >= 0 else rest
    notes = section[section.index(NOTES):].rstrip("\n") + "\n" if NOTES in section else ""
    return old[:start] + text + ("\n" + notes if notes else "") + ("\n" + tail if tail else "")


def main():
    global SITE
    parser = argparse.ArgumentParser()
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--site", default=SITE, help="the built site (default: build-web/site)")
    args = parser.parse_args()
    SITE = os.path.abspath(args.site)

    # The bare page is served from the same place as the site, so both load alike.
    os.makedirs(SITE, exist_ok=True)
    bare_copy = os.path.join(SITE, "bare.html")
    with open(os.path.join(HERE, "bare.html"), "rb") as src, open(bare_copy, "wb") as dst:
        dst.write(src.read())
    site = Site(SITE)
    try:
        size_rows = sizes()
        game_loads = [first_frame_ms(site, False) for _ in range(5)]
        first_bare = statistics.median(first_frame_ms(site, True)["frame"] for _ in range(5))
        steps = {k: statistics.median(load[k] for load in game_loads) for k in game_loads[0] if k != "loaded"}
        before_raw, before_gz, before_names = bytes_before_first_frame(game_loads[0]["loaded"])
        first_game = steps["frame"]
        game_cpu, bare_cpu, game_fps, bare_fps = [], [], [], []
        for _ in range(args.rounds):
            cpu, fps = cpu_round(site, False, args.seconds)
            game_cpu.append(cpu)
            game_fps.append(fps)
            cpu, fps = cpu_round(site, True, args.seconds)
            bare_cpu.append(cpu)
            bare_fps.append(fps)
        tps, tpcpu = ticks_per_second(site)
    finally:
        site.close()
        os.remove(bare_copy)

    cpu_ratio = statistics.median(game_cpu) / statistics.median(bare_cpu)
    met = lambda ok: "yes" if ok else "**no**"  # noqa: E731
    code_gz = sum(gz for name, _, gz in size_rows if name in ("yulerunner.wasm", "yulerunner.js"))
    rows = [(f"download: {name}", f"{kib(raw)} ({kib(gz)} gzipped)", "-", "-", "-", "-")
            for name, raw, gz in size_rows]
    rows += [
        ("wasm and js together, gzipped", kib(code_gz), "-", "-", "<= 150 KiB", met(code_gz <= 150 * 1024)),
        ("bytes before the first frame (every file the page asked for by then: "
         + ", ".join(before_names) + ")",
         f"{kib(before_gz)} gzipped ({kib(before_raw)} as files)", "-", "-", "<= 500 KB gzipped",
         met(before_gz <= 500 * 1000)),
        ("time to the first frame, from navigation (median of 5)",
         f"{first_game:.0f} ms (font loaded {steps['fontLoaded']:.0f}, module ready {steps['moduleReady']:.0f}, "
         f"game started {steps['started']:.0f})",
         f"bare page {first_bare:.0f} ms", f"{first_game / first_bare:.1f}x", "<= 500 ms", met(first_game <= 500)),
        (f"CPU of the whole browser, {args.seconds:.0f} s at 40 ticks/s ({args.rounds} rounds)",
         f"{statistics.median(game_cpu):.1f}% of a core ({min(game_cpu):.1f}-{max(game_cpu):.1f}), "
         f"{statistics.median(game_fps):.2f} frames/s",
         f"bare page {statistics.median(bare_cpu):.1f}% ({min(bare_cpu):.1f}-{max(bare_cpu):.1f}), "
         f"{statistics.median(bare_fps):.2f} frames/s",
         f"{cpu_ratio:.2f}x", "<= 1.2x", met(cpu_ratio <= 1.2)),
        ("ticks a second unthrottled (rules, text, widening, putImageData)",
         f"{tps:,.0f}/s; {tpcpu:,.0f} per second of CPU", "-", "-", ">= 2,500/s", met(tps >= 2500)),
    ]
    chromium = os.popen("chromium --version 2>/dev/null").read().strip() or "Chromium"
    header = (f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on {platform.node()}: "
              f"{os.cpu_count()} cores, {chromium} headless (--disable-gpu, software compositing), "
              f"1024 x 768, site served from 127.0.0.1. CPU is the sum over every process of the browser; "
              f"the two sides of each ratio come from the same run.")
    table = ["| What | Measured | Baseline (same run) | Ratio | Goal | Met |", "|---|---|---|---|---|---|"]
    table += ["| " + " | ".join(r) + " |" for r in rows]
    text = f"{SECTION}\n\n`python3 bench/web/measure.py --write` measures these and rewrites this section.\n\n" \
           f"{header}\n\n" + "\n".join(table) + "\n"
    print(text)
    if args.write:
        with open(RESULTS) as f:
            new = with_section(f.read(), text)
        with open(RESULTS, "w") as f:
            f.write(new)
        print(f"written to {RESULTS}")


if __name__ == "__main__":
    main()
