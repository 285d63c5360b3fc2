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
source "$here/xsession.sh"
work="$yr_work"
screen_w=2400
screen_h=1800

yr_require Xvfb xdotool xwininfo xprop import openbox
maze="$(yr_maze_beside "$game")"

yr_x_start "$screen_w" "$screen_h"
export YR_NO_MESSAGE_BOX=1
yr_game="$game"
wid=""
start_game() { # ARGS...
    yr_game_start "$game_dir" "$@"
    wid="$yr_wid"
}
close_game() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    yr_game_wait_exit 5
    [[ "$yr_status" -eq 0 ]] || yr_fail "the game ended with status $yr_status"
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
    yr_fail "window is '$got' (W H X Y), expected $1 x $2"
}
# A framed window of a fixed W x H client area, centred on the screen give or take the frame.
check_window() { # W H
    wait_for_size "$1" "$2"
    local x y frame hints
    read -r _ _ x y <<<"$(geometry)"
    frame="$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')"
    [[ -n "$frame" && "$(cut -d, -f3 <<<"$frame" | tr -d ' ')" -gt 0 ]] || yr_fail "the window has no frame ($frame)"
    hints="$(xprop -id "$wid" WM_NORMAL_HINTS)"
    grep -q "minimum size: $1 by $2" <<<"$hints" && grep -q "maximum size: $1 by $2" <<<"$hints" ||
        yr_fail "the window is not fixed at $1 x $2: $hints"
    ((x + $1 / 2 - screen_w / 2 <= 24 && screen_w / 2 - x - $1 / 2 <= 24 &&
      y + $2 / 2 - screen_h / 2 <= 40 && screen_h / 2 - y - $2 / 2 <= 40)) ||
        yr_fail "the window is not centred: client at $x,$y"
}
toggle() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+Return
}
# Moves the pointer to window position (X, Y) and gives the game a few ticks to sample it.
point_at() { # X Y
    xdotool mousemove --window "$wid" "$1" "$2"
    yr_wait_frames 3
}

# --- a window twice the picture's size
start_game --window --scale 2 --seed 7 --record "$work/scaled.rep"
check_window 1280 960
[[ "$(xdotool getwindowname "$wid")" == "Yulerunner 2006" ]] || yr_fail "caption is '$(xdotool getwindowname "$wid")'"
yr_wait_frames 3
import -window "$wid" -depth 8 "ppm:$work/shot.ppm" || yr_fail "screenshot failed"
/usr/bin/python3 "$here/whole_squares.py" "$work/shot.ppm" 2 || yr_fail "the picture is not made of sharp 2 x 2 squares"
/usr/bin/python3 "$here/compare_picture.py" "$work/shot.ppm" "$maze" 0 0 1280 960 ||
    yr_fail "the scaled window does not show the maze"
echo "window at scale 2: 1280 x 960, framed, fixed, centred, sharp, the maze: ok"

xdotool windowactivate --sync "$wid" 2>/dev/null || true
# Window pixels to picture pixels: halved and rounded down, the far corner the picture's last.
point_at 201 303
point_at 1279 959
point_at 0 0

toggle
wait_for_size "$screen_w" "$screen_h"
# The window has its full-screen size before the game has taken the switch in; a pointer moved
# in between is mapped by the window's old size. A few frames first, then the move.
yr_wait_frames 3
# Full screen on a 4:3 screen: 3.75 screen pixels a picture pixel.
xdotool mousemove 1877 1127
yr_wait_frames 3
toggle
check_window 1280 960
echo "full screen and back: the window is 1280 x 960 again: ok"
point_at 2 2
close_game

mouse_lines="$(awk '$2 == "mouse" {print $3, $4}' "$work/scaled.rep" | tr '\n' ';')"
for want in "100 151" "639 479" "0 0" "500 300" "1 1"; do
    [[ ";$mouse_lines" == *";$want;"* ]] || yr_fail "the recording has no pointer at $want (it has: $mouse_lines)"
done
grep -q '^end ' "$work/scaled.rep" || yr_fail "the recording did not end cleanly"
echo "the pointer maps back to picture pixels in the scaled window and in full screen: ok"

# --- the largest factor that fits 85 % of the screen
start_game --window --scale auto
check_window 1920 1440
close_game
echo "window at scale auto: 1920 x 1440 on a ${screen_w} x ${screen_h} screen: ok"
