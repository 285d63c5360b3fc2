# Runs an installed game from / with no display: a headless game with a screenshot, the level
# check, the level list, a level by name, and a data folder that is not there.
# usage: run_installed GAME DATA_DIR WORK_DIR
run_installed() {
    local game="$1" data="$2" work="$3"
    local shot="$work/shot.bmp"
    rm -f "$shot"
    (cd / && env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --ticks 100 --seed 7 --screenshot "$shot") \
        || fail "the installed game does not run from /"
    file -b "$shot" | grep -q '640 x 480 x 24' || fail "the screenshot is not a 640 x 480 picture: $(file -b "$shot")"

    local out
    out="$(cd / && "$game" --check)" || fail "--check fails on the game's own level: $out"
    [[ "$out" == "$data/Map.map: no problems found" ]] || fail "--check says: $out"

    out="$(cd / && "$game" --list-levels)" || fail "--list-levels fails"
    [[ "$(echo "$out" | wc -l)" -eq 5 ]] || fail "--list-levels lists: $out"
    [[ "$(echo "$out" | head -1)" == "Stage 1-1 (the game's own)  "* ]] || fail "--list-levels starts: $out"
    out="$(cd / && "$game" --check Nest)" || fail "--check Nest: $out"
    (cd / && env -u DISPLAY "$game" --headless --ticks 100 --level nest) || fail "the level Nest does not run"

    local status=0
    (cd / && "$game" --data /nonexistent --check) >"$work/nodata.out" 2>"$work/nodata.err" || status=$?
    [[ $status -eq 1 ]] || fail "--data /nonexistent ends with status $status, not 1"
    grep -q '/nonexistent' "$work/nodata.err" || fail "--data /nonexistent says: $(cat "$work/nodata.err")"
}
