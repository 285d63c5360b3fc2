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
source "$here/xsession.sh"
screen_w=1024
screen_h=768

yr_require Xvfb xdotool xwininfo xprop import openbox
maze="$(yr_maze_beside "$game")"

yr_x_start "$screen_w" "$screen_h"
export YR_NO_MESSAGE_BOX=1
yr_game="$game"
yr_game_start "$game_dir"
wid="$yr_wid"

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
    yr_fail "window is '$got' (W H X Y), expected '$want'"
}
toggle() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+Return
}
# Gives the game a few frames to draw in the new mode, then compares the screen with the maze.
# A busy machine may take a while to repaint after a switch, so the picture gets a few frames
# at a time, up to ten tries, before the screen counts as wrong.
check_picture() { # SOURCE-WINDOW X Y W H
    local shot="$yr_work/shot.ppm"
    for _ in $(seq 10); do
        yr_wait_frames 3
        import -window "$1" -depth 8 "ppm:$shot" || yr_fail "screenshot failed"
        /usr/bin/python3 "$here/compare_picture.py" "$shot" "$maze" "$2" "$3" "$4" "$5" >"$yr_work/compare.log" &&
            return 0
    done
    cat "$yr_work/compare.log" >&2
    yr_fail "the screen does not show the maze in ${4}x${5}+${2}+${3}"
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
[[ "$(xdotool getwindowname "$wid")" == "Yulerunner 2006" ]] || yr_fail "caption is '$(xdotool getwindowname "$wid")'"
read -r _ _ client_x client_y <<<"$(geometry)"
# A framed window: the window manager reports a title bar.
frame="$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')"
[[ -n "$frame" && "$(cut -d, -f3 <<<"$frame" | tr -d ' ')" -gt 0 ]] || yr_fail "the window has no frame ($frame)"
# Fixed size: minimum and maximum size hints both 640 x 480.
hints="$(xprop -id "$wid" WM_NORMAL_HINTS)"
grep -q 'minimum size: 640 by 480' <<<"$hints" && grep -q 'maximum size: 640 by 480' <<<"$hints" ||
    yr_fail "the window can be resized: $hints"
# Centred, give or take the frame.
((client_x + 320 - screen_w / 2 <= 24 && screen_w / 2 - client_x - 320 <= 24 &&
  client_y + 240 - screen_h / 2 <= 40 && screen_h / 2 - client_y - 240 <= 40)) ||
    yr_fail "the window is not centred: client at $client_x,$client_y"
check_picture "$wid" 0 0 640 480
echo "window after Alt+Enter: ok (client at $client_x,$client_y, frame $frame)"

toggle
wait_for_geometry "$screen_w" "$screen_h" 0 0
check_picture root "$view_x" "$view_y" "$view_w" "$view_h"
echo "full screen after Alt+Enter again: ok"

# The desktop's close shortcut: the window manager asks the window to close.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
yr_game_wait_exit 5
status="$yr_status"
[[ "$status" -eq 0 ]] || yr_fail "the game ended with status $status"
echo "closed with status 0: ok"
