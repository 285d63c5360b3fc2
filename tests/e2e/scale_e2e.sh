#!/usr/bin/env bash
# The scaled window on a virtual X screen of 2400 x 1800 with a window manager:
#   --window --scale 2  gives a framed, fixed 1280 x 960 client area, centred, showing the maze
#                       with every picture pixel a sharp 2 x 2 square; the pointer maps back to
#                       picture pixels (seen in a recording of the game); Alt+Enter to full
#                       screen and back gives the 1280 x 960 window again;
#   --window --scale auto
#                       picks 3, the largest factor within 85 % of the screen (2040 x 1530).
#
# usage: scale_e2e.sh PATH/TO/yulerunner
set -euo pipefail

game="$(realpath "$1")"
game_dir="$(dirname "$game")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
screen_w=2400
screen_h=1800

fail() {
    echo "FAIL: $*" >&2
    if [[ -s "${work:-/nonexistent}/game.log" ]]; then
        echo "--- the game's output:" >&2
        cat "$work/game.log" >&2
    fi
    exit 1
}

for tool in Xvfb xdotool xwininfo xprop import openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (packages: xvfb xdotool x11-utils imagemagick openbox)"
done
[[ -x "$game" ]] || fail "no game binary at $game"
[[ -f "$game_dir/Map.map" ]] || fail "no Map.map beside the game in $game_dir"
maze="$game_dir/$(head -n1 "$game_dir/Map.map" | tr -d '\r' | tr '\\' '/')"
[[ -f "$maze" ]] || fail "the maze picture named by Map.map is missing: $maze"

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
game_pid=""
stop() { # PID
    local pid="$1"
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    local pid
    for pid in "$game_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && stop "$pid"
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the window manager did not come up"

export YR_NO_MESSAGE_BOX=1
wid=""
start_game() { # ARGS...
    (cd "$game_dir" && exec "$game" "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
    wid=""
    for _ in $(seq 150); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing a window"
        wid="$(xdotool search --all --pid "$game_pid" --onlyvisible --name '^Yulerunner 2006$' 2>/dev/null | head -n1 || true)"
        [[ -n "$wid" ]] && break
        sleep 0.1
    done
    [[ -n "$wid" ]] || fail "no game window appeared"
}
close_game() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    local status=""
    for _ in $(seq 50); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            set +e
            wait "$game_pid"
            status=$?
            set -e
            game_pid=""
            break
        fi
        sleep 0.1
    done
    [[ -n "$status" ]] || fail "the game did not end within 5 s of the close request"
    [[ "$status" -eq 0 ]] || fail "the game ended with status $status"
}

# "W H X Y" of the window's client area on the screen.
geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                               /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h, x, y}'
}
wait_for_size() { # W H
    local got=""
    for _ in $(seq 50); do
        got="$(geometry)"
        [[ "${got% * *}" == "$1 $2" ]] && return 0
        sleep 0.1
    done
    fail "window is '$got' (W H X Y), expected $1 x $2"
}
# A framed window of a fixed W x H client area, centred on the screen give or take the frame.
check_window() { # W H
    wait_for_size "$1" "$2"
    local x y frame hints
    read -r _ _ x y <<<"$(geometry)"
    frame="$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')"
    [[ -n "$frame" && "$(cut -d, -f3 <<<"$frame" | tr -d ' ')" -gt 0 ]] || fail "the window has no frame ($frame)"
    hints="$(xprop -id "$wid" WM_NORMAL_HINTS)"
    grep -q "minimum size: $1 by $2" <<<"$hints" && grep -q "maximum size: $1 by $2" <<<"$hints" ||
        fail "the window is not fixed at $1 x $2: $hints"
    ((x + $1 / 2 - screen_w / 2 <= 24 && screen_w / 2 - x - $1 / 2 <= 24 &&
      y + $2 / 2 - screen_h / 2 <= 40 && screen_h / 2 - y - $2 / 2 <= 40)) ||
        fail "the window is not centred: client at $x,$y"
}
toggle() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+Return
}
# Moves the pointer to window position (X, Y) and gives the game a few ticks to sample it.
point_at() { # X Y
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.3
}

# --- a window twice the picture's size
start_game --window --scale 2 --seed 7 --record "$work/scaled.rep"
check_window 1280 960
[[ "$(xdotool getwindowname "$wid")" == "Yulerunner 2006" ]] || fail "caption is '$(xdotool getwindowname "$wid")'"
sleep 0.5
import -window "$wid" -depth 8 "ppm:$work/shot.ppm" || fail "screenshot failed"
/usr/bin/python3 "$here/whole_squares.py" "$work/shot.ppm" 2 || fail "the picture is not made of sharp 2 x 2 squares"
/usr/bin/python3 "$here/compare_picture.py" "$work/shot.ppm" "$maze" 0 0 1280 960 ||
    fail "the scaled window does not show the maze"
echo "window at scale 2: 1280 x 960, framed, fixed, centred, sharp, the maze: ok"

xdotool windowactivate --sync "$wid" 2>/dev/null || true
# Window pixels to picture pixels: halved and rounded down, the far corner the picture's last.
point_at 201 303
point_at 1279 959
point_at 0 0

toggle
wait_for_size "$screen_w" "$screen_h"
# Full screen on a 4:3 screen: 3.75 screen pixels a picture pixel.
xdotool mousemove 1877 1127
sleep 0.3
toggle
check_window 1280 960
echo "full screen and back: the window is 1280 x 960 again: ok"
point_at 2 2
close_game

mouse_lines="$(awk '$2 == "mouse" {print $3, $4}' "$work/scaled.rep" | tr '\n' ';')"
for want in "100 151" "639 479" "0 0" "500 300" "1 1"; do
    [[ ";$mouse_lines" == *";$want;"* ]] || fail "the recording has no pointer at $want (it has: $mouse_lines)"
done
grep -q '^end ' "$work/scaled.rep" || fail "the recording did not end cleanly"
echo "the pointer maps back to picture pixels in the scaled window and in full screen: ok"

# --- the largest factor that fits 85 % of the screen
start_game --window --scale auto
check_window 1920 1440
close_game
echo "window at scale auto: 1920 x 1440 on a ${screen_w} x ${screen_h} screen: ok"
