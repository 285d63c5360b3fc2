#!/usr/bin/env bash
# A start-up error with message boxes on: the game shows the error in a box over its screen
# (it does not block in it forever: the test answers it), then exits with status 1. Run with a
# level whose maze picture is missing, in a scratch copy of the game's directory.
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
(cd "$yr_work/game" && exec ./yulerunner) >"$yr_work/game.log" 2>&1 &
yr_game_pid=$!

# SDL shows the box from a helper process, titled as we asked; nothing else on this private
# screen has that title. (xdotool does not find it: the box has no class hint.)
box=""
for _ in $(seq 100); do
    kill -0 "$yr_game_pid" 2>/dev/null || yr_fail "the game ended without showing a box"
    box="$(xwininfo -root -tree | awk '$2 == "\"Yulerunner\":" && !found {print $1; found = 1}')"
    [[ -n "$box" ]] && break
    sleep 0.1
done
[[ -n "$box" ]] || yr_fail "no message box appeared"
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
