#!/usr/bin/env bash
# The real game on a virtual X screen of 1024 x 768 with a window manager: it starts full
# screen, Alt+Enter gives a framed 640 x 480 window and Alt+Enter again full screen, the screen
# shows the maze (one to one in the window, scaled into the letterboxed area in full screen),
# and the desktop's close shortcut ends the game with status 0.
#
# usage: display_e2e.sh PATH/TO/yulerunner
set -euo pipefail

game="$(realpath "$1")"
game_dir="$(dirname "$game")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
screen_w=1024
screen_h=768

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
cleanup() {
    # A game stuck in a message box ignores SIGTERM; give each process a moment, then end it.
    local pid child
    for pid in "$game_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] || continue
        # SDL shows message boxes from a child process; it goes with its parent.
        for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill -9 "$child" 2>/dev/null || true; done
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"

# Full screen and window frames are the window manager's business, as on a desktop.
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the window manager did not come up"

export YR_NO_MESSAGE_BOX=1
(cd "$game_dir" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!

wid=""
for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing a window"
    wid="$(xdotool search --all --pid "$game_pid" --onlyvisible --name '^Yulerunner 2006$' 2>/dev/null | head -n1 || true)"
    [[ -n "$wid" ]] && break
    sleep 0.1
done
[[ -n "$wid" ]] || fail "no game window appeared"

# "W H X Y" of the window's client area on the screen.
geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                               /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h, x, y}'
}
wait_for_geometry() { # W H [X Y]
    local want="$*" got=""
    for _ in $(seq 50); do
        got="$(geometry)"
        if [[ $# -eq 4 && "$got" == "$want" ]] || [[ $# -eq 2 && "${got% * *}" == "$want" ]]; then
            return 0
        fi
        sleep 0.1
    done
    fail "window is '$got' (W H X Y), expected '$want'"
}
toggle() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+Return
}
# Gives the game a few frames to draw in the new mode, then compares the screen with the maze.
check_picture() { # SOURCE-WINDOW X Y W H
    local shot="$work/shot.ppm"
    sleep 0.5
    import -window "$1" -depth 8 "ppm:$shot" || fail "screenshot failed"
    /usr/bin/python3 "$here/compare_picture.py" "$shot" "$maze" "$2" "$3" "$4" "$5" ||
        fail "the screen does not show the maze in ${4}x${5}+${2}+${3}"
}

# Full screen at start: the whole screen, the picture scaled to the largest 4:3 area.
wait_for_geometry "$screen_w" "$screen_h" 0 0
if ((screen_w * 480 > screen_h * 640)); then
    view_w=$((screen_h * 640 / 480)); view_h=$screen_h
else
    view_w=$screen_w; view_h=$((screen_w * 480 / 640))
fi
view_x=$(((screen_w - view_w) / 2))
view_y=$(((screen_h - view_h) / 2))
check_picture root "$view_x" "$view_y" "$view_w" "$view_h"
echo "full screen at start: ok"

toggle
wait_for_geometry 640 480
[[ "$(xdotool getwindowname "$wid")" == "Yulerunner 2006" ]] || fail "caption is '$(xdotool getwindowname "$wid")'"
read -r _ _ client_x client_y <<<"$(geometry)"
# A framed window: the window manager reports a title bar.
frame="$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')"
[[ -n "$frame" && "$(cut -d, -f3 <<<"$frame" | tr -d ' ')" -gt 0 ]] || fail "the window has no frame ($frame)"
# Fixed size: minimum and maximum size hints both 640 x 480.
hints="$(xprop -id "$wid" WM_NORMAL_HINTS)"
grep -q 'minimum size: 640 by 480' <<<"$hints" && grep -q 'maximum size: 640 by 480' <<<"$hints" ||
    fail "the window can be resized: $hints"
# Centred, give or take the frame.
((client_x + 320 - screen_w / 2 <= 24 && screen_w / 2 - client_x - 320 <= 24 &&
  client_y + 240 - screen_h / 2 <= 40 && screen_h / 2 - client_y - 240 <= 40)) ||
    fail "the window is not centred: client at $client_x,$client_y"
check_picture "$wid" 0 0 640 480
echo "window after Alt+Enter: ok (client at $client_x,$client_y, frame $frame)"

toggle
wait_for_geometry "$screen_w" "$screen_h" 0 0
check_picture root "$view_x" "$view_y" "$view_w" "$view_h"
echo "full screen after Alt+Enter again: ok"

# The desktop's close shortcut: the window manager asks the window to close.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
status=""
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
echo "closed with status 0: ok"
