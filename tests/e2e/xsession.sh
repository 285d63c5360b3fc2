# Sourced by the window tests and the benchmarks: a private X screen (Xvfb on a display number
# it picks itself) with a window manager, the game started on it, waits on what the game writes
# rather than on the clock, and every process ended however the script ends.
#
#   source xsession.sh
#   yr_require Xvfb openbox xdotool
#   yr_x_start 1024 768        # sets DISPLAY; "nowm" as a third word leaves the manager out
#   yr_game_start DIR ARGS...  # runs $yr_game in DIR, logs frames, sets yr_game_pid and yr_wid
#   yr_wait_frames 3           # until three more frames have reached the screen
#
# Set yr_game to the binary before yr_game_start. $yr_work is a scratch folder removed on exit.

yr_work="$(mktemp -d)"
yr_pids=()
yr_game_pid=""
yr_wid=""

yr_fail() {
    echo "FAIL: $*" >&2
    if [[ -s "$yr_work/game.log" ]]; then
        echo "--- the game's output:" >&2
        cat "$yr_work/game.log" >&2
    fi
    exit 1
}

yr_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            yr_fail "$tool is missing (tools/install-deps.sh test installs it: xvfb xdotool x11-utils imagemagick openbox)"
    done
}

# Ends one process: politely, then firmly. SDL shows message boxes from a child process, which
# goes first, since a game waiting in a box ignores SIGTERM.
yr_stop() { # PID
    local pid="$1" child
    [[ -n "$pid" ]] || return 0
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill -9 "$child" 2>/dev/null || true; done
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

yr_cleanup() {
    local i
    yr_stop "$yr_game_pid"
    for ((i = ${#yr_pids[@]} - 1; i >= 0; i--)); do yr_stop "${yr_pids[i]}"; done
    rm -rf "$yr_work"
}
trap yr_cleanup EXIT

# Polls CONDITION (a command) ten times a second for up to SECONDS; false if it never held.
yr_wait_until() { # SECONDS CONDITION...
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# The maze picture of the Map.map beside GAME, checking both are there.
yr_maze_beside() { # GAME
    local dir maze
    [[ -x "$1" ]] || yr_fail "no game binary at $1"
    dir="$(dirname "$1")"
    [[ -f "$dir/Map.map" ]] || yr_fail "no Map.map beside the game in $dir"
    maze="$dir/$(head -n1 "$dir/Map.map" | tr -d '\r' | tr '\\' '/')"
    [[ -f "$maze" ]] || yr_fail "the maze picture named by Map.map is missing: $maze"
    echo "$maze"
}

yr_x_start() { # WIDTH HEIGHT [nowm]
    # Once more from the start when the first screen will not take its window manager: seen once
    # in a run of the whole suite under the sanitizers, where a display Xvfb had just announced
    # refused openbox, and the test failed for the machine's sake rather than the game's.
    yr_x_try "$@" || yr_x_try "$@" || yr_fail "the window manager did not come up: $(cat "$yr_work/wm.log")" \
        "--- Xvfb said: $(cat "$yr_work/xvfb.log")"
}

# One go at a screen and its window manager; false when the manager never came up on it.
yr_x_try() { # WIDTH HEIGHT [nowm]
    rm -f "$yr_work/display"
    # Xvfb writes the display number it took once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$yr_work/display" 2>"$yr_work/xvfb.log" &
    local xvfb=$!
    yr_pids+=("$xvfb")
    # Generous waits: on a loaded machine (sanitizer tests run two at a time) a server or the
    # window manager can take many seconds to come up, and a ready one ends the wait at once.
    yr_wait_until 30 test -s "$yr_work/display" || yr_fail "Xvfb gave no display number: $(cat "$yr_work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$yr_work/display")"
    [[ "${3:-}" == nowm ]] && return 0
    # Full screen and window frames are the window manager's business, as on a desktop.
    openbox --sm-disable >"$yr_work/wm.log" 2>&1 &
    local wm=$!
    yr_pids+=("$wm")
    yr_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    # A manager that gave up on its display ends the wait at once.
    yr_wm_alive_or_ready() { yr_wm_ready || ! kill -0 "$wm" 2>/dev/null; }
    yr_wait_until 30 yr_wm_alive_or_ready
    yr_wm_ready && return 0
    yr_stop "$wm"
    yr_stop "$xvfb"
    return 1
}

yr_frames() { [[ -f "$yr_work/frames.log" ]] && wc -l <"$yr_work/frames.log" || echo 0; }

# Waits until N more frames than now have reached the screen: the game has run that many ticks
# since, so it has sampled the pointer and drawn whatever came before.
yr_wait_frames() { # N
    local want=$(($(yr_frames) + $1))
    yr_enough_frames() { (($(yr_frames) >= want)); }
    yr_wait_until 10 yr_enough_frames || yr_fail "the game drew $(yr_frames) frames, expected $want"
}

yr_find_window() { # PID
    yr_wid="$(xdotool search --all --pid "$1" --onlyvisible --name '^Yulerunner 2006$' 2>/dev/null | head -n1 || true)"
    [[ -n "$yr_wid" ]] && return 0
    kill -0 "$1" 2>/dev/null || yr_fail "the game ended before showing a window"
    return 1
}

yr_game_start() { # DIR ARGS...
    local dir="$1"
    shift
    rm -f "$yr_work/frames.log"
    (cd "$dir" && YR_FRAME_LOG="$yr_work/frames.log" exec "$yr_game" "$@") >"$yr_work/game.log" 2>&1 &
    yr_game_pid=$!
    yr_wid=""
    yr_wait_until 15 yr_find_window "$yr_game_pid" || yr_fail "no game window appeared"
}

# Waits for the game to end by itself and sets yr_status to its exit status. (Not meant for a
# $(...): a subshell cannot wait for the game.)
yr_game_wait_exit() { # SECONDS
    yr_game_gone() { ! kill -0 "$yr_game_pid" 2>/dev/null; }
    yr_wait_until "$1" yr_game_gone || yr_fail "the game did not end within $1 s"
    yr_status=0
    wait "$yr_game_pid" || yr_status=$?
    yr_game_pid=""
}
