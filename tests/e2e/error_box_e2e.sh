#!/usr/bin/env bash
# A start-up error with message boxes on: the game shows the error in a box over its screen
# (it does not block in it forever: the test answers it), then exits with status 1. Run with a
# level whose maze picture is missing, in a scratch copy of the game's directory.
#
# usage: error_box_e2e.sh PATH/TO/yulerunner
set -euo pipefail

game="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fail() {
    echo "FAIL: $*" >&2
    [[ -s "${work:-/nonexistent}/game.log" ]] && { echo "--- the game's output:" >&2; cat "$work/game.log" >&2; }
    exit 1
}
for tool in Xvfb xdotool xprop xwininfo openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (packages: xvfb xdotool x11-utils openbox)"
done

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

# The game reads its files beside its own binary, so the scratch level needs a copy of it.
mkdir "$work/game"
cp "$game" "$work/game/yulerunner"
printf 'NoSuchMaze.bmp\r\n' >"$work/game/Map.map"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

unset YR_NO_MESSAGE_BOX
(cd "$work/game" && exec ./yulerunner) >"$work/game.log" 2>&1 &
game_pid=$!

# SDL shows the box from a helper process, titled as we asked; nothing else on this private
# screen has that title. (xdotool does not find it: the box has no class hint.)
box=""
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended without showing a box"
    box="$(xwininfo -root -tree | awk '$2 == "\"Yulerunner\":" && !found {print $1; found = 1}')"
    [[ -n "$box" ]] && break
    sleep 0.1
done
[[ -n "$box" ]] || fail "no message box appeared"
[[ "$(xprop -id "$box" WM_TRANSIENT_FOR)" == *"window id"* ]] || fail "the box is not tied to the game's window"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game did not wait for the box to be answered"

xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
status=""
for _ in $(seq 50); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        set +e; wait "$game_pid"; status=$?; set -e
        game_pid=""
        break
    fi
    sleep 0.1
done
[[ -n "$status" ]] || fail "the game did not end once the box was answered"
[[ "$status" -eq 1 ]] || fail "the game ended with status $status, expected 1"
# The box was the report; nothing went to the terminal as well.
! grep -q '^yulerunner:' "$work/game.log" || fail "the error also went to standard error"
echo "error box shown, answered, exit status 1: ok"
