#!/usr/bin/env bash
# A start-up error with message boxes on: the game shows the error in a box over its screen
# (it does not block in it forever: the test answers it), then exits with status 1. Run with a
# level whose maze picture is missing, in a scratch copy of the game's directory. A SIGTERM or
# SIGINT while the box waits ends the game and its box at once, and a level with a name that
# runs on gets a box that fits on the screen.
#
# usage: error_box_e2e.sh PATH/TO/yulerunner
set -euo pipefail

game="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/xsession.sh"
yr_require Xvfb xdotool xprop xwininfo openbox

# The game reads its files beside its own binary, so the scratch level needs a copy of it.
mkdir "$yr_work/game"
cp "$game" "$yr_work/game/yulerunner"
printf 'NoSuchMaze.bmp\r\n' >"$yr_work/game/Map.map"

yr_x_start 1024 768

unset YR_NO_MESSAGE_BOX
# SDL shows the box from a helper process, titled as we asked; nothing else on this private
# screen has that title. (xdotool does not find it: the box has no class hint.)
yr_box_ids() { xwininfo -root -tree | awk '$2 == "\"Yulerunner\":" {print $1}'; }
start_and_wait_for_box() {
    (cd "$yr_work/game" && exec ./yulerunner "$@") >"$yr_work/game.log" 2>&1 &
    yr_game_pid=$!
    box=""
    for _ in $(seq 100); do
        kill -0 "$yr_game_pid" 2>/dev/null || yr_fail "the game ended without showing a box"
        box="$(yr_box_ids | head -n1)"
        [[ -n "$box" ]] && break
        sleep 0.1
    done
    [[ -n "$box" ]] || yr_fail "no message box appeared"
}

# A signal ends a game waiting in its box within a second, box and all.
for signal in TERM INT; do
    start_and_wait_for_box
    helpers="$(ps -o pid= --ppid "$yr_game_pid" | tr -d ' ')"
    kill -s "$signal" "$yr_game_pid"
    yr_game_wait_exit 1
    [[ "$yr_status" -ne 0 ]] || yr_fail "SIG$signal in the box ended the game with status 0"
    for helper in $helpers; do
        # Gone, or a zombie left for whatever adopts orphans here to reap.
        yr_helper_gone() { [[ "$(ps -o stat= -p "$helper" 2>/dev/null | tr -d " ")" != [^Z]* ]]; }
        yr_wait_until 1 yr_helper_gone || yr_fail "the box's helper $helper outlived SIG$signal"
    done
    yr_no_box() { [[ -z "$(yr_box_ids)" ]]; }
    yr_wait_until 2 yr_no_box || yr_fail "a box is still on the screen after SIG$signal"
    echo "SIG$signal in the box: the game and its box ended at once (status $yr_status)"
done

# A picture name of thousands of characters: the box still fits on the 1024-pixel screen.
printf '%s.bmp\r\n' "$(printf 'a long picture name %.0s' $(seq 300))" >"$yr_work/game/Long.map"
start_and_wait_for_box Long.map
width="$(xwininfo -id "$box" | awk '/Width:/ {print $2}')"
((width <= 1024)) || yr_fail "the box is $width pixels wide, wider than the screen"
echo "a long message: the box is $width pixels wide"
yr_stop "$yr_game_pid"
yr_game_pid=""

start_and_wait_for_box
[[ "$(xprop -id "$box" WM_TRANSIENT_FOR)" == *"window id"* ]] || yr_fail "the box is not tied to the game's window"
# The assertion here is about time itself: a second later the game still waits for an answer.
sleep 1
kill -0 "$yr_game_pid" 2>/dev/null || yr_fail "the game did not wait for the box to be answered"

xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
yr_game_wait_exit 5
status="$yr_status"
[[ "$status" -eq 1 ]] || yr_fail "the game ended with status $status, expected 1"
# The box was the report; nothing went to the terminal as well.
! grep -q '^yulerunner:' "$yr_work/game.log" || yr_fail "the error also went to standard error"
echo "error box shown, answered, exit status 1: ok"
