#!/usr/bin/env bash
# The window game's sound through SDL's audio device, with SDL's "disk" driver writing what the
# device plays to a file in real time. A replay clicks on nothing at tick 40 and shoots a ghost at
# tick 100, with test sounds of our own in place of the game's: a miss and a shot that are
# easily told apart. The shot's sound must start 60 ticks (1.5 s) after the miss's, within the
# time one device buffer and a late frame can add, and be the shot's sound. Then, with no
# audio device to be had, the game plays on and says so once.
#
# usage: sound_e2e.sh PATH/TO/yulerunner
set -euo pipefail

game="$(realpath "$1")"
game_dir="$(dirname "$game")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/xsession.sh"

yr_require Xvfb xdotool python3
miss_tick=40
shot_tick=100
seed=7

# The game beside its data, with the test sounds in place of the game's own.
folder="$yr_work/game"
mkdir -p "$folder"
cp -r "$game_dir"/. "$folder"/
rm -rf "$folder/sounds"
mkdir "$folder/sounds"
/usr/bin/python3 "$here/sound_e2e.py" sounds "$folder/sounds"

# Where ghost 0 stands after the tick before the shot: the click aims there. Moving the pointer
# changes nothing else in the game, so the replay plays the same ghosts.
(cd "$folder" && printf '1 mouse 600 440\n' >"$yr_work/walk.txt" &&
    ./yulerunner --headless --ticks $((shot_tick - 1)) --seed $seed --input "$yr_work/walk.txt" \
        --trace "$yr_work/aim.jsonl") >"$yr_work/game.log" 2>&1 || yr_fail "the headless run to aim failed"
aim="$(tail -n1 "$yr_work/aim.jsonl" | /usr/bin/python3 -c \
    'import json,sys; g=json.load(sys.stdin)["ghosts"][0]; print(g["x"], g["y"], g["frozen"])')"
read -r aim_x aim_y frozen <<<"$aim"
[[ "$frozen" == "False" ]] || yr_fail "ghost 0 is frozen at tick $((shot_tick - 1)); pick another seed"
{
    echo "yulerunner replay 1"
    echo "seed $seed"
    echo "1 mouse 600 440"
    echo "$miss_tick click"
    echo "$((shot_tick - 1)) mouse $aim_x $aim_y"
    echo "$shot_tick click"
    echo "end $((shot_tick + 40))"
} >"$yr_work/shot.rep"

# The same replay headless: the click at the shot tick must be a shot, the one at the miss tick not.
(cd "$folder" && ./yulerunner --headless --ticks $((shot_tick + 40)) --replay "$yr_work/shot.rep" \
    --trace "$yr_work/check.jsonl") >>"$yr_work/game.log" 2>&1 || yr_fail "the headless replay failed"
/usr/bin/python3 "$here/sound_e2e.py" shots "$yr_work/check.jsonl" "$miss_tick" "$shot_tick" ||
    yr_fail "the replay does not shoot where it should"

# In the window, with the device writing to a file.
yr_x_start 1024 768 nowm
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$yr_work/audio.raw"
yr_game="$folder/yulerunner"
yr_game_start "$folder" --window --replay "$yr_work/shot.rep"
# The replay's last tick, and a little more for the device to write the shot out.
yr_enough() { (($(yr_frames) >= shot_tick + 30)); }
yr_wait_until 30 yr_enough || yr_fail "the game drew only $(yr_frames) frames"
sleep 0.5
[[ -s "$yr_work/audio.raw" ]] || yr_fail "SDL's disk audio driver wrote nothing"
! grep -q "no sound" "$yr_work/game.log" || yr_fail "the game found no audio device"
yr_stop "$yr_game_pid"
yr_game_pid=""
/usr/bin/python3 "$here/sound_e2e.py" heard "$yr_work/audio.raw" "$miss_tick" "$shot_tick" ||
    yr_fail "the shot was not heard at the right moment"
echo "the shot was heard at the right moment"

# With no audio device to be had the game plays on, silent, and says so once.
export SDL_AUDIODRIVER=no-such-sound
yr_game_start "$folder" --window --seed 1
yr_wait_frames 20
kill -0 "$yr_game_pid" 2>/dev/null || yr_fail "the game ended without an audio device"
yr_stop "$yr_game_pid"
yr_game_pid=""
said="$(grep -c "no sound" "$yr_work/game.log" || true)"
[[ "$said" -eq 1 ]] || yr_fail "the game said 'no sound' $said times"
grep -q "^yulerunner: no sound: " "$yr_work/game.log" || yr_fail "the message is not the game's own"
echo "without a device: silent, said once"
