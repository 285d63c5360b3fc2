#!/usr/bin/env bash
# Installs what is missing (tools/install-deps.sh bench: the game's packages, Google Benchmark,
# Xvfb and Python), builds the benchmarks, the bare SDL2 program and the game (Release), runs
# them all and prints the table of figures, baselines and goals. Every goal is a ratio to a
# baseline measured in the same run, so a busy or slow machine moves both sides.
#
#   bench/run.sh [--write]        --write also puts the table into bench/RESULTS.md
#
# The leaderboard server is measured last, by bench/server/run.sh (its own section of
# bench/RESULTS.md, written with --write too).
#
# The window figures come from Xvfb (started here on a free display): the game in a 640 x 480
# window with no input for 60 s (seed 1, which no ghost catches in that time, so it keeps
# playing), and bench/bare_sdl presenting a frame every 25 ms. CPU is the time the process
# spent on a CPU (/proc/PID/schedstat) over the 60 s after its first second; memory is VmRSS at
# the end of them; start-up is from launch to the first frame on screen (median of 11 launches,
# taking turns), where both programs show their first frame on the first tick of their 25 ms
# clock; a third kind of launch, the bare program showing a frame at once, gives the soonest any
# program could show one, and the game must stay within 1.5x of that too. Pacing comes from YR_FRAME_LOG. The 60 s runs are done
# three times, taking turns; the table shows the median run and the range. Other work on the
# machine delays frames, so the script prints the load average before and after the runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
write=0
if [[ "${1:-}" == "--write" ]]; then write=1; fi
build="${YR_BENCH_BUILD:-$here/build-bench}"
out="$build/bench-results"
seconds=60
launches=11
rounds=3

bash "$here/tools/install-deps.sh" bench
echo "== Building (Release) in $build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DYR_BUILD_BENCH=ON -DYR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target yr_bench bare_sdl yulerunner >/dev/null
mkdir -p "$out"
rm -f "$out"/*

echo "== Timing the game's code (Google Benchmark, 5 repetitions, medians)"
"$build/bench/yr_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/micro.json" --benchmark_out_format=json >"$out/micro.txt" 2>&1

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
echo "== The game and the bare SDL2 program under Xvfb (load average $load_before)"
display=""
for n in $(seq 90 120); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done

game_dir="$build/app"
game=("$game_dir/yulerunner" --window --seed 1)
bare=("$build/bench/bare_sdl")
bare_at_once=("$build/bench/bare_sdl" --first-frame-at-once)

now_us() { date +%s%6N; }
cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# Starts a program with its frame log and waits for its first frame; sets PID and LAUNCH.
start_logged() {
  local log="$1"
  shift
  rm -f "$log"
  LAUNCH="$(now_us)"
  (cd "$game_dir" && DISPLAY="$display" YR_FRAME_LOG="$log" YR_NO_MESSAGE_BOX=1 exec "$@") >/dev/null 2>&1 &
  PID=$!
  for _ in $(seq 200); do [[ -s "$log" ]] && break; sleep 0.05; done
  [[ -s "$log" ]] || { echo "no frame from $1 within 10 s" >&2; kill "$PID"; exit 1; }
}
stop() { kill -TERM "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# Start-up: launch to first frame, a few times each, taking turns.
for i in $(seq "$launches"); do
  for who in bare game bare_at_once; do
    case $who in
      bare) cmd=("${bare[@]}") ;;
      game) cmd=("${game[@]}") ;;
      bare_at_once) cmd=("${bare_at_once[@]}") ;;
    esac
    start_logged "$out/$who-start-$i.frames" "${cmd[@]}"
    echo "$LAUNCH" >"$out/$who-start-$i.launch"
    stop "$PID"
  done
done

# A minute of each: CPU, memory, pacing.
for round in $(seq "$rounds"); do
  for who in bare game; do
    if [[ $who == bare ]]; then cmd=("${bare[@]}"); else cmd=("${game[@]}"); fi
    start_logged "$out/$who-run-$round.frames" "${cmd[@]}"
    pid=$PID
    sleep 1
    cpu0="$(cpu_ns "$pid")"
    t0="$(now_us)"
    sleep "$seconds"
    cpu1="$(cpu_ns "$pid")"
    t1="$(now_us)"
    rss="$(rss_kb "$pid")"
    stop "$pid"
    echo "$cpu0 $cpu1 $t0 $t1 $rss" >"$out/$who-run-$round.stats"
  done
done

load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" "$write" "$here/bench/RESULTS.md" "$launches" "$rounds" "$seconds" "$load_before" "$load_after" <<'PY'
import json, os, platform, statistics, subprocess, sys, datetime
out, write, results, launches, rounds = sys.argv[1], sys.argv[2] == "1", sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
seconds, load_before, load_after = int(sys.argv[6]), sys.argv[7], sys.argv[8]

micro = {}
for b in json.load(open(os.path.join(out, "micro.json")))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        micro[b["run_name"]] = b
def ns(name):
    b = micro[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["cpu_time"] * scale

def frames(path):
    return [int(line) for line in open(path) if line.strip()]

def startup_ms(who):
    values = []
    for i in range(1, launches + 1):
        launch = int(open(os.path.join(out, f"{who}-start-{i}.launch")).read())
        values.append((frames(os.path.join(out, f"{who}-start-{i}.frames"))[0] - launch) / 1000)
    return statistics.median(values)

def one_run(who, n):
    cpu0, cpu1, t0, t1, rss = (int(x) for x in open(os.path.join(out, f"{who}-run-{n}.stats")).read().split())
    times = [t for t in frames(os.path.join(out, f"{who}-run-{n}.frames")) if t0 <= t <= t1]
    # Lateness: each frame against a 25 ms grid, measured from the earliest any frame was.
    offsets = [t - k * 25000 for k, t in enumerate(times)]
    base = min(offsets)
    late = sorted((o - base) / 1000 for o in offsets)
    def rank(q):
        return late[min(len(late) - 1, int(round(q * (len(late) - 1))))]
    fps = (len(times) - 1) / ((times[-1] - times[0]) / 1e6)
    wall = (t1 - t0) / 1e6
    return {"cpu_s": (cpu1 - cpu0) / 1e9, "wall_s": wall, "cpu_share": (cpu1 - cpu0) / 1e9 / wall,
            "rss_mb": rss / 1024, "fps": fps, "p50": rank(0.5), "p99": rank(0.99), "max_late": late[-1]}

# Each figure: the median over the rounds, and the range.
def run(who):
    runs = [one_run(who, n) for n in range(1, rounds + 1)]
    summary = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
    summary.update({k + "_range": (min(r[k] for r in runs), max(r[k] for r in runs)) for k in runs[0]})
    return summary

bare, game = run("bare"), run("game")
bare_start, game_start, at_once_start = startup_ms("bare"), startup_ms("game"), startup_ms("bare_at_once")
memcpy = ns("BM_FrameMemcpy")
rows = []
def row(what, measured, baseline, ratio, goal, met):
    rows.append((what, measured, baseline, ratio, goal, "yes" if met else "**no**"))

for level in (5, 10):
    ours, sdl = ns(f"BM_KeyedBlend/{level}"), ns(f"BM_SdlKeyedAlphaBlit/{level}")
    name = "blend level 5 of 10" if level == 5 else "opaque, as sprites are drawn"
    row(f"KeyedBlend, one 40 x 40 sprite ({name})", f"{ours / 1000:.2f} us", f"SDL keyed alpha blit {sdl / 1000:.2f} us",
        f"{sdl / ours:.1f}x faster", ">= 5x faster", sdl / ours >= 5)
for ghosts, goal in ((4, 6), (30, 8)):
    tick = ns(f"BM_GameTick/{ghosts}")
    row(f"game tick, {ghosts} ghosts (rules, composition, 24->16 copy, TrueType text)", f"{tick / 1000:.1f} us",
        f"memcpy 640x480x3 {memcpy / 1000:.1f} us", f"{tick / memcpy:.1f}x", f"<= {goal}x", tick / memcpy <= goal)
headless = 1e9 / ns("BM_HeadlessTick/4")
row("headless ticks a second, game's level, one core", f"{headless:,.0f}/s", "-", "-", ">= 10,000/s", headless >= 10000)
# The mixer makes 1200 samples a tick; at 40 ticks a second its share of a core is 40 ticks' time.
mix = ns(f"BM_MixTick/8")
mix_share = 40 * mix / 1e9
row("sound mixing, 8 voices and the tune, one tick of 1200 samples, at 40 ticks/s", f"{mix / 1000:.1f} us a tick, "
    f"{100 * mix_share:.3f}% of a core", "-", "-", "<= 2% of a core", mix_share <= 0.02)
# The synthesiser against the length of what it makes: the browser makes every effect after
# start-up, and the tune is rendered when the player turns it on.
for name, what in (("BM_MakeAllSoundEffects", "every sound effect made from its recipe"),
                   ("BM_RenderWinterTune", "the winter tune rendered from its notes")):
    took, seconds = ns(name) / 1e9, micro[name]["seconds_of_sound"]
    row(what, f"{1000 * took:.0f} ms", f"{seconds:.1f} s of sound", f"{seconds / took:.0f}x faster than it plays",
        ">= 50x faster", seconds / took >= 50)
# Shares of a core, as the runs' wall times differ a little.
cpu_ratio = game["cpu_share"] / bare["cpu_share"]
lo, hi = game["cpu_share_range"]
row(f"CPU, 640x480 window under Xvfb, {seconds} s at 40 ticks/s ({rounds} runs)",
    f"{100 * game['cpu_share']:.2f}% of a core ({100 * lo:.2f}-{100 * hi:.2f})",
    f"bare SDL2 {100 * bare['cpu_share']:.2f}%", f"{cpu_ratio:.2f}x", "<= 1.5x", cpu_ratio <= 1.5)
row(f"start-up to first frame, each on its clock's first tick (median of {launches})", f"{game_start:.0f} ms",
    f"bare SDL2 {bare_start:.0f} ms", f"{game_start / bare_start:.2f}x", "<= 1.5x", game_start / bare_start <= 1.5)
# The stricter measure holds the goal too: the game's first frame must wait for its first game
# tick, the bare program's need not.
row(f"start-up to first frame, the bare program's shown at once (median of {launches})", f"{game_start:.0f} ms",
    f"bare SDL2 {at_once_start:.0f} ms", f"{game_start / at_once_start:.2f}x", "<= 1.5x",
    game_start / at_once_start <= 1.5)
row(f"resident memory after {seconds} s", f"{game['rss_mb']:.1f} MiB", f"bare SDL2 {bare['rss_mb']:.1f} MiB",
    f"{game['rss_mb'] / bare['rss_mb']:.2f}x", "<= 1.5x", game["rss_mb"] / bare["rss_mb"] <= 1.5)
lo, hi = game["p99_range"]
blo, bhi = bare["p99_range"]
row(f"frame pacing over {seconds} s ({rounds} runs)",
    f"{game['fps']:.2f} fps, late p50 {game['p50']:.2f} ms, p99 {game['p99']:.2f} ms ({lo:.2f}-{hi:.2f})",
    f"bare SDL2 {bare['fps']:.2f} fps, p50 {bare['p50']:.2f} ms, p99 {bare['p99']:.2f} ms ({blo:.2f}-{bhi:.2f})", "-",
    "40 fps, p99 <= 1.0 ms", abs(game["fps"] - 40) < 0.1 and game["p99"] <= 1.0)

cpu = "unknown CPU"
for line in open("/proc/cpuinfo"):
    if line.startswith("model name"):
        cpu = line.split(":", 1)[1].strip()
        break
sdl = subprocess.run(["sdl2-config", "--version"], capture_output=True, text=True).stdout.strip()
header = (f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on {platform.node()}: "
          f"{os.cpu_count()} cores ({cpu}), no GPU, {platform.system()} {platform.release()}, SDL {sdl}, "
          f"Xvfb 1024x768x24; load average (1, 5, 15 min) {load_before} before the window runs, {load_after} "
          f"after. CPU times are per process, so other work on the machine moves them little, but it delays "
          f"frames; the two sides of each ratio come from the same run.")
lines = ["| What | Measured | Baseline (same run) | Ratio | Goal | Met |", "|---|---|---|---|---|---|"]
lines += ["| " + " | ".join(r) + " |" for r in rows]
table = header + "\n\n" + "\n".join(lines) + "\n"
print()
print(table)
if write:
    # The notes written by hand below the table stay.
    notes = ""
    if os.path.exists(results):
        text = open(results).read()
        if "\n## Notes" in text:
            notes = "\n" + text[text.index("\n## Notes") + 1:]
    with open(results, "w") as f:
        f.write("# Benchmark results\n\n`bench/run.sh --write` measures these and rewrites the table.\n\n" + table + notes)
    print(f"written to {results}")
PY

echo "== The leaderboard server (bench/server/run.sh)"
server_args=()
if ((write)); then server_args+=(--write); fi
YR_BENCH_BUILD="$build" bash "$here/bench/server/run.sh" "${server_args[@]}"
